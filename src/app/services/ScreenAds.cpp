/*
 * Looks up the application's controller afresh for each request and routes the network check or
 * the in-house ad through it, with a fallback when there is none.
 */
#include "src/app/services/ScreenAds.h"

#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app {
namespace {

ControllerBase* currentController() {
  auto* game = currentApp();
  auto controller = game ? game->getController() : nullptr;
  // A null pointer casts to null, so a missing application, a missing controller and one of
  // another type all end the same way. The result does not own the controller.
  return dynamic_cast<ControllerBase*>(controller.get());
}

}  // namespace

bool ScreenAds::checkNetwork() {
  if (auto* controller = currentController()) return controller->checkNetword();
  // Status 0 counts as no network; every other value passes.
  return gNetworkManager().getNetStatus() != 0;
}

void ScreenAds::showSelfAd(const nlohmann::ordered_json& request) {
  auto* controller = currentController();
  if (auto* root = controller ? controller->getAlertRootLayer() : nullptr) root->showSelfAdAlertLayer(request);
  else print_app("SelfADAlertLayer: no screen to show the in-house ad on");
}

}  // namespace app
