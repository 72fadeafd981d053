#pragma once
// A text widget over a TTF Label. It takes the measured size of its text unless a text area is
// set: then the text wraps in that width (and the height follows the lines when the area has
// none). Glow draws as an outline in the glow colour.
#include <memory>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
 public:
  Text();
  static std::shared_ptr<Text> create(const std::string& text = {}, const std::string& fontName = {},
                                      float fontSize = 24);
  const char* getClassName() const override { return "Text"; }

  void setString(const std::string& text);
  const std::string& getString() const { return label_->getString(); }
  std::size_t getStringLength() const;  // in UTF-8 characters
  void setFontSize(float size);
  float getFontSize() const { return label_->getSystemFontSize(); }
  void setFontName(const std::string& name);
  const std::string& getFontName() const { return label_->getFontName(); }
  void setTextColor(Color4B color) { label_->setTextColor(color); }
  Color4B getTextColor() const { return label_->getTextColor(); }
  void setTextHorizontalAlignment(TextHAlign a) { label_->setHorizontalAlignment(a); }
  TextHAlign getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
  void setTextVerticalAlignment(TextVAlign a) { label_->setVerticalAlignment(a); }
  TextVAlign getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
  // Width 0: no wrapping; height 0: as many lines as the text needs.
  void setTextAreaSize(Size size);
  Size getTextAreaSize() const { return area_; }
  void setLineHeight(float h);
  void setBold(bool on);
  bool isBold() const { return label_->getTextStyle().bold; }

  void enableOutline(Color4B color, float size = 1);
  void enableShadow(Color4B color = {0, 0, 0, 128}, Vec2 offset = {2, -2}, float blurRadius = 0);
  void enableGlow(Color4B color);
  void disableEffect();

  // The text's own size on one line per paragraph, whatever the area.
  Size getAutoRenderSize() const;
  Label* getVirtualRenderer() const { return label_.get(); }
  Size getVirtualRendererSize() const override { return label_->getContentSize(); }

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;

 private:
  void applyEffects();
  void textChanged();

  std::shared_ptr<Label> label_;
  Size area_;
  bool outline_ = false, glow_ = false;
  Color4B outlineColor_{0, 0, 0, 255}, glowColor_{0, 0, 0, 255};
  float outlineSize_ = 0;
  bool updating_ = false;
};

}  // namespace engine::ui
