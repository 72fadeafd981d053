/*
 * Formats amounts, times and names as text, and builds the markup strings for rich labels. The
 * text helpers all step through UTF-8 with utf8CharLength, so they cut between characters and not
 * inside one. Amounts for picture digits go through bandsOf, which shortens them, and then
 * formatNumberStr, which turns each character into an image tag. Apart from the cache of fitted
 * nicknames, nothing is kept between calls.
 */
#include "src/app/ex/FunctionsEx.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "src/app/utils/KVTime.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"

namespace app::ex {

namespace {

// snprintf returns the length it wanted to write, which can exceed the buffer. The length is
// therefore capped at 127 bytes, and a longer result is cut there. An encoding error gives an
// empty string.
template <class... Args>
std::string format(const char* pattern, Args... args) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, pattern, args...);
  return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

std::string firstChars(const std::vector<std::string>& chars, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n && i < chars.size(); ++i) out += chars[i];
  return out;
}

// Maps a character of an amount text to the name of its picture. Digits are handled by
// formatNumberStr itself, and a null result tells it to skip the character.
const char* pictureName(char c) {
  switch (c) {
    case 'q': return "qian";
    case 'w': return "wan";
    case 'y': return "yi";
    case '+': return "jiahao";
    case '-': return "jianhao";
    case 'x': return "x";
    case '.': return "dian";
    default: return nullptr;
  }
}

// Strings are taken out directly because dump() would put quotes around them. Values that are
// neither string nor number, such as true or null, appear as their JSON text.
std::string valueText(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return numberText(v.get<double>());
  return v.dump();
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a value that contains its own placeholder
  // cannot make the loop run forever.
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

// The lead byte alone decides the length; 0xE4, for example, starts a 3-byte character. Any other
// byte, such as a stray continuation byte, counts as one, so callers always move forward. The
// result is capped at the bytes left, and `i` must be below s.size().
std::size_t utf8CharLength(std::string_view s, std::size_t i) {
  auto lead = static_cast<unsigned char>(s[i]);
  std::size_t len = 1;
  if (lead >= 0xC0 && lead <= 0xDF) len = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
  else if (lead >= 0xF0 && lead <= 0xF7) len = 4;
  return std::min(len, s.size() - i);
}

// Single-byte characters count half a width: with width 20, "ab中" gives 10 + 10 + 20 = 40.
double getCharLen(std::string_view text, double width) {
  double total = 0;
  for (std::size_t i = 0; i < text.size(); i += utf8CharLength(text, i)) {
    total += utf8CharLength(text, i) > 1 ? width : width / 2;
  }
  return total;
}

int getCharCount(std::string_view value) {
  int count = 0;
  for (std::size_t i = 0; i < value.size(); i += utf8CharLength(value, i)) ++count;
  return count;
}

NicknameCount getNicknameCharCount(std::string_view value, int limit) {
  NicknameCount out;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < value.size();) {
    std::size_t len = utf8CharLength(value, i);
    int units = len > 1 ? 2 : 1;
    // `cut` is the byte position after the last character that still fits. With limit 5, "ab中文"
    // reaches 1, 2, 4 and then 6 units, so the prefix is "ab中" while units reports the full 6.
    if (out.units + units <= limit) cut = i + len;
    out.units += units;
    i += len;
  }
  out.prefix = std::string(value.substr(0, out.units <= limit ? value.size() : cut));
  return out;
}

std::vector<std::string> workListWithString(std::string_view value) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < value.size();) {
    std::size_t len = utf8CharLength(value, i);
    chars.emplace_back(value.substr(i, len));
    i += len;
  }
  return chars;
}

std::string SubStringWithLength(std::string_view value, int n) {
  if (n < 1) n = 1;
  // This first test compares bytes, the loop below counts characters. Text of at most n bytes
  // cannot have more than n characters and is returned whole.
  if (value.size() <= static_cast<std::size_t>(n)) return std::string(value);
  std::size_t end = 0;
  for (int k = 0; k < n && end < value.size(); ++k) end += utf8CharLength(value, end);
  return std::string(value.substr(0, end));
}

// Fails on the first single-byte character from 1 to 127, so letters, digits and spaces are
// refused. Multi-byte characters of any script pass, and so does empty text.
bool checkChinessWord(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); i += utf8CharLength(text, i)) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 1 && c <= 127) return false;
  }
  return true;
}

float getNicknameWidth(std::string_view text, float fontSize) {
  engine::TextStyle style;
  style.fontSize = fontSize;
  return engine::Label::measure(text, style, 0).width;
}

