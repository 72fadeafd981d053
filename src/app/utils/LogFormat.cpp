/*
 * Fills a log format in one left-to-right pass, so braces inside an argument's text are copied as
 * they are and never read as placeholders.
 */
#include "src/app/utils/LogFormat.h"

namespace app::logfmt {

std::string substitute(std::string_view format, const std::string* parts, std::size_t count) {
  std::string out;
  out.reserve(format.size() + 16 * count);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    const bool pair = i + 1 < format.size();
    if (c == '{' && pair && format[i + 1] == '}') {
      // Placeholders beyond count produce no text.
      if (next < count) out += parts[next++];
      ++i;
    } else if ((c == '{' || c == '}') && pair && format[i + 1] == c) {
      out += c;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace app::logfmt
