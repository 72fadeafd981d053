#pragma once
// The table's small state file: one table with "kGameData" {lastTime, curRound, base,
// gameStatus} and "uploadsuccesstp". The file comes from the writable folder, so its reader
// takes nothing on trust.
#include <cstdint>
#include <optional>
#include <string_view>

#include "src/app/models/chess/rummy/RummyServices.h"

namespace rummy {

constexpr const char* kGameDataKey = "kGameData";
constexpr const char* kUploadSuccessKey = "uploadsuccesstp";

struct GameRecord {
  std::int64_t lastTime = 0;
  int curRound = 0;
  std::int64_t base = 0;
  int gameStatus = 0;
};

// The stored table, when the text is a JSON object of bounded size; nothing otherwise.
std::optional<Json> parseStateTable(std::string_view text);

// "kGameData" of a stored table, when every field is a whole number in range.
std::optional<GameRecord> readGameData(const Json& table);

Json toJson(const GameRecord& record);

}  // namespace rummy
