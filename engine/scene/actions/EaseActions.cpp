/*
 * Reshapes the progress given to a wrapped action. ActionEase starts and stops the inner action
 * with itself and passes each t through easeValue(), which picks a curve. Each family is written
 * once as an in-curve; the out and in-out forms are derived from it by mirroring and halving.
 * Elastic and bounce have their natural formula on the out side, so their in-curves are mirrors of
 * that.
 */
#include "engine/scene/actions/EaseActions.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas with k = d * d, which makes neighbours meet at exactly 1: at t = 1 / d the first
// gives 1 and the second gives 0.25 + 0.75. Changing one constant alone breaks the joins.
float bounceOut(float t) {
  constexpr float k = 7.5625f, d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float elasticOut(float t, float period) {
  if (t <= 0 || t >= 1) return t;
  // A quarter period puts the sine at -1 for t = 0, so the curve starts at -1 + 1 = 0 without a
  // jump.
  const float shift = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - shift) * 2 * kPi / period) + 1;
}

// The in-curve of each family; the out-curves are their mirrors.
float inCurve(EaseCurve family, float t, float param) {
  switch (family) {
    case EaseCurve::In:
      return std::pow(t, param);
    case EaseCurve::SineIn:
      return 1 - std::cos(t * kPi / 2);
    case EaseCurve::ExponentialIn:
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case EaseCurve::BackIn:
      return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case EaseCurve::ElasticIn:
      return 1 - elasticOut(1 - t, param);
    case EaseCurve::BounceIn:
      return 1 - bounceOut(1 - t);
    // Callers pass only the In member of a family, so the other values are not expected here.
    default:
      return t;
  }
}

float mirrored(EaseCurve family, float t, float param) { return 1 - inCurve(family, 1 - t, param); }

// First half: the in-curve squeezed; second half: its mirror.
float inOut(EaseCurve family, float t, float param) {
  if (t < 0.5f) return inCurve(family, 2 * t, param) / 2;
  return 1 - inCurve(family, 2 - 2 * t, param) / 2;
}

}  // namespace

float easeValue(EaseCurve curve, float t, float param) {
  if (t <= 0) return 0;  // every curve starts and ends exactly
  if (t >= 1) return 1;
  switch (curve) {
    case EaseCurve::In:
    case EaseCurve::SineIn:
    case EaseCurve::ExponentialIn:
    case EaseCurve::BackIn:
    case EaseCurve::ElasticIn:
    case EaseCurve::BounceIn:
      return inCurve(curve, t, param);
    case EaseCurve::Out:
    case EaseCurve::SineOut:
    case EaseCurve::ExponentialOut:
    case EaseCurve::BackOut:
    case EaseCurve::BounceOut:
      // inCurve() knows only In members, so the Out value is mapped to its partner first.
      return mirrored(mirrorOf(curve), t, param);
    case EaseCurve::ElasticOut:
      // Called directly, since going through ElasticIn would mirror the curve twice for the same
      // result.
      return elasticOut(t, param);
    case EaseCurve::InOut:
      return inOut(EaseCurve::In, t, param);
    case EaseCurve::SineInOut:
      return inOut(EaseCurve::SineIn, t, param);
    case EaseCurve::ExponentialInOut:
      return inOut(EaseCurve::ExponentialIn, t, param);
    case EaseCurve::BackInOut:
      return inOut(EaseCurve::BackIn, t, param);
    case EaseCurve::ElasticInOut:
      return inOut(EaseCurve::ElasticIn, t, param);
    case EaseCurve::BounceInOut:
      return inOut(EaseCurve::BounceIn, t, param);
  }
  return t;
}

ActionEase::ActionEase(EaseCurve curve, std::shared_ptr<FiniteTimeAction> action, float param)
    : ActionInterval(action->getDuration()),
      curve_(curve),
      inner_(std::move(action)),
      param_(param) {}

std::shared_ptr<ActionEase> ActionEase::create(EaseCurve curve,
                                               std::shared_ptr<FiniteTimeAction> action,
                                               float param) {
  if (!action) return nullptr;
  return std::shared_ptr<ActionEase>(new ActionEase(curve, std::move(action), param));
}

std::shared_ptr<Action> ActionEase::clone() const {
  return create(curve_, cloneAction(*inner_), param_);
}

std::shared_ptr<FiniteTimeAction> ActionEase::reverse() const {
  auto r = inner_->reverse();
  return r ? create(mirrorOf(curve_), std::move(r), param_) : nullptr;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

// The value can leave 0..1: BackIn at t = 0.5 gives about -0.088, which moves the inner action
// behind its start.
void ActionEase::update(float t) { inner_->update(easeValue(curve_, t, param_)); }

void ActionEase::stop() {
  if (target_) inner_->stop();
  ActionInterval::stop();
}

}  // namespace engine
