#pragma once
// Single-touch listener. onTouchBegan returns true to claim the touch: only claimants get the
// moves and the end. A swallowing claimant keeps the touch from listeners below it. A cancelled
// touch goes to onTouchCancelled, or to onTouchEnded when that is not set.
#include <functional>
#include <memory>

#include "engine/scene/EventListener.h"
#include "engine/scene/Touch.h"

namespace engine {

class EventListenerTouchOneByOne final : public EventListener {
 public:
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  static std::shared_ptr<EventListenerTouchOneByOne> create() {
    return std::make_shared<EventListenerTouchOneByOne>();
  }

  std::function<bool(const Touch&)> onTouchBegan;
  std::function<void(const Touch&)> onTouchMoved;
  std::function<void(const Touch&)> onTouchEnded;
  std::function<void(const Touch&)> onTouchCancelled;

  void setSwallowTouches(bool on) { swallow_ = on; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  bool swallow_ = false;
};

}  // namespace engine
