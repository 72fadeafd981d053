/*
 * Scans the text once and returns the first breach met, so None says only that the limits hold,
 * not that the JSON is valid.
 */
#include "engine/base/JsonLimits.h"

namespace engine {

JsonRefusal checkJsonText(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) return JsonRefusal::TooLarge;
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char ch : text) {
    // Tested before the string state, so a NUL inside a string is refused too.
    if (ch == '\0') return JsonRefusal::NulByte;
    if (inString) {
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
      continue;
    }
    switch (ch) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > limits.maxDepth) return JsonRefusal::TooDeep;
        break;
      case ']':
      case '}':
        // Stray closers must not wrap the unsigned depth below zero.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return JsonRefusal::None;
}

}  // namespace engine
