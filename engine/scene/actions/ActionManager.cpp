#include "engine/scene/actions/ActionManager.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/actions/Action.h"

namespace engine {

namespace {

struct Slot {
  std::shared_ptr<Action> action;  // null once removed; compacted away after the update
  uint32_t addedInUpdate = 0;      // the update that was running when it was added, if any
  bool zeroFirstStep = false;      // added after beginFrame(): its time starts within this frame
};

struct Entry {
  Node* target = nullptr;  // null once the entry is detached (no live action left)
  bool paused = false;
  uint32_t live = 0;
  std::vector<Slot> slots;
};

}  // namespace

struct ActionManager::Impl {
  std::vector<Entry> entries;  // in order of first use, so the stepping order is stable
  std::unordered_map<const Node*, uint32_t> index;
  // Removed actions wait here until no update is on the stack: their code may still be running,
  // and releasing them may run user code (a callback's captures) that calls back into us.
  std::vector<std::shared_ptr<Action>> graveyard;
  std::size_t total = 0;
  uint32_t updateSerial = 0;
  bool updating = false;
  bool frameOpen = false;
  bool dirty = false;

  Entry* find(const Node* target) {
    auto it = index.find(target);
    return it == index.end() ? nullptr : &entries[it->second];
  }

  void removeSlot(Entry& entry, Slot& slot) {
    std::shared_ptr<Action> action = std::move(slot.action);
    --entry.live;
    --total;
    dirty = true;
    if (entry.live == 0) {
      index.erase(entry.target);
      entry.target = nullptr;
    }
    action->stop();
    graveyard.push_back(std::move(action));
  }

  void removeAllFrom(Entry& entry) {
    for (Slot& slot : entry.slots) {
      if (slot.action) removeSlot(entry, slot);
    }
  }

  // Call at the end of every public operation that may have removed something.
  void settle() {
    if (updating) return;
    if (dirty) compact();
    while (!graveyard.empty()) {
      std::vector<std::shared_ptr<Action>> dying;
      dying.swap(graveyard);
      dying.clear();  // may re-enter the manager and fill the graveyard again
      if (graveyard.empty()) graveyard.swap(dying);  // keep the capacity
    }
  }

  void compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Entry& entry = entries[i];
      if (!entry.target) continue;
      if (entry.live != entry.slots.size()) {
        std::erase_if(entry.slots, [](const Slot& s) { return !s.action; });
      }
      if (kept != i) {
        entries[kept] = std::move(entry);
        index.find(entries[kept].target)->second = static_cast<uint32_t>(kept);
      }
      ++kept;
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    dirty = false;
  }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
  // Take everything out first: releasing an action can destroy a node, whose destructor calls
  // removeAllActionsFromTarget on this (still intact, now empty) manager.
  std::vector<Entry> entries;
  entries.swap(impl_->entries);
  impl_->index.clear();
  impl_->total = 0;
  for (Entry& entry : entries) {
    for (Slot& slot : entry.slots) {
      if (slot.action) slot.action->stop();
    }
  }
  entries.clear();
  impl_->updating = false;
  impl_->settle();
}

void ActionManager::addAction(std::shared_ptr<Action> action, Node* target, bool paused) {
  if (!action || !target) return;
  if (action->getTarget()) {
    log(LogLevel::Warning, "actions", "an action that is already running was added again; ignored");
    return;
  }
  Impl& m = *impl_;
  auto it = m.index.find(target);
  uint32_t at;
  if (it == m.index.end()) {
    at = static_cast<uint32_t>(m.entries.size());
    m.entries.push_back(Entry{target, paused, 0, {}});
    m.index.emplace(target, at);
  } else {
    at = it->second;
  }
  Entry& entry = m.entries[at];
  entry.slots.push_back(Slot{action, m.updating ? m.updateSerial : 0, m.frameOpen && !m.updating});
  ++entry.live;
  ++m.total;
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action || !action->getTarget()) return;
  Entry* entry = impl_->find(action->getTarget());
  if (!entry) return;
  for (Slot& slot : entry->slots) {
    if (slot.action.get() == action) {
      impl_->removeSlot(*entry, slot);
      break;
    }
  }
  impl_->settle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = impl_->find(target);
  if (!entry) return;
  impl_->removeAllFrom(*entry);
  impl_->settle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (tag == Action::kInvalidTag) return;
  Entry* entry = impl_->find(target);
  if (!entry) return;
  for (Slot& slot : entry->slots) {
    if (slot.action && slot.action->getTag() == tag) {
      impl_->removeSlot(*entry, slot);
      break;
    }
  }
  impl_->settle();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (tag == Action::kInvalidTag) return;
  Entry* entry = impl_->find(target);
  if (!entry) return;
  for (Slot& slot : entry->slots) {
    if (slot.action && slot.action->getTag() == tag) impl_->removeSlot(*entry, slot);
  }
  impl_->settle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (tag == Action::kInvalidTag) return nullptr;
  const Entry* entry = impl_->find(target);
  if (!entry) return nullptr;
  for (const Slot& slot : entry->slots) {
    if (slot.action && slot.action->getTag() == tag) return slot.action.get();
  }
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Entry* entry = impl_->find(target);
  return entry ? entry->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const { return impl_->total; }

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = impl_->find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = impl_->find(target)) entry->paused = false;
}

void ActionManager::removeAllActions() {
  for (Entry& entry : impl_->entries) {
    if (entry.target) impl_->removeAllFrom(entry);
  }
  impl_->settle();
}

void ActionManager::beginFrame() { impl_->frameOpen = true; }

void ActionManager::update(float dt) {
  Impl& m = *impl_;
  if (m.updating) return;  // a callback driving the manager again would step actions twice
  m.updating = true;
  const uint32_t serial = ++m.updateSerial == 0 ? ++m.updateSerial : m.updateSerial;
  // Indices, not iterators or references: a step may add targets and actions, which grows the
  // vectors. Removed slots stay in place as nulls until compact().
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    for (std::size_t j = 0; j < m.entries[i].slots.size(); ++j) {
      Entry& entry = m.entries[i];
      if (entry.paused || !entry.target) break;
      Slot& slot = entry.slots[j];
      if (!slot.action || slot.addedInUpdate == serial) continue;
      const float stepDt = slot.zeroFirstStep ? 0.0f : dt;
      slot.zeroFirstStep = false;
      Action* action = slot.action.get();
      action->step(stepDt);
      Entry& after = m.entries[i];
      Slot& afterSlot = after.slots[j];
      if (afterSlot.action.get() == action && action->isDone()) m.removeSlot(after, afterSlot);
    }
  }
  m.updating = false;
  m.frameOpen = false;
  m.settle();
}

}  // namespace engine
