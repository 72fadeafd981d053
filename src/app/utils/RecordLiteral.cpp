/*
 * Parses a record literal by recursive descent, in one pass over the text, into an ordered JSON
 * value. Each reading step advances one shared position and returns none on the first mismatch,
 * which its callers pass straight up, so no partial result gets out. Braces and values call each
 * other for nested items, with a depth count bounding the recursion.
 */
#include "src/app/utils/RecordLiteral.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

namespace app {

namespace {

using Value = nlohmann::ordered_json;

// Holds only a view of the text, so the caller's buffer must outlive it; one reader serves one
// parse, as the position is never reset.
class Reader {
 public:
  Reader(std::string_view text, RecordLiteralLimits limits) : s_(text), limits_(limits) {}

  std::optional<Value> whole() {
    std::optional<Value> v = value(0);
    skipSpace();
    // Anything but white space after the first value refuses the whole text, such as "{} 1".
    if (!v || pos_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  static bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  void skipSpace() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool at(char c) {
    skipSpace();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  // White space is skipped even when the character does not match, so a failed call can still move
  // the position.
  bool eat(char c) {
    if (!at(c)) return false;
    ++pos_;
    return true;
  }

  std::optional<Value> value(std::size_t depth) {
    skipSpace();
    if (pos_ >= s_.size()) return std::nullopt;
    char c = s_[pos_];
    // The outermost braces count as depth 1, so a maxDepth of 32 accepts 32 nested levels and
    // refuses the 33rd.
    if (c == '{') return braces(depth + 1);
    if (c == '"') {
      std::optional<std::string> t = text();
      if (!t) return std::nullopt;
      return Value(std::move(*t));
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return number();
    if (isNameStart(c)) {
      std::string_view word = name();
      if (word == "true") return Value(true);
      if (word == "false") return Value(false);
    }
    return std::nullopt;  // names as values, nil, calls, operators
  }

  std::string_view name() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  std::optional<std::string> text() {
    ++pos_;  // opening quote
    std::string out;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return out;
      // A raw line break inside quotes is refused; it has to be written as \n.
      if (c == '\n') return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return std::nullopt;
      switch (s_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
      }
    }
    return std::nullopt;  // unterminated
  }

  std::optional<Value> number() {
    std::size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    std::size_t digits = pos_;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ == digits) return std::nullopt;
    bool decimal = false;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      decimal = true;
      std::size_t frac = ++pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (pos_ == frac) return std::nullopt;
    }
    if (pos_ < s_.size() && isNameChar(s_[pos_])) return std::nullopt;  // 1e5, 0x10, 12abc
    std::string_view lexeme = s_.substr(start, pos_ - start);
    // A whole number too large for 64 bits falls through and is read as a double:
    // 9223372036854775807 stays an integer, while 9223372036854775808 becomes a double.
    if (!decimal) {
      std::int64_t whole = 0;
      auto [end, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), whole);
      if (ec == std::errc() && end == lexeme.data() + lexeme.size()) return Value(whole);
    }
    double d = 0;
    auto [end, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), d);
    if (ec != std::errc() || end != lexeme.data() + lexeme.size()) return std::nullopt;
    return Value(d);
  }

  // A record when every item is named, a list when none is.
  std::optional<Value> braces(std::size_t depth) {
    if (depth > limits_.maxDepth) return std::nullopt;
    ++pos_;  // '{'
    Value record = Value::object();
    Value list = Value::array();
    bool named = false;
    bool unnamed = false;
    while (!eat('}')) {
      // The eat above has already skipped white space, so this means the text ended before the
      // closing brace.
      if (pos_ >= s_.size()) return std::nullopt;
      std::optional<std::string> key = itemName();
      if (key) {
        named = true;
        if (!eat('=')) return std::nullopt;
        std::optional<Value> v = value(depth);
        if (!v) return std::nullopt;
        // A repeated name keeps its first place but takes the last value: { a = 1, b = 2, a = 3 }
        // gives a = 3, then b = 2.
        record[*key] = std::move(*v);
      } else {
        unnamed = true;
        std::optional<Value> v = value(depth);
        if (!v) return std::nullopt;
        list.push_back(std::move(*v));
      }
      if (named && unnamed) return std::nullopt;
      // After a separator the loop looks for the closing brace again, which is what permits a
      // trailing one; with no separator the brace must follow at once, so { 1 2 } is refused.
      if (!eat(',') && !eat(';')) {
        if (!eat('}')) return std::nullopt;
        break;
      }
    }
    if (unnamed) return list;
    return record;
  }

  // The name of a named item (the position moves past it), or none for an unnamed item (the
  // position stays).
  std::optional<std::string> itemName() {
    skipSpace();
    std::size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '[') {
      ++pos_;
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == '"') {
        std::optional<std::string> t = text();
        if (t && eat(']') && at('=')) return t;
      }
      pos_ = start;
      return std::nullopt;  // fails later as a value
    }
    if (pos_ < s_.size() && isNameStart(s_[pos_])) {
      std::string word(name());
      // Only a following '=' makes the word a name, and it is left for braces() to consume. In {
      // true, 1 } the word is followed by a comma, so the position goes back and value() reads it
      // as a boolean.
      if (at('=')) return word;
    }
    pos_ = start;
    return std::nullopt;
  }

  std::string_view s_;
  RecordLiteralLimits limits_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<nlohmann::ordered_json> parseRecordLiteral(std::string_view text,
                                                         RecordLiteralLimits limits) {
  // The length is counted in bytes and checked before any parsing starts.
  if (text.size() > limits.maxLength) return std::nullopt;
  return Reader(text, limits).whole();
}

}  // namespace app
