#pragma once
// A small scene that shows what the engine draws, until the game's own start-up takes over:
// text in two scripts, placeholder pieces on a board, a clock, a spinning and a fading piece,
// and a button that changes colour when tapped. The back key ends the program.
#include <memory>

#include "engine/scene/Scene.h"

namespace desktop {

class DemoScene : public engine::Scene {
 public:
  static std::shared_ptr<DemoScene> create();
  const char* getClassName() const override { return "DemoScene"; }
  void onEnter() override;

 private:
  void build();
  bool built_ = false;
};

}  // namespace desktop
