/*
 * Draws a button from three stacked pictures and a title, showing one picture at a time. Loading a
 * picture records its name and type, lays the pictures out and refreshes which one is visible.
 * Size flows from the normal picture or the title through getVirtualRendererSize, and
 * onSizeChanged then centres the children. onPressStateChanged derives the whole look from the
 * enabled, bright and highlighted flags.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

namespace {

std::string stripHash(const std::string& name) { return !name.empty() && name[0] == '#' ? name.substr(1) : name; }

}  // namespace

Button::Button()
    : normal_(Scale9Sprite::createPlain()), pressed_(Scale9Sprite::createPlain()), disabled_(Scale9Sprite::createPlain()), title_(Label::create()) {
  ignoreSize_ = true;
  // The pictures share one level below the title, so the title is drawn over whichever is visible.
  addProtectedChild(normal_, -2);
  addProtectedChild(pressed_, -2);
  addProtectedChild(disabled_, -2);
  addProtectedChild(title_, -1);
  setTouchEnabled(true);
  setAnchorPoint({0.5f, 0.5f});
  onPressStateChanged();
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureResType type) {
  auto b = std::make_shared<Button>();
  b->loadTextures(normal, pressed, disabled, type);
  return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  normal_->load(name, type);
  normalName_ = stripHash(name);
  // A leading '#' overrides the given type. Since the stored name loses its '#', the stored type
  // must say Plist for copySpecialProperties to reload it as a frame.
  normalType_ = !name.empty() && name[0] == '#' ? TextureResType::Plist : type;
  updateSizeFromRenderer();
  onPressStateChanged();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  pressed_->load(name, type);
  pressedName_ = stripHash(name);
  pressedType_ = !name.empty() && name[0] == '#' ? TextureResType::Plist : type;
  // Only the normal picture can set the button's size, so this one is just fitted to the current
  // size. The state refresh follows because hasPicture may have changed.
  onSizeChanged();
  onPressStateChanged();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  disabled_->load(name, type);
  disabledName_ = stripHash(name);
  disabledType_ = !name.empty() && name[0] == '#' ? TextureResType::Plist : type;
  onSizeChanged();
  onPressStateChanged();
}

void Button::setScale9Enabled(bool on) {
  // Also protects ignoreBeforeScale9_: a repeated enable would otherwise save the false set by the
  // first one, and disabling could not restore the earlier mode.
  if (scale9_ == on) return;
  scale9_ = on;
  for (auto* r : {normal_.get(), pressed_.get(), disabled_.get()}) r->setScale9Enabled(on);
  if (on) {
    ignoreBeforeScale9_ = ignoreSize_;
    ignoreContentAdaptWithSize(false);
  } else {
    ignoreContentAdaptWithSize(ignoreBeforeScale9_);
  }
}

void Button::setCapInsets(Rect insets) {
  for (auto* r : {normal_.get(), pressed_.get(), disabled_.get()}) r->setCapInsets(insets);
}

void Button::setTitleText(const std::string& text) {
  title_->setString(text);
  // Without a normal picture the title determines the size, so changes to its text or font must
  // measure again.
  updateSizeFromRenderer();
}

// Keeps the title's current alpha, as the argument carries none.
void Button::setTitleColor(Color3B color) { title_->setTextColor(Color4B(color, title_->getTextColor().a)); }

Color3B Button::getTitleColor() const {
  Color4B c = title_->getTextColor();
  return {c.r, c.g, c.b};
}

void Button::setTitleFontSize(float size) {
  title_->setSystemFontSize(size);
  updateSizeFromRenderer();
}

void Button::setTitleFontName(const std::string& name) {
  title_->setSystemFontName(name);
  updateSizeFromRenderer();
}

Size Button::getVirtualRendererSize() const {
  if (normal_->hasPicture()) return normal_->getOriginalSize();
  // Without a picture the title gives the size.
  return title_->getString().empty() ? Size() : title_->getContentSize();
}

// A 120 x 60 picture on a 100 x 50 button is centred at (50, 25). It keeps its 120 x 60 when
// ignoreSize_ is set and is resized to 100 x 50 otherwise.
void Button::layoutRenderer(Scale9Sprite& r) {
  Size cs = getContentSize();
  r.setPosition(cs.width / 2, cs.height / 2);
  r.setContentSize(ignoreSize_ ? r.getOriginalSize() : cs);
}

void Button::onSizeChanged() {
  if (!normal_) return;  // during construction
  layoutRenderer(*normal_);
  layoutRenderer(*pressed_);
  layoutRenderer(*disabled_);
  Size cs = getContentSize();
  title_->setPosition(cs.width / 2, cs.height / 2);
}

void Button::onPressStateChanged() {
  if (!normal_) return;
  bool disabled = !isEnabled() || !isBright();
  bool pressed = !disabled && isHighlighted();
  // Gray and zoom persist on the children, so those of the previous state are cleared before the
  // new one is applied.
  normal_->setGray(false);
  normal_->setScale(1);
  title_->setScale(1);
  // Disabled wins over pressed, so a highlighted button that is disabled shows no press.
  if (disabled) {
    bool own = disabled_->hasPicture();
    normal_->setVisible(!own);
    pressed_->setVisible(false);
    disabled_->setVisible(own);
    normal_->setGray(!own);
  } else if (pressed) {
    bool own = pressed_->hasPicture();
    normal_->setVisible(!own);
    pressed_->setVisible(own);
    disabled_->setVisible(false);
    // The zoom goes to whichever picture is shown, and the title grows with it: a zoomScale_ of
    // 0.1 gives a scale of 1.1.
    if (zoomOnPress_) {
      (own ? pressed_ : normal_)->setScale(1 + zoomScale_);
      title_->setScale(1 + zoomScale_);
    }
  } else {
    normal_->setVisible(true);
    pressed_->setVisible(false);
    disabled_->setVisible(false);
  }
}

std::shared_ptr<Widget> Button::createCloneInstance() const { return std::make_shared<Button>(); }

void Button::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  const auto* b = dynamic_cast<const Button*>(&from);
  if (!b) return;
  // Set directly rather than through setScale9Enabled, which would overwrite the
  // ignoreBeforeScale9_ copied next and switch the content adaptation.
  scale9_ = b->scale9_;
  ignoreBeforeScale9_ = b->ignoreBeforeScale9_;
  for (auto* r : {normal_.get(), pressed_.get(), disabled_.get()}) r->setScale9Enabled(scale9_);
  setCapInsets(b->normal_->getCapInsets());
  loadTextureNormal(b->normalName_, b->normalType_);
  loadTexturePressed(b->pressedName_, b->pressedType_);
  loadTextureDisabled(b->disabledName_, b->disabledType_);
  title_->setTextStyle(b->title_->getTextStyle());
  title_->setTextColor(b->title_->getTextColor());
  title_->setString(b->title_->getString());
  zoomOnPress_ = b->zoomOnPress_;
  zoomScale_ = b->zoomScale_;
}

}  // namespace engine::ui
