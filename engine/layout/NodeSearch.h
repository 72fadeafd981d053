#pragma once
// Finding a node by name: the game's and the launcher's lookups share this search and keep
// their own caches on top of it. Internal nodes are never found.
#include <string_view>
#include <vector>

namespace engine {

class Node;

// The first direct child of that name.
Node* childNamed(const Node& node, std::string_view name);
// Breadth-first from the given nodes: the first child of that name of any node of a level,
// before the next level is searched.
Node* childNamedBreadthFirst(const std::vector<Node*>& nodes, std::string_view name);
// A direct child of that name, else the first match breadth-first among the descendants.
Node* descendantNamed(const Node& node, std::string_view name);
// Still in the tree below `root` (a replaced widget has left it, or hangs elsewhere).
bool isBelow(const Node& view, const Node& root);

}  // namespace engine
