/*
 * Stacks five sprites at the centre of a widget and shows one background at a time, with at most
 * one cross on top. Loading, selecting and press changes all end in onPressStateChanged, which
 * derives the five visibility flags from the enabled, bright, highlighted and selected states.
 * loadTextures fills the sprites and remembers the names, so that a copy can load its own. A tap
 * arrives in releaseUpEvent, which flips the selection and then tells the listener.
 */
#include "engine/ui/CheckBox.h"

namespace engine::ui {

CheckBox::CheckBox()
    : bg_(Scale9Sprite::createPlain()),
      bgSelected_(Scale9Sprite::createPlain()),
      cross_(Scale9Sprite::createPlain()),
      bgDisabled_(Scale9Sprite::createPlain()),
      crossDisabled_(Scale9Sprite::createPlain()) {
  ignoreSize_ = true;
  // The backgrounds share one z order below the two crosses, so whichever cross is visible is
  // drawn over whichever background is.
  addProtectedChild(bg_, -2);
  addProtectedChild(bgSelected_, -2);
  addProtectedChild(bgDisabled_, -2);
  addProtectedChild(cross_, -1);
  addProtectedChild(crossDisabled_, -1);
  setTouchEnabled(true);
  setAnchorPoint({0.5f, 0.5f});
  onPressStateChanged();
}

std::shared_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross,
                                           TextureResType type) {
  auto c = std::make_shared<CheckBox>();
  c->loadTextures(background, {}, cross, {}, {}, type);
  return c;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
  const std::string* names[5] = {&background, &backgroundSelected, &cross, &backgroundDisabled, &crossDisabled};
  Scale9Sprite* renderers[5] = {bg_.get(), bgSelected_.get(), cross_.get(), bgDisabled_.get(), crossDisabled_.get()};
  for (int i = 0; i < 5; ++i) {
    renderers[i]->load(*names[i], type);
    names_[i] = *names[i];
  }
  type_ = type;
  updateSizeFromRenderer();
  onPressStateChanged();
}

void CheckBox::setSelected(bool on) {
  selected_ = on;
  onPressStateChanged();
}

void CheckBox::releaseUpEvent() {
  // The flip comes first, so the listener finds the new value in isSelected() as well as in the
  // event.
  setSelected(!selected_);
  if (callback_) {
    auto keep = shared_from_this();
    // The copy keeps the running function alive if the listener calls addEventListener on this
    // box.
    auto cb = callback_;
    cb(this, selected_ ? EventType::Selected : EventType::Unselected);
  }
  Widget::releaseUpEvent();
}

void CheckBox::onSizeChanged() {
  if (!crossDisabled_) return;
  Size cs = getContentSize();
  for (auto* r : {bg_.get(), bgSelected_.get(), cross_.get(), bgDisabled_.get(), crossDisabled_.get()}) {
    r->setPosition(cs.width / 2, cs.height / 2);
    r->setContentSize(cs);
  }
}

void CheckBox::onPressStateChanged() {
  if (!crossDisabled_) return;
  // A disabled box without a disabled picture leaves ownDisabled and ownPressed both false, so the
  // normal background stays. The cross falls back in the same way, but only while selected.
  bool disabled = !isEnabled() || !isBright();
  bool ownDisabled = disabled && bgDisabled_->hasPicture();
  bool ownPressed = !disabled && isHighlighted() && bgSelected_->hasPicture();
  bg_->setVisible(!ownDisabled && !ownPressed);
  bgSelected_->setVisible(ownPressed);
  bgDisabled_->setVisible(ownDisabled);
  bool crossDisabledShown = disabled && crossDisabled_->hasPicture();
  cross_->setVisible(selected_ && !crossDisabledShown);
  crossDisabled_->setVisible(selected_ && crossDisabledShown);
}

std::shared_ptr<Widget> CheckBox::createCloneInstance() const { return std::make_shared<CheckBox>(); }

void CheckBox::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  const auto* c = dynamic_cast<const CheckBox*>(&from);
  if (!c) return;
  loadTextures(c->names_[0], c->names_[1], c->names_[2], c->names_[3], c->names_[4], c->type_);
  callback_ = c->callback_;
  // This brings the look up to date without calling the callback copied just above.
  setSelected(c->selected_);
}

}  // namespace engine::ui
