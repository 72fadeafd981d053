#pragma once
// Base classes of node actions. An action is started on a target node, stepped by the action
// manager with the frame's dt, and is done when its time has run out (or never, for
// RepeatForever). Actions are shared: clone() gives an independent copy to run elsewhere.
#include <memory>

namespace engine {

class Node;

class Action {
 public:
  static constexpr int kInvalidTag = -1;
  virtual ~Action() = default;

  virtual std::shared_ptr<Action> clone() const = 0;
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Called every frame while running with the frame's delta time.
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  // Called once when the action is removed before or after it finished.
  virtual void stop() { target_ = nullptr; }

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;  // valid between startWithTarget and stop; the manager guarantees it
  int tag_ = kInvalidTag;
};

// An action with a duration; update(t) receives the eased progress in [0, 1].
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  virtual std::shared_ptr<FiniteTimeAction> reverse() const { return nullptr; }
  virtual void update(float t) = 0;

 protected:
  float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  float getElapsed() const { return static_cast<float>(elapsed_); }

  // Slack when comparing accumulated frame times with a duration, so that 30 steps of 1/30 s
  // complete a 1 s action in the 30th frame and not one frame late.
  static double timeEpsilon(double duration) { return 1e-5 + duration * 1e-7; }

 protected:
  explicit ActionInterval(float duration);
  double elapsed_ = 0;     // double: a long action summed from float frame times must not drift
  bool firstTick_ = true;  // true until the first step after a start
};

class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }

 protected:
  bool done_ = false;
};

// clone() keeps the dynamic type, so the copy can be handed back with the caller's static type.
template <class T>
std::shared_ptr<T> cloneAction(const T& action) {
  return std::static_pointer_cast<T>(action.clone());
}

}  // namespace engine
