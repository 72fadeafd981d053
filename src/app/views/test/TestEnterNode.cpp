/*
 * Runs the floating debug button from touch to opened panel. listen() feeds touch records to the
 * three touch steps, which share dragging_ and last_ to tell a drag from a tap. A tap goes to
 * showTestMenu(), which pushes a menu built from TestConfig() onto the alert root. The entry
 * picked there comes back to homeDidSelected(), which runs it as an action or opens the view it
 * names. Panels derived from TestLayerBase get the same handler, so menus can nest to any depth.
 */
#include "src/app/views/test/TestEnterNode.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/views/TestRootLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/test/TestConfig.h"
#include "src/app/views/test/TestHomeLayer.h"
#include "src/app/views/test/TestMenuActions.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace app::views {

namespace {

// One factory serves every call: the static local is constructed on first use and lives until the
// program ends.
const mvc::AppBase& panelFactory() {
  static const mvc::AppBase factory;
  return factory;
}

}  // namespace

TestMenuLayer::TestMenuLayer() {
  engine::Size win = engine::Director::getInstance().getWinSize();
  setContentSize(win);
  button_ = engine::LayerColor::create({211, 211, 211, 255}, kButtonSize.width, kButtonSize.height);
  button_->setName("btnTest");
  button_->setAnchorPoint({0.5f, 0.5f});
  // Centred at 30 % of the width, its top edge on the top of the screen.
  button_->setPosition(win.width * 0.3f, win.height - kButtonSize.height / 2);
  // The caption is a child of the button, so its position is in the button's own coordinates: half
  // of 176 by 70 is (88, 35).
  auto caption = newLabel("调试", 34, {64, 64, 64, 255});
  caption->setPosition(kButtonSize.width / 2, kButtonSize.height / 2);
  button_->addChild(caption);
  addChild(button_);
}

// Layers have to be made here, not by the constructor alone: listen() takes a weak reference to
// the layer, which no shared_ptr owns until make_shared returns.
std::shared_ptr<TestMenuLayer> TestMenuLayer::create() {
  auto node = std::make_shared<TestMenuLayer>();
  node->listen();
  return node;
}

std::shared_ptr<engine::Label> TestMenuLayer::newLabel(const std::string& text, float size,
                                                       engine::Color4B color) const {
  ex::TTFLabelParams p;
  p.text = text;
  p.size = size;
  p.color = color;
  auto label = ex::newTTFLabel(p);
  label->setAnchorPoint({0.5f, 0.5f});
  return label;
}

void TestMenuLayer::listen() {
  engine::WeakRef<engine::Node> self(this);
  // Not swallowed: a touch on the button still reaches what lies under it.
  ex::addNodeEventListener(
      *button_, ex::NodeEvent::NODE_TOUCH_EVENT,
      [self](const ex::TouchRecord& r) {
        // The listener can outlive the layer, so the weak reference is resolved for each record. A
        // record with any other name changes nothing and returns true; a drag flag left behind by
        // it is cleared by the next onTouchBegan.
        auto* node = static_cast<TestMenuLayer*>(self.get());
        if (!node) return false;
        if (r.name == "began") return node->onTouchBegan({r.x, r.y});
        if (r.name == "moved") node->onTouchMoved({r.x, r.y});
        if (r.name == "ended") node->onTouchEnded({r.x, r.y});
        return true;
      },
      false);
}

engine::Vec2 TestMenuLayer::buttonCentre() const {
  engine::Size s = button_->getContentSize();
  return button_->convertToWorldSpace({s.width / 2, s.height / 2});
}

bool TestMenuLayer::onTouchBegan(engine::Vec2 world) {
  if (!ex::isRealVisible(*button_) || !ex::containsWorldPoint(*button_, world)) return false;
  last_ = world;
  dragging_ = false;
  return true;
}

