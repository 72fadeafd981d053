#pragma once
// Where the player goes: the scenes the application object enters and the controller of the one
// on screen. The controllers' components and the views route through this, never through a
// controller class; app_main installs the one that drives the application object. Without one
// (a test of a single view) nothing is entered and there is no current controller.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class GameController;

using RoutingPayload = nlohmann::ordered_json;

class Routing {
 public:
  virtual ~Routing() = default;
  // The application's current controller; null when there is none. During a scene change it
  // may already be the next scene's.
  virtual std::shared_ptr<GameController> currentController() = 0;
  // An absent transition is the default one, an empty text none.
  virtual void enterScene(std::string_view scene, const RoutingPayload& args,
                          std::optional<std::string> transition) = 0;
  // Back to the scene before the current one in the run's scene history (the lobby without one).
  virtual void popScene() = 0;

  void enterScene(std::string_view scene) { enterScene(scene, nullptr, std::nullopt); }
};

Routing& routing();
// app_main's object (not owned); null takes it down.
void installService(Routing* routing);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<Routing> routing);

}  // namespace app
