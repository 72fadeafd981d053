#pragma once
// The arithmetic and text rules of the debug showcase panels, apart from their nodes so that
// tests can check them row by row.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace app::views::testpanels {

// ---- Bézier editor ----
struct BezierHandles {
  engine::Vec2 start, p1, p2, end;
};
// printf's fixed form for finite values (negative zero keeps its sign); "inf", "-inf" and "nan"
// otherwise, so the text does not depend on the C library.
std::string formatFixed(double value, int decimals);
// The three lines of the read-out: distances from the start with one decimal, ratios of the
// start-to-end distance with two.
std::string bezierReadout(const BezierHandles& h);

// ---- Weight sampler ----
// A weight text as a whole number: a text that is not a number counts 0, a fraction is cut
// towards zero, and values beyond ±1e12 are held there so sums cannot overflow.
std::int64_t weightFromText(std::string_view text);
// `count` draws of the weighted choice, the first without a total and each later one with the
// total the previous draw used; one tally per weight.
std::vector<int> drawWeighted(const std::vector<std::int64_t>& weights, int count);

// ---- Label showcase ----
// Read from the end in hexadecimal pairs: with alpha and more than 8 characters the last pair
// is the alpha, else the last three pairs are blue, green and red and the alpha is 255. None
// when red, green or blue is not a pair of hexadecimal digits.
std::optional<engine::Color4B> colorFromText(std::string_view text, bool withAlpha);
std::string upperColorText(std::string_view text);

struct TTFShadow {
  bool on = true;
  std::string color = "#0000004D";
  float offsetX = -5, offsetY = 2;
};
struct TTFOutline {
  bool on = true;
  std::string color = "#531311FF";
  float width = 2;
};
struct TTFGlow {
  bool on = false;
  std::string color = "#FFFFFFFF";
};
struct TTFStyle {
  std::string fontName = "fonts/font_use.ttf";
  float fontSize = 30;
  std::string color = "#fdee87";
  std::string bgcolor = "#eae4d3";
  float lineHeight = 30;
  float kerning = 0;
  bool bold = false, italics = false, underline = false, strikethrough = false;
  TTFShadow shadow;
  TTFOutline outline;
  TTFGlow glow;
};
// Underline and strike-through exclude each other: ticking one clears the other.
void setUnderline(TTFStyle& style, bool on);
void setStrikethrough(TTFStyle& style, bool on);
// Backslashes become line breaks.
std::string withLineBreaks(std::string_view text);

struct ColorPreset {
  const char* title;
  const char* color;
};
const std::vector<ColorPreset>& colorPresets();

// ---- Alert browser ----
// The 1-based row that an index shows in a list of n rows, wrapping at both ends; 0 for none.
int wrapAlertIndex(long long index, int n);

// ---- Accelerometer ----
struct AccelExtremes {
  double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
  void add(double x, double y, double z);
  // Shaken hard: some axis went below -3 and reached 3.
  bool shaken() const;
};

// ---- Button styles ----
struct ButtonCell {
  int style;   // 0-based into the style table
  int column;  // 1 to 5
};
ButtonCell buttonCellAt(int index);  // 1-based cell index
const char* buttonColumnTitle(int column);  // columns 2 to 5
const char* buttonColumnDescription(int column);

// ---- Ad panels ----
// "{w=%d, adNo=%d, 底%d}" for each choice of a position, joined by ", ".
std::string adInfoListText(const nlohmann::ordered_json& infoList);
// The day statements newest first; entries that are not records are dropped.
nlohmann::ordered_json sortedDayStatements(const nlohmann::ordered_json& list);
// The seven cells of a day row: the date at UTC+8 and six counts (missing counts 0).
std::vector<std::string> dayStatementCells(const nlohmann::ordered_json& entry);

}  // namespace app::views::testpanels
