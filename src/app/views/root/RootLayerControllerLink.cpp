#include "src/app/views/root/RootLayerControllerLink.h"

#include <memory>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {

engine::WeakRef<engine::Node> controllerRef(ControllerBase* controller) {
  return engine::WeakRef<engine::Node>(static_cast<engine::Node*>(controller));
}

ControllerBase* controllerOf(const engine::WeakRef<engine::Node>& ref) { return dynamic_cast<ControllerBase*>(ref.get()); }

ControllerBase* currentController() { return ControllerBase::current(); }

AlertRootLayer* alertRootOf(ControllerBase* controller) { return controller ? controller->getAlertRootLayer() : nullptr; }
GuideRootLayer* guideRootOf(ControllerBase* controller) { return controller ? controller->getGuideRootLayer() : nullptr; }
LoadingRootLayer* loadingRootOf(ControllerBase* controller) {
  return controller ? controller->getLoadingRootLayer() : nullptr;
}
ToastRootLayer* toastRootOf(ControllerBase* controller) { return controller ? controller->getToastRootLayer() : nullptr; }

void showNetworkErrorOf(ControllerBase* controller, const std::string& reason) {
  if (auto* alerts = alertRootOf(controller)) alerts->showNetworkError(reason);
}

void addPlistTo(ControllerBase* controller, const char* sheet) {
  if (controller) {
    controller->addPlist(sheet);
  } else {
    ex::addPlist(sheet);
  }
}

}  // namespace app::views
