/*
 * Finds named nodes with a weak per-node cache, runs delayed calls as node actions, and turns raw
 * touch events into a click with a press animation. A lookup tries the cache, checks that the hit
 * still hangs below the node, and otherwise searches the tree and stores the result. The click
 * handler keeps its state in one shared record per installed handler, and the press, the release
 * and the lock work on the widget's own action list, so their timing has to fit together.
 */
#include "src/launch/utils/LaunchNodeEx.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/layout/LayoutParameter.h"
#include "engine/layout/NodeSearch.h"
#include "engine/scene/Node.h"
#include "engine/scene/WeakRef.h"
#include "engine/scene/actions/Actions.h"
#include "src/launch/utils/LaunchLog.h"

namespace launch {
namespace {

// Node carries no user data: the name caches live in a side table keyed by address and checked
// against a weak handle of the owner, so a cache dies with its node.
struct NameCache {
  std::weak_ptr<const engine::Node> owner;
  // Weak entries: the cache doesn't keep a removed widget alive.
  std::unordered_map<std::string, engine::WeakRef<engine::Node>> names;
};

std::unordered_map<const engine::Node*, NameCache>& caches() {
  static std::unordered_map<const engine::Node*, NameCache> table;
  return table;
}

// Gives the live cache of the node or null. The pointer holds only until the entry is erased, so
// callers use it at once.
NameCache* findCache(const engine::Node& node) {
  auto& t = caches();
  auto it = t.find(&node);
  if (it == t.end()) return nullptr;
  // A new node can get the address of a destroyed one. The old owner's handle then locks to null,
  // and the stale names are dropped instead of being served for the new node.
  if (it->second.owner.lock().get() != &node) {
    t.erase(it);
    return nullptr;
  }
  return &it->second;
}

NameCache* ensureCache(engine::Node& node) {
  if (auto* c = findCache(node)) return c;
  // A node not held by a shared_ptr has no weak handle to check later, so it gets no cache and
  // each lookup searches the tree.
  auto self = node.weak_from_this().lock();
  if (!self) return nullptr;
  auto& t = caches();
  // From 64 entries on, entries of dead owners are swept before a new one goes in. This is no
  // upper limit: with 64 living owners the table simply grows.
  if (t.size() >= 64) std::erase_if(t, [](const auto& kv) { return kv.second.owner.expired(); });
  auto& c = t[&node];
  c.owner = self;
  c.names.clear();
  return &c;
}

struct ClickState {
  std::optional<float> oldScale;  // the base scale, from the first press
  bool isActioin = false;         // locked for 0.2 s after a release
};

}  // namespace

engine::Node* getChildInSubNodes(const std::vector<engine::Node*>& nodes, std::string_view name) {
  return engine::childNamedBreadthFirst(nodes, name);
}

engine::Node* findViewByName(engine::Node& node, std::string_view name) {
  const std::string key(name);
  if (auto* c = findCache(node)) {
    if (auto it = c->names.find(key); it != c->names.end()) {
      engine::Node* cached = it->second.get();
      // Being alive is not enough: a widget moved to another parent is no longer below this node
      // and counts as a miss.
      if (cached && engine::isBelow(*cached, node)) return cached;
      c->names.erase(it);  // gone: search again rather than hand out a dead widget
    }
  }
  engine::Node* found = engine::descendantNamed(node, name);
  if (!found) {
    print_launch("can not find : {}", key);
    return nullptr;
  }
  if (auto* c = ensureCache(node)) c->names[key] = engine::WeakRef<engine::Node>(found);
  return found;
}

engine::Action* performWithDelay(engine::Node& node, std::function<void()> callback, float seconds) {
  return node.runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                                 engine::CallFunc::create(std::move(callback))));
}

// The record is shared by the listener and the delayed unlock, so it outlives whichever of the two
// goes first.
void setClickHandler(engine::ui::Widget& widget, LaunchTouchCallback onClick, LaunchTouchCallback onBegan,
                     LaunchTouchCallback onMoved, LaunchCancelCallback onCancel, bool noScale) {
  auto state = std::make_shared<ClickState>();
  widget.addTouchEventListener([state, onClick = std::move(onClick), onBegan = std::move(onBegan),
                                onMoved = std::move(onMoved), onCancel = std::move(onCancel),
                                noScale](engine::ui::Widget* w, engine::ui::TouchEventType type) {
    // While locked, every event is dropped, so a second tap within 0.2 s of a release neither
    // animates nor clicks.
    if (!w || state->isActioin) return;
    auto keep = w->shared_from_this();  // a callback may remove the widget
    engine::WeakRef<engine::Node> ref(keep);
    using T = engine::ui::TouchEventType;
    const float base = state->oldScale.value_or(1.f);
    switch (type) {
      case T::Began:
        if (onBegan) onBegan(w, type);
        // Stops a scale animation still running from an earlier touch, then returns to the base
        // scale before it is read again. With a base of 1 each press aims at 1.05; reading a
        // half-finished scale would let the widget grow from press to press.
        w->stopAllActions();
        if (state->oldScale) w->setScale(*state->oldScale);
        if (!noScale) {
          state->oldScale = w->getScale();
          w->runAction(engine::ScaleTo::create(kLaunchScaleSeconds, *state->oldScale * kLaunchPressScale));
        }
        break;
      case T::Moved:
        if (onMoved) onMoved(w, type);
        break;
      case T::Ended: {
        // Holds the widget weakly, because the click may run 0.1 s later, when the widget can be
        // gone; it is then dropped.
        auto click = [ref, onClick, type] {
          auto* n = dynamic_cast<engine::ui::Widget*>(ref.get());
          if (n && onClick) onClick(n, type);
        };
        if (noScale) {
          click();
        } else {
          // The click waits for the 0.1 s return to the base scale. The unlock below stops all
          // actions at 0.2 s, so the lock has to stay longer than the scaling or the click would
          // be cut off.
          w->runAction(engine::Sequence::create(engine::ScaleTo::create(kLaunchScaleSeconds, base),
                                                engine::CallFunc::create(click)));
        }
        state->isActioin = true;
        performWithDelay(*w, [ref, state] {
          if (auto* n = ref.get()) n->stopAllActions();
          state->isActioin = false;
        }, kLaunchLockSeconds);
        break;
      }
      case T::Canceled:
        if (onCancel) onCancel(w, w, type);
        if (!noScale) {
          // A cancelled touch returns to the base scale without a click and without the lock.
          w->runAction(engine::Sequence::create(engine::ScaleTo::create(kLaunchScaleSeconds, base),
                                                engine::CallFunc::create([ref] {
                                                  if (auto* n = ref.get()) n->stopAllActions();
                                                })));
        }
        break;
    }
  });
}

}  // namespace launch
