#pragma once
// What the root layers use of their controller, in one place: a weak handle to the controller's
// node (a layer that outlives its controller reads null) and the controller's other root layers.
#include <string>

#include "engine/scene/WeakRef.h"

namespace engine {
class Node;
}
namespace app {
class ControllerBase;
}

namespace app::views {

class AlertRootLayer;
class GuideRootLayer;
class LoadingRootLayer;
class ToastRootLayer;

// A root layer of a layer above the screens (the debug root) is told its controller through this.
class ControllerLinkedLayer {
 public:
  virtual ~ControllerLinkedLayer() = default;
  virtual ControllerBase* getController() const = 0;
  virtual void setController(ControllerBase* controller) = 0;
};

engine::WeakRef<engine::Node> controllerRef(ControllerBase* controller);
ControllerBase* controllerOf(const engine::WeakRef<engine::Node>& ref);
// The current controller of the application object when it is a scene controller.
ControllerBase* currentController();

// Null for a null controller.
AlertRootLayer* alertRootOf(ControllerBase* controller);
GuideRootLayer* guideRootOf(ControllerBase* controller);
LoadingRootLayer* loadingRootOf(ControllerBase* controller);
ToastRootLayer* toastRootOf(ControllerBase* controller);

// The network-error alert of the controller's alert root layer with the reason; nothing
// without one.
void showNetworkErrorOf(ControllerBase* controller, const std::string& reason);
// Adds the sheet to the controller's sheets (unloaded with them), or loads it directly when
// there is no controller.
void addPlistTo(ControllerBase* controller, const char* sheet);

}  // namespace app::views
