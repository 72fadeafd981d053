#pragma once
// What the application object needs of a scene's controller. The scene controllers derive from
// it; the application object only holds them weakly, since a controller ends with its scene.
#include <memory>
#include <string_view>

namespace app {

class GameController {
 public:
  virtual ~GameController() = default;
  // The controller that takes over from this one.
  virtual void setWillEnterController(const std::shared_ptr<GameController>& next) {}
  virtual void didShowScene(std::string_view sceneName) {}
  virtual void addToast(std::string_view text) {}
};

}  // namespace app
