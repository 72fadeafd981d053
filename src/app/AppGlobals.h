#pragma once
// Values the initialisation sets for the rest of the run, and the storage shortcuts that every
// module uses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {


// "android", "ios", "windows", "mac" or "linux": the platform this program was built for.
std::string_view targetPlatformName();

// Values the initialisation sets for the rest of the run.
struct StartGlobals {
  float uiScale = 1;             // gUIScale: screen width / design width 640
  std::string audioFileSuffix;   // kAudioFileSuffix: from the host bridge
  int backAfterTime = 0;         // gBackAfterTime: seconds before the back key reaches a screen
};
StartGlobals& startGlobals();

// The design rectangle.
struct DisplayTable {
  int left = 0, bottom = 0, width = 640, height = 1138, right = 640, top = 1138, cx = 320, cy = 569;
};
inline constexpr DisplayTable displayTable{};

// The start position handed to the host's native start hook: a 16 x 16 grid, row by row, 0 for
// an empty cell. Codes 8-14 are one side (king 8, advisor 9, elephant 10, horse 11, chariot 12,
// cannon 13, soldier 14), 16-22 the other in the same order.
inline constexpr std::array<std::uint8_t, 256> cucpcStartup = [] {
  std::array<std::uint8_t, 256> t{};
  constexpr std::uint8_t backRank[9] = {4, 3, 2, 1, 0, 1, 2, 3, 4};  // chariot ... king ... chariot
  auto put = [&t](int row, int col, std::uint8_t code) { t[(row - 1) * 16 + (col - 1)] = code; };
  for (int i = 0; i < 9; ++i) {
    put(4, 4 + i, 16 + backRank[i]);
    put(13, 4 + i, 8 + backRank[i]);
  }
  for (int col : {5, 11}) {
    put(6, col, 21);
    put(11, col, 13);
  }
  for (int col = 4; col <= 12; col += 2) {
    put(7, col, 22);
    put(10, col, 14);
  }
  return t;
}();

// The folder of the icons, put in front of the search paths (the hot-update copy before it).
inline constexpr std::string_view kIconSearchPath = "res/image/icon";

// ---- storage shortcuts ----
// The server's table of game parameters.
inline constexpr std::string_view kGameParamsTable = "GameParamsConfig";
using StoreValue = nlohmann::ordered_json;
StoreValue getValue(std::string_view key, const StoreValue& fallback = nullptr);
void setValue(std::string_view key, StoreValue value);
StoreValue getTodayValue(std::string_view key, const StoreValue& fallback = nullptr);
void setTodayValue(std::string_view key, StoreValue value);
// The field of "GameParamsConfig"; the default when the table or the field is absent or false.
StoreValue getParamValue(std::string_view key, const StoreValue& fallback = nullptr);

}  // namespace app
