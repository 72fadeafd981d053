#pragma once
// Routes touches, keys and custom events to listeners.
//
// Order: fixed priorities below 0 (ascending), then node-bound listeners by drawing order (the
// node drawn on top first), then fixed priorities 0 and above (ascending); ties in order of
// registration. A node-bound listener is inactive while its node is not running; for touches and
// keys also while the node or an ancestor is invisible.
//
// Touch is single: a second finger (a Began while a touch is down) is ignored. When a claiming
// listener's node leaves the running tree, that listener gets a cancel at once.
// Adding or removing listeners during a dispatch is safe; a listener added during a dispatch
// first hears the next event.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/EventListenerCustom.h"
#include "engine/scene/EventListenerKeyboard.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // False when the listener is null, already registered or the node is null.
  bool addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
  bool addEventListenerWithFixedPriority(std::shared_ptr<EventListener> listener, int priority);
  // A fixed-priority (1) custom listener.
  std::shared_ptr<EventListenerCustom> addCustomEventListener(std::string name,
                                                              std::function<void(EventCustom&)> fn);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(const Node* node);
  void removeCustomEventListeners(std::string_view name);
  void removeAllEventListeners();
  std::size_t getListenerCount() const { return listeners_.size(); }

  void dispatchCustomEvent(std::string_view name, void* userData = nullptr);
  void dispatchTouch(TouchPhase phase, Vec2 location);
  void dispatchKey(KeyCode key, bool pressed);

  bool hasActiveTouch() const { return touchActive_; }
  // Sends a cancel to every claimant of the current touch and ends it.
  void cancelActiveTouch();
  // Called by a node when it leaves the running tree.
  void onNodeExit(const Node* node);

  // Drops every listener and the current touch.
  void reset();

 private:
  bool add(std::shared_ptr<EventListener> listener, Node* node, int priority);
  bool isActive(const EventListener& l, bool needsVisible) const;
  // The active listeners of a type, in dispatch order.
  std::vector<std::shared_ptr<EventListener>> collect(EventListener::Type type, bool needsVisible,
                                                      std::string_view customName = {}) const;
  void deliverCancel(EventListenerTouchOneByOne& l);

  std::vector<std::shared_ptr<EventListener>> listeners_;
  std::uint64_t nextOrder_ = 1;
  Touch touch_;
  bool touchActive_ = false;
  std::vector<std::shared_ptr<EventListenerTouchOneByOne>> claimed_;
};

}  // namespace engine
