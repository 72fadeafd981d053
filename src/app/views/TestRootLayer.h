#pragma once
// The debug root layer at z 99 of every controller, in development builds only: it holds the
// floating debug button, made afresh with each scene.
#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

class TestMenuLayer;

class TestRootLayer : public mvc::LayerBase, public ControllerLinkedLayer {
 public:
  explicit TestRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestRootLayer"; }

  SceneController* getController() const override;
  void setController(SceneController* controller) override;
  TestMenuLayer* getTestEnterLayer() const;
  void setTestEnterLayer(TestMenuLayer* node);
  // Opens the debug menu of the button; nothing without one.
  void showTestMenu();

 private:
  engine::WeakRef<engine::Node> controller_;
  engine::WeakRef<engine::Node> testEnterLayer_;
};

// The debug views under their names, "TestRootLayer" among them.
void registerTestViews();

}  // namespace app::views
