#pragma once
// Bursts of small picture particles that fly out from the node's centre, bend under a gravity
// vector, grow, turn along their path, fade and die after a fixed life, computed frame by frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Sprite;
}

namespace app::views {

struct SparkParams {
  float lifeTime = 0.1f;  // negative: emits for ever
  float emitRadius = 50;
  float emitMax = 10;
  float emitTime = 0;
  float emitLife = 0.4f;
  float particleSpeed = 1000;
  float particleSpeedVariance = 10;
  float gracityX = 0, gracityY = -15;
  float flotage = 100;
  float particleStartScale = 0.1f;
  float particleStartScaleVariance = 0.7f;
  float particleScaleVariance = 0.01f;
  float particleOpacityVariance = 0.5f;
  std::string spriteFile = "particle/particle_gainlizi.png";
  std::function<void(engine::Sprite&)> setParticleFunction;

  // The keys of a parameter table over the defaults; numbers that are not finite are ignored.
  static SparkParams fromTable(const nlohmann::ordered_json& table);
};

// (x, y) made unit length; a zero vector points straight up, so no particle flies off to NaN.
engine::Vec2 unitOrUp(engine::Vec2 v);

class SparkEffect : public mvc::NodeBase {
 public:
  static constexpr int precisionBit = 100;

  struct Particle {
    float speed = 0, speedVariance = 0;
    engine::Vec2 direction, gravity;
    float life = 0, scale = 0, scaleVariance = 0, opacity = 255;
    std::shared_ptr<engine::Node> node;
  };

  explicit SparkEffect(SparkParams params = {});
  explicit SparkEffect(const nlohmann::ordered_json& table) : SparkEffect(SparkParams::fromTable(table)) {}
  const char* getClassName() const override { return "SparkEffect"; }

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void update(float dt) override;

  const std::vector<Particle>& particles() const { return particles_; }
  bool isEmissionEnded() const { return ended_; }

 private:
  float randomReal(float most) const;
  void emit();
  void updateParticle(Particle& p, float dt) const;

  SparkParams params_;
  bool ended_ = false;
  float remaining_ = 0;
  float nextBurst_ = 0;
  std::vector<Particle> particles_;
};

}  // namespace app::views
