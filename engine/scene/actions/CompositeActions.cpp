/*
 * Drives child actions from a parent's clock. Sequence, Spawn and Repeat turn their own progress
 * into seconds, then into a 0..1 fraction for each child, while RepeatForever keeps its own clock
 * and Speed passes on scaled time. A child goes through startWithTarget(), updates, a last
 * update(1) and stop(). Any child update may run code that stops the parent, so the target is
 * checked before work continues, and flags record which children still need stopping.
 */
#include "engine/scene/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::shared_ptr<FiniteTimeAction> cloneFinite(const FiniteTimeAction& action) {
  return cloneAction(action);
}

// Lets the constructors and loops below dereference each child without a check. An empty list is
// valid and gives a duration of 0.
ActionList withoutNulls(ActionList actions) {
  std::erase(actions, nullptr);
  return actions;
}

ActionList cloneAll(const ActionList& actions) {
  ActionList copies;
  copies.reserve(actions.size());
  for (const auto& a : actions) copies.push_back(cloneFinite(*a));
  return copies;
}

// The t >= 1 test ends every child on the last update even if rounding the float duration put now
// just short of the double end time. The tolerance does the same for ends inside the run.
bool reachedEnd(float t, double now, double end) {
  return t >= 1 || now >= end - ActionInterval::timeEpsilon(end);
}

// From 2 with length 4, now = 3 gives 0.25. A zero length counts as complete, which also avoids
// dividing by zero.
double fractionOf(double from, double length, double now) {
  return length > 0 ? std::clamp((now - from) / length, 0.0, 1.0) : 1.0;
}

// Runs a child's last update; false if that stopped the parent (the parent's target is gone).
bool finishChild(FiniteTimeAction& child, const Action& parent) {
  // The exact 1 makes the child land on its end value however far the frame overshot. If this call
  // stopped the parent, the parent's stop() has dealt with the child already, so it is not stopped
  // again here.
  child.update(1);
  if (!parent.getTarget()) return false;
  child.stop();
  return true;
}

}  // namespace

// --- DelayTime

std::shared_ptr<DelayTime> DelayTime::create(float duration) {
  return std::shared_ptr<DelayTime>(new DelayTime(duration));
}
std::shared_ptr<Action> DelayTime::clone() const { return create(duration_); }
std::shared_ptr<FiniteTimeAction> DelayTime::reverse() const { return create(duration_); }

// --- Sequence

Sequence::Sequence(ActionList actions) : ActionInterval(0), actions_(std::move(actions)) {
  // Summed in double so that long lists keep their precision; durations 1, 0 and 2 give ends 1, 1
  // and 3.
  double end = 0;
  ends_.reserve(actions_.size());
  for (const auto& a : actions_) {
    end += a->getDuration();
    ends_.push_back(end);
  }
  duration_ = static_cast<float>(end);
}

std::shared_ptr<Sequence> Sequence::create(ActionList actions) {
  return std::shared_ptr<Sequence>(new Sequence(withoutNulls(std::move(actions))));
}

std::shared_ptr<Action> Sequence::clone() const { return create(cloneAll(actions_)); }

std::shared_ptr<FiniteTimeAction> Sequence::reverse() const {
  ActionList reversed;
  reversed.reserve(actions_.size());
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    auto r = (*it)->reverse();
    // A single child without a reverse makes the whole sequence irreversible, rather than leaving
    // a gap in it.
    if (!r) return nullptr;
    reversed.push_back(std::move(r));
  }
  return create(std::move(reversed));
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No child is started here. Each one starts in update() when its turn comes, so that it reads
  // the node as the previous child left it.
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::update(float t) {
  const double now = std::clamp(static_cast<double>(t), 0.0, 1.0) * duration_;
  // One update can pass several children. With durations 1, 0 and 2, t = 0.5 is now = 1.5: the
  // first two finish in order and the third gets (1.5 - 1) / 2 = 0.25.
  while (current_ < actions_.size()) {
    FiniteTimeAction& child = *actions_[current_];
    if (!currentStarted_) {
      child.startWithTarget(target_);
      currentStarted_ = true;
    }
    const double start = current_ ? ends_[current_ - 1] : 0.0;
    if (!reachedEnd(t, now, ends_[current_])) {
      child.update(static_cast<float>(fractionOf(start, ends_[current_] - start, now)));
      return;
    }
    if (!finishChild(child, *this)) return;
    ++current_;
    // Cleared along with the move to the next child, so that stop() does not stop a finished child
    // again or one that has not begun.
    currentStarted_ = false;
  }
}

void Sequence::stop() {
  // At most one child is running, and the flag tells whether it was started.
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

// --- Spawn

Spawn::Spawn(ActionList actions) : ActionInterval(0), actions_(std::move(actions)) {
  float longest = 0;
  for (const auto& a : actions_) longest = std::max(longest, a->getDuration());
  duration_ = longest;
  // All zero until startWithTarget(), so stop() on a spawn that never started leaves the children
  // alone.
  running_.assign(actions_.size(), 0);
}

std::shared_ptr<Spawn> Spawn::create(ActionList actions) {
  return std::shared_ptr<Spawn>(new Spawn(withoutNulls(std::move(actions))));
}

std::shared_ptr<Action> Spawn::clone() const { return create(cloneAll(actions_)); }

std::shared_ptr<FiniteTimeAction> Spawn::reverse() const {
  ActionList reversed;
  reversed.reserve(actions_.size());
  for (const auto& a : actions_) {
    auto r = a->reverse();
    if (!r) return nullptr;
    // A shorter child waits first, so that its reversed run ends with the others.
    if (a->getDuration() < duration_) {
      // In a spawn of 3 seconds, a child of 1 second becomes a wait of 2 followed by its reverse.
      r = Sequence::create(DelayTime::create(duration_ - a->getDuration()), std::move(r));
    }
    reversed.push_back(std::move(r));
  }
  return create(std::move(reversed));
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Every child starts at once, so all of them read the node before any has changed it.
  std::fill(running_.begin(), running_.end(), 1);
  for (const auto& a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
  const double now = std::clamp(static_cast<double>(t), 0.0, 1.0) * duration_;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // A finished child gets no more updates, which keeps an instant from firing again while longer
    // children run on.
    if (!running_[i]) continue;
    FiniteTimeAction& child = *actions_[i];
    const double length = child.getDuration();
    if (reachedEnd(t, now, length)) {
      if (!finishChild(child, *this)) return;
      running_[i] = 0;
    } else {
      child.update(static_cast<float>(fractionOf(0, length, now)));
      // The child may have stopped this spawn; stop() has then cleared the flags and stopped the
      // rest.
      if (!target_) return;
    }
  }
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (running_[i]) actions_[i]->stop();
    running_[i] = 0;
  }
  ActionInterval::stop();
}

