/*
 * Turns loosely typed input (JSON values, digit texts, file bytes) into checked results, and
 * answers bad input with a fallback, none or false. Region rows and loosely typed dates share one
 * integer reader, toInteger. The identity check draws on a region list that is loaded from the
 * packaged JSON at its first use, then tests region, birth date and check character in that order.
 * Apart from constants, only that list and the exit handler persist between calls.
 */
#include "src/app/utils/Utils.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/base/JsonLimits.h"
#include "engine/base/Log.h"
#include "engine/crypto/ByteTransform.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/utils/Cipher.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/PackagedFile.h"

namespace app::utils {

// Fourteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Large values
// switch to an exponent, so 1e15 gives "1e+15".
std::string numberText(double n) {
  if (n == 0) return "0";  // also for -0
  char text[32];
  std::snprintf(text, sizeof text, "%.14g", n);
  return text;
}
namespace {

// A function-local static is built at its first use, so a handler can be set even while other
// globals are still being initialised.
std::function<void()>& exitHandler() {
  static std::function<void()> handler;
  return handler;
}


// A whole number from a JSON number or a text of digits (with an optional sign).
std::optional<std::int64_t> toInteger(const Value& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The round trip through an integer rejects fractions: 3.0 passes as 3, 3.5 gives none.
    if (d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  std::size_t i = (s.starts_with('-') || s.starts_with('+')) ? 1 : 0;
  // Refuses an empty text or a lone sign. Eighteen digits always fit in 64 bits, so the loop below
  // cannot overflow; leading zeros count towards the 18.
  if (i == s.size() || s.size() - i > 18) return std::nullopt;
  std::int64_t n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    n = n * 10 + (s[i] - '0');
  }
  return s.starts_with('-') ? -n : n;
}

}  // namespace

// The app:: qualifier matters: a plain md5 here would name this function and recurse for ever.
std::string md5(std::string_view text) { return app::md5(text); }

bool isFileExists(std::string_view path) {
  return !path.empty() && engine::FileUtils::getInstance().isFileExist(path);
}

std::int64_t dateStringToTimestamp(std::string_view text) { return KVTime::GetTimestamp(text); }

std::optional<std::string> timestampToDateString(std::optional<std::int64_t> t, int form) {
  static constexpr std::array<const char*, 4> kPatterns = {"%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M",
                                                           "%Y-%m-%d %H", "%Y-%m-%d"};
  if (!t) return std::nullopt;
  // Must come before the lookup, which is 1-based: form 7 becomes 2 and reads kPatterns[1].
  if (form < 1 || form > 4) form = 2;
  return KVTime::GetTimeString(kPatterns[form - 1], *t);
}

// Numbers are not converted: the JSON number 1 gives the fallback, while the text "1" gives true.
bool boolWithString(const Value& value, bool fallback) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s == "true" || s == "True" || s == "TRUE" || s == "1") return true;
    if (s == "false" || s == "False" || s == "FALSE" || s == "0") return false;
  }
  return fallback;
}

void tryCatch(const std::function<void()>& f,
              const std::function<void(std::string_view)>& handler) {
  try {
    if (f) f();
  } catch (const std::exception& e) {
    if (handler) handler(e.what());
  } catch (...) {
    if (handler) handler("unknown error");
  }
}

Value jsonDecode(std::optional<std::string_view> text, Value fallback) {
  if (!text || text->empty()) return fallback;
  Value decoded = engine::parseBoundedJson<Value>(*text);
  // The text "null" is valid JSON, so it yields null and not the fallback.
  return decoded.is_discarded() ? fallback : decoded;
}

std::string jsonEncode(const Value& value, std::string fallback) {
  try {
    return value.dump();
  } catch (const std::exception&) {
    return fallback;
  }
}

RegionCodes regionCodesFromJson(const Value& rows) {
  RegionCodes codes;
  if (!rows.is_array()) return codes;
  for (const Value& row : rows) {
    // The contains test has to precede row["code"], because indexing a const object with an absent
    // key is undefined.
    if (!row.is_object() || !row.contains("code")) continue;
    if (auto code = toInteger(row["code"])) codes.insert(static_cast<int>(*code));
  }
  return codes;
}

const RegionCodes& IDCardConfig() {
  // Runs once per process. A failed load is kept too: the set stays empty and every number checked
  // against it is refused.
  static const RegionCodes codes = [] {
    auto path = findPackagedFile("app/configs/IDCardConfig.json");
    auto text = path ? readWholeFile(*path) : std::nullopt;
    if (!text) engine::log(engine::LogLevel::Error, "APP", "region code list not found");
    return regionCodesFromJson(jsonDecode(text ? std::optional<std::string_view>(*text)
                                               : std::nullopt));
  }();
  return codes;
}

bool checkIDCard(std::string_view s, const RegionCodes& regions) {
  if (s.size() != 18) return false;
  int digits[17];
  for (int i = 0; i < 17; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    digits[i] = s[i] - '0';
  }
  // Joins `count` digits starting at `from`: 0-5 are the region, 6-9 the year, 10-11 the month,
  // 12-13 the day. Digits 14-16 matter only to the checksum.
  auto number = [&](int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) n = n * 10 + digits[i];
    return n;
  };
  if (!regions.count(number(0, 6))) return false;
  const int year = number(6, 4);
  if (year < 1900 || !checkYMD(year, number(10, 2), number(12, 2))) return false;

  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr char kCheck[11] = {'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += digits[i] * kWeights[i];
  // The remainder picks the character: a sum of 167 leaves 2, so the last one must be 'X'.
  return s[17] == kCheck[sum % 11];
}

bool checkIDCard(std::string_view text) { return checkIDCard(text, IDCardConfig()); }

bool checkIsCCodeByStr(std::string_view text) {
  if (text.empty()) return false;
  // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and pass for
  // one-byte characters.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  bool sawCharacter = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = byte(i);
    if (lead <= 0x7F) return false;  // a one-byte character
    if (lead < 0xC2 || lead > 0xF4) {  // cannot begin a character: skipped
      ++i;
      continue;
    }
    sawCharacter = true;
    ++i;
    while (i < text.size() && byte(i) >= 0x80 && byte(i) <= 0xBF) ++i;
  }
  return sawCharacter;  // bytes that hold no character at all are no such text
}

bool checkYMD(std::int64_t year, std::int64_t month, std::int64_t day) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  std::int64_t limit = kDays[month - 1];
  // 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && leap) limit = 29;
  return day <= limit;
}

bool checkYMD(const Value& year, const Value& month, const Value& day) {
  auto y = toInteger(year), m = toInteger(month), d = toInteger(day);
  return y && m && d && checkYMD(*y, *m, *d);
}

std::optional<std::string> getDecodeFile(std::string_view name, std::string_view key) {
  if (name.empty()) return std::nullopt;
  auto& files = engine::FileUtils::getInstance();
  const std::string path = files.fullPathForFilename(name);
  auto data = path.empty() ? std::nullopt : files.getDataFromFile(path);
  if (!data || key.empty()) return std::nullopt;
  return engine::keyedByteDecode(*data, key);
}

void exit() {
  if (exitHandler()) {
    exitHandler()();
  } else if (engine::Director::isAlive()) {
    // Called from a callback in the middle of a frame: the loop ends after it, and the objects
    // still in use are not destroyed under it as std::exit's static destructors would.
    engine::Director::getInstance().end();
  } else {
    std::exit(0);
  }
}

// An empty function removes the handler, and exit() goes back to the director or std::exit.
void setExitHandler(std::function<void()> handler) { exitHandler() = std::move(handler); }

}  // namespace app::utils
