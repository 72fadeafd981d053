#pragma once
// A text node drawn through Canvas::drawText. Its content size comes from a measure hook: the
// default approximates (ASCII 0.55 x the font size wide, other characters 1 x, lines 1.2 x
// high) so headless layouts are stable; the SDL renderer installs real metrics.
// With dimensions set the box is fixed; with only a width the text wraps and the height follows.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
 public:
  // maxWidth > 0 wraps inside that width.
  using MeasureFunction = std::function<Size(std::string_view utf8, const TextStyle& style, float maxWidth)>;

  Label();
  static std::shared_ptr<Label> create(std::string text = {}, std::string fontName = {}, float fontSize = 24);
  const char* getClassName() const override { return "Label"; }

  static void setMeasureFunction(MeasureFunction fn);  // empty restores the default
  // The font a label made or set without one asks for; empty (the start) means the renderer's
  // default CJK font.
  static void setDefaultFontName(std::string name);
  static const std::string& getDefaultFontName();
  static Size measure(std::string_view utf8, const TextStyle& style, float maxWidth);
  static Size approximateMeasure(std::string_view utf8, const TextStyle& style, float maxWidth);

  void setString(std::string text);
  const std::string& getString() const { return text_; }
  void setTextColor(Color4B color) { textColor_ = color; }
  Color4B getTextColor() const { return textColor_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return style_.fontSize; }
  void setSystemFontName(std::string name);
  void setFontName(std::string name) { setSystemFontName(std::move(name)); }
  const std::string& getFontName() const { return style_.fontName; }
  // 0 means "as measured" for that side.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextHAlign a);
  void setVerticalAlignment(TextVAlign a) { style_.vAlign = a; }
  void setAlignment(TextHAlign h, TextVAlign v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
  }
  TextHAlign getHorizontalAlignment() const { return style_.hAlign; }
  TextVAlign getVerticalAlignment() const { return style_.vAlign; }
  void setLineHeight(float h);
  void enableBold(bool on = true);
  void enableItalics(bool on = true);
  void enableUnderline(bool on = true);
  void enableStrikethrough(bool on = true);
  void enableOutline(Color4B color, float size);
  void enableShadow(Color4B color = {0, 0, 0, 128}, Vec2 offset = {2, -2});
  void disableEffects();
  const TextStyle& getTextStyle() const { return style_; }
  void setTextStyle(const TextStyle& style);

  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 private:
  void relayout();

  std::string text_;
  TextStyle style_;
  Color4B textColor_{255, 255, 255, 255};
  Size dimensions_;
};

}  // namespace engine
