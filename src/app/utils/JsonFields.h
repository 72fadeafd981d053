#pragma once
// Whole numbers read from server or stored JSON. A field may be missing, null, a string, a
// float, or a float far beyond any integer (1e300): each of those reads as the fallback or as
// its whole part, never as an out-of-range cast.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::fields {

// Floats beyond this are not whole numbers any server sends; 2^53 keeps every such value exact.
inline constexpr double kLargestWhole = 9007199254740992.0;

template <class Json>
std::optional<std::int64_t> asInt(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.template get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.template get<double>();
    if (std::isfinite(d) && std::fabs(d) <= kLargestWhole) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

template <class Json>
std::int64_t intValue(const Json& v, std::int64_t fallback) {
  return asInt(v).value_or(fallback);
}

template <class Json>
std::int64_t intOf(const Json& record, std::string_view key, std::int64_t fallback = 0) {
  if (!record.is_object()) return fallback;
  const auto it = record.find(key);
  return it == record.end() ? fallback : intValue(*it, fallback);
}

// The same for fields that must fit an int (levels, counts, reasons): anything wider reads as
// the fallback.
template <class Json>
int smallIntValue(const Json& v, int fallback) {
  const auto n = asInt(v);
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(*n);
}

template <class Json>
int smallIntOf(const Json& record, std::string_view key, int fallback = 0) {
  if (!record.is_object()) return fallback;
  const auto it = record.find(key);
  return it == record.end() ? fallback : smallIntValue(*it, fallback);
}

// A record's field, or null when the record is no object or has no such field.
template <class Json>
const Json& fieldOf(const Json& record, std::string_view key) {
  static const Json none;
  if (!record.is_object()) return none;
  const auto it = record.find(key);
  return it == record.end() ? none : *it;
}

// A number field that is finite, else the fallback.
template <class Json>
double finiteOf(const Json& record, std::string_view key, double fallback = 0) {
  const Json& v = fieldOf(record, key);
  if (!v.is_number()) return fallback;
  const double d = v.template get<double>();
  return std::isfinite(d) ? d : fallback;
}

}  // namespace app::fields
