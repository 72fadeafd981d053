/*
 * Drives a percentage on the target by interpolating between two values. startWithTarget looks up
 * the ProgressTarget side of the node, update writes to it, and stop drops the pointer. An update
 * before the start or after stop changes nothing, because progress_ is then null.
 */
#include "engine/scene/actions/ProgressActions.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/actions/ProgressTarget.h"

namespace engine {

std::shared_ptr<ProgressTo> ProgressTo::create(float duration, float percent) {
  return std::shared_ptr<ProgressTo>(new ProgressTo(duration, percent));
}
std::shared_ptr<Action> ProgressTo::clone() const { return create(duration_, to_); }
void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A cross-cast from Node to a sibling base; it gives null when the node is no ProgressTarget,
  // and update then skips its work.
  progress_ = dynamic_cast<ProgressTarget*>(target);
  from_ = progress_ ? progress_->getPercentage() : 0;
}
void ProgressTo::update(float t) {
  if (progress_) progress_->setPercentage(std::lerp(from_, to_, t));
}
void ProgressTo::stop() {
  // The raw pointer does not keep the node alive, so it is not held beyond the run.
  progress_ = nullptr;
  ActionInterval::stop();
}

std::shared_ptr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercent,
                                                       float toPercent) {
  return std::shared_ptr<ProgressFromTo>(new ProgressFromTo(duration, fromPercent, toPercent));
}
// Both ends are fixed at creation and startWithTarget leaves them alone, so they can be copied or
// swapped at any time.
std::shared_ptr<Action> ProgressFromTo::clone() const { return create(duration_, from_, to_); }
std::shared_ptr<FiniteTimeAction> ProgressFromTo::reverse() const {
  return create(duration_, to_, from_);
}
void ProgressFromTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  progress_ = dynamic_cast<ProgressTarget*>(target);
}
void ProgressFromTo::update(float t) {
  if (progress_) progress_->setPercentage(std::lerp(from_, to_, t));
}
void ProgressFromTo::stop() {
  progress_ = nullptr;
  ActionInterval::stop();
}

}  // namespace engine
