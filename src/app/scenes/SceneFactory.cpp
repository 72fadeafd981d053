/*
 * Keeps a table from scene names to makers and builds scenes from it. A request passes the
 * transition check first, then the lookup and the maker, and only a finished scene is handed to
 * the director. Registration has to come before the first request, because an unknown name yields
 * null and a log line. The root layer views are registered separately, in the view factory's own
 * table.
 */
#include "src/app/scenes/SceneFactory.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/scenes/AuthorizeScene.h"
#include "src/app/scenes/LobbyScene.h"
#include "src/app/scenes/LoginScene.h"
#include "src/app/scenes/MatchScene.h"
#include "src/app/scenes/SceneHost.h"
#include "src/app/views/lobby/LobbyRootLayer.h"
#include "src/app/views/login/LoginSceneRootLayer.h"
#include "src/app/views/match/MatchRootLayer.h"

namespace app {

namespace {

using json = nlohmann::ordered_json;

std::map<std::string, SceneMaker, std::less<>>& scenes() {
  // Built on first use, so registration works however early it runs; std::less<> lets find take a
  // string_view without making a string.
  static std::map<std::string, SceneMaker, std::less<>> s;
  return s;
}

template <class T>
SceneMaker makerOf() {
  // Going through create runs init on the complete object, so the hooks of T are the ones called.
  return [](const json& params) -> std::shared_ptr<SceneBase> { return SceneBase::create<T>(params); };
}

// The fade colour as [r, g, b] or {"r", "g", "b"}; none otherwise.
std::optional<engine::Color3B> fadeColour(const json& extra) {
  // A channel that is not a number counts as 0; the cast keeps only the low eight bits, so values
  // belong in 0 to 255.
  auto channel = [](const json& v) { return static_cast<std::uint8_t>(v.is_number() ? v.get<int>() : 0); };
  if (extra.is_array() && extra.size() >= 3) return engine::Color3B{channel(extra[0]), channel(extra[1]), channel(extra[2])};
  // Only "r" is required: {"r": 255} gives 255, 0, 0. An array shorter than three ends up without
  // a colour.
  if (extra.is_object() && extra.contains("r"))
    return engine::Color3B{channel(extra.value("r", json(0))), channel(extra.value("g", json(0))),
                           channel(extra.value("b", json(0)))};
  return std::nullopt;
}

}  // namespace

void registerScene(std::string name, SceneMaker maker) { scenes()[std::move(name)] = std::move(maker); }

void registerGameScenes() {
  registerScene("AuthorizeScene", makerOf<AuthorizeScene>());
  registerScene("LoginScene", makerOf<LoginScene>());
  registerScene("LobbyScene", makerOf<LobbyScene>());
  registerScene("MatchScene", makerOf<MatchScene>());
}

std::shared_ptr<SceneBase> createScene(std::string_view name, const json& params) {
  const auto it = scenes().find(name);
  // An empty maker counts as a missing scene, since calling an empty std::function would throw.
  if (it == scenes().end() || !it->second) {
    engine::log(engine::LogLevel::Error, "APP", "enterScene: no scene app.scenes." + std::string(name));
    return nullptr;
  }
  // Callers may pass the constructor's argument list, which holds the one record.
  const json& record = params.is_array() ? (params.empty() ? json() : params.front()) : params;
  // The maker sees the same record for {"a": 1} and [{"a": 1}], and null for an empty list.
  return it->second(record.is_null() ? json() : record);
}

std::shared_ptr<SceneBase> showScene(const SceneRequest& request) {
  // Asked before the scene is built: building it already makes its controller the current one.
  auto& director = engine::Director::getInstance();
  // With no running scene the transition state is ignored, so the first scene can always pass this
  // check.
  if (director.getRunningScene() && director.isInTransition()) {
    engine::log(engine::LogLevel::Warning, "APP", "enterScene: " + request.name + " refused during a scene change");
    return nullptr;
  }
  auto scene = createScene(request.name, request.args);
  if (!scene) return nullptr;
  ex::replaceScene(scene, request.transition, request.time, fadeColour(request.extra));
  return scene;
}

// Null both when nothing runs and when the running scene is not a SceneBase.
SceneBase* runningScene() { return dynamic_cast<SceneBase*>(engine::Director::getInstance().getRunningScene()); }

void registerSceneViews() {
  mvc::registerView<views::LoginSceneRootLayer>("login.LoginSceneRootLayer");
  mvc::registerView<views::LobbyRootLayer>("lobby.LobbyRootLayer");
  mvc::registerView<views::MatchRootLayer>("match.MatchRootLayer");
}

}  // namespace app
