/*
 * Turns frame times into progress for update(): timed actions accumulate them, instant ones jump
 * straight to 1.
 */
#include "engine/scene/actions/Action.h"

#include <algorithm>

namespace engine {

ActionInterval::ActionInterval(float duration) { duration_ = std::max(duration, 0.0f); }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
}

void ActionInterval::step(float dt) {
  firstTick_ = false;
  // A negative dt counts as 0, so progress never runs backwards.
  elapsed_ += std::max(dt, 0.0f);
  if (isDone()) {
    // Overshoot still ends on exactly 1, and a zero duration returns before the division below.
    update(1);
    return;
  }
  update(static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_ - timeEpsilon(duration_); }

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float dt) {
  done_ = true;  // first: update() may run user code that stops or restarts this action
  update(1);
}

}  // namespace engine
