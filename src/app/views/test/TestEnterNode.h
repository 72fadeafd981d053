#pragma once
// The floating "调试" button of the debug root layer. It shares its touches with what lies
// under it; a touch turns into a drag once it lies more than 44 px from the button's centre,
// and a touch that ends on the button without having become a drag opens the debug menu.
#include <memory>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/views/test/TestLayerBase.h"

namespace engine {
class Label;
}

namespace app::views {

class TestMenuLayer : public mvc::NodeBase {
 public:
  static constexpr engine::Size kButtonSize{176, 70};
  static constexpr float kDragDistance = 44;

  TestMenuLayer();
  static std::shared_ptr<TestMenuLayer> create();
  const char* getClassName() const override { return "TestMenuLayer"; }

  engine::Node* getButton() const { return button_.get(); }
  // Opens the menu on the alert root of the layer's controller (or the current one).
  void showTestMenu();
  // The dispatcher of every menu and of the panels opened from one.
  void homeDidSelected(TestLayerBase& layer, const nlohmann::ordered_json& entry);
  std::shared_ptr<engine::Label> newLabel(const std::string& text, float size = 26,
                                          engine::Color4B color = {255, 255, 255, 255}) const;

  // Touch steps in world coordinates, public so that tests can drive them.
  bool onTouchBegan(engine::Vec2 world);
  void onTouchMoved(engine::Vec2 world);
  void onTouchEnded(engine::Vec2 world);
  bool isDragging() const { return dragging_; }

 protected:
  // The view's own touch hooks, beside the steps above rather than hidden by them.
  using mvc::NodeBase::onTouchBegan;
  using mvc::NodeBase::onTouchEnded;
  using mvc::NodeBase::onTouchMoved;

 private:
  void listen();
  engine::Vec2 buttonCentre() const;

  std::shared_ptr<engine::Node> button_;
  bool dragging_ = false;
  engine::Vec2 last_;
};

}  // namespace app::views
