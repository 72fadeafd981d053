/*
 * Keeps at most one Editable in focus and passes text, deletions and submit to it. focus and blur
 * switch the touch watcher and call the hook before they notify the editable. A touch that begins
 * outside the focused editable blurs it, and a destroyed editable releases itself.
 */
#include "engine/ui/TextInput.h"

#include <limits>

#include "engine/scene/Director.h"
#include "engine/scene/EventListenerTouch.h"

namespace engine::ui {

Editable::~Editable() { TextInput::instance().release(this); }

TextInput& TextInput::instance() {
  static TextInput hub;
  return hub;
}

void TextInput::focus(Editable* editable) {
  if (editable == focused_) return;
  if (focused_) blur();
  if (!editable) return;
  // Set before the hook and didAttach, so both already find the editable focused.
  focused_ = editable;
  watchTouches(true);
  if (hook_) hook_(true, editable->inputRect());
  editable->didAttach();
}

void TextInput::blur() {
  Editable* was = focused_;
  if (!was) return;
  // Cleared first, so a blur from within didDetach does nothing.
  focused_ = nullptr;
  watchTouches(false);
  if (hook_) hook_(false, {});
  was->didDetach();
}

void TextInput::release(Editable* editable) {
  if (focused_ != editable) return;
  // The editable is being destroyed: no detach call into it.
  focused_ = nullptr;
  watchTouches(false);
  if (hook_) hook_(false, {});
}

// The result tells whether an editable had the focus, not whether its text changed.
bool TextInput::insertText(std::string_view utf8) {
  if (!focused_) return false;
  focused_->insertText(utf8);
  return true;
}

bool TextInput::deleteBackward() {
  if (!focused_) return false;
  focused_->deleteBackward();
  return true;
}

bool TextInput::submit() {
  if (!focused_) return false;
  Editable* target = focused_;
  target->submit();
  // submit may move the focus or destroy the target; only the pointer is compared, and release has
  // then cleared focused_.
  if (focused_ == target) blur();
  return true;
}

void TextInput::watchTouches(bool on) {
  // Editables can outlive the Director at shutdown.
  if (!Director::isAlive()) return;
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  if (!on) {
    if (outsideTouch_) dispatcher.removeEventListener(outsideTouch_.get());
    outsideTouch_.reset();
    return;
  }
  // A listener the dispatcher no longer holds is replaced by a new one.
  if (outsideTouch_ && outsideTouch_->isRegistered()) return;
  outsideTouch_ = EventListenerTouchOneByOne::create();
  // Never claims: it only looks at where touches begin, ahead of every other listener.
  outsideTouch_->onTouchBegan = [this](const Touch& touch) {
    if (focused_ && !focused_->containsTouch(touch.getLocation())) blur();
    return false;
  };
  dispatcher.addEventListenerWithFixedPriority(outsideTouch_, std::numeric_limits<int>::min());
}

}  // namespace engine::ui
