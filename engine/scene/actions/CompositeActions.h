#pragma once
// Actions built from other actions: waiting, running in order or together, repeating, and
// changing the pace. Children are driven from the parent's clock, so a long composition lands
// on the same frame as the sum of its parts and repeats do not drift.
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/actions/Action.h"

namespace engine {

using ActionList = std::vector<std::shared_ptr<FiniteTimeAction>>;

class DelayTime : public ActionInterval {
 public:
  static std::shared_ptr<DelayTime> create(float duration);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void update(float) override {}

 private:
  explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Runs its actions one after the other. Each child starts when the previous one ends (a MoveBy
// reads the position it finds then); instants between them run in the same frame. Null entries
// are skipped. Plays forward only: an ease that goes back in time holds the current child.
class Sequence : public ActionInterval {
 public:
  static std::shared_ptr<Sequence> create(ActionList actions);
  template <class... Ts>
  requires(sizeof...(Ts) > 0 && (std::convertible_to<Ts, std::shared_ptr<FiniteTimeAction>> &&
                                 ...)) static std::shared_ptr<Sequence> create(Ts&&... actions) {
    return create(ActionList{std::forward<Ts>(actions)...});
  }

  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;  // null if a child has none
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  explicit Sequence(ActionList actions);
  ActionList actions_;
  std::vector<double> ends_;  // end time of each child from the sequence's start
  std::size_t current_ = 0;
  bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static std::shared_ptr<Spawn> create(ActionList actions);
  template <class... Ts>
  requires(sizeof...(Ts) > 0 && (std::convertible_to<Ts, std::shared_ptr<FiniteTimeAction>> &&
                                 ...)) static std::shared_ptr<Spawn> create(Ts&&... actions) {
    return create(ActionList{std::forward<Ts>(actions)...});
  }

  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;  // null if a child has none
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  explicit Spawn(ActionList actions);
  ActionList actions_;
  std::vector<uint8_t> running_;
};

// Runs an action a number of times in a row (restarting it each time).
class Repeat : public ActionInterval {
 public:
  static std::shared_ptr<Repeat> create(std::shared_ptr<FiniteTimeAction> action, unsigned times);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  unsigned getTimes() const { return times_; }

 private:
  Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times);
  std::shared_ptr<FiniteTimeAction> inner_;
  unsigned times_;
  unsigned done_ = 0;
  bool innerStarted_ = false;
};

// Runs an action over and over; never done. The time past the end of one loop goes into the
// next; a frame longer than several loops runs them all (up to a safety limit), and an action
// of no duration runs once per frame.
class RepeatForever : public Action {
 public:
  static std::shared_ptr<RepeatForever> create(std::shared_ptr<FiniteTimeAction> action);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<RepeatForever> reverse() const;  // null if the action has none
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override;
  const std::shared_ptr<FiniteTimeAction>& getInnerAction() const { return inner_; }

 private:
  explicit RepeatForever(std::shared_ptr<FiniteTimeAction> action) : inner_(std::move(action)) {}
  std::shared_ptr<FiniteTimeAction> inner_;
  double local_ = 0;  // time into the current loop
};

// Steps another action at a multiple of real time (2 = twice as fast); the rate can change
// while it runs.
class Speed : public Action {
 public:
  static std::shared_ptr<Speed> create(std::shared_ptr<Action> action, float speed);
  std::shared_ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  void stop() override;
  float getSpeed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

 private:
  Speed(std::shared_ptr<Action> action, float speed) : inner_(std::move(action)), speed_(speed) {}
  std::shared_ptr<Action> inner_;
  float speed_;
};

}  // namespace engine
