#pragma once
// The game's scenes on the director: built by name from the scene factory and put on screen
// through their transition.
#include "src/app/scenes/SceneHost.h"

namespace app {

class DirectorSceneHost final : public SceneHost {
 public:
  std::shared_ptr<GameController> showScene(const SceneRequest& request) override;
  std::shared_ptr<GameController> runningSceneController() override;
  std::optional<std::string> runningSceneMusic() override;
};

}  // namespace app
