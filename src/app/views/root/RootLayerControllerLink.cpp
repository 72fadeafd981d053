/*
 * Converts between a scene controller and the weak node handle the root layers store, and looks up
 * sibling layers through it. A layer saves controllerRef(controller) and calls controllerOf each
 * time it needs the controller, so a destroyed one reads as null and the lookups pass that null
 * on.
 */
#include "src/app/views/root/RootLayerControllerLink.h"

#include <memory>

#include "engine/scene/Node.h"
#include "src/app/GameController.h"
#include "src/app/Routing.h"
#include "src/app/ex/DisplayEx.h"

namespace app::views {

engine::WeakRef<engine::Node> controllerRef(SceneController* controller) {
  // SceneController is not itself a Node, so the cast goes through the object's real type; a
  // controller that is no node gives an empty handle.
  return engine::WeakRef<engine::Node>(dynamic_cast<engine::Node*>(controller));
}

SceneController* controllerOf(const engine::WeakRef<engine::Node>& ref) { return dynamic_cast<SceneController*>(ref.get()); }

SceneController* currentController() {
  // The controller lives in its scene; the shared handle here only reads it.
  return dynamic_cast<SceneController*>(routing().currentController().get());
}

AlertRootLayer* alertRootOf(SceneController* controller) { return controller ? controller->getAlertRootLayer() : nullptr; }
GuideRootLayer* guideRootOf(SceneController* controller) { return controller ? controller->getGuideRootLayer() : nullptr; }
LoadingRootLayer* loadingRootOf(SceneController* controller) {
  return controller ? controller->getLoadingRootLayer() : nullptr;
}
ToastRootLayer* toastRootOf(SceneController* controller) { return controller ? controller->getToastRootLayer() : nullptr; }

void addPlistTo(SceneController* controller, const char* sheet) {
  if (controller) {
    controller->addPlist(sheet);
  } else {
    ex::addPlist(sheet);
  }
}

}  // namespace app::views
