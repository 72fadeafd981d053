#pragma once
// Scenes by name, as the application object enters them ("AuthorizeScene", "LoginScene",
// "LobbyScene", "MatchScene"); the application object reaches them through the scene host
// (SceneHost.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class SceneBase;
struct SceneRequest;

using SceneMaker = std::function<std::shared_ptr<SceneBase>(const nlohmann::ordered_json& params)>;

// Registering a name again replaces it.
void registerScene(std::string name, SceneMaker maker);
// The four scenes of the game.
void registerGameScenes();
// Null for a name without a scene. `params` may be the record itself or a list holding it.
std::shared_ptr<SceneBase> createScene(std::string_view name, const nlohmann::ordered_json& params = nullptr);
// Builds the scene and puts it on screen through the request's transition; null when no scene
// of that name exists or the director refused the change.
std::shared_ptr<SceneBase> showScene(const SceneRequest& request);
// The running scene when it is one of ours.
SceneBase* runningScene();

// The root layers of the login, lobby and match screens under their view names.
void registerSceneViews();

}  // namespace app
