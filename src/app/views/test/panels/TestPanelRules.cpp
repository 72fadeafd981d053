/*
 * Holds the calculations behind the test panels as functions without nodes: number formatting,
 * weight and colour parsing, index arithmetic, shake detection and the rows of the ad tables. The
 * panels pass in raw text, indexes or JSON and put the results into their labels. Malformed input
 * mostly ends in a neutral value such as 0, an empty string or an empty optional, so callers need
 * no error path of their own.
 */
#include "src/app/views/test/panels/TestPanelRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "src/app/ex/RandomEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"

namespace app::views::testpanels {

std::string formatFixed(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// Start (100, 100), p1 (150, 200) and end (300, 200) give p1 the distance (50.0, 100.0) and the
// ratio (0.25, 1.00). Each axis is divided by its own span. When start and end share an x or y
// that span is 0, and the ratios come out as inf or nan, which formatFixed spells out.
std::string bezierReadout(const BezierHandles& h) {
  const engine::Vec2 points[] = {h.start, h.p1, h.p2, h.end};
  const double dx = double(h.end.x) - h.start.x;
  const double dy = double(h.end.y) - h.start.y;
  static const char* const names[] = {"start", "p1", "p2", "end"};
  std::string distances = "相对距离：", ratios = "相对比例：";
  for (int i = 0; i < 4; ++i) {
    const double x = double(points[i].x) - h.start.x;
    const double y = double(points[i].y) - h.start.y;
    const char* sep = i == 0 ? "" : "; ";
    distances += std::string(sep) + names[i] + ":(" + formatFixed(x, 1) + ", " + formatFixed(y, 1) + ")";
    ratios += std::string(sep) + names[i] + ":(" + formatFixed(x / dx, 2) + ", " + formatFixed(y / dy, 2) + ")";
  }
  return "起始点固定为(0, 0)。整体等比缩放、等量偏移，形状一样。\n" + distances + "\n" + ratios;
}

// A text holding an x is read as a hexadecimal integer, so 0x1F gives 31; others go through
// strtod, so 2.9 gives 2. A number too large for a double becomes infinite and counts 0, not the
// limit.
std::int64_t weightFromText(std::string_view text) {
  if (!readsAsNumber(text)) return 0;
  // strtod and strtoll need a terminating zero, which a string_view does not promise.
  const std::string s(text);
  const bool hex = s.find_first_of("xX") != std::string::npos;
  double value = hex ? static_cast<double>(std::strtoll(s.c_str(), nullptr, 16)) : std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(value)) return 0;
  // Must come before the cast, since converting a double outside the range of int64 is undefined.
  value = std::clamp(value, -1e12, 1e12);
  return static_cast<std::int64_t>(value);
}

std::vector<int> drawWeighted(const std::vector<std::int64_t>& weights, int count) {
  std::vector<int> tallies(weights.size(), 0);
  std::optional<std::int64_t> total;
  for (int i = 0; i < count; ++i) {
    ex::WeightPick pick = ex::RandomWithWeight(weights, total);
    total = pick.total;
    // The pick is 1-based, so index 2 counts in tallies[1]. A pick outside the list is not
    // counted, and the tallies can then add up to less than count.
    if (pick.index >= 1 && pick.index <= static_cast<int>(tallies.size())) ++tallies[pick.index - 1];
  }
  return tallies;
}

namespace {

// Reads the two digits that stand before the last fromEnd characters: in #FF8000 with fromEnd 2 it
// starts at 7 - 2 - 2 = 3 and reads 80, which is 128. The length check comes first because the
// unsigned subtraction would wrap.
std::optional<int> hexPair(std::string_view text, std::size_t fromEnd) {
  if (text.size() < fromEnd + 2) return std::nullopt;
  std::size_t at = text.size() - fromEnd - 2;
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

// With alpha, #0000004D has 9 characters: 4D gives alpha 77 and the pairs before it give black.
// Eight digits without a # are not long enough for that branch, so 11223344 reads as 22, 33, 44
// with alpha 255. An unreadable alpha pair is still skipped and leaves 255.
std::optional<engine::Color4B> colorFromText(std::string_view text, bool withAlpha) {
  std::size_t skip = 0;
  int alpha = 255;
  if (withAlpha && text.size() > 8) {
    std::optional<int> a = hexPair(text, 0);
    if (a) alpha = *a;
    skip = 2;
  }
  std::optional<int> b = hexPair(text, skip), g = hexPair(text, skip + 2), r = hexPair(text, skip + 4);
  if (!r || !g || !b) return std::nullopt;
  return engine::Color4B(static_cast<uint8_t>(*r), static_cast<uint8_t>(*g), static_cast<uint8_t>(*b),
                         static_cast<uint8_t>(alpha));
}

std::string upperColorText(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values other than EOF, and a plain char may be negative,
  // hence the cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void setUnderline(TTFStyle& style, bool on) {
  style.underline = on;
  // Clearing happens only on ticking; unticking leaves the other flag alone, so both may be off.
  if (on) style.strikethrough = false;
}

void setStrikethrough(TTFStyle& style, bool on) {
  style.strikethrough = on;
  if (on) style.underline = false;
}

std::string withLineBreaks(std::string_view text) {
  std::string out(text);
  // Only the backslash itself is replaced, so a typed backslash and n give a break followed by the
  // letter n. UTF-8 never uses this byte inside a longer character, so Chinese text stays intact.
  std::replace(out.begin(), out.end(), '\\', '\n');
  return out;
}

const std::vector<ColorPreset>& colorPresets() {
  static const std::vector<ColorPreset> presets = {
      {"白色", "#FFFFFF"}, {"黑色", "#000000"}, {"红色", "#FF0000"}, {"蓝色", "#0000FF"},
      {"绿色", "#008000"}, {"黄色", "#FFFF00"}, {"青色", "#90EE90"},
  };
  return presets;
}

int wrapAlertIndex(long long index, int n) {
  if (n <= 0) return 0;
  long long r = (index - 1) % n;
  // The remainder takes the sign of the dividend in C++. With n = 5, index 0 gives -1, is lifted
  // to 4 and returns 5, while index 6 gives 0 and returns 1.
  if (r < 0) r += n;
  return static_cast<int>(r) + 1;
}

// The extremes start at 0, so a minimum is never above 0 and a maximum never below it.
void AccelExtremes::add(double x, double y, double z) {
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
  minZ = std::min(minZ, z);
  maxZ = std::max(maxZ, z);
}

bool AccelExtremes::shaken() const {
  // The bounds differ: exactly -3 does not count, exactly 3 does. Both must be met on the same
  // axis, but the two readings may lie any time apart.
  return (minX < -3 && maxX >= 3) || (minY < -3 && maxY >= 3) || (minZ < -3 && maxZ >= 3);
}

// Index 5 gives style 0, column 5, and index 6 gives style 1, column 1. Expects an index of 1 or
// more.
ButtonCell buttonCellAt(int index) { return {(index - 1) / 5, (index - 1) % 5 + 1}; }

const char* buttonColumnTitle(int column) {
  // Slots 0 and 1 are fillers so that the column number indexes the table directly.
  static const char* const titles[] = {"", "", "购 买", "购  买", "购   买", "购    买"};
  return column >= 2 && column <= 5 ? titles[column] : "";
}

const char* buttonColumnDescription(int column) {
  static const char* const texts[] = {"", "id", "1个空格", "2个空格", "3个空格", "4个空格"};
  return column >= 1 && column <= 5 ? texts[column] : "";
}

std::string adInfoListText(const nlohmann::ordered_json& infoList) {
  std::string out;
  if (!infoList.is_array()) return out;
  for (const auto& info : infoList) {
    // Three 64-bit numbers of at most 20 characters and the fixed text fit in 96 bytes.
    char buf[96];
    std::snprintf(buf, sizeof buf, "{w=%lld, adNo=%lld, 底%lld}", static_cast<long long>(red::intOf(info, "weight")),
                  static_cast<long long>(red::intOf(info, "adNo")), static_cast<long long>(red::intOf(info, "uiId")));
    if (!out.empty()) out += ", ";
    out += buf;
  }
  return out;
}

nlohmann::ordered_json sortedDayStatements(const nlohmann::ordered_json& list) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  if (!list.is_array()) return rows;
  for (const auto& entry : list) {
    if (entry.is_object()) rows.push_back(entry);
  }
  // Stable, so statements with the same date keep the order they came in.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return red::intOf(a, "date") > red::intOf(b, "date");
  });
  return rows;
}

std::vector<std::string> dayStatementCells(const nlohmann::ordered_json& entry) {
  std::vector<std::string> cells{KVTime::GetTimeString("%Y-%m-%d", red::intOf(entry, "date"))};
  // The order of these keys is the order of the columns after the date.
  for (const char* key : {"adShowTimes", "adClickTimes", "payTimes", "payCount", "gameTimes", "settleTimes"}) {
    cells.push_back(std::to_string(red::intOf(entry, key)));
  }
  return cells;
}

}  // namespace app::views::testpanels
