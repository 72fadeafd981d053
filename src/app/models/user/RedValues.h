#pragma once
// Reading server records whose fields may be absent or of another type: a number that is
// missing, null or not a number reads as the fallback, never throws.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/utils/JsonFields.h"

namespace app::red {

using Value = nlohmann::ordered_json;

using fields::intOf;
using fields::intValue;

inline bool hasNumber(const Value& record, std::string_view key) {
  if (!record.is_object()) return false;
  auto it = record.find(key);
  return it != record.end() && it->is_number();
}

inline std::string textOf(const Value& record, std::string_view key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A key such as "16" of a weight map; nothing for any other text.
inline std::optional<std::int64_t> digitsValue(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  return v;
}

// A [lowest, highest] pair of whole numbers.
inline std::optional<std::pair<int, int>> rangeOf(const Value& record, std::string_view key) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(key);
  if (it == record.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return std::nullopt;
  return std::pair<int, int>{static_cast<int>(intValue((*it)[0], 0)), static_cast<int>(intValue((*it)[1], 0))};
}

}  // namespace app::red
