/*
 * Puts a requested scene on screen and reads the controller or music name of the running one. With
 * no scene the result is null or nullopt, so callers must check it.
 */
#include "src/app/services/DirectorSceneHost.h"

#include "src/app/GameController.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/scenes/SceneBase.h"
#include "src/app/scenes/SceneFactory.h"

namespace app {

std::shared_ptr<GameController> DirectorSceneHost::showScene(const SceneRequest& request) {
  // The qualified name picks the free function; unqualified, the call would find this method and
  // recurse.
  auto scene = app::showScene(request);
  return scene ? scene->getControllerPtr() : nullptr;
}

std::shared_ptr<GameController> DirectorSceneHost::runningSceneController() {
  auto* scene = runningScene();
  return scene ? scene->getControllerPtr() : nullptr;
}

std::optional<std::string> DirectorSceneHost::runningSceneMusic() {
  auto* scene = runningScene();
  if (!scene) return std::nullopt;
  return scene->getMusicName();
}

}  // namespace app
