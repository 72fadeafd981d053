/*
 * Converts between stored JSON values and the text shown in an editor row. `testShownValue` turns
 * a value into text and `testStoredValue` turns edited text back, both choosing the conversion
 * from the row's flags. The parsers return nothing on failure, which `testStoredValue` passes on
 * as an edit that stores nothing.
 */
#include "src/app/views/test/TestConfigValue.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "src/app/utils/KVTime.h"
#include "src/app/utils/Utc8Time.h"

namespace app::views {

namespace {

// Decimal digits with an optional sign, point and exponent, or a hexadecimal whole number
// "0x…": what strtod takes besides (spaces, "inf", "nan", hexadecimal fractions) is no number.
bool looksNumeric(std::string_view s) {
  std::size_t i = 0;
  // Steps over a run of matching characters and tells whether there was at least one.
  auto digits = [&](auto isDigit) {
    std::size_t start = i;
    while (i < s.size() && isDigit(static_cast<unsigned char>(s[i]))) ++i;
    return i > start;
  };
  auto dec = [](unsigned char c) { return std::isdigit(c) != 0; };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // More than two characters must remain, so a bare "0x" falls through to the decimal branch,
  // which stops at the "x" and rejects it.
  if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i += 2;
    return digits([](unsigned char c) { return std::isxdigit(c) != 0; }) && i == s.size();
  }
  bool whole = digits(dec);
  bool fraction = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = digits(dec);
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
  if (!whole && !fraction) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent mark needs digits after it, so "1e" and "1e+" are rejected.
    if (!digits(dec)) return false;
  }
  return i == s.size();
}

// A flag is set unless it is absent, null or false; 0 and an empty text therefore count as set.
bool flag(const TestValue& row, const char* key) {
  auto it = row.find(key);
  return it != row.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

std::optional<double> numberOf(const TestValue& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    if (auto n = testNumberFromText(value.get<std::string>())) return n->get<double>();
  }
  return std::nullopt;
}

}  // namespace

std::string testValueText(const std::optional<TestValue>& value) {
  if (!value || value->is_null()) return "nil";
  // Returned directly, because `dump` would put the text in quotes.
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

// Compares the text form, so the boolean true, the integer 1 and the text "1" are all on, while
// the number 1.0 has the text "1.0" and is off.
bool testValueIsOn(const std::optional<TestValue>& value) {
  std::string text = testValueText(value);
  return text == "true" || text == "True" || text == "TRUE" || text == "1";
}

std::optional<TestValue> testNumberFromText(std::string_view text) {
  // `strtod` needs a terminated string, which a view does not promise.
  std::string s(text);
  if (!looksNumeric(s)) return std::nullopt;
  // `strtod` sets `errno` on a range error but does not clear it on success, so an old value must
  // go first. "1e400" is refused this way.
  errno = 0;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(d)) return std::nullopt;
  // Whole numbers stay integers, so a stored id reads back as it was typed.
  if (d == std::floor(d) && std::fabs(d) < 9.0e15) return TestValue(static_cast<std::int64_t>(d));
  // Fractions and whole numbers from 9.0e15 up remain doubles. Below that a double holds whole
  // numbers exactly: "1e3" becomes the integer 1000, "0x10" becomes 16.
  return TestValue(d);
}

std::optional<std::int64_t> testDateFromText(std::string_view text) {
  // The four lengths are those of a date cut after the day, hour, minute or second; "2024-01-02 1"
  // has 12 characters and is refused while still being typed.
  if (text.size() != 10 && text.size() != 13 && text.size() != 16 && text.size() != 19) return std::nullopt;
  // The reader gives 0 for what is no date; the first second of 1970 at UTC+8 is no loss.
  std::int64_t t = KVTime::GetTimestamp(text);
  if (t == 0) return std::nullopt;
  return t;
}

std::optional<TestValue> testJsonFromText(std::string_view text) {
  // With exceptions off, bad text gives a discarded value instead of a throw. The text "null" is
  // valid JSON and gives a null that is present.
  TestValue v = TestValue::parse(text, nullptr, false);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

std::string testShownValue(const TestValue& row, const std::optional<TestValue>& value) {
  bool present = value && !value->is_null();
  if (flag(row, "isDate") && present) {
    auto n = numberOf(*value);
    // The cast drops fractions of a second. The shown form has 16 characters, one of the lengths
    // `testDateFromText` accepts, so it can be edited and read back without its seconds.
    return n ? utc8::format("%Y-%m-%d %H:%M", static_cast<std::int64_t>(*n)) : std::string();
  }
  if (flag(row, "isJson") && present) {
    return value->is_object() || value->is_array() ? value->dump() : std::string();
  }
  return testValueText(value);
}

TestEdit testStoredValue(const TestValue& row, std::string_view text) {
  if (flag(row, "isNumber")) {
    // Only a number row treats empty text as removal; date and JSON rows fail to convert it and
    // store nothing.
    if (text.empty()) return {true, std::nullopt};
    auto n = testNumberFromText(text);
    return n ? TestEdit{true, n} : TestEdit{};
  }
  if (flag(row, "isDate")) {
    auto t = testDateFromText(text);
    return t ? TestEdit{true, TestValue(*t)} : TestEdit{};
  }
  if (flag(row, "isJson")) {
    auto v = testJsonFromText(text);
    return v ? TestEdit{true, v} : TestEdit{};
  }
  // A row with none of these three flags stores its text unchanged, even when empty.
  return {true, TestValue(std::string(text))};
}

}  // namespace app::views
