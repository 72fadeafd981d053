/*
 * Forwards scene changes to the application object and going back to the current controller,
 * looking both up at each call and logging when the one needed is absent.
 */
#include "src/app/services/AppRouting.h"

#include <string>
#include <utility>

#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/utils/AppLog.h"

namespace app {

std::shared_ptr<GameController> AppRouting::currentController() {
  GameApp* app = currentApp();
  return app ? app->getController() : nullptr;
}

// Without an application the request is dropped, not queued for later.
void AppRouting::enterScene(std::string_view scene, const RoutingPayload& args,
                            std::optional<std::string> transition) {
  if (GameApp* app = currentApp()) {
    app->enterScene(scene, args, std::move(transition));
  } else {
    print_app("enterScene {}: no application", std::string(scene));
  }
}

void AppRouting::popScene() {
  if (ControllerBase* controller = ControllerBase::current()) controller->popScene();
  else print_app("popScene: no scene controller");
}

}  // namespace app
