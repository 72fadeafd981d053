/*
 * Turns a progress value into an opacity or colour on the target node. Starting an action records
 * the node's current value, and each update then blends from that record to the end value, so
 * results depend on t alone and no error builds up from frame to frame. The base startWithTarget()
 * runs first, and update() relies on the target and start value set there.
 */
#include "engine/scene/actions/ColorActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Rounded and clamped: eases overshoot past both ends.
uint8_t channel(float from, float to, float t) {
  // The result is clamped, not the end value: 200 plus 100 gives 250 at t = 0.5, then stays at 255
  // from t = 0.55 on. Clamping comes before the cast, which would otherwise wrap 300 to 44.
  return static_cast<uint8_t>(std::clamp(std::lround(std::lerp(from, to, t)), 0L, 255L));
}

}  // namespace

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
  // Plain new, because make_shared cannot reach the protected constructor.
  return std::shared_ptr<FadeTo>(new FadeTo(duration, opacity));
}
std::shared_ptr<Action> FadeTo::clone() const { return create(duration_, end_); }
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}
void FadeTo::update(float t) { target_->setOpacity(channel(start_, end_, t)); }

std::shared_ptr<FadeIn> FadeIn::create(float duration) {
  return std::shared_ptr<FadeIn>(new FadeIn(duration));
}
std::shared_ptr<Action> FadeIn::clone() const { return create(duration_); }
std::shared_ptr<FiniteTimeAction> FadeIn::reverse() const { return FadeOut::create(duration_); }

std::shared_ptr<FadeOut> FadeOut::create(float duration) {
  return std::shared_ptr<FadeOut>(new FadeOut(duration));
}
std::shared_ptr<Action> FadeOut::clone() const { return create(duration_); }
std::shared_ptr<FiniteTimeAction> FadeOut::reverse() const { return FadeIn::create(duration_); }

std::shared_ptr<TintTo> TintTo::create(float duration, Color3B color) {
  return std::shared_ptr<TintTo>(new TintTo(duration, color));
}
std::shared_ptr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return create(duration, Color3B{r, g, b});
}
std::shared_ptr<Action> TintTo::clone() const { return create(duration_, end_); }
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}
void TintTo::update(float t) {
  target_->setColor(
      {channel(start_.r, end_.r, t), channel(start_.g, end_.g, t), channel(start_.b, end_.b, t)});
}

std::shared_ptr<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
  return std::shared_ptr<TintBy>(new TintBy(duration, dr, dg, db));
}
std::shared_ptr<Action> TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
std::shared_ptr<FiniteTimeAction> TintBy::reverse() const {
  // Negating an int16_t gives an int, hence the casts. The reverse works from the colour it finds:
  // if +100 took 200 to the limit of 255, -100 then ends at 155.
  return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                static_cast<int16_t>(-db_));
}
void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}
void TintBy::update(float t) {
  target_->setColor({channel(start_.r, start_.r + dr_, t), channel(start_.g, start_.g + dg_, t),
                     channel(start_.b, start_.b + db_, t)});
}

}  // namespace engine
