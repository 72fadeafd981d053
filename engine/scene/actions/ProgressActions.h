#pragma once
// Tween a ProgressTarget's percentage. On a target that is not one they do nothing.
#include <memory>

#include "engine/scene/actions/Action.h"

namespace engine {

class ProgressTarget;

// From the target's percentage at the start to `percent`.
class ProgressTo : public ActionInterval {
 public:
  static std::shared_ptr<ProgressTo> create(float duration, float percent);
  std::shared_ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  ProgressTo(float duration, float percent) : ActionInterval(duration), to_(percent) {}
  float to_;
  float from_ = 0;
  ProgressTarget* progress_ = nullptr;
};

class ProgressFromTo : public ActionInterval {
 public:
  static std::shared_ptr<ProgressFromTo> create(float duration, float fromPercent, float toPercent);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  ProgressFromTo(float duration, float from, float to)
      : ActionInterval(duration), from_(from), to_(to) {}
  float from_, to_;
  ProgressTarget* progress_ = nullptr;
};

}  // namespace engine
