/*
 * Looks up nodes by name in two ways: a level-by-level search that skips internal parts, and a
 * walk along a chain of names that leaves each step to the node itself. Both give a plain pointer
 * that does not keep the node alive.
 */
#include "engine/layout/LayoutLookup.h"

#include <vector>

#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Node.h"

namespace engine {

Node* findChildBreadthFirst(const Node& from, std::string_view name) {
  // Most lookups hit a direct child: answer those without building a queue.
  for (const auto& child : from.getChildren())
    if (child->getName() == name && !isInternal(*child)) return child.get();

  std::vector<const Node*> queue;
  // Direct children were compared above, so only those with children of their own are queued.
  for (const auto& child : from.getChildren())
    if (child->getChildrenCount() && !isInternal(*child)) queue.push_back(child.get());
  // An index is used because push_back may move the queue's storage.
  for (std::size_t head = 0; head < queue.size(); ++head) {
    for (const auto& child : queue[head]->getChildren()) {
      if (isInternal(*child)) continue;
      if (child->getName() == name) return child.get();
      if (child->getChildrenCount()) queue.push_back(child.get());
    }
  }
  return nullptr;
}

Node* findChildByPath(const Node& from, std::string_view path) {
  const Node* node = &from;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    // Empty segments are skipped, so "/a//b/" leads to the same node as "a/b".
    if (!segment.empty()) {
      node = node->getChildByName(segment);
      if (!node) return nullptr;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(node);
}

}  // namespace engine
