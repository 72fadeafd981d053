/*
 * Moves a node along curves by setting its position from a progress value t. Each create call
 * stores the duration and shape, startWithTarget records where the node is for the kinds that need
 * it, and update then computes a fresh absolute position, so no error builds up between frames.
 * The Bézier kinds share BezierBy::update, and the spline kinds share CardinalSplineTo::update,
 * with origin() supplying the difference between absolute and relative points. startWithTarget
 * must run before update, because update uses the target and start position.
 */
#include "engine/scene/actions/PathActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

BezierConfig offset(const BezierConfig& c, Vec2 by) {
  return {c.controlPoint1 + by, c.controlPoint2 + by, c.endPosition + by};
}

// Relative points played backwards, made relative to the old end (the new start).
std::vector<Vec2> reversedRelative(const std::vector<Vec2>& points) {
  // For example (0,0), (10,0), (10,5) becomes (0,0), (0,-5), (-10,-5).
  std::vector<Vec2> out(points.rbegin(), points.rend());
  if (!out.empty()) {
    // This has to be a copy: the loop's first pass turns out.front() into (0,0), and a reference
    // would then subtract nothing from the remaining points.
    const Vec2 end = out.front();
    for (Vec2& p : out) p = p - end;
  }
  return out;
}

}  // namespace

Vec2 bezierAt(Vec2 from, const BezierConfig& c, float t) {
  const float u = 1 - t;
  // The four weights are the expansion of (u + t)^3, so they sum to 1 up to rounding; at t = 0.5
  // they are 0.125, 0.375, 0.375 and 0.125. At t = 1, u is 0 and only the end position counts.
  const float a = u * u * u, b = 3 * t * u * u, d = 3 * t * t * u, e = t * t * t;
  return {a * from.x + b * c.controlPoint1.x + d * c.controlPoint2.x + e * c.endPosition.x,
          a * from.y + b * c.controlPoint1.y + d * c.controlPoint2.y + e * c.endPosition.y};
}

// Hermite form with tangents s * (p2 - p0) and s * (p3 - p1), s = (1 - tension) / 2.
Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float lt) {
  const float s = (1 - tension) / 2;
  const float t2 = lt * lt, t3 = t2 * lt;
  const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + lt, h01 = -2 * t3 + 3 * t2,
              h11 = t3 - t2;
  // The Hermite form regrouped by point, so each point is weighted once. With tension 0.5, s is
  // 0.25, and at lt = 0.5 the weights are -0.03125, 0.53125, 0.53125 and -0.03125. Tension 1 makes
  // s zero, which leaves a straight line from p1 to p2.
  const float b0 = -s * h10, b1 = h00 - s * h11, b2 = h01 + s * h10, b3 = s * h11;
  return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
          b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
}

// --- Bézier

std::shared_ptr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
  // The constructor is protected, so std::make_shared could not call it; the plain new works
  // because create is a member.
  return std::shared_ptr<BezierBy>(new BezierBy(duration, config));
}
std::shared_ptr<Action> BezierBy::clone() const { return create(duration_, config_); }
std::shared_ptr<FiniteTimeAction> BezierBy::reverse() const {
  // The way back starts at the old end, so the control points swap and all are measured from
  // there. Controls (2,4) and (8,4) with end (10,0) become (-2,4), (-8,4) and end (-10,0).
  const Vec2 back = config_.endPosition * -1.0f;
  return create(duration_, {config_.controlPoint2 + back, config_.controlPoint1 + back, back});
}
void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
void BezierBy::update(float t) {
  target_->setPosition(start_ + bezierAt({}, config_, t));  // exact at t = 1; eases overshoot
}

std::shared_ptr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
  return std::shared_ptr<BezierTo>(new BezierTo(duration, config));
}
// Copies to_, since config_ is rewritten at each start and would hold offsets from this action's
// own start.
std::shared_ptr<Action> BezierTo::clone() const { return create(duration_, to_); }
void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  // Needs the start_ that the base call has just recorded. From (100,50), an absolute end of
  // (130,50) becomes the offset (30,0), which BezierBy::update adds back to start_. Working from
  // to_ each time lets the action start again from another position.
  config_ = offset(to_, start_ * -1.0f);
}

