/*
 * Turns literal table text into a JSON value and back. Reading is recursive descent over one text
 * with a single moving position: the document rule checks the wrapper words, a value rule chooses
 * by first character, and tables call it again for their fields with the depth counted up. A rule
 * that fails returns none, which passes straight up, so no partial table comes out. Writing
 * recurses over the JSON value and shares the name test and depth limit with reading.
 */
#include "src/launch/utils/ListNotation.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace launch {
namespace {

bool isNameStart(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isNameChar(char ch) { return isNameStart(ch) || isDigit(ch); }
bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// These words cannot be field or table names, which lets the parser tell "true" as a value from a
// named field.
bool isWord(std::string_view s) { return s == "return" || s == "local" || s == "true" || s == "false"; }

// Good for one pass over one text, which it views without copying, so the text must outlive it.
// The rules share the position, and a rule that only tries something must put it back.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::optional<ListValue> document() {
    skipSpace();
    std::string_view first = name();
    std::optional<ListValue> table;
    if (first == "return") {
      // Starting at 0 gives the outermost table depth 1, the same count the writer starts with.
      table = value(0);
      // A bare value is no document: "return 5" gives none.
      if (!table || !isTable(*table)) return std::nullopt;
    } else if (first == "local") {
      skipSpace();
      std::string_view local = name();
      if (!isListName(local) || !expect('=')) return std::nullopt;
      table = value(0);
      if (!table || !isTable(*table)) return std::nullopt;
      skipSpace();
      if (name() != "return") return std::nullopt;
      skipSpace();
      // The returned name must be the declared one, so "local a = {} return b" is refused.
      if (name() != local) return std::nullopt;
    } else {
      return std::nullopt;
    }
    skipSpace();
    // Anything but white space after the document refuses the whole text.
    if (pos_ != s_.size()) return std::nullopt;
    return table;
  }

