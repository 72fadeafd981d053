#include "src/app/views/root/TestRootLayer.h"

#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

TestRootLayer::TestRootLayer(const mvc::ViewArgs&) {}

ControllerBase* TestRootLayer::getController() const { return controllerOf(controller_); }
void TestRootLayer::setController(ControllerBase* controller) { controller_ = controllerRef(controller); }

void TestRootLayer::showTestMenu() {
  // The debug button opens its menu here once the debug panels exist.
}

}  // namespace app::views
