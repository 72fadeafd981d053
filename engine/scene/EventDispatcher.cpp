/*
 * Keeps the registered listeners in one list and turns each touch, key or custom event into calls
 * on those that are active at that moment. Every dispatch first asks collect() for its own ordered
 * list of shared pointers, then tests each listener again just before the call, because an earlier
 * callback may have removed or disabled it. A touch also has state that outlives one call: Began
 * fills claimed_ and sets touchActive_, Moved reads both, and Ended, Cancelled or the exit of a
 * claimant's node takes claimants out again. Callbacks may re-enter the dispatcher, so that state
 * is settled before end and cancel callbacks run.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/CallbackGuard.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Numbers the nodes in drawing order (a node's negative-z children, the node, the rest), only
// for the nodes in `order`. Invisible subtrees are skipped when asked.
void numberInDrawOrder(const Node& node, bool needsVisible, int& counter,
                       std::unordered_map<const Node*, int>& order) {
  if (needsVisible && !node.isVisible()) return;
  const auto& children = node.getChildren();
  std::size_t i = 0;
  // getChildren() returns the children sorted by z, so the negative ones form a prefix and the
  // second loop simply goes on from the same index.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    numberInDrawOrder(*children[i], needsVisible, counter, order);
  // A root with children at z -1 and z 0 gives the first child 0, the root 1 and the second child
  // 2. Nodes without a listener advance the counter too, but store nothing.
  if (auto it = order.find(&node); it != order.end()) it->second = counter;
  ++counter;
  for (; i < children.size(); ++i) numberInDrawOrder(*children[i], needsVisible, counter, order);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

bool EventDispatcher::add(std::shared_ptr<EventListener> listener, Node* node, int priority) {
  // A listener holds one registration at a time, since node, priority and order live in the
  // listener itself and a second add would overwrite them.
  if (!listener || listener->registered_) return false;
  listener->node_ = node;
  listener->fixedPriority_ = node ? 0 : priority;
  listener->registered_ = true;
  // The number is fresh for each registration, so no two listeners in the list tie on it. A
  // listener that is removed and added again goes behind its equals.
  listener->order_ = nextOrder_++;
  listeners_.push_back(std::move(listener));
  return true;
}

bool EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node) {
  if (!node) return false;
  return add(std::move(listener), node, 0);
}

bool EventDispatcher::addEventListenerWithFixedPriority(std::shared_ptr<EventListener> listener, int priority) {
  return add(std::move(listener), nullptr, priority);
}

std::shared_ptr<EventListenerCustom> EventDispatcher::addCustomEventListener(std::string name,
                                                                             std::function<void(EventCustom&)> fn) {
  auto l = EventListenerCustom::create(std::move(name), std::move(fn));
  // Passes a copy of the pointer, so the list and the caller share ownership.
  add(l, nullptr, 1);
  return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [listener](auto& l) { return l.get() == listener; });
  if (it == listeners_.end()) return;
  // Cleared before the erase, which may drop the last reference and destroy the listener. A
  // dispatch already under way still holds the listener in its copy and skips it because of this
  // flag.
  listener->registered_ = false;
  listeners_.erase(it);  // dispatches work on their own copies
}

// Runs from the node's destructor, so the pointer is only compared here, not followed.
void EventDispatcher::removeEventListenersForTarget(const Node* node) {
  if (!node) return;
  std::erase_if(listeners_, [node](const std::shared_ptr<EventListener>& l) {
    if (l->node_ != node) return false;
    l->registered_ = false;
    return true;
  });
}

void EventDispatcher::removeCustomEventListeners(std::string_view name) {
  std::erase_if(listeners_, [name](const std::shared_ptr<EventListener>& l) {
    // The type is tested first because the cast to EventListenerCustom is valid only for that
    // type.
    if (l->type_ != EventListener::Type::Custom || static_cast<EventListenerCustom&>(*l).getEventName() != name)
      return false;
    l->registered_ = false;
    return true;
  });
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : listeners_) l->registered_ = false;
  listeners_.clear();
}

// Ends the touch without sending a cancel to its claimants. With touchActive_ false, a Began or
// Moved loop that is still running stops after the current callback.
void EventDispatcher::reset() {
  removeAllEventListeners();
  claimed_.clear();
  touchActive_ = false;
}

bool EventDispatcher::isActive(const EventListener& l, bool needsVisible) const {
  // Must come before node_ is used: a removed listener keeps its old node pointer, and that node
  // may already be destroyed.
  if (!l.registered_ || !l.enabled_) return false;
  if (!l.node_) return true;
  return l.node_->isRunning() && (!needsVisible || l.node_->isVisibleInTree());
}

// Sorts the matching listeners into three groups and joins them at the end. For priorities 5, -2,
// 0 and -7 plus one node-bound listener the result is -7, -2, the node's listener, 0, 5.
std::vector<std::shared_ptr<EventListener>> EventDispatcher::collect(EventListener::Type type, bool needsVisible,
                                                                     std::string_view customName) const {
  std::vector<std::shared_ptr<EventListener>> fixedBefore, graph, fixedAfter;
  for (auto& l : listeners_) {
    if (l->type_ != type || !isActive(*l, needsVisible)) continue;
    if (type == EventListener::Type::Custom && static_cast<EventListenerCustom&>(*l).getEventName() != customName)
      continue;
    if (l->node_) graph.push_back(l);
    else (l->fixedPriority_ < 0 ? fixedBefore : fixedAfter).push_back(l);
  }
  // Registration numbers differ, so this is a full order and std::sort need not be stable.
  auto byPriority = [](const auto& a, const auto& b) {
    return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_ : a->order_ < b->order_;
  };
  std::sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
  std::sort(fixedAfter.begin(), fixedAfter.end(), byPriority);

  // A lone node-bound listener needs no ordering, which saves walking the whole tree.
  if (graph.size() > 1) {
    std::unordered_map<const Node*, int> order;
    std::vector<const Node*> roots;
    for (auto& l : graph) {
      // Several listeners on one node share a single entry and therefore a draw number;
      // registration order then decides between them.
      order.emplace(l->node_, -1);
      const Node* root = l->node_;
      while (root->getParent()) root = root->getParent();
      // Each tree is walked once, however many listeners sit in it. The counter runs on from tree
      // to tree, so a root found later counts as drawn above the earlier ones.
      if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    int counter = 0;
    for (const Node* root : roots) numberInDrawOrder(*root, needsVisible, counter, order);
    std::sort(graph.begin(), graph.end(), [&order](const auto& a, const auto& b) {
      int oa = order[a->node_], ob = order[b->node_];
      return oa != ob ? oa > ob : a->order_ < b->order_;  // drawn last is on top: first
    });
  }

  std::vector<std::shared_ptr<EventListener>> out;
  out.reserve(fixedBefore.size() + graph.size() + fixedAfter.size());
  out.insert(out.end(), fixedBefore.begin(), fixedBefore.end());
  out.insert(out.end(), graph.begin(), graph.end());
  out.insert(out.end(), fixedAfter.begin(), fixedAfter.end());
  return out;
}

void EventDispatcher::dispatchCustomEvent(std::string_view name, void* userData) {
  EventCustom event(name, userData);
  // Visibility is not asked for, so a listener bound to a hidden but running node still hears
  // custom events.
  for (auto& l : collect(EventListener::Type::Custom, false, name)) {
    if (isActive(*l, false)) guardCallback("event", [&] { static_cast<EventListenerCustom&>(*l).invoke(event); });
  }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  for (auto& l : collect(EventListener::Type::Keyboard, true)) {
    if (!isActive(*l, true)) continue;
    auto& k = static_cast<EventListenerKeyboard&>(*l);
    // Each key event uses one of the two callbacks, and an unset one is skipped. Nothing a
    // callback does with a key stops it from reaching the next active listener.
    auto& fn = pressed ? k.onKeyPressed : k.onKeyReleased;
    if (fn) guardCallback("key", fn, key);
  }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 location) {
  switch (phase) {
    case TouchPhase::Began: {
      if (touchActive_) return;  // a second finger
      touch_.begin(0, location);
      claimed_.clear();
      touchActive_ = true;  // a Began nested in a callback is a second finger too
      for (auto& l : collect(EventListener::Type::TouchOneByOne, true)) {
        if (!isActive(*l, true)) continue;
        auto t = std::static_pointer_cast<EventListenerTouchOneByOne>(l);
        bool claims = false;
        if (t->onTouchBegan) guardCallback("touch", [&] { claims = t->onTouchBegan(touch_); });
        if (claims) {
          claimed_.push_back(t);
          // Listeners come topmost first, so stopping here hides the touch from those further
          // down. Claimants found earlier keep their claim.
          if (t->isSwallowTouches()) break;
        }
        if (!touchActive_) break;  // cancelled from a callback
      }
      // With no claimant the touch ends at once: later moves are ignored and the next Began is
      // accepted. The && keeps a cancel made in a callback from being undone.
      touchActive_ = touchActive_ && !claimed_.empty();
      break;
    }
    case TouchPhase::Moved: {
      if (!touchActive_) return;
      touch_.moveTo(location);
      // Walks a copy, because a callback can change claimed_ through onNodeExit() or
      // cancelActiveTouch().
      auto claimants = claimed_;
      for (auto& l : claimants) {
        if (!touchActive_) break;
        // Visibility is not tested again, so a claimant whose node is hidden in mid-touch still
        // gets the moves and the end.
        if (l->registered_ && l->enabled_ && l->onTouchMoved) guardCallback("touch", l->onTouchMoved, touch_);
      }
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
      if (!touchActive_) return;
      touch_.moveTo(location);
      // The claimants are taken out and the touch is marked as over before any callback runs. A
      // cancelActiveTouch() or onNodeExit() made from one then returns early instead of notifying
      // the same listeners twice.
      auto claimants = std::move(claimed_);
      claimed_.clear();
      touchActive_ = false;
      for (auto& l : claimants) {
        if (!l->registered_ || !l->enabled_) continue;
        if (phase == TouchPhase::Ended) {
          if (l->onTouchEnded) guardCallback("touch", l->onTouchEnded, touch_);
        } else {
          deliverCancel(*l);
        }
      }
      break;
    }
  }
}

// Never as an end: a listener that acts on the end (a click) must not act on a cancel.
void EventDispatcher::deliverCancel(EventListenerTouchOneByOne& l) {
  if (l.onTouchCancelled) guardCallback("touch", l.onTouchCancelled, touch_);
}

void EventDispatcher::cancelActiveTouch() {
  if (!touchActive_) return;
  // Cancels at the last known position, since no new one comes with the call.
  dispatchTouch(TouchPhase::Cancelled, touch_.getLocation());
}

void EventDispatcher::onNodeExit(const Node* node) {
  if (!touchActive_) return;
  std::vector<std::shared_ptr<EventListenerTouchOneByOne>> gone;
  // Claims are dropped first and delivered afterwards, so a cancel callback that re-enters the
  // dispatcher does not disturb this erase.
  std::erase_if(claimed_, [&](const std::shared_ptr<EventListenerTouchOneByOne>& l) {
    if (l->node_ != node) return false;
    gone.push_back(l);
    return true;
  });
  if (gone.empty()) return;
  // Other claimants keep the touch going; it ends only when the last one has left.
  if (claimed_.empty()) touchActive_ = false;
  for (auto& l : gone)
    if (l->registered_ && l->enabled_) deliverCancel(*l);
}

}  // namespace engine
