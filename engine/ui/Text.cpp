/*
 * Wraps a Label in a widget and keeps the sizes of the two in step. Setters that can change the
 * measured text write to the label and then go through textChanged to onSizeChanged, which either
 * gives the widget the label's size or gives the label the widget's box. Outline and glow are also
 * remembered here, because the label draws both as one outline.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

Text::Text() : label_(Label::create()) {
  ignoreSize_ = true;
  addProtectedChild(label_, -1);
  setAnchorPoint({0.5f, 0.5f});
  onSizeChanged();
}

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& fontName, float fontSize) {
  auto t = std::make_shared<Text>();
  t->label_->setSystemFontName(fontName);
  t->label_->setSystemFontSize(fontSize);
  t->setString(text);
  return t;
}

void Text::setString(const std::string& text) {
  label_->setString(text);
  textChanged();
}

// Counts the bytes that do not continue a character (10xxxxxx): the two bytes C3 A9 count as 1.
std::size_t Text::getStringLength() const {
  std::size_t n = 0;
  for (unsigned char c : label_->getString())
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void Text::setFontSize(float size) {
  label_->setSystemFontSize(size);
  textChanged();
}

void Text::setFontName(const std::string& name) {
  label_->setSystemFontName(name);
  textChanged();
}

void Text::setTextAreaSize(Size size) {
  // Stored before the resize, because onSizeChanged reads it to decide whether the height follows
  // the lines.
  area_ = size;
  ignoreContentAdaptWithSize(false);
  setContentSize(size);
}

void Text::setLineHeight(float h) {
  label_->setLineHeight(h);
  textChanged();
}

void Text::setBold(bool on) {
  label_->enableBold(on);
  textChanged();
}

void Text::enableOutline(Color4B color, float size) {
  outline_ = true;
  outlineColor_ = color;
  outlineSize_ = size;
  applyEffects();
}

void Text::enableShadow(Color4B color, Vec2 offset, float) { label_->enableShadow(color, offset); }

void Text::enableGlow(Color4B color) {
  glow_ = true;
  glowColor_ = color;
  applyEffects();
}

void Text::disableEffect() {
  // Flags left set would bring the old outline back at the next applyEffects.
  outline_ = glow_ = false;
  bool bold = isBold();
  label_->disableEffects();  // outline, shadow and bold
  label_->enableBold(bold);  // bold is a face, not an effect
  textChanged();
}

// An outline wins over a glow when both are on; the glow colour is kept but not drawn.
void Text::applyEffects() {
  if (outline_) label_->enableOutline(outlineColor_, outlineSize_);
  else if (glow_) label_->enableOutline(glowColor_, 2);
  textChanged();
}

Size Text::getAutoRenderSize() const { return Label::measure(label_->getString(), label_->getTextStyle(), 0); }

void Text::textChanged() { onSizeChanged(); }

void Text::onSizeChanged() {
  if (updating_ || !label_) return;
  // Setting the size below can lead back here; the flag stops that nested call.
  updating_ = true;
  Size cs = getContentSize();
  if (ignoreSize_) {
    label_->setDimensions(0, 0);
    cs = label_->getContentSize();
    Node::setContentSize(cs);
  } else {
    // An area of 200 x 0 wraps at 200 with free height; if the lines then take 48, the widget
    // becomes 200 x 48.
    bool autoHeight = area_.width > 0 && area_.height <= 0;
    label_->setDimensions(cs.width, autoHeight ? 0 : cs.height);
    if (autoHeight) {
      cs.height = label_->getContentSize().height;
      Node::setContentSize(cs);
    }
  }
  label_->setPosition(cs.width / 2, cs.height / 2);
  updating_ = false;
}

std::shared_ptr<Widget> Text::createCloneInstance() const { return std::make_shared<Text>(); }

// The effect fields go along so that a later applyEffects on the copy picks the same effect.
void Text::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  const auto* t = dynamic_cast<const Text*>(&from);
  if (!t) return;
  label_->setTextStyle(t->label_->getTextStyle());
  label_->setTextColor(t->label_->getTextColor());
  label_->setString(t->label_->getString());
  area_ = t->area_;
  outline_ = t->outline_;
  glow_ = t->glow_;
  outlineColor_ = t->outlineColor_;
  glowColor_ = t->glowColor_;
  outlineSize_ = t->outlineSize_;
}

}  // namespace engine::ui
