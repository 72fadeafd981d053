/*
 * Keeps one map for the whole process from node address to extras, filled on demand. A lookup
 * drops a record whose owner has died; creation looks up first, then sweeps if the map has reached
 * its threshold.
 */
#include "src/app/ex/NodeExtras.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace app::ex {
namespace {

struct Record {
  std::weak_ptr<const engine::Node> owner;
  NodeExtras extras;
};

std::unordered_map<const engine::Node*, Record>& table() {
  static std::unordered_map<const engine::Node*, Record> t;
  return t;
}

std::size_t& sweepAt() {
  static std::size_t n = 64;
  return n;
}

void sweep() {
  auto& t = table();
  std::erase_if(t, [](const auto& kv) { return kv.second.owner.expired(); });
  // Twice the survivors but at least 64: 100 left puts the next sweep at 200 records.
  sweepAt() = std::max<std::size_t>(64, t.size() * 2);
}

}  // namespace

NodeExtras* findNodeExtras(const engine::Node& node) {
  auto& t = table();
  auto it = t.find(&node);
  if (it == t.end()) return nullptr;
  // A record of a dead node at the same address belongs to nobody.
  auto owner = it->second.owner.lock();
  if (owner.get() != &node) {
    t.erase(it);
    return nullptr;
  }
  return &it->second.extras;
}

NodeExtras* ensureNodeExtras(engine::Node& node) {
  if (auto* found = findNodeExtras(node)) return found;
  auto self = node.weak_from_this().lock();
  if (!self) return nullptr;
  auto& t = table();
  if (t.size() >= sweepAt()) sweep();
  auto& rec = t[&node];
  rec.owner = self;
  rec.extras = {};
  // Rehashing an unordered_map does not move its elements, so this pointer holds until the record
  // is erased.
  return &rec.extras;
}

std::size_t nodeExtrasCount() {
  sweep();
  return table().size();
}

}  // namespace app::ex
