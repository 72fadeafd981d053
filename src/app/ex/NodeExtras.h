#pragma once
// What the node extensions remember about a node: its name cache, the tap state of
// setClickHandler, the blocking listener and the last gray state. Node carries no user data,
// so the records live in a side table keyed by address and checked against a weak handle of
// the owner: a record dies with its node and a new node at a recycled address starts clean.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/scene/WeakRef.h"

namespace engine {
class Node;
class EventListenerTouchOneByOne;
}  // namespace engine

namespace app::ex {

struct NodeExtras {
  // Weak, so a destroyed view is never handed out; lookups also check it is still below.
  std::unordered_map<std::string, engine::WeakRef<engine::Node>> names;
  std::optional<float> oldScale;  // scale when the last accepted press began
  bool clickLocked = false;
  std::shared_ptr<engine::EventListenerTouchOneByOne> blockListener;
  std::optional<bool> gray;
  bool disableTouch = false;  // touch registrations of the node refuse new touches
};

// The node's record, or nullptr when it has none.
NodeExtras* findNodeExtras(const engine::Node& node);
// Created on first use; nullptr for a node not owned by a shared_ptr.
NodeExtras* ensureNodeExtras(engine::Node& node);
// Live records; dead ones are swept as the table grows.
std::size_t nodeExtrasCount();

}  // namespace app::ex
