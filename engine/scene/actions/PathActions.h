#pragma once
// Moves along curves: cubic Bézier curves and cardinal splines through a list of points
// (Catmull-Rom being the usual tension of 0.5). The "By" kinds take points relative to where
// the node was when they started.
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/actions/Action.h"

namespace engine {

struct BezierConfig {
  Vec2 controlPoint1;
  Vec2 controlPoint2;
  Vec2 endPosition;
};

// The point at t in [0, 1] of the cubic Bézier curve from `from` shaped by `config`.
Vec2 bezierAt(Vec2 from, const BezierConfig& config, float t);

// The point at lt in [0, 1] between p1 and p2 of the cardinal spline through p0..p3.
Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float lt);

class BezierBy : public ActionInterval {
 public:
  static std::shared_ptr<BezierBy> create(float duration, const BezierConfig& config);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  BezierBy(float duration, const BezierConfig& config)
      : ActionInterval(duration), config_(config) {}
  BezierConfig config_;  // relative to start_ while running
  Vec2 start_;
};

class BezierTo : public BezierBy {
 public:
  static std::shared_ptr<BezierTo> create(float duration, const BezierConfig& config);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;

 private:
  BezierTo(float duration, const BezierConfig& config) : BezierBy(duration, config), to_(config) {}
  BezierConfig to_;  // absolute
};

// Passes through every point at equal shares of the duration (the first at the start, the last
// at the end). The node jumps to the first point, so it is usually the node's own position.
class CardinalSplineTo : public ActionInterval {
 public:
  static std::shared_ptr<CardinalSplineTo> create(float duration, std::vector<Vec2> points,
                                                  float tension);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;  // the points backwards
  void update(float t) override;
  const std::vector<Vec2>& getPoints() const { return points_; }
  float getTension() const { return tension_; }

 protected:
  CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
      : ActionInterval(duration), points_(std::move(points)), tension_(tension) {}
  Vec2 pointAt(float t) const;
  virtual Vec2 origin() const { return {}; }
  std::vector<Vec2> points_;
  float tension_;
};

// Points relative to the node's position at the start; the first is usually (0, 0).
class CardinalSplineBy : public CardinalSplineTo {
 public:
  static std::shared_ptr<CardinalSplineBy> create(float duration, std::vector<Vec2> points,
                                                  float tension);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;

 protected:
  CardinalSplineBy(float duration, std::vector<Vec2> points, float tension)
      : CardinalSplineTo(duration, std::move(points), tension) {}
  Vec2 origin() const override { return start_; }
  Vec2 start_;
};

class CatmullRomTo : public CardinalSplineTo {
 public:
  static constexpr float kTension = 0.5f;
  static std::shared_ptr<CatmullRomTo> create(float duration, std::vector<Vec2> points);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;

 private:
  CatmullRomTo(float duration, std::vector<Vec2> points)
      : CardinalSplineTo(duration, std::move(points), kTension) {}
};

class CatmullRomBy : public CardinalSplineBy {
 public:
  static std::shared_ptr<CatmullRomBy> create(float duration, std::vector<Vec2> points);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;

 private:
  CatmullRomBy(float duration, std::vector<Vec2> points)
      : CardinalSplineBy(duration, std::move(points), CatmullRomTo::kTension) {}
};

}  // namespace engine
