#pragma once
// Actions that take no time: callbacks and visibility switches, and removal of the target.
// Inside a Sequence, consecutive instants all run in the same frame, in order.
#include <functional>
#include <memory>

#include "engine/scene/actions/Action.h"

namespace engine {

// Calls a function. An exception it throws is logged and swallowed, so one faulty callback
// cannot unwind through the frame.
class CallFunc : public ActionInstant {
 public:
  static std::shared_ptr<CallFunc> create(std::function<void()> fn);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void update(float t) override;

 private:
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  std::function<void()> fn_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
 public:
  static std::shared_ptr<CallFuncN> create(std::function<void(Node*)> fn);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void update(float t) override;

 private:
  explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
  std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
 public:
  static std::shared_ptr<Show> create();
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static std::shared_ptr<Hide> create();
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
 public:
  static std::shared_ptr<ToggleVisibility> create();
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void update(float t) override;
};

// Removes the target from its parent (with cleanup, which also stops this action's sequence).
// The node stays alive until the director releases it at the end of the frame.
class RemoveSelf : public ActionInstant {
 public:
  static std::shared_ptr<RemoveSelf> create();
  std::shared_ptr<Action> clone() const override;
  void update(float t) override;
};

}  // namespace engine
