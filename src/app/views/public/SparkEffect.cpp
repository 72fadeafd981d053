/*
 * Emits bursts of sprites and moves them by hand on each frame. Updates are scheduled when the
 * enter transition has finished and stop when the exit transition starts. Each update first
 * advances the living particles and drops the dead ones, then decides whether a new burst is due.
 * The end of emission stops new bursts only, so particles already in flight live out their time.
 */
#include "src/app/views/public/SparkEffect.h"

#include <cmath>

#include "engine/scene/Sprite.h"
#include "src/app/ex/RandomEx.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// Leaves the default in place for a missing, non-numeric or non-finite value and for magnitudes of
// 1e7 or more. The bound also keeps the later integer conversions of table values in range.
void takeNumber(const json& t, const char* key, float& into) {
  auto it = t.find(key);
  if (it == t.end() || !it->is_number()) return;
  const double v = it->get<double>();
  if (std::isfinite(v) && std::fabs(v) < 1e7) into = static_cast<float>(v);
}

}  // namespace

SparkParams SparkParams::fromTable(const json& t) {
  SparkParams p;
  if (!t.is_object()) return p;
  takeNumber(t, "lifeTime", p.lifeTime);
  takeNumber(t, "emitRadius", p.emitRadius);
  takeNumber(t, "emitMax", p.emitMax);
  takeNumber(t, "emitTime", p.emitTime);
  takeNumber(t, "emitLife", p.emitLife);
  takeNumber(t, "particleSpeed", p.particleSpeed);
  takeNumber(t, "particleSpeedVariance", p.particleSpeedVariance);
  takeNumber(t, "gracityX", p.gracityX);
  takeNumber(t, "gracityY", p.gracityY);
  takeNumber(t, "flotage", p.flotage);
  takeNumber(t, "particleStartScale", p.particleStartScale);
  takeNumber(t, "particleStartScaleVariance", p.particleStartScaleVariance);
  takeNumber(t, "particleScaleVariance", p.particleScaleVariance);
  takeNumber(t, "particleOpacityVariance", p.particleOpacityVariance);
  if (auto it = t.find("spriteFile"); it != t.end() && it->is_string()) p.spriteFile = it->get<std::string>();
  return p;
}

// The negated test catches a NaN length as well as zero. (3, 4) becomes (0.6, 0.8).
engine::Vec2 unitOrUp(engine::Vec2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(length > 0) || !std::isfinite(length)) return {0, 1};
  return {v.x / length, v.y / length};
}

// remaining_ can read params_ here because params_ is declared first and so is already filled.
SparkEffect::SparkEffect(SparkParams params) : params_(std::move(params)), remaining_(params_.lifeTime) {
  setName("SparkEffect");
}

void SparkEffect::onEnterTransitionDidFinish() {
  NodeBase::onEnterTransitionDidFinish();
  scheduleUpdate();
}

void SparkEffect::onExitTransitionDidStart() {
  unscheduleUpdate();
  NodeBase::onExitTransitionDidStart();
}

// Draws in steps of 1 / precisionBit: for a most of 10 it picks an integer up to 1000 and divides
// by 100. A negative most counts as 0.
float SparkEffect::randomReal(float most) const {
  const auto top = static_cast<std::int64_t>(std::floor(std::max(0.0f, most) * precisionBit));
  return static_cast<float>(ex::randomInt(0, top)) / precisionBit;
}

void SparkEffect::update(float dt) {
  for (auto it = particles_.begin(); it != particles_.end();) {
    updateParticle(*it, dt);
    if (it->life <= 0) {
      // The node leaves the scene before its record is erased, as the record is what leads to it.
      it->node->removeFromParent();
      it = particles_.erase(it);
    } else {
      ++it;
    }
  }
  if (ended_) return;
  if (nextBurst_ <= 0) emit();
  // Adding the interval instead of resetting keeps the overshoot: with an interval of 0.1 and
  // -0.02 left over, the next wait is 0.08. An interval of 0 emits on every update.
  if (nextBurst_ <= 0) nextBurst_ += params_.emitTime;
  nextBurst_ -= dt;
  // A negative lifeTime skips the countdown. With a lifeTime of 0 the first update still emits
  // before it ends the emission.
  if (params_.lifeTime >= 0) {
    remaining_ -= dt;
    if (remaining_ <= 0) ended_ = true;
  }
}

void SparkEffect::emit() {
  // Rounding down means an emitMax of 10 gives 0 to 10 particles, and 10 needs a draw of exactly
  // 10.00.
  const int count = static_cast<int>(std::floor(randomReal(params_.emitMax)));
  const auto radius = static_cast<std::int64_t>(std::floor(std::max(0.0f, params_.emitRadius)));
  for (int i = 0; i < count; ++i) {
    Particle p;
    const engine::Vec2 drawn(static_cast<float>(ex::randomInt(-100, 100)), static_cast<float>(ex::randomInt(-100, 100)));
    const engine::Vec2 unit = unitOrUp(drawn);
    // flotage tilts the starting direction upwards: with speed 1000 and flotage 100, straight up
    // gives (0, 1100) and straight right (1000, 100).
    p.direction = {unit.x * params_.particleSpeed, unit.y * params_.particleSpeed + params_.flotage};
    p.gravity = {params_.gracityX, params_.gracityY};
    p.life = params_.emitLife;
    p.scale = params_.particleStartScale + randomReal(params_.particleStartScaleVariance);
    p.speed = params_.particleSpeed;
    p.speedVariance = params_.particleSpeedVariance;
    p.scaleVariance = params_.particleScaleVariance;
    // Movement, rotation and scale are applied to the holder, so what setParticleFunction sets on
    // the sprite itself is not overwritten by later updates.
    auto holder = std::make_shared<engine::Node>();
    auto sprite = engine::Sprite::create(params_.spriteFile);
    if (params_.setParticleFunction) params_.setParticleFunction(*sprite);
    holder->addChild(sprite);
    holder->setPosition(static_cast<float>(ex::randomInt(-radius, radius)), static_cast<float>(ex::randomInt(-radius, radius)));
    holder->setScale(p.scale);
    p.node = holder;
    addChild(holder);
    particles_.push_back(std::move(p));
  }
}

// Heading and pace are kept apart: gravity bends the direction, but only its unit vector is used,
// and the step length is speed times dt. At speed 1000 and dt 0.016 that is 16 units.
void SparkEffect::updateParticle(Particle& p, float dt) const {
  p.life -= dt;
  p.direction = {p.direction.x + p.gravity.x, p.direction.y + p.gravity.y};
  const engine::Vec2 unit = unitOrUp(p.direction);
  const engine::Vec2 step(unit.x * p.speed * dt, unit.y * p.speed * dt);
  const float angle = std::atan2(step.y, step.x);
  p.opacity = std::max(0.0f, p.opacity - dt * params_.particleOpacityVariance);
  p.speed += p.speedVariance * dt;
  p.scale += p.scaleVariance * dt;
  const engine::Vec2 at = p.node->getPosition();
  p.node->setPosition(at.x + step.x, at.y + step.y);
  // Turns a mathematical angle in radians into a clockwise rotation in degrees where 0 points up:
  // a path straight up gives 0, one to the right 90.
  p.node->setRotation(90 - angle * 57.2956f);
  p.node->setScale(p.scale);
  p.node->setOpacity(static_cast<uint8_t>(std::lround(p.opacity)));
}

}  // namespace app::views
