#pragma once
// The routing of the game: scenes are entered by the application object, and going back follows
// the current controller's scene history.
#include "src/app/Routing.h"

namespace app {

class AppRouting final : public Routing {
 public:
  using Routing::enterScene;
  std::shared_ptr<GameController> currentController() override;
  void enterScene(std::string_view scene, const RoutingPayload& args,
                  std::optional<std::string> transition) override;
  void popScene() override;
};

}  // namespace app
