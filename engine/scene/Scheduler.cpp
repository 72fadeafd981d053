/*
 * Steps global timers, node timers and per-frame updates, marking entries dead first and freeing
 * them later. A tick ages the timers of one list, collects the due ones, sorts them and calls them
 * through guardCallback. Killing a timer only sets its flag and corrects the lookup tables;
 * compact frees the memory once ticking_ is back to zero, because the firing loop holds raw
 * pointers. Per-frame updates work the same way with their own dead flag. The lookup tables must
 * describe live timers only, so whatever marks a timer dead has to correct them too.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CallbackGuard.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-6;
}

struct Scheduler::Timer {
  TimerId id;
  Callback fn;
  double interval;
  double remaining;  // until the next call
  double sinceLast = 0;
  unsigned firesLeft;  // kRepeatForever: no limit
  // Null for a global timer, which is how kill picks the table to correct.
  Node* target;
  std::string key;
  bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

TimerId Scheduler::add(std::vector<std::unique_ptr<Timer>>& list, Callback fn, double interval,
                       unsigned fires, double delay, Node* target, const std::string& key) {
  interval = std::max(0.0, interval);
  auto t = std::make_unique<Timer>();
  t->id = nextId_++;
  t->fn = std::move(fn);
  t->interval = interval;
  t->remaining = delay > 0 ? delay : interval;
  t->firesLeft = fires;
  t->target = target;
  t->key = key;
  TimerId id = t->id;
  // Timers sit behind unique_ptr, so growing the list from a callback leaves the pointers held by
  // tick and globalIndex_ valid.
  list.push_back(std::move(t));
  return id;
}

TimerId Scheduler::scheduleGlobal(Callback fn, float interval, bool repeat, float delay) {
  return scheduleRepeat(std::move(fn), interval, repeat ? kRepeatForever : 1, delay);
}

TimerId Scheduler::scheduleOnce(Callback fn, float delay) { return scheduleRepeat(std::move(fn), 0, 1, delay); }

TimerId Scheduler::scheduleRepeat(Callback fn, float interval, unsigned times, float delay) {
  if (!fn || times == 0) return kInvalidTimer;
  TimerId id = add(globals_, std::move(fn), interval, times, delay, nullptr, {});
  globalIndex_[id] = globals_.back().get();
  return id;
}

void Scheduler::kill(Timer& t) {
  if (t.dead) return;
  t.dead = true;
  if (!t.target) {
    globalIndex_.erase(t.id);
  } else if (auto it = nodeTimerCount_.find(t.target); it != nodeTimerCount_.end() && --it->second == 0) {
    nodeTimerCount_.erase(it);
  }
}

bool Scheduler::cancel(TimerId id) {
  auto it = globalIndex_.find(id);
  if (it == globalIndex_.end()) return false;
  kill(*it->second);
  if (!ticking_) compact(globals_);
  return true;
}

bool Scheduler::isScheduled(TimerId id) const { return globalIndex_.count(id) != 0; }

std::size_t Scheduler::globalTimerCount() const { return globalIndex_.size(); }

Scheduler::Timer* Scheduler::findNodeTimer(const Node* target, std::string_view key) const {
  if (!nodeTimerCount_.count(target)) return nullptr;
  // A replaced timer stays in the list until compaction, so the same key can occur twice; only the
  // live one counts.
  for (auto& t : nodeTimers_)
    if (!t->dead && t->target == target && t->key == key) return t.get();
  return nullptr;
}

void Scheduler::scheduleFor(Node* target, Callback fn, float interval, unsigned repeat, float delay,
                            const std::string& key) {
  if (!target || !fn) return;
  if (Timer* old = findNodeTimer(target, key)) kill(*old);
  // Adding one to kRepeatForever would wrap round to 0. A repeat of 3 gives 4 calls.
  unsigned fires = repeat == kRepeatForever ? kRepeatForever : repeat + 1;
  add(nodeTimers_, std::move(fn), interval, fires, delay, target, key);
  ++nodeTimerCount_[target];
}

bool Scheduler::unscheduleFor(const Node* target, std::string_view key) {
  Timer* t = findNodeTimer(target, key);
  if (!t) return false;
  // The callback and whatever it captured live on until a node tick compacts the list.
  kill(*t);
  return true;
}

void Scheduler::unscheduleAllFor(const Node* target) {
  unscheduleUpdateFor(target);
  if (!nodeTimerCount_.count(target)) return;
  for (auto& t : nodeTimers_)
    if (t->target == target) kill(*t);
}

bool Scheduler::isScheduledFor(const Node* target, std::string_view key) const {
  return findNodeTimer(target, key) != nullptr;
}

void Scheduler::scheduleUpdateFor(Node* target) {
  if (!target || !updateTargets_.insert(target).second) return;
  updates_.push_back({target, false});
}

void Scheduler::unscheduleUpdateFor(const Node* target) {
  if (!updateTargets_.erase(target)) return;
  for (auto& u : updates_) {
    // A target removed and registered again before the purge has an older dead entry ahead of its
    // live one.
    if (u.target == target && !u.dead) {
      u.dead = true;
      updatesDirty_ = true;
      break;
    }
  }
}

bool Scheduler::isUpdateScheduledFor(const Node* target) const { return updateTargets_.count(target) != 0; }

void Scheduler::tickGlobal(double dt) { tick(globals_, dt, false); }

void Scheduler::tickNodes(double dt) {
  ++ticking_;
  // Per-frame updates first, in order of registration; ones added meanwhile wait a frame.
  const std::size_t n = updates_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Indexed afresh each time, because an update may append to updates_ and move its storage. The
    // dead flag is tested before the target is used, since a dead entry may point to a destroyed
    // node.
    Node* target = updates_[i].target;
    if (updates_[i].dead || !target->isRunning()) continue;
    // Keeps the node alive until its update returns, even if the update drops the other
    // references.
    auto keep = target->weak_from_this().lock();
    guardCallback("update", [&] { target->update(static_cast<float>(dt)); });
  }
  --ticking_;
  if (updatesDirty_ && !ticking_) {
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
    updatesDirty_ = false;
  }
  tick(nodeTimers_, dt, true);
}

void Scheduler::tick(std::vector<std::unique_ptr<Timer>>& list, double dt, bool nodeTimers) {
  ++ticking_;
  due_.clear();
  for (auto& t : list) {
    if (t->dead) continue;
    if (nodeTimers && !t->target->isRunning()) continue;  // paused with its node
    t->remaining -= dt;
    t->sinceLast += dt;
    if (t->remaining <= kEpsilon) due_.push_back(t.get());
  }
  // Earliest due first (the most negative remaining), ties in creation order.
  // Due times are bucketed to the tolerance so that rounding noise cannot reorder a tie.
  std::sort(due_.begin(), due_.end(), [](const Timer* a, const Timer* b) {
    long long ka = std::llround(a->remaining / kEpsilon), kb = std::llround(b->remaining / kEpsilon);
    return ka != kb ? ka < kb : a->id < b->id;
  });
  // Callbacks may schedule or cancel timers: `due_` is copied so a nested tick cannot clobber it.
  std::vector<Timer*> firing;
  firing.swap(due_);
  for (Timer* t : firing) {
    if (t->dead) continue;
    // An earlier callback may have stopped the node. The timer keeps its overdue time and fires
    // once the node runs again.
    if (nodeTimers && !t->target->isRunning()) continue;
    float arg = static_cast<float>(t->sinceLast);
    t->sinceLast = 0;
    if (t->firesLeft != kRepeatForever && --t->firesLeft == 0) {
      // Killed before its last call, so the callback already sees the timer as unscheduled and may
      // reuse its key. The function object itself stays until compact.
      kill(*t);
    } else if (t->interval > 0) {
      // With an interval of 0.1 and a first frame of 0.35, remaining is -0.25, then -0.15 here.
      // The correction below adds two more intervals and leaves 0.05, so the next call is due at
      // 0.4.
      t->remaining += t->interval;
      if (t->remaining <= kEpsilon) {
        // Behind by more than one interval: drop the missed calls, keep to the grid.
        t->remaining += t->interval * (std::floor((kEpsilon - t->remaining) / t->interval) + 1);
      }
    } else {
      // Without an interval the timer is due every frame. The reset keeps overdue time from
      // building up and moving it ahead in the sort.
      t->remaining = 0;
    }
    std::shared_ptr<Node> keep;
    if (t->target) keep = t->target->weak_from_this().lock();
    guardCallback("timer", t->fn, arg);
  }
  firing.clear();
  // Hands the larger buffer back to due_, so the next tick need not allocate again.
  if (due_.capacity() < firing.capacity()) due_.swap(firing);
  --ticking_;
  if (!ticking_) compact(list);
}

void Scheduler::compact(std::vector<std::unique_ptr<Timer>>& list) {
  std::erase_if(list, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

void Scheduler::clear() {
  if (ticking_) {
    // Called from a callback: the firing loop still points at these timers.
    for (auto& t : globals_) t->dead = true;
    for (auto& t : nodeTimers_) t->dead = true;
    for (auto& u : updates_) u.dead = true;
    updatesDirty_ = true;
    // The tables are emptied whole, so the timers need no separate kill. Timers added later in the
    // same callback are not marked and survive.
    globalIndex_.clear();
    nodeTimerCount_.clear();
    updateTargets_.clear();
    return;
  }
  globals_.clear();
  nodeTimers_.clear();
  globalIndex_.clear();
  nodeTimerCount_.clear();
  updates_.clear();
  updateTargets_.clear();
  due_.clear();
}

}  // namespace engine
