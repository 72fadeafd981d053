#pragma once
// Bounds for JSON that comes from outside: its size, its nesting depth, and nothing after the
// text. The library's parser treats a NUL byte as the end of input and its copy, dump and compare
// recurse, so a text is checked before a value is built from it.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
  std::size_t maxBytes = std::size_t{4} << 20;
  std::size_t maxDepth = 64;
};

enum class JsonRefusal { None, TooLarge, TooDeep, NulByte };

// One pass over the bytes, no recursion: strings are skipped, brackets counted.
JsonRefusal checkJsonText(std::string_view text, const JsonLimits& limits);

// The parsed value, or a discarded one when the text is not one JSON text within the limits.
template <class Json>
Json parseBoundedJson(std::string_view text, const JsonLimits& limits = {}) {
  if (checkJsonText(text, limits) != JsonRefusal::None) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace engine
