/*
 * Keeps layout data beside the nodes, in one table keyed by node address. Setters add a record
 * when first needed, while readers only look one up. Each record watches its node through a weak
 * pointer, which tells a living node from a dead one whose address was used again.
 */
#include "engine/layout/LayoutParameter.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/scene/Node.h"

namespace engine {

namespace {

struct Entry {
  std::weak_ptr<Node> owner;
  LayoutParameter param;
};

struct Table {
  std::unordered_map<const Node*, Entry> entries;
  std::size_t sweepAt = 256;

  // Drops records whose node is gone, at sizes that double, so the cost stays amortised.
  void sweepIfLarge() {
    if (entries.size() < sweepAt) return;
    std::erase_if(entries, [](const auto& kv) { return kv.second.owner.expired(); });
    // If 200 of 256 records survive, the next sweep waits for 400.
    sweepAt = std::max<std::size_t>(256, entries.size() * 2);
  }
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

// The pointer survives the adding of other nodes, but not the removal of this record.
LayoutParameter* getLayoutParameter(const Node& node) {
  auto& entries = table().entries;
  auto it = entries.find(&node);
  if (it == entries.end()) return nullptr;
  if (it->second.owner.expired()) {  // an earlier node at the same address
    entries.erase(it);
    return nullptr;
  }
  return &it->second.param;
}

LayoutParameter* ensureLayoutParameter(Node& node) {
  if (LayoutParameter* p = getLayoutParameter(node)) return p;
  std::weak_ptr<Node> owner = node.weak_from_this();
  // A node that no shared_ptr owns cannot be watched, so it gets no record and the setters below
  // leave it unchanged.
  if (owner.expired()) return nullptr;
  Table& t = table();
  t.sweepIfLarge();
  return &t.entries.insert_or_assign(&node, Entry{std::move(owner), {}}).first->second.param;
}

void clearLayoutParameter(const Node& node) { table().entries.erase(&node); }

void setPercentPosition(Node& node, Vec2 fraction) {
  if (LayoutParameter* p = ensureLayoutParameter(node)) {
    // The flag tells a fraction of (0, 0) from one that was not set.
    p->hasPercentPosition = true;
    p->percentPosition = fraction;
  }
}

void setPercentSize(Node& node, Vec2 fraction) {
  if (LayoutParameter* p = ensureLayoutParameter(node)) {
    p->hasPercentSize = true;
    p->percentSize = fraction;
  }
}

void markInternal(Node& node, bool internal) {
  if (!internal) {
    // No record is made just to clear the mark, since a missing one already reads as not internal.
    if (LayoutParameter* p = getLayoutParameter(node)) p->internal = false;
    return;
  }
  if (LayoutParameter* p = ensureLayoutParameter(node)) p->internal = true;
}

bool isInternal(const Node& node) {
  const LayoutParameter* p = getLayoutParameter(node);
  return p && p->internal;
}

// Counts records of living nodes without removing the others, so the table itself may be larger.
std::size_t layoutParameterCount() {
  auto& entries = table().entries;
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const auto& kv) { return !kv.second.owner.expired(); }));
}

}  // namespace engine