std::string getNicknameLabelString(float maxWidth, std::string_view text, float fontSize, bool ellipsis) {
  // Grows for the whole run: names on screen repeat, and measuring is the costly part.
  static std::unordered_map<std::string, std::unordered_map<std::string, std::string>> cache;
  auto& bucket = cache[format("%d_%d", static_cast<int>(maxWidth), static_cast<int>(fontSize))];
  std::string key(text);
  if (auto hit = bucket.find(key); hit != bucket.end()) return hit->second;

  // Stores the fitted text under the full name and returns a copy, so each way out below also
  // fills the cache.
  auto remember = [&](std::string fitted) { return bucket[key] = std::move(fitted); };
  float width = getNicknameWidth(text, fontSize);
  if (width <= maxWidth) return remember(key);

  const auto chars = workListWithString(text);
  const std::string tail = ellipsis ? "..." : "";
  // First guess by proportion: a 10-character name 200 wide with 100 available starts at 5
  // characters. The tail is not part of this sum, and characters differ in width, so the guess is
  // measured and corrected below.
  auto n = static_cast<std::size_t>(width > 0 && maxWidth > 0 ? std::floor(maxWidth / width * chars.size()) : 0);
  std::string guess = firstChars(chars, n) + tail;
  float guessWidth = getNicknameWidth(guess, fontSize);
  if (guessWidth == maxWidth) return remember(guess);
  if (guessWidth < maxWidth) {
    // One more character would be the whole name, which has already been measured as too wide.
    if (n + 1 >= chars.size()) return remember(guess);
    std::string longer = firstChars(chars, n + 1) + tail;
    // When the guess is too narrow, just one more character is tried, which limits the number of
    // measurements.
    return remember(getNicknameWidth(longer, fontSize) <= maxWidth ? longer : guess);
  }
  // Too wide: drop characters until it fits (or nothing but the tail is left).
  while (n > 0) {
    guess = firstChars(chars, --n) + tail;
    if (getNicknameWidth(guess, fontSize) <= maxWidth) break;
  }
  return remember(guess);
}

// Groups the last three digits and then pairs: 1234567 becomes "12,34,567" and 12345678 becomes
// "1,23,45,678". Values below 1000 go through numberText unchanged; from 1000 on the fraction is
// dropped.
std::string getNumberStr(double n) {
  if (n < 1000) return numberText(n);
  auto v = static_cast<long long>(n);
  if (v < 100000) return format("%lld,%03lld", v / 1000, v % 1000);
  if (v < 10000000) return format("%lld,%02lld,%03lld", v / 100000, v / 1000 % 100, v % 1000);
  return format("%lld,%02lld,%02lld,%03lld", v / 10000000, v / 100000 % 100, v / 1000 % 100, v % 1000);
}

// Splits the amount into whole hundreds and a two-digit rest: 123456 gives 1234 and 56, hence
// "1,234.56". Amounts below 100 are formatted directly, so 5 gives "0.05".
std::string getCurrencyStr(std::int64_t fen, std::string_view unit) {
  if (fen < 100) return format("%0.2f", static_cast<double>(fen) / 100) + std::string(unit);
  std::int64_t yuan = fen / 100;
  return getNumberStr(static_cast<double>(yuan)) + format(".%02lld", static_cast<long long>(fen - yuan * 100)) +
         std::string(unit);
}

std::int64_t getIntPart(double n) { return static_cast<std::int64_t>(std::trunc(n)); }

// Whole tens lose their zero: 80 gives "8折", while 85 stays "85折".
std::string DicountString(int percent) {
  return format("%d折", percent % 10 == 0 ? percent / 10 : percent);
}

namespace {

constexpr std::int64_t kYi = 100000000;
constexpr std::int64_t kQianWan = 10000000;
constexpr std::int64_t kWan = 10000;

// Splits a non-negative amount into its banded parts: the leading value with its letter, and
// the ten-millions part of the 亿 band.
struct Bands {
  std::int64_t lead;
  std::string leadUnit;
  std::int64_t second = 0;  // the ten-millions digit, 0 when absent
};

// Divisions cut off and never round up: 1230000000 gives lead 12 and second 3. From 1000 * kYi on,
// the second part is left out. `wanFrom` sets where the middle band starts; below it the number
// stays in full.
Bands bandsOf(std::int64_t n, std::int64_t wanFrom, const char* yi, const char* wan) {
  if (n >= 1000 * kYi) return {n / kYi, yi};
  if (n >= kYi) return {n / kYi, yi, n % kYi / kQianWan};
  if (n >= wanFrom) return {n / kWan, wan};
  return {n, ""};
}

}  // namespace

std::string stringWithNumer(std::optional<std::int64_t> n) {
  if (!n) return "";
  if (*n < kYi) return std::to_string(*n);
  // Passing kYi as the start of the middle band switches that band off, so 350000000 gives "3亿5千万"
  // and anything smaller keeps all its digits.
  Bands b = bandsOf(*n, kYi, "亿", "");
  std::string out = std::to_string(b.lead) + b.leadUnit;
  if (b.second != 0) out += std::to_string(b.second) + "千万";
  return out;
}

