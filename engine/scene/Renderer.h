#pragma once
// What the director draws with. The headless renderer draws nothing (the tree is still laid out
// and hit-tested); the SDL renderer draws into a window or an off-screen surface.
#include "engine/base/Types.h"

namespace engine {

class Node;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws one frame of the running scene (and the outgoing one during a transition).
  virtual void render(Node& scene) = 0;
};

class HeadlessRenderer final : public Renderer {
 public:
  void render(Node&) override { ++frames_; }
  long frames() const { return frames_; }

 private:
  long frames_ = 0;
};

}  // namespace engine