// --- Cardinal splines

std::shared_ptr<CardinalSplineTo> CardinalSplineTo::create(float duration, std::vector<Vec2> points,
                                                           float tension) {
  return std::shared_ptr<CardinalSplineTo>(
      new CardinalSplineTo(duration, std::move(points), tension));
}
std::shared_ptr<Action> CardinalSplineTo::clone() const {
  return create(duration_, points_, tension_);
}
std::shared_ptr<FiniteTimeAction> CardinalSplineTo::reverse() const {
  // Absolute points need only their order reversed; the relative kinds also have to shift them,
  // through reversedRelative.
  return create(duration_, {points_.rbegin(), points_.rend()}, tension_);
}
// Requires at least one point, which update checks: with none, n - 1 would wrap round. With 5
// points there are 4 segments, so t = 0.6 gives s = 2.4, segment 2 and lt about 0.4. Clamping t
// makes an overshooting ease wait at an end point.
Vec2 CardinalSplineTo::pointAt(float t) const {
  const std::size_t n = points_.size();
  if (n == 1) return points_[0];
  const std::size_t segments = n - 1;
  const float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
  // At t = 1, s equals the segment count; the min keeps the last segment, so lt becomes 1 and the
  // final point is returned.
  const std::size_t i = std::min(static_cast<std::size_t>(s), segments - 1);
  const float lt = s - static_cast<float>(i);
  // The index is signed because the first segment asks for point -1. Clamping repeats the first or
  // last point as the missing neighbour.
  auto at = [&](std::ptrdiff_t k) {
    return points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(k, 0, segments))];
  };
  const auto k = static_cast<std::ptrdiff_t>(i);
  // On a given point, return it exactly and not through rounded weights.
  if (lt <= 0) return at(k);
  if (lt >= 1) return at(k + 1);
  return cardinalSplineAt(at(k - 1), at(k), at(k + 1), at(k + 2), tension_, lt);
}

void CardinalSplineTo::update(float t) {
  if (points_.empty()) return;
  target_->setPosition(origin() + pointAt(t));
}

std::shared_ptr<CardinalSplineBy> CardinalSplineBy::create(float duration, std::vector<Vec2> points,
                                                           float tension) {
  return std::shared_ptr<CardinalSplineBy>(
      new CardinalSplineBy(duration, std::move(points), tension));
}
std::shared_ptr<Action> CardinalSplineBy::clone() const {
  return create(duration_, points_, tension_);
}
std::shared_ptr<FiniteTimeAction> CardinalSplineBy::reverse() const {
  return create(duration_, reversedRelative(points_), tension_);
}
void CardinalSplineBy::startWithTarget(Node* target) {
  CardinalSplineTo::startWithTarget(target);
  // Taken afresh at each start, so a repeated run continues from where the node then stands.
  start_ = target->getPosition();
}

std::shared_ptr<CatmullRomTo> CatmullRomTo::create(float duration, std::vector<Vec2> points) {
  return std::shared_ptr<CatmullRomTo>(new CatmullRomTo(duration, std::move(points)));
}
// Overridden so that the copy stays a CatmullRomTo, whose constructor supplies the tension.
std::shared_ptr<Action> CatmullRomTo::clone() const { return create(duration_, points_); }
std::shared_ptr<FiniteTimeAction> CatmullRomTo::reverse() const {
  return create(duration_, {points_.rbegin(), points_.rend()});
}

std::shared_ptr<CatmullRomBy> CatmullRomBy::create(float duration, std::vector<Vec2> points) {
  return std::shared_ptr<CatmullRomBy>(new CatmullRomBy(duration, std::move(points)));
}
std::shared_ptr<Action> CatmullRomBy::clone() const { return create(duration_, points_); }
std::shared_ptr<FiniteTimeAction> CatmullRomBy::reverse() const {
  return create(duration_, reversedRelative(points_));
}

}  // namespace engine