void TestMenuLayer::onTouchMoved(engine::Vec2 world) {
  if (!dragging_) {
    // Measured from the centre, so a touch near the edge drags at its first move.
    engine::Vec2 c = buttonCentre();
    // The flag latches: once set, it holds until the touch ends, even if the finger returns to the
    // centre. A distance of exactly 44 is not yet a drag, while a point 60 to the right of the
    // centre is, though it still lies on the button, whose half width is 88.
    dragging_ = std::hypot(world.x - c.x, world.y - c.y) > kDragDistance;
  }
  if (!dragging_) return;
  engine::Vec2 p = button_->getPosition();
  // last_ stays at the starting point until the drag begins, so the first step catches up in full.
  // A touch that starts on the centre at x = 100 and moves to 130 leaves the button alone; at 150
  // the button moves by 50 at once.
  button_->setPosition(p.x + world.x - last_.x, p.y + world.y - last_.y);
  last_ = world;
}

void TestMenuLayer::onTouchEnded(engine::Vec2 world) {
  // Must be worked out before dragging_ is reset on the next line, or every drag that ends on the
  // button would count as a tap.
  bool tap = !dragging_ && ex::containsWorldPoint(*button_, world);
  dragging_ = false;
  last_ = {};
  if (tap) showTestMenu();
}

void TestMenuLayer::showTestMenu() {
  auto* root = dynamic_cast<TestRootLayer*>(getParent());
  // The controller of the parent root layer comes first; the current one is the fallback when the
  // parent is another kind of node or has no controller.
  SceneController* controller = root && root->getController() ? root->getController() : currentController();
  auto* alerts = alertRootOf(controller);
  if (!alerts) return;
  auto menu = std::make_shared<TestHomeLayer>(mvc::ViewArgs{{"params", TestConfig()}});
  engine::WeakRef<engine::Node> self(this);
  // The menu belongs to the alert root and may outlive this layer, so the handler holds the layer
  // weakly and does nothing once it is gone.
  menu->setCallBack([self](TestLayerBase& layer, const nlohmann::ordered_json& entry) {
    if (auto* node = static_cast<TestMenuLayer*>(self.get())) node->homeDidSelected(layer, entry);
  });
  alerts->pushAlertLayer(menu);
}

void TestMenuLayer::homeDidSelected(TestLayerBase& layer, const nlohmann::ordered_json& entry) {
  std::string name = entry.value("name", "");
  printInfo("************** 调试功能点击！！！{}", name);
  bridge::console("************** 调试功能点击！！！" + name);
  // Actions come first: when one handles the entry, its viewName is not looked at.
  if (runTestMenuAction(entry)) return;
  std::string viewName = entry.value("viewName", "");
  if (viewName.empty()) return;
  constexpr std::string_view kPrefix = "app.views.";
  std::string_view view = viewName;
  // "app.views.test.Foo" is looked up as "test.Foo", and a name without the prefix is used as it
  // is. The view points into viewName, which must stay unchanged while it is in use.
  if (view.starts_with(kPrefix)) view.remove_prefix(kPrefix.size());
  auto* root = dynamic_cast<TestRootLayer*>(getParent());
  SceneController* controller = root && root->getController() ? root->getController() : currentController();
  auto* alerts = alertRootOf(controller);
  if (!alerts) return;
  if (!mvc::hasView(view)) {
    printInfo("TestMenuLayer: no panel {}", viewName);
    if (auto* toasts = toastRootOf(controller)) toasts->addToast("此版本没有调试面板 " + viewName);
    return;
  }
  // The whole entry becomes the panel's arguments, so its "name" can serve as the title and its
  // "params" as the list of a sub-menu.
  auto panel = panelFactory().createView(view, entry);
  // A view of another type is still pushed below, only without a handler.
  if (auto* base = dynamic_cast<TestLayerBase*>(panel.get())) {
    base->setCallBack([self = engine::WeakRef<engine::Node>(this)](TestLayerBase& l, const nlohmann::ordered_json& e) {
      if (auto* node = static_cast<TestMenuLayer*>(self.get())) node->homeDidSelected(l, e);
    });
  }
  if (panel) alerts->pushAlertLayer(panel);
}

}  // namespace app::views
