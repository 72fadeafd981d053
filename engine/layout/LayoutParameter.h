#pragma once
// Per-node data that only layouts need: the percent geometry the layout pass re-applies and the
// "inner part of a widget" mark that lookups skip. Node carries no user data, so the records
// live in a side table keyed by node address and checked against a weak handle: a record never
// outlives its node, and a new node at a recycled address does not inherit an old record.
#include "engine/base/Types.h"

namespace engine {

class Node;

struct LayoutParameter {
  // Fractions of the parent's content size (0.5 is the middle).
  bool hasPercentPosition = false;
  Vec2 percentPosition;
  bool hasPercentSize = false;
  Vec2 percentSize;
  // Made by a widget itself rather than listed in the layout; name lookups pass over it.
  bool internal = false;
};

// The node's record, or nullptr when it has none.
LayoutParameter* getLayoutParameter(const Node& node);
// The node's record, created on first use. nullptr for a node not owned by a shared_ptr.
LayoutParameter* ensureLayoutParameter(Node& node);
void clearLayoutParameter(const Node& node);

void setPercentPosition(Node& node, Vec2 fraction);
void setPercentSize(Node& node, Vec2 fraction);

// Widgets call this for the parts they build themselves (title labels, bar images, ...).
void markInternal(Node& node, bool internal = true);
bool isInternal(const Node& node);

// Live records (dead ones are swept as the table grows); for tests and diagnostics.
std::size_t layoutParameterCount();

}  // namespace engine
