/*
 * Puts the debug button on its layer and keeps it reachable for later calls. The constructor
 * creates the menu node, adds it as a child and stores a weak reference to it, which showTestMenu
 * follows; registerTestViews names the debug views for the view factory.
 */
#include "src/app/views/TestRootLayer.h"

#include "src/app/views/test/TestEnterNode.h"
#include "src/app/views/test/TestHomeLayer.h"
#include "src/app/views/test/TestStorePanelViews.h"
#include "src/app/views/test/layers/TestParamsLayer.h"
#include "src/app/views/test/panels/TestShowcasePanels.h"

namespace app::views {

TestRootLayer::TestRootLayer(const mvc::ViewArgs&) {
  auto button = TestMenuLayer::create();
  addChild(button, 99);
  setTestEnterLayer(button.get());
}

SceneController* TestRootLayer::getController() const { return controllerOf(controller_); }
void TestRootLayer::setController(SceneController* controller) { controller_ = controllerRef(controller); }

// The static cast holds because the setter, which takes a TestMenuLayer, is what fills this
// reference.
TestMenuLayer* TestRootLayer::getTestEnterLayer() const { return static_cast<TestMenuLayer*>(testEnterLayer_.get()); }
void TestRootLayer::setTestEnterLayer(TestMenuLayer* node) { testEnterLayer_ = engine::WeakRef<engine::Node>(node); }

void TestRootLayer::showTestMenu() {
  if (auto* button = getTestEnterLayer()) button->showTestMenu();
}

void registerTestViews() {
  mvc::registerView<TestRootLayer>("TestRootLayer");
  mvc::registerView<TestHomeLayer>("test.TestHomeLayer");
  mvc::registerView<TestParamsLayer>("test.layers.TestParamsLayer");
  registerTestStorePanels();
  registerShowcasePanels();
}

}  // namespace app::views