 private:
  static bool isTable(const ListValue& v) { return v.is_array() || v.is_object(); }

  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }

  // A run of name characters at the current position (empty when there is none). Words end at a
  // character that cannot continue them, so "return{" reads as "return" and "{".
  std::string_view name() {
    if (pos_ >= s_.size() || !isNameStart(s_[pos_])) return {};
    size_t start = pos_;
    while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  // Consumes the character only on a match, but skips white space either way. Callers that need
  // the exact earlier position save it themselves.
  bool expect(char ch) {
    skipSpace();
    if (pos_ >= s_.size() || s_[pos_] != ch) return false;
    ++pos_;
    return true;
  }

  bool peek(char ch) {
    skipSpace();
    return pos_ < s_.size() && s_[pos_] == ch;
  }

  std::optional<ListValue> value(int depth) {
    skipSpace();
    if (pos_ >= s_.size()) return std::nullopt;
    char ch = s_[pos_];
    if (ch == '{') return table(depth + 1);
    if (ch == '"') return string();
    if (isDigit(ch) || ch == '-' || ch == '+' || ch == '.') return number();
    size_t save = pos_;
    std::string_view word = name();
    if (word == "true") return ListValue(true);
    if (word == "false") return ListValue(false);
    // An unknown word is given back unread, since only true and false are values.
    pos_ = save;
    return std::nullopt;
  }

  std::optional<ListValue> string() {
    ++pos_;  // opening quote
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char ch = s_[pos_];
      // The notation has no escapes: a backslash or a line break means the text is not ours.
      if (ch == '\\' || ch == '\n' || ch == '\r' || ch == '\0') return std::nullopt;
      ++pos_;
    }
    if (pos_ >= s_.size()) return std::nullopt;
    std::string out(s_.substr(start, pos_ - start));
    ++pos_;  // closing quote
    return ListValue(std::move(out));
  }

  // Whole numbers become 64-bit integers; a point, an exponent or too large a magnitude makes a
  // double. "-12" gives the integer -12 and "1.5e3" gives the double 1500.
  std::optional<ListValue> number() {
    size_t start = pos_;
    bool negative = false;
    if (s_[pos_] == '-' || s_[pos_] == '+') {
      negative = s_[pos_] == '-';
      ++pos_;
    }
    size_t digitsStart = pos_;
    size_t intDigits = 0, fracDigits = 0;
    while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_, ++intDigits;
    bool integral = true;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      integral = false;
      ++pos_;
      while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_, ++fracDigits;
    }
    // A sign or a point alone has no digits and is refused. This also guarantees that the digits
    // are not empty when their first character is read further down.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      size_t expDigits = 0;
      while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_, ++expDigits;
      if (expDigits == 0) return std::nullopt;
    }
    // A number runs into no name: "12abc" is not a number and a name.
    if (pos_ < s_.size() && isNameChar(s_[pos_])) return std::nullopt;
    // The sign stays outside this view because the magnitude is parsed as unsigned and the sign is
    // applied afterwards.
    std::string_view digits = s_.substr(digitsStart, pos_ - digitsStart);
    if (integral) {
      std::uint64_t magnitude = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      if (ec == std::errc() && end == digits.data() + digits.size()) {
        // The bound keeps the cast to a signed integer in range. 9223372036854775808 is one too
        // large and falls through to the double.
        if (!negative && magnitude <= static_cast<std::uint64_t>(INT64_MAX))
          return ListValue(static_cast<std::int64_t>(magnitude));
        if (negative && magnitude <= static_cast<std::uint64_t>(INT64_MAX))
          return ListValue(-static_cast<std::int64_t>(magnitude));
      }
    }
    // from_chars takes no leading '+' and wants a digit before the point.
    std::string text(negative ? "-" : "");
    if (digits.front() == '.') text += '0';
    text += digits;
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // An exponent out of range, as in "1e999", is refused and does not become infinity.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d)) {
      pos_ = start;
      return std::nullopt;
    }
    return ListValue(d);
  }

  // The depth limit bounds the recursion: 32 nested tables are read and a 33rd is refused.
  std::optional<ListValue> table(int depth) {
    if (depth > kListNotationMaxDepth) return std::nullopt;
    ++pos_;  // '{'
    // Whether the result is an array or an object is known only after the last field, so both
    // kinds are collected apart. The order list holds a named flag and an index into the matching
    // list.
    std::vector<std::pair<std::string, ListValue>> named;
    std::vector<ListValue> positional;
    std::vector<std::pair<bool, size_t>> order;  // keeps the fields in the order they stood
    while (true) {
      // Closes an empty table and also one with a trailing comma, such as "{1,}".
      if (peek('}')) {
        ++pos_;
        break;
      }
      // A named field: a name, then "=". Anything else is a value alone.
      size_t save = pos_;
      std::string_view key = name();
      // If no "=" follows, the name is given back and read as a value, which then succeeds only
      // for true and false.
      if (!key.empty() && !isWord(key) && expect('=')) {
        auto v = value(depth);
        if (!v) return std::nullopt;
        order.emplace_back(true, named.size());
        named.emplace_back(std::string(key), std::move(*v));
      } else {
        pos_ = save;
        auto v = value(depth);
        if (!v) return std::nullopt;
        order.emplace_back(false, positional.size());
        positional.push_back(std::move(*v));
      }
      if (expect(',')) continue;
      // Fields without a comma between them are refused, as in "{1 2}".
      if (!expect('}')) return std::nullopt;
      break;
    }
    if (named.empty()) {
      ListValue out = ListValue::array();
      for (auto& v : positional) out.push_back(std::move(v));
      return out;
    }
    ListValue out = ListValue::object();
    // "{5, a = 6, 7}" gives "1": 5, "a": 6, "2": 7. Positions count the positional fields alone,
    // and a repeated name keeps the place of its first field.
    for (auto [isNamed, index] : order) {
      if (isNamed) out[named[index].first] = std::move(named[index].second);  // a later field wins
      else out[std::to_string(index + 1)] = std::move(positional[index]);
    }
    return out;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

// Accepts the decimal keys the parser makes for mixed tables, which start at 1: "1" and "12" pass,
// "0" and "01" do not.
bool isPositionKey(std::string_view key) {
  if (key.empty() || key.front() == '0') return false;
  for (char ch : key)
    if (!isDigit(ch)) return false;
  return true;
}

// Refuses the characters the parser's string rule stops at, as the notation has no escape to carry
// them.
bool isWritableText(const std::string& s) {
  for (char ch : s)
    if (ch == '"' || ch == '\\' || ch == '\n' || ch == '\r' || ch == '\0') return false;
  return true;
}

void writeTable(const ListValue& table, std::string& out, int depth);

// Each check comes before any output, so a field left out leaves no stray key or comma behind. A
// positional field ignores its key.
void writeField(std::string_view key, bool positional, const ListValue& v, std::string& out, int depth) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (!isWritableText(s)) return;
    out += "\n\t";
    if (!positional) {
      out += key;
      out += " = ";
    }
    out += '"';
    out += s;
    out += "\",";
  } else if (v.is_array() || v.is_object()) {
    // The depth is that of the enclosing table; a child of a table at the limit would be too deep
    // for the parser.
    if (depth >= kListNotationMaxDepth) return;
    out += '\n';
    if (!positional) {
      out += key;
      out += " = ";
    }
    writeTable(v, out, depth + 1);
    out += ',';
  }
}

// Position keys are not written, so fields read back numbered by their place in the text: "3" and
// "5" alone return as the first two elements of an array. Elements left out shift the later ones
// in the same way.
void writeTable(const ListValue& table, std::string& out, int depth) {
  out += '{';
  if (table.is_array()) {
    for (const auto& v : table) writeField({}, true, v, out, depth);
  } else {
    for (const auto& [key, v] : table.items()) {
      if (isPositionKey(key)) writeField(key, true, v, out, depth);
      else if (isListName(key)) writeField(key, false, v, out, depth);
    }
  }
  out += "\n}";
}

}  // namespace

bool isListName(std::string_view name) {
  if (name.empty() || !isNameStart(name.front()) || isWord(name)) return false;
  for (char ch : name)
    if (!isNameChar(ch)) return false;
  return true;
}

std::optional<ListValue> parseListNotation(std::string_view text) { return Parser(text).document(); }

std::string writeListNotation(const ListValue& table, std::string_view name) {
  std::string out = "local ";
  out += name;
  out += " = ";
  // A value that is neither array nor object is written as an empty table. The name goes in
  // unchecked and must satisfy isListName for the text to read back.
  writeTable(table.is_array() || table.is_object() ? table : ListValue::object(), out, 1);
  out += "\nreturn ";
  out += name;
  return out;
}

}  // namespace launch
