#pragma once
// The scene controller's history of scene names: one list for the whole run, shared by every
// controller, oldest first. Entering the lobby starts it afresh, entering a scene already in it
// goes back to that scene, and popScene enters the scene before the current one.
#include <string>
#include <string_view>
#include <vector>

namespace app {

class ControllerBase;

class SceneProtocal {
 public:
  static constexpr std::string_view kLobbyScene = "LobbyScene";

  explicit SceneProtocal(ControllerBase& target) : target_(target) {}
  SceneProtocal(const SceneProtocal&) = delete;
  SceneProtocal& operator=(const SceneProtocal&) = delete;

  // Called by the application object right after `name` replaced the running scene.
  void didShowScene(std::string_view name);
  bool isDidShowScene(std::string_view name) const;
  // Enters the second-to-last scene of the history (the lobby when there is none) with
  // {isPopScene: true}; the entered scene's didShowScene trims the history.
  void popScene();
  void clearAllScene();

  // The run's history, oldest first.
  static const std::vector<std::string>& getSceneHistory();

  ControllerBase& getTarget() const { return target_; }

 private:
  ControllerBase& target_;
};

}  // namespace app