std::string richWithNumer(std::optional<std::int64_t> n, std::string_view prefix, bool plus, double scale) {
  if (!n) return "";
  // Negative amounts skip the bands and keep all their digits. Positive ones are shortened from
  // 100000 on, so 123456 becomes "12w". A zero gets no plus sign.
  Bands b = *n < 0 ? Bands{*n, ""} : bandsOf(*n, 100000, "y", "w");
  std::string text = (plus && b.lead > 0 ? "+" : "") + std::to_string(b.lead) + b.leadUnit;
  if (b.second != 0) text += std::to_string(b.second) + "qw";
  return formatNumberStr(text, prefix, scale);
}

std::string settleWithNumer(std::optional<std::int64_t> n, std::string_view prefix, bool sign, double scale,
                            bool minus) {
  if (!n) return "";
  // `minus` shows a positive amount as a loss. The bands work on the magnitude, and the sign is
  // put in front separately: -350000000 gives "-3y5qw". Without `sign` just the magnitude is
  // shown, and with it a zero reads "+0".
  bool negative = *n < 0 || minus;
  Bands b = bandsOf(*n < 0 ? -*n : *n, 1000000, "y", "w");
  std::string text = sign ? (negative ? "-" : "+") : "";
  text += std::to_string(b.lead) + b.leadUnit;
  if (b.second != 0) text += std::to_string(b.second) + "qw";
  return formatNumberStr(text, prefix, scale);
}

std::string formatNumberStr(std::string_view text, std::string_view prefix, double scale) {
  std::string out;
  const std::string scaleText = numberText(scale);
  for (char c : text) {
    std::string name;
    if (c >= '0' && c <= '9') {
      name = std::string(1, c);
    } else if (const char* p = pictureName(c)) {
      name = p;
    } else {
      continue;
    }
    out += "<img src='" + std::string(prefix) + name + ".png' scale=" + scaleText + " />";
  }
  return out;
}

std::string getRemainTime(std::int64_t end, std::optional<std::int64_t> now) {
  // An end time already past counts as zero and gives "00:00".
  std::int64_t r = std::max<std::int64_t>(end - (now ? *now : KVTime::shared().GetCurrentTime()), 0);
  auto s = static_cast<long long>(r % 60), m = static_cast<long long>(r / 60 % 60);
  auto h = static_cast<long long>(r / 3600 % 24), d = static_cast<long long>(r / 86400);
  // The largest unit present picks the form: 90061 seconds is 1 day, 1 hour, 1 minute and 1
  // second, and shows as "1天1时".
  if (d > 0) return format("%lld天%lld时", d, h);
  if (h > 0) return format("%02lld:%02lld:%02lld", h, m, s);
  return format("%02lld:%02lld", m, s);
}

// Takes a duration, not an end time, and shows at most two units: 3725 gives "1小时02分", 125 gives
// "2分05秒", and negative input gives "0秒".
std::string getTimeStr(std::int64_t seconds) {
  std::int64_t r = std::max<std::int64_t>(seconds, 0);
  auto s = static_cast<long long>(r % 60), m = static_cast<long long>(r / 60 % 60);
  auto h = static_cast<long long>(r / 3600 % 24), d = static_cast<long long>(r / 86400);
  if (d > 0) return format("%lld天%lld小时", d, h);
  if (h > 0) return format("%lld小时%02lld分", h, m);
  if (m > 0) return format("%lld分%02lld秒", m, s);
  return format("%lld秒", s);
}

std::string dateString(std::int64_t t) { return KVTime::GetTimeString("%Y-%m-%d %H:%M:%S", t); }

std::int64_t dateStringToTimestamp(std::string_view text) { return KVTime::GetTimestamp(text); }

std::string convertFormatTxt(std::string_view text, const FormatValues& values) {
  std::string out(text);
  // Each pass works on the result of the one before, so a value that contains the placeholder of a
  // later key has it filled in as well. Placeholders without a matching key stay in the text.
  for (const auto& [key, value] : values) replaceAll(out, "#" + key + "#", valueText(value));
  return out;
}

std::optional<std::string> replaceStr(std::optional<std::string_view> text, const FormatValues& values) {
  // Absent text stays absent in the result, so the caller can tell it from an empty text.
  if (!text) {
    engine::log(engine::LogLevel::Warning, "FunctionsEx", "ERROR not found alert config");
    return std::nullopt;
  }
  return convertFormatTxt(*text, values);
}

std::string getImageText(std::string_view picture, double scale, double rotation) {
  return "<img src=" + std::string(picture) + " scale=" + numberText(scale) + " rotate=" + numberText(rotation) +
         "  />";
}

// The text goes in unchanged, so tags already inside it remain tags and pieces can be nested.
std::string getColorText(std::string_view color, std::string_view text) {
  return "<div fontcolor=" + std::string(color) + ">" + std::string(text) + "</div>";
}

std::string getTextWithFontFromat(std::string_view text, std::string_view color, double size, std::string_view face) {
  return "<font size='" + numberText(size) + "' face='" + std::string(face) + "' color='" + std::string(color) +
         "'>" + std::string(text) + "</font>";
}

}  // namespace app::ex
