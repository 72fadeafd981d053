/*
 * Keeps a text node's content size in step with its text, style and dimensions, and draws the text
 * in that box. Setters that can change the measured size end in relayout(), which asks measure()
 * for the natural size and applies any fixed side. measure() goes to one process-wide hook, or to
 * the built-in approximation while the hook is empty. Replacing the hook or the default font does
 * not touch existing labels until their next relayout or font change.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/base/LineBreakRules.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the hook can be set from another file's static
// initialiser. The reference serves both reading and replacing it.
Label::MeasureFunction& measureHook() {
  static Label::MeasureFunction fn;
  return fn;
}

std::string& defaultFontName() {
  static std::string name;
  return name;
}

// Multiplies two 0..255 values as fractions of 255, rounded to nearest: 255 and 255 give 255, 128
// and 128 give 64.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

void Label::setDefaultFontName(std::string name) { defaultFontName() = std::move(name); }
const std::string& Label::getDefaultFontName() { return defaultFontName(); }

std::shared_ptr<Label> Label::create(std::string text, std::string fontName, float fontSize) {
  auto l = std::make_shared<Label>();
  l->text_ = std::move(text);
  l->style_.fontName = fontName.empty() ? defaultFontName() : std::move(fontName);
  l->style_.fontSize = fontSize;
  l->relayout();
  return l;
}

void Label::setMeasureFunction(MeasureFunction fn) { measureHook() = std::move(fn); }

Size Label::measure(std::string_view utf8, const TextStyle& style, float maxWidth) {
  return measureHook() ? measureHook()(utf8, style, maxWidth) : approximateMeasure(utf8, style, maxWidth);
}

Size Label::approximateMeasure(std::string_view utf8, const TextStyle& style, float maxWidth) {
  // Empty text has no size at all, not the height of one line.
  if (utf8.empty()) return {};
  const float lineHeight = style.lineHeight > 0 ? style.lineHeight : style.fontSize * 1.2f;
  float widest = 0, line = 0, previousWidth = 0;
  char32_t previous = 0;
  int lines = 1;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    const char32_t cp = nextCodePoint(utf8, i);
    // The break belongs to no line and has no width. Clearing previous keeps the bracket rule from
    // reaching across it.
    if (lead == '\n') {
      widest = std::max(widest, line);
      line = 0;
      previous = 0;
      ++lines;
      continue;
    }
    float w = style.fontSize * (lead < 0x80 ? 0.55f : 1.0f);
    // The line > 0 test lets a character wider than maxWidth stand alone instead of breaking
    // forever. At font size 20 and width 50, two wide characters make 40 and a third would make
    // 60, so it wraps. If that third one may not start a line, the second moves down with it: the
    // first line ends at 20 and the next becomes 40. A line's only character is not carried, as
    // that would leave an empty line.
    if (maxWidth > 0 && line > 0 && line + w > maxWidth) {
      // Closing punctuation takes the character before it along, as does an opening bracket
      // that would end the line.
      const bool carry = line > previousWidth && (isLineStartProhibited(cp) || isLineEndProhibited(previous));
      widest = std::max(widest, carry ? line - previousWidth : line);
      line = carry ? previousWidth : 0;
      ++lines;
    }
    line += w;
    previous = cp;
    previousWidth = w;
  }
  widest = std::max(widest, line);
  return {widest, lines * lineHeight};
}

void Label::setString(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  relayout();
}

void Label::setSystemFontSize(float size) {
  style_.fontSize = size;
  relayout();
}

void Label::setSystemFontName(std::string name) {
  style_.fontName = name.empty() ? defaultFontName() : std::move(name);
  relayout();
}

void Label::setDimensions(float width, float height) {
  // Negative sides become 0, which relayout() takes as "as measured".
  dimensions_ = {std::max(0.0f, width), std::max(0.0f, height)};
  relayout();
}

// Alignment moves the text inside its box, so nothing is measured again.
void Label::setHorizontalAlignment(TextHAlign a) { style_.hAlign = a; }

void Label::setLineHeight(float h) {
  style_.lineHeight = h;
  relayout();
}

void Label::enableBold(bool on) {
  style_.bold = on;
  relayout();
}

void Label::enableItalics(bool on) {
  style_.italic = on;
  relayout();
}

void Label::enableUnderline(bool on) {
  style_.underline = on;
  relayout();
}

void Label::enableStrikethrough(bool on) {
  style_.strikethrough = on;
  relayout();
}

void Label::enableOutline(Color4B color, float size) {
  style_.outlineColor = color;
  style_.outlineSize = size;
  relayout();
}

void Label::enableShadow(Color4B color, Vec2 offset) {
  style_.shadow = true;
  style_.shadowColor = color;
  style_.shadowOffset = offset;
}

void Label::disableEffects() {
  style_.outlineSize = 0;
  style_.shadow = false;
  style_.bold = false;
  style_.italic = style_.underline = style_.strikethrough = false;
  relayout();
}

void Label::setTextStyle(const TextStyle& style) {
  style_ = style;
  relayout();
}

void Label::relayout() {
  // Wrapping follows the width alone; a wrap flag passed in through setTextStyle() is overwritten
  // here.
  style_.wrap = dimensions_.width > 0;
  if (dimensions_.width > 0 && dimensions_.height > 0) {
    setContentSize(dimensions_);
  } else if (dimensions_.width > 0) {
    setContentSize({dimensions_.width, measure(text_, style_, dimensions_.width).height});
  } else {
    Size s = measure(text_, style_, 0);
    // Without a width the text is measured unwrapped, and a fixed height replaces only the
    // measured height.
    setContentSize({s.width, dimensions_.height > 0 ? dimensions_.height : s.height});
  }
}

void Label::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  if (text_.empty()) return;
  Color3B node = getDisplayedColor();
  // The node's colour tints the text colour, and the text's own alpha scales with the displayed
  // opacity: alpha 128 at opacity 128 draws at 64.
  Color4B color{mul8(textColor_.r, node.r), mul8(textColor_.g, node.g), mul8(textColor_.b, node.b),
                mul8(textColor_.a, displayedOpacity)};
  Size s = getContentSize();
  canvas.drawText(world, Rect(0, 0, s.width, s.height), text_, style_, color);
}

}  // namespace engine
