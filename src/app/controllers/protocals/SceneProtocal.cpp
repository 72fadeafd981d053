/*
 * Records which scenes have been shown and works out where going back leads. didShowScene is the
 * step that adds or trims names, and popScene only reads the list before asking the application to
 * enter a scene. The list gets shorter after a pop only once that scene is shown and reported back
 * through didShowScene.
 */
#include "src/app/controllers/protocals/SceneProtocal.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "src/app/GameApp.h"
#include "src/app/utils/AppLog.h"

namespace app {
namespace {

// The history outlives every controller: one list for the whole run.
std::vector<std::string>& history() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

const std::vector<std::string>& SceneProtocal::getSceneHistory() { return history(); }

void SceneProtocal::didShowScene(std::string_view name) {
  auto& names = history();
  if (name == kLobbyScene) {
    names.assign(1, std::string(kLobbyScene));
    return;
  }
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) {
    // With A, B, C in the list, showing B again leaves A, B, so no name is held twice.
    names.erase(it + 1, names.end());
    return;
  }
  names.emplace_back(name);
}

bool SceneProtocal::isDidShowScene(std::string_view name) const {
  const auto& names = history();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void SceneProtocal::popScene() {
  const auto& names = history();
  const std::string scene = names.size() >= 2 ? names[names.size() - 2] : std::string(kLobbyScene);
  printInfo("SceneProtocal:popScene {}", scene);
  if (auto* game = currentApp()) game->enterScene(scene, nlohmann::ordered_json{{"isPopScene", true}});
}

void SceneProtocal::clearAllScene() { history().clear(); }

}  // namespace app
