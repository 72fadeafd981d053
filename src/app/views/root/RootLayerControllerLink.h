#pragma once
// What the root layers use of their controller, in one place: a weak handle to the controller's
// node (a layer that outlives its controller reads null) and the controller's other root layers.
#include "engine/scene/WeakRef.h"
#include "src/app/views/root/SceneController.h"

namespace engine {
class Node;
}

namespace app::views {

// A root layer of a layer above the screens (the debug root) is told its controller through this.
class ControllerLinkedLayer {
 public:
  virtual ~ControllerLinkedLayer() = default;
  virtual SceneController* getController() const = 0;
  virtual void setController(SceneController* controller) = 0;
};

engine::WeakRef<engine::Node> controllerRef(SceneController* controller);
SceneController* controllerOf(const engine::WeakRef<engine::Node>& ref);
// The routing's current controller when it is a scene controller.
SceneController* currentController();

// Null for a null controller.
AlertRootLayer* alertRootOf(SceneController* controller);
GuideRootLayer* guideRootOf(SceneController* controller);
LoadingRootLayer* loadingRootOf(SceneController* controller);
ToastRootLayer* toastRootOf(SceneController* controller);

// Adds the sheet to the controller's sheets (unloaded with them), or loads it directly when
// there is no controller.
void addPlistTo(SceneController* controller, const char* sheet);

}  // namespace app::views
