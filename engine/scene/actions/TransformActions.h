#pragma once
// Actions on a node's geometry: position, scale and rotation over time. The "To" kinds end
// exactly on their destination; the "By" kinds add to what the node had when they started.
#include <memory>

#include "engine/base/Types.h"
#include "engine/scene/actions/Action.h"

namespace engine {

class MoveBy : public ActionInterval {
 public:
  static std::shared_ptr<MoveBy> create(float duration, Vec2 delta);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
  Vec2 delta_;
  Vec2 start_;
};

class MoveTo : public ActionInterval {
 public:
  static std::shared_ptr<MoveTo> create(float duration, Vec2 destination);
  std::shared_ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  MoveTo(float duration, Vec2 destination) : ActionInterval(duration), end_(destination) {}
  Vec2 end_;
  Vec2 start_;
};

class ScaleTo : public ActionInterval {
 public:
  static std::shared_ptr<ScaleTo> create(float duration, float scale);
  static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
  std::shared_ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
  float endX_, endY_;
  float startX_ = 1, startY_ = 1;
};

// Multiplies the scale the node had at the start.
class ScaleBy : public ActionInterval {
 public:
  static std::shared_ptr<ScaleBy> create(float duration, float factor);
  static std::shared_ptr<ScaleBy> create(float duration, float factorX, float factorY);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;  // null for a zero factor
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  ScaleBy(float duration, float fx, float fy) : ActionInterval(duration), byX_(fx), byY_(fy) {}
  float byX_, byY_;
  float startX_ = 1, startY_ = 1;
};

// Turns the shorter way round (at most 180 degrees) and ends on the given angle as written,
// e.g. from 350 to 10 it turns +20 and getRotation() is 10 at the end.
class RotateTo : public ActionInterval {
 public:
  static std::shared_ptr<RotateTo> create(float duration, float degrees);
  std::shared_ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
  float end_;
  float start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static std::shared_ptr<RotateBy> create(float duration, float degrees);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  RotateBy(float duration, float degrees) : ActionInterval(duration), by_(degrees) {}
  float by_;
  float start_ = 0;
};

}  // namespace engine