// --- Repeat

Repeat::Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(0), inner_(std::move(action)), times_(times) {
  // With times_ = 0 the duration is 0 and update() never starts the inner action.
  duration_ = static_cast<float>(static_cast<double>(inner_->getDuration()) * times_);
}

std::shared_ptr<Repeat> Repeat::create(std::shared_ptr<FiniteTimeAction> action, unsigned times) {
  if (!action) return nullptr;
  return std::shared_ptr<Repeat>(new Repeat(std::move(action), times));
}

std::shared_ptr<Action> Repeat::clone() const { return create(cloneFinite(*inner_), times_); }

std::shared_ptr<FiniteTimeAction> Repeat::reverse() const {
  auto r = inner_->reverse();
  return r ? create(std::move(r), times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  innerStarted_ = false;
}

void Repeat::update(float t) {
  const double length = inner_->getDuration();
  const double now = std::clamp(static_cast<double>(t), 0.0, 1.0) * duration_;
  // Length 2 run 3 times at t = 0.75 is now = 4.5: two runs finish, and the third gets (4.5 - 4) /
  // 2 = 0.25.
  while (done_ < times_) {
    if (!innerStarted_) {
      inner_->startWithTarget(target_);
      innerStarted_ = true;
    }
    // Multiplied afresh rather than added up, so rounding does not grow with the number of runs.
    const double start = done_ * length;
    if (!reachedEnd(t, now, start + length)) {
      inner_->update(static_cast<float>(fractionOf(start, length, now)));
      return;
    }
    if (!finishChild(*inner_, *this)) return;
    ++done_;
    innerStarted_ = false;
  }
}

void Repeat::stop() {
  if (innerStarted_) inner_->stop();
  innerStarted_ = false;
  ActionInterval::stop();
}

// --- RepeatForever

std::shared_ptr<RepeatForever> RepeatForever::create(std::shared_ptr<FiniteTimeAction> action) {
  if (!action) return nullptr;
  return std::shared_ptr<RepeatForever>(new RepeatForever(std::move(action)));
}

std::shared_ptr<Action> RepeatForever::clone() const { return create(cloneFinite(*inner_)); }

std::shared_ptr<RepeatForever> RepeatForever::reverse() const {
  auto r = inner_->reverse();
  return r ? create(std::move(r)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  local_ = 0;
  // Started at once and again after each loop, so the inner action is running whenever this one
  // has a target; stop() relies on that.
  inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  constexpr int kMaxLoopsPerStep = 100;  // a stalled frame must not turn into a hang
  const double length = inner_->getDuration();
  // Negative time is ignored: the loop holds its place instead of running backwards.
  local_ += std::max(dt, 0.0f);
  // Handled apart because the loop below could not use up any time with a zero length, and the
  // final division needs a real one.
  if (length <= ActionInterval::timeEpsilon(0)) {
    if (!finishChild(*inner_, *this)) return;
    inner_->startWithTarget(target_);
    local_ = 0;
    return;
  }
  // Length 1 with local_ at 2.25 finishes two loops and leaves 0.25 for the update below.
  for (int loops = 0; local_ >= length - ActionInterval::timeEpsilon(length);) {
    if (!finishChild(*inner_, *this)) return;
    local_ -= length;
    inner_->startWithTarget(target_);
    if (++loops == kMaxLoopsPerStep) {
      // Drops the whole loops still owed but keeps the position within a loop. The subtraction
      // above can leave local_ slightly below zero because of the tolerance, hence the max.
      local_ = std::fmod(std::max(local_, 0.0), length);
      break;
    }
  }
  inner_->update(static_cast<float>(std::clamp(local_ / length, 0.0, 1.0)));
}

void RepeatForever::stop() {
  // The target is tested before Action::stop() and shows whether the inner action was started and
  // still runs.
  if (target_) inner_->stop();
  Action::stop();
}

// --- Speed

std::shared_ptr<Speed> Speed::create(std::shared_ptr<Action> action, float speed) {
  if (!action) return nullptr;
  return std::shared_ptr<Speed>(new Speed(std::move(action), speed));
}

std::shared_ptr<Action> Speed::clone() const { return create(inner_->clone(), speed_); }

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

// Only the time is scaled, so a new rate applies from the next step without a jump: at speed 2, a
// dt of 0.1 steps the inner action by 0.2.
void Speed::step(float dt) { inner_->step(dt * speed_); }

bool Speed::isDone() const { return inner_->isDone(); }

void Speed::stop() {
  if (target_) inner_->stop();
  Action::stop();
}

}  // namespace engine
