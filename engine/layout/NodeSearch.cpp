/*
 * Searches a node tree by name, leaving out internal children together with everything below them,
 * and tests ancestry by climbing parent links.
 */
#include "engine/layout/NodeSearch.h"

#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Node.h"

namespace engine {

Node* childNamed(const Node& node, std::string_view name) {
  for (const auto& child : node.getChildren()) {
    if (child->getName() == name && !isInternal(*child)) return child.get();
  }
  return nullptr;
}

// The given nodes are not compared with the name themselves, only their children. A level is
// searched completely before the next is gathered, so a shallow match beats a deep one in an
// earlier branch.
Node* childNamedBreadthFirst(const std::vector<Node*>& nodes, std::string_view name) {
  std::vector<Node*> level = nodes;
  std::vector<Node*> next;
  while (!level.empty()) {
    for (Node* n : level) {
      if (auto* hit = childNamed(*n, name)) return hit;
    }
    next.clear();
    for (Node* n : level) {
      for (const auto& child : n->getChildren()) {
        if (!isInternal(*child)) next.push_back(child.get());
      }
    }
    level.swap(next);
  }
  return nullptr;
}

Node* descendantNamed(const Node& node, std::string_view name) {
  if (Node* found = childNamed(node, name)) return found;
  std::vector<Node*> children;
  for (const auto& child : node.getChildren()) {
    if (!isInternal(*child)) children.push_back(child.get());
  }
  return childNamedBreadthFirst(children, name);
}

// The climb starts at the parent, so a node is not below itself.
bool isBelow(const Node& view, const Node& root) {
  for (const Node* p = view.getParent(); p; p = p->getParent()) {
    if (p == &root) return true;
  }
  return false;
}

}  // namespace engine
