#pragma once
// Finding the nodes of a loaded layout by name.
#include <string_view>

namespace engine {

class Node;

// The first node named `name` below `from`, breadth first: `from`'s direct children, then
// their children, and so on, siblings in drawing order. `from` itself is not a candidate, and
// widget inner parts (see markInternal) are passed over together with what they hold. A name
// that repeats in a layout must therefore be looked up from its own parent.
Node* findChildBreadthFirst(const Node& from, std::string_view name);

// Follows a '/'-separated chain of direct-child names ("pnlMain/btnLeft"); "" is `from`.
Node* findChildByPath(const Node& from, std::string_view path);

}  // namespace engine
