/*
 * Actions whose whole effect happens in update(): calling a function, changing visibility or
 * removing the node. The progress argument is ignored, so every update() call repeats the effect,
 * and a parent has to call it once per run. User functions go through guardCallback(), while the
 * node actions use target_ directly and so must be started first.
 */
#include "engine/scene/actions/InstantActions.h"

#include <exception>
#include <string>

#include "engine/base/CallbackGuard.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

template <class Fn>
void guarded(const Fn& fn) {
  guardCallback("actions", fn);
}

}  // namespace

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
  return std::shared_ptr<CallFunc>(new CallFunc(std::move(fn)));
}
// Copies the std::function, including anything it captured by value.
std::shared_ptr<Action> CallFunc::clone() const { return create(fn_); }
std::shared_ptr<FiniteTimeAction> CallFunc::reverse() const { return create(fn_); }
void CallFunc::update(float) {
  // An empty function is allowed and does nothing.
  if (fn_) guarded(fn_);
}

std::shared_ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
  return std::shared_ptr<CallFuncN>(new CallFuncN(std::move(fn)));
}
std::shared_ptr<Action> CallFuncN::clone() const { return create(fn_); }
std::shared_ptr<FiniteTimeAction> CallFuncN::reverse() const { return create(fn_); }
void CallFuncN::update(float) {
  if (fn_ && target_) guarded([&] { fn_(target_); });
}

// make_shared works here because the constructor is public, unlike those of the callback actions.
std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }
std::shared_ptr<Action> Show::clone() const { return create(); }
std::shared_ptr<FiniteTimeAction> Show::reverse() const { return Hide::create(); }
void Show::update(float) { target_->setVisible(true); }

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
std::shared_ptr<Action> Hide::clone() const { return create(); }
std::shared_ptr<FiniteTimeAction> Hide::reverse() const { return Show::create(); }
void Hide::update(float) { target_->setVisible(false); }

std::shared_ptr<ToggleVisibility> ToggleVisibility::create() {
  return std::make_shared<ToggleVisibility>();
}
std::shared_ptr<Action> ToggleVisibility::clone() const { return create(); }
// Toggling is its own inverse.
std::shared_ptr<FiniteTimeAction> ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) { target_->setVisible(!target_->isVisible()); }

std::shared_ptr<RemoveSelf> RemoveSelf::create() { return std::make_shared<RemoveSelf>(); }
std::shared_ptr<Action> RemoveSelf::clone() const { return create(); }
// Removal can clean up the node and thereby stop this action and its parents, so nothing here may
// use target_ after the call.
void RemoveSelf::update(float) { target_->removeFromParent(); }

}  // namespace engine
