/*
 * Changes a node's position, scale or rotation over time. startWithTarget captures the node's
 * present value, and update computes the new one from that capture and t, so frames do not
 * accumulate error and changes made to the same property meanwhile are overwritten. Clones and
 * reverses are built from the configured values, not from the captured start, so they measure
 * their own target when they start.
 */
#include "engine/scene/actions/TransformActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// std::lerp is exact at t = 1, so a "To" action lands on its destination.
Vec2 lerp(Vec2 a, Vec2 b, float t) { return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)}; }

}  // namespace

std::shared_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
  return std::shared_ptr<MoveBy>(new MoveBy(duration, delta));
}
std::shared_ptr<Action> MoveBy::clone() const { return create(duration_, delta_); }
std::shared_ptr<FiniteTimeAction> MoveBy::reverse() const {
  // Undoes the offset from wherever the reversed action starts; it does not remember this action's
  // start.
  return create(duration_, delta_ * -1.0f);
}
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
// Moving by (10,0) from (5,5) gives (10,5) at t = 0.5 and (15,5) at t = 1.
void MoveBy::update(float t) { target_->setPosition(lerp(start_, start_ + delta_, t)); }

std::shared_ptr<MoveTo> MoveTo::create(float duration, Vec2 destination) {
  return std::shared_ptr<MoveTo>(new MoveTo(duration, destination));
}
std::shared_ptr<Action> MoveTo::clone() const { return create(duration_, end_); }
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
void MoveTo::update(float t) { target_->setPosition(lerp(start_, end_, t)); }

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
  return create(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
  return std::shared_ptr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}
std::shared_ptr<Action> ScaleTo::clone() const { return create(duration_, endX_, endY_); }
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  // The axes are interpolated separately, so a node with unequal scales reaches each end value on
  // its own.
  target_->setScaleX(std::lerp(startX_, endX_, t));
  target_->setScaleY(std::lerp(startY_, endY_, t));
}

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factor) {
  return create(duration, factor, factor);
}
std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
  return std::shared_ptr<ScaleBy>(new ScaleBy(duration, factorX, factorY));
}
std::shared_ptr<Action> ScaleBy::clone() const { return create(duration_, byX_, byY_); }
std::shared_ptr<FiniteTimeAction> ScaleBy::reverse() const {
  // A factor of 0 has no inverse: the original scale cannot be recovered by multiplying, so there
  // is no reverse.
  if (byX_ == 0 || byY_ == 0) return nullptr;
  // Factors 2 and 0.5 reverse to 0.5 and 2.
  return create(duration_, 1 / byX_, 1 / byY_);
}
void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
  // The factor applies to the captured scale, and the path between is linear: from 1.5 by 2 it
  // passes 2.25 at t = 0.5 and ends at 3.
  target_->setScaleX(std::lerp(startX_, startX_ * byX_, t));
  target_->setScaleY(std::lerp(startY_, startY_ * byY_, t));
}

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
  return std::shared_ptr<RotateTo>(new RotateTo(duration, degrees));
}
std::shared_ptr<Action> RotateTo::clone() const { return create(duration_, end_); }
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  // fmod leaves a value strictly between -360 and 360, so one correction of a full turn is enough.
  // From 10 to 350 the difference 340 becomes -20; from 30 to -300, -330 becomes 30. A difference
  // of exactly 180 or -180 keeps its sign.
  float diff = std::fmod(end_ - start_, 360.0f);
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  diff_ = diff;
}
// At exactly 1 the angle as written (the same direction); an ease overshooting past 1 goes on
// turning smoothly instead.
void RotateTo::update(float t) { target_->setRotation(t == 1 ? end_ : start_ + diff_ * t); }

std::shared_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
  return std::shared_ptr<RotateBy>(new RotateBy(duration, degrees));
}
std::shared_ptr<Action> RotateBy::clone() const { return create(duration_, by_); }
std::shared_ptr<FiniteTimeAction> RotateBy::reverse() const { return create(duration_, -by_); }
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}
// The angle is not reduced to one turn, so by_ = 720 makes two full turns and leaves the rotation
// 720 higher.
void RotateBy::update(float t) { target_->setRotation(std::lerp(start_, start_ + by_, t)); }

}  // namespace engine
