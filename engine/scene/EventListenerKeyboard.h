#pragma once
// Key presses and releases. Every active keyboard listener gets every key, in priority order.
#include <functional>
#include <memory>

#include "engine/scene/EventListener.h"

namespace engine {

// Back is the device's back key; the desktop maps Escape to it.
enum class KeyCode {
  Unknown, Back, Enter, Tab, Space, Backspace, Delete, Up, Down, Left, Right, Home, End,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

class EventListenerKeyboard final : public EventListener {
 public:
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
  static std::shared_ptr<EventListenerKeyboard> create() { return std::make_shared<EventListenerKeyboard>(); }

  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
};

}  // namespace engine
