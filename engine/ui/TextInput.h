#pragma once
// The keyboard focus of the editable widgets. One editable at a time receives typed text; the
// desktop host feeds this hub from its window events:
//   - SDL_TEXTINPUT            -> TextInput::instance().insertText(event.text.text)
//   - Backspace (while focused) -> deleteBackward()
//   - Return / keypad Enter    -> submit()
//   - Escape (while focused)    -> blur()
//   - paste (Ctrl+V)           -> insertText(clipboard text)
// and installs setKeyboardHook to start/stop SDL text input (and place the IME window) when
// the focus comes and goes. A touch that begins outside the focused editable takes the focus
// away (the hub listens for that while something has the focus).
#include <functional>
#include <memory>
#include <string_view>

#include "engine/base/Types.h"

namespace engine {
class EventListenerTouchOneByOne;
}

namespace engine::ui {

// Implemented by the widgets that take typed text.
class Editable {
 public:
  virtual ~Editable();
  virtual void insertText(std::string_view utf8) = 0;
  virtual void deleteBackward() = 0;
  // Return was pressed. The hub then takes the focus away.
  virtual void submit() {}
  // Focus changes, reported by the hub.
  virtual void didAttach() {}
  virtual void didDetach() {}
  // Whether a touch at this design point lands on the editable (it keeps the focus then).
  virtual bool containsTouch(Vec2 world) const = 0;
  // Where the text is typed, in design space, for the input-method window.
  virtual Rect inputRect() const = 0;
};

class TextInput {
 public:
  // on: text input should run; rect: where the focused editable is (design space).
  using KeyboardHook = std::function<void(bool on, Rect rect)>;

  static TextInput& instance();

  // Moves the focus (detaching the previous editable first). Null blurs.
  void focus(Editable* editable);
  void blur();
  Editable* focused() const { return focused_; }
  bool hasFocus() const { return focused_ != nullptr; }
  // Editables call it when they go away; drops the focus if it is theirs.
  void release(Editable* editable);

  // From the host. Without a focus they do nothing and answer false.
  bool insertText(std::string_view utf8);
  bool deleteBackward();
  bool submit();

  void setKeyboardHook(KeyboardHook hook) { hook_ = std::move(hook); }

 private:
  TextInput() = default;
  void watchTouches(bool on);

  Editable* focused_ = nullptr;
  KeyboardHook hook_;
  std::shared_ptr<EventListenerTouchOneByOne> outsideTouch_;
};

}  // namespace engine::ui
