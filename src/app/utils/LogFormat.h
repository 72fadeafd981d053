#pragma once
// "{}" formatting for log lines. The format must be a literal whose placeholders match the
// arguments (checked at compile time, like std::format_string), so a text from outside can only
// ever be an argument, never the format. "{{" and "}}" stand for braces.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {
namespace logfmt {

// Number of "{}" in a format; -1 for a brace that is neither a placeholder nor an escape.
constexpr int countPlaceholders(std::string_view f) {
  int n = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '{') {
      if (i + 1 < f.size() && f[i + 1] == '{') {
        ++i;
      } else if (i + 1 < f.size() && f[i + 1] == '}') {
        ++n;
        ++i;
      } else {
        return -1;
      }
    } else if (f[i] == '}') {
      if (i + 1 < f.size() && f[i + 1] == '}') {
        ++i;
      } else {
        return -1;
      }
    }
  }
  return n;
}

template <class T>
std::string render(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

// Fills the placeholders of a checked format with the rendered arguments, in order.
std::string substitute(std::string_view format, const std::string* parts, std::size_t count);

}  // namespace logfmt

template <class... Args>
class LogFormat {
 public:
  template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
  consteval LogFormat(const S& s) : text_(s) {
    if (logfmt::countPlaceholders(text_) != static_cast<int>(sizeof...(Args))) {
      throw "log format: the placeholders do not match the arguments";
    }
  }
  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

template <class... Args>
std::string formatLog(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) {
  const std::string parts[] = {logfmt::render(args)...};
  return logfmt::substitute(format.text(), parts, sizeof...(Args));
}

}  // namespace app
