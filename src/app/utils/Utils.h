#pragma once
// Common helpers of the game: file existence, date texts at UTC+8, text-to-boolean, guarded calls,
// JSON with a fallback, identity-number, Chinese-text and calendar checks, the keyed decoder of
// data files, and ending the program. None of them throws to its caller.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::utils {

using Value = nlohmann::ordered_json;

std::string md5(std::string_view text);

// Usual decimal text: up to 14 significant digits, no trailing zeros; "0" for -0.
std::string numberText(double n);

// Through the engine's file utilities, so the search paths apply.
bool isFileExists(std::string_view path);

// KVTime::GetTimestamp.
std::int64_t dateStringToTimestamp(std::string_view text);
// Forms: 1 "%Y-%m-%d %H:%M:%S", 2 "%Y-%m-%d %H:%M" (also for any form outside 1-4),
// 3 "%Y-%m-%d %H", 4 "%Y-%m-%d"; at UTC+8. None without a time.
std::optional<std::string> timestampToDateString(std::optional<std::int64_t> t, int form = 2);

// "true", "True", "TRUE", "1" or true give true; "false", "False", "FALSE", "0" or false give
// false; anything else the default.
bool boolWithString(const Value& value, bool fallback = false);

// Runs `f`, handing any exception's message to `handler` (when given); nothing escapes.
void tryCatch(const std::function<void()>& f,
              const std::function<void(std::string_view)>& handler = {});

// `fallback` for no text, an empty one, one that is not JSON or one beyond the default limits
// of engine::JsonLimits (texts from the host and the servers pass through here).
Value jsonDecode(std::optional<std::string_view> text, Value fallback = nullptr);
// `fallback` when the value cannot be encoded (texts that are not UTF-8).
std::string jsonEncode(const Value& value, std::string fallback = {});

// Region codes that identity numbers may begin with.
using RegionCodes = std::set<int>;
// Reads the rows {"code": 110105} (a number or its digits) of a region-code list.
RegionCodes regionCodesFromJson(const Value& rows);
// The packaged list app/configs/IDCardConfig.json, read once.
const RegionCodes& IDCardConfig();

// An 18-character national identity number: 17 digits, a known region, a birth date from 1900 on
// and the MOD 11-2 check character (upper-case X only).
bool checkIDCard(std::string_view text, const RegionCodes& regions);
bool checkIDCard(std::string_view text);
// True when the text is not empty and every UTF-8 character in it has more than one byte.
bool checkIsCCodeByStr(std::string_view text);
bool checkYMD(std::int64_t year, std::int64_t month, std::int64_t day);
// Numbers or digit texts; anything else is false.
bool checkYMD(const Value& year, const Value& month, const Value& day);

// Reads a file (found through the search paths) and undoes the keyed byte transform with `key`. None when nothing can be read or
// the key is empty; an empty file gives the empty text.
std::optional<std::string> getDecodeFile(std::string_view name, std::string_view key);

// Ends the program through the handler the director installs; without one the director's loop
// ends after the current frame (the process only when there is no director).
void exit();
void setExitHandler(std::function<void()> handler);

}  // namespace app::utils
