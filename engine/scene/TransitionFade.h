#pragma once
// The scene the director draws while one scene fades into another: the outgoing scene under a
// rising colour veil for the first half, the incoming one under a falling veil for the second.
// The director drives the scenes' lifecycle; this node only keeps time and draws.
#include <memory>

#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade final : public Scene {
 public:
  TransitionFade(std::shared_ptr<Scene> outgoing, std::shared_ptr<Scene> incoming, float duration, Color3B color);
  const char* getClassName() const override { return "TransitionFade"; }

  void advance(double dt) { elapsed_ += dt; }
  bool isDone() const { return elapsed_ >= duration_ - 1e-6; }
  // 0 at the start, 1 when done.
  float getProgress() const;
  // The veil's alpha now (0 .. 255).
  uint8_t getVeilAlpha() const;
  const std::shared_ptr<Scene>& getOutgoing() const { return outgoing_; }
  const std::shared_ptr<Scene>& getIncoming() const { return incoming_; }

  void visit(Canvas& canvas, const AffineTransform& parentWorld) override;

 private:
  std::shared_ptr<Scene> outgoing_;
  std::shared_ptr<Scene> incoming_;
  double duration_;
  double elapsed_ = 0;
  Color3B color_;
};

}  // namespace engine
