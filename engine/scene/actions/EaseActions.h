#pragma once
// Eases: wrap an action and reshape its time. The curves are the usual Penner ones; each "Out"
// is the mirror of its "In" (out(t) = 1 - in(1 - t)), so reverse() of an eased action is the
// mirrored ease of the reversed action and plays the same path backwards.
#include <memory>

#include "engine/scene/actions/Action.h"

namespace engine {

// Families of three (in, out, in-out). The parameter is the rate of the power curves
// (t^rate) and the period of the elastic ones (0.3 by default); the others ignore it.
// The back curves overshoot, the elastic ones oscillate past the ends.
enum class EaseCurve {
  // clang-format off
  In, Out, InOut,
  SineIn, SineOut, SineInOut,
  ExponentialIn, ExponentialOut, ExponentialInOut,
  BackIn, BackOut, BackInOut,
  ElasticIn, ElasticOut, ElasticInOut,
  BounceIn, BounceOut, BounceInOut,
  // clang-format on
};

// The eased time for t in [0, 1]; `param` is the rate of In/Out/InOut and the period of Elastic.
float easeValue(EaseCurve curve, float t, float param);

constexpr EaseCurve mirrorOf(EaseCurve curve) {
  switch (curve) {
    case EaseCurve::In:
      return EaseCurve::Out;
    case EaseCurve::Out:
      return EaseCurve::In;
    case EaseCurve::SineIn:
      return EaseCurve::SineOut;
    case EaseCurve::SineOut:
      return EaseCurve::SineIn;
    case EaseCurve::ExponentialIn:
      return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut:
      return EaseCurve::ExponentialIn;
    case EaseCurve::BackIn:
      return EaseCurve::BackOut;
    case EaseCurve::BackOut:
      return EaseCurve::BackIn;
    case EaseCurve::ElasticIn:
      return EaseCurve::ElasticOut;
    case EaseCurve::ElasticOut:
      return EaseCurve::ElasticIn;
    case EaseCurve::BounceIn:
      return EaseCurve::BounceOut;
    case EaseCurve::BounceOut:
      return EaseCurve::BounceIn;
    default:
      return curve;  // the in-out curves are their own mirror
  }
}

constexpr float defaultEaseParam(EaseCurve curve) {
  switch (curve) {
    case EaseCurve::In:
    case EaseCurve::Out:
    case EaseCurve::InOut:
      return 2.0f;
    case EaseCurve::ElasticIn:
    case EaseCurve::ElasticOut:
    case EaseCurve::ElasticInOut:
      return 0.3f;
    default:
      return 0.0f;
  }
}

class ActionEase : public ActionInterval {
 public:
  static std::shared_ptr<ActionEase> create(EaseCurve curve,
                                            std::shared_ptr<FiniteTimeAction> action, float param);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  EaseCurve getCurve() const { return curve_; }
  const std::shared_ptr<FiniteTimeAction>& getInnerAction() const { return inner_; }

 protected:
  ActionEase(EaseCurve curve, std::shared_ptr<FiniteTimeAction> action, float param);
  EaseCurve curve_;
  std::shared_ptr<FiniteTimeAction> inner_;
  float param_;
};

// Named eases: EaseSineOut::create(action), EaseIn::create(action, rate). create() gives null
// for a null action.
template <EaseCurve C>
class Ease final : public ActionEase {
 public:
  static std::shared_ptr<Ease> create(std::shared_ptr<FiniteTimeAction> action,
                                      float param = defaultEaseParam(C)) {
    if (!action) return nullptr;
    return std::shared_ptr<Ease>(new Ease(std::move(action), param));
  }
  std::shared_ptr<Action> clone() const override { return create(cloneAction(*inner_), param_); }
  std::shared_ptr<FiniteTimeAction> reverse() const override {
    auto r = inner_->reverse();
    return r ? Ease<mirrorOf(C)>::create(std::move(r), param_) : nullptr;
  }

 private:
  Ease(std::shared_ptr<FiniteTimeAction> action, float param)
      : ActionEase(C, std::move(action), param) {}
};

using EaseIn = Ease<EaseCurve::In>;
using EaseOut = Ease<EaseCurve::Out>;
using EaseInOut = Ease<EaseCurve::InOut>;
using EaseSineIn = Ease<EaseCurve::SineIn>;
using EaseSineOut = Ease<EaseCurve::SineOut>;
using EaseSineInOut = Ease<EaseCurve::SineInOut>;
using EaseExponentialIn = Ease<EaseCurve::ExponentialIn>;
using EaseExponentialOut = Ease<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = Ease<EaseCurve::ExponentialInOut>;
using EaseBackIn = Ease<EaseCurve::BackIn>;
using EaseBackOut = Ease<EaseCurve::BackOut>;
using EaseBackInOut = Ease<EaseCurve::BackInOut>;
using EaseElasticIn = Ease<EaseCurve::ElasticIn>;
using EaseElasticOut = Ease<EaseCurve::ElasticOut>;
using EaseElasticInOut = Ease<EaseCurve::ElasticInOut>;
using EaseBounceIn = Ease<EaseCurve::BounceIn>;
using EaseBounceOut = Ease<EaseCurve::BounceOut>;
using EaseBounceInOut = Ease<EaseCurve::BounceInOut>;

}  // namespace engine
