/*
 * Turns saved state text into a JSON table and a typed record, and a record back into JSON. Text
 * goes through parseStateTable first, which checks size and nesting before it parses; readGameData
 * then takes the record out of the parsed table. Bad input gives an empty optional, not a repaired
 * value or an exception.
 */
#include "src/app/models/chess/rummy/RummyState.h"

#include <limits>

namespace rummy {

namespace {

constexpr std::size_t kMaxStateBytes = 64 * 1024;
constexpr int kMaxStateDepth = 8;

// The JSON library recurses when it copies, compares or prints a value, and stops at a NUL
// byte: a text is measured before a value is built from it. Strings are skipped, brackets
// counted, without recursion.
bool withinLimits(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') return false;
    if (inString) {
      // Steps over the escaped character, so a \" inside a string does not end it.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') {
      // Eight open brackets pass; the ninth is refused.
      if (++depth > kMaxStateDepth) return false;
    } else if (c == '}' || c == ']') {
      // Balance is not checked here: a stray closer takes the depth below zero and is left for the
      // parser to reject.
      --depth;
    }
  }
  return true;
}

std::optional<std::int64_t> wholeNumber(const Json& record, const char* key, std::int64_t lo, std::int64_t hi) {
  const auto it = record.find(key);
  // A number written as 3.0 is a float to the library and is refused, as is a missing key.
  if (it == record.end() || !it->is_number_integer()) return std::nullopt;
  std::int64_t v = 0;
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    // Compared before the cast: 2^63 would otherwise turn negative.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    v = static_cast<std::int64_t>(u);
  } else {
    v = it->get<std::int64_t>();
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Json> parseStateTable(std::string_view text) {
  if (text.empty() || text.size() > kMaxStateBytes || !withinLimits(text)) return std::nullopt;
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
  Json table = Json::parse(text.begin(), text.end(), nullptr, false);
  if (table.is_discarded() || !table.is_object()) return std::nullopt;
  return table;
}

std::optional<GameRecord> readGameData(const Json& table) {
  if (!table.is_object()) return std::nullopt;
  const auto it = table.find(kGameDataKey);
  if (it == table.end() || !it->is_object()) return std::nullopt;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const auto lastTime = wholeNumber(*it, "lastTime", 0, kMax);
  const auto curRound = wholeNumber(*it, "curRound", 0, std::numeric_limits<int>::max());
  const auto base = wholeNumber(*it, "base", 0, kMax);
  const auto status = wholeNumber(*it, "gameStatus", 0, 6);
  // All or nothing: one bad field rejects the record. The range of curRound ends at the largest
  // int, so the cast below keeps its value.
  if (!lastTime || !curRound || !base || !status) return std::nullopt;
  return GameRecord{*lastTime, static_cast<int>(*curRound), *base, static_cast<int>(*status)};
}

// The keys must stay the ones readGameData looks up.
Json toJson(const GameRecord& record) {
  return Json{{"lastTime", record.lastTime},
              {"curRound", record.curRound},
              {"base", record.base},
              {"gameStatus", record.gameStatus}};
}

}  // namespace rummy
