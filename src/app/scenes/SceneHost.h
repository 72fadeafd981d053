#pragma once
// What the application object asks of the scenes: build one and show it, and the controller
// and music of the one that runs. app_main installs the director's; before that (and in a test
// that installs none) no scene is shown and none runs.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class GameController;

// One scene change, as GameApp::enterScene passes it on once its guard let it through.
struct SceneRequest {
  std::string name;                     // under "app.scenes."
  nlohmann::ordered_json args;          // the scene's parameter record, null when none
  std::string transition;               // empty when there is none
  float time = 0;                       // 0 when there is no transition
  nlohmann::ordered_json extra;         // handed to the transition (the fade colour)
};

class SceneHost {
 public:
  virtual ~SceneHost() = default;
  // Builds the scene and shows it; the new scene's controller, or null.
  virtual std::shared_ptr<GameController> showScene(const SceneRequest& request) = 0;
  virtual std::shared_ptr<GameController> runningSceneController() = 0;
  // The music the running scene plays, when it has one.
  virtual std::optional<std::string> runningSceneMusic() = 0;
};

SceneHost& sceneHost();
// app_main's object (not owned); null takes it down.
void installService(SceneHost* host);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<SceneHost> host);

}  // namespace app
