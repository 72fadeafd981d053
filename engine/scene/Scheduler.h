#pragma once
// Timers on the director's stepped clock. Two kinds live here:
//  - global timers: process-wide, survive scene changes, cancelled by id;
//  - node timers and per-frame updates: bound to a node by key, paused while the node is not
//    running and removed when the node is cleaned up or destroyed.
//
// Rules (all times are simulated seconds):
//  - The first call comes after `delay` when it is > 0, otherwise after `interval`; later calls
//    every `interval`. A timer with 0 there fires in the next frame.
//  - A timer created inside a frame (in any callback) is first considered in the next frame,
//    so a 0-delay timer means "next tick".
//  - Timers due in the same frame fire in due-time order, ties in creation order. A timer
//    cancelled by an earlier callback of the same frame does not fire.
//  - A repeating timer fires at most once per frame. If frames are longer than its interval it
//    drops the missed calls and stays on its grid (start + k * interval); the callback's dt is
//    the time since its previous call.
//  - Due times are compared with a tolerance of a microsecond, so 3 frames of 1/30 s reach a
//    0.1 s timer exactly.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

using TimerId = std::uint64_t;
inline constexpr TimerId kInvalidTimer = 0;
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Global timers. scheduleGlobal fires once (repeat == false) or until cancelled.
  TimerId scheduleGlobal(Callback fn, float interval, bool repeat, float delay = 0);
  TimerId scheduleOnce(Callback fn, float delay);
  // Fires `times` times in all (kRepeatForever: until cancelled).
  TimerId scheduleRepeat(Callback fn, float interval, unsigned times, float delay = 0);
  bool cancel(TimerId id);  // false when not (or no longer) scheduled
  bool isScheduled(TimerId id) const;
  std::size_t globalTimerCount() const;

  // Node timers. `repeat` counts the calls after the first (kRepeatForever: until removed);
  // scheduling a key again replaces the timer and restarts its timing.
  void scheduleFor(Node* target, Callback fn, float interval, unsigned repeat, float delay,
                   const std::string& key);
  bool unscheduleFor(const Node* target, std::string_view key);
  void unscheduleAllFor(const Node* target);  // timers and the per-frame update
  bool isScheduledFor(const Node* target, std::string_view key) const;
  // Calls target->update(dt) every frame while the target runs, in order of registration.
  void scheduleUpdateFor(Node* target);
  void unscheduleUpdateFor(const Node* target);
  bool isUpdateScheduledFor(const Node* target) const;

  // Stepping, called by the director (global timers first, node work after the actions).
  void tickGlobal(double dt);
  void tickNodes(double dt);

  // Drops every timer and update.
  void clear();

 private:
  struct Timer;
  struct Update {
    Node* target;
    bool dead;
  };
  TimerId add(std::vector<std::unique_ptr<Timer>>& list, Callback fn, double interval,
              unsigned fires, double delay, Node* target, const std::string& key);
  void tick(std::vector<std::unique_ptr<Timer>>& list, double dt, bool nodeTimers);
  Timer* findNodeTimer(const Node* target, std::string_view key) const;
  void kill(Timer& t);
  void compact(std::vector<std::unique_ptr<Timer>>& list);

  std::vector<std::unique_ptr<Timer>> globals_;
  std::vector<std::unique_ptr<Timer>> nodeTimers_;
  std::unordered_map<TimerId, Timer*> globalIndex_;
  // Live node timers per target, so that the many nodes without timers return at once.
  std::unordered_map<const Node*, int> nodeTimerCount_;
  std::vector<Update> updates_;
  std::unordered_set<const Node*> updateTargets_;
  std::vector<Timer*> due_;  // reused every tick
  TimerId nextId_ = 1;
  int ticking_ = 0;
  bool updatesDirty_ = false;
};

}  // namespace engine
