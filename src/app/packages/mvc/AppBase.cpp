/*
 * Builds views by name from a registry of creators and shows them as scenes. Creators must be
 * registered first; run picks the default name if given none and calls enterScene, which builds
 * the view, puts it in a new scene and replaces the current one.
 */
#include "src/app/packages/mvc/AppBase.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::mvc {
namespace {

std::map<std::string, ViewCreator, std::less<>>& registry() {
  // Created on first use, so static initialisers in other files can register views in any order.
  static std::map<std::string, ViewCreator, std::less<>> r;
  return r;
}

}  // namespace

void registerView(std::string name, ViewCreator creator) { registry()[std::move(name)] = std::move(creator); }

bool hasView(std::string_view name) { return registry().contains(name); }

void unregisterAllViews() { registry().clear(); }

std::string viewModulePath(std::string_view name) { return "app.views." + std::string(name); }

std::shared_ptr<engine::Node> AppBase::createView(std::string_view name, const ViewArgs& args) const {
  auto& r = registry();
  auto it = r.find(name);
  if (it == r.end() || !it->second) {
    engine::log(engine::LogLevel::Error, "APP", "createView: no view at " + viewModulePath(name));
    return nullptr;
  }
  auto view = it->second(args);
  if (!view) engine::log(engine::LogLevel::Error, "APP", "createView: " + viewModulePath(name) + " made nothing");
  return view;
}

std::shared_ptr<engine::Node> AppBase::enterScene(std::string_view name, std::string_view transition, float time) {
  // The view is made before the scene, so a name that fails leaves the current scene in place.
  auto view = createView(name);
  if (!view) return nullptr;
  auto scene = engine::Scene::create();
  scene->addChild(view);
  ex::replaceScene(scene, transition, time);
  return view;
}

void AppBase::run(std::string_view sceneName) {
  enterScene(sceneName.empty() ? std::string_view(config_.defaultSceneName) : sceneName);
}

}  // namespace app::mvc
