#pragma once
// The debug root layer at z 99 of every controller, in development builds only: it will hold
// the floating debug button. For now an empty layer that knows its controller.
#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace app {
class ControllerBase;
}

namespace app::views {

class TestRootLayer : public mvc::LayerBase {
 public:
  explicit TestRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestRootLayer"; }

  ControllerBase* getController() const;
  void setController(ControllerBase* controller);
  engine::Node* getTestEnterLayer() const { return testEnterLayer_.get(); }
  void setTestEnterLayer(engine::Node* node) { testEnterLayer_ = engine::WeakRef<engine::Node>(node); }
  // Opens the debug menu of the button; nothing without one.
  void showTestMenu();

 private:
  engine::WeakRef<engine::Node> controller_;
  engine::WeakRef<engine::Node> testEnterLayer_;
};

}  // namespace app::views
