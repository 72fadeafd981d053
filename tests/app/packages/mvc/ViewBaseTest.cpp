/*
 * Puts layers, the view factory and the mediator on a live director and scene, and reads the
 * effects back from a probe layer that records its touch callbacks and message registrations. A
 * test adds its view to the running scene and runs a frame, because listeners appear when a view
 * enters and not when touch is switched on. Registered views belong to no fixture object, so
 * teardown has to clear them by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/Mediator.h"
#include "src/app/packages/mvc/NodeBase.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::mvc {
namespace {

using engine::Director;
using engine::TouchPhase;

// The claim flag is the layer's answer to the Began phase, seen keeps the phases in the order they
// arrive, and registered goes up by one for each registerMessages call, which makes a second enter
// visible.
class ProbeLayer : public LayerBase {
 public:
  explicit ProbeLayer(const ViewArgs& args = nullptr) : args(args) {}
  const char* getClassName() const override { return "ProbeLayer"; }
  bool claim = false;
  std::vector<std::string> seen;
  int registered = 0;
  ViewArgs args;

 protected:
  void registerMessages() override { ++registered; }
  bool onTouchBegan(const engine::Touch&) override {
    seen.push_back("began");
    return claim;
  }
  void onTouchMoved(const engine::Touch&) override { seen.push_back("moved"); }
  void onTouchEnded(const engine::Touch&) override { seen.push_back("ended"); }
};

class ViewBaseTest : public ::testing::Test {
 protected:
  // The frame after runWithScene gets the scene running before a test adds a view to it.
  void SetUp() override {
    Director::getInstance().reset();
    services.build();
    scene = engine::Scene::create();
    Director::getInstance().runWithScene(scene);
    Director::getInstance().runFrames(1);
  }
  void TearDown() override {
    unregisterAllViews();
    scene.reset();
    Director::getInstance().reset();
  }
  // The point is fixed at (10, 10), so what a view receives in these tests turns on its claim flag
  // and not on where the touch lands.
  static void touch(TouchPhase p) { Director::getInstance().getEventDispatcher().dispatchTouch(p, {10, 10}); }
  std::shared_ptr<engine::Scene> scene;
  app::testing::TestServices services;
};

TEST_F(ViewBaseTest, FactoryMakesDistinctViewsAndRefusesUnknownNames) {
  registerView<ProbeLayer>("alert.SettleAlertLayer");
  AppBase app;
  auto a = app.createView<ProbeLayer>("alert.SettleAlertLayer", ViewArgs{{"id", 7}});
  auto b = app.createView<ProbeLayer>("alert.SettleAlertLayer");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->args["id"], 7);
  // Arguments that are left out arrive as null and not as an empty object.
  EXPECT_TRUE(b->args.is_null());
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(a->getTarget(), nullptr);
  // The registered name must match in full: "SettleAlertLayer" without its "alert." prefix finds
  // nothing, and neither does the empty name.
  for (const char* name : {"alert.Missing", "SettleAlertLayer", ""}) EXPECT_EQ(app.createView(name), nullptr) << name;
  EXPECT_EQ(viewModulePath("public.BlockLayer"), "app.views.public.BlockLayer");
  AppConfig d;
  EXPECT_EQ(d.defaultSceneName, "MainScene");
  EXPECT_EQ(d.viewsRoot, std::vector<std::string>{"app.views"});
}

TEST_F(ViewBaseTest, SetTargetChainsAndTargetIsWeak) {
  auto view = LayerBase::create<ProbeLayer>();
  auto target = engine::Node::create();
  EXPECT_EQ(view->setTarget(target.get()), view.get());
  EXPECT_EQ(view->getTarget(), target.get());
  // This drops the last owner of the node, so the view must answer null from here on and not the
  // old address.
  target.reset();
  EXPECT_EQ(view->getTarget(), nullptr);
}

TEST_F(ViewBaseTest, TouchIsClaimedOnlyWhenBeganAnswersTrue) {
  struct Case {
    bool claim;
    std::vector<std::string> expected;
  };
  // A false answer to Began ends the touch for that layer, so Moved and Ended never reach it; a
  // true answer brings all three.
  const Case cases[] = {{false, {"began"}}, {true, {"began", "moved", "ended"}}};
  for (const auto& c : cases) {
    auto view = LayerBase::create<ProbeLayer>();
    view->claim = c.claim;
    view->setViewTouchEnabled(true);
    scene->addChild(view);
    // The view needs this frame to enter and get its touch listener; without it the three touches
    // would go unheard.
    Director::getInstance().runFrames(1);
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    EXPECT_EQ(view->seen, c.expected) << c.claim;
    // Takes the view and its listener out, so that the next case's touches meet just the next
    // view.
    view->removeFromParent();
  }
}

TEST_F(ViewBaseTest, ListenersFollowEnterAndExit) {
  auto view = LayerBase::create<ProbeLayer>();
  view->setViewTouchEnabled(true);
  EXPECT_FALSE(view->hasTouchListener());  // not running yet
  scene->addChild(view);
  Director::getInstance().runFrames(1);
  EXPECT_TRUE(view->hasTouchListener());
  EXPECT_EQ(view->registered, 1);

  // The view's own action stops at the exit; a child's is not its business.
  auto child = engine::Node::create();
  view->addChild(child);
  view->runAction(engine::DelayTime::create(5));
  child->runAction(engine::DelayTime::create(5));
  // Called by hand while the view is still in the scene, so the child's action cannot have stopped
  // because of a removal.
  view->onExitTransitionDidStart();
  EXPECT_EQ(view->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(child->getNumberOfRunningActions(), 1u);

  view->removeFromParent();
  EXPECT_FALSE(view->hasTouchListener());
  // Touch is not switched on again: the view remembers the setting across the exit and makes a new
  // listener, and its messages are registered a second time.
  scene->addChild(view);
  Director::getInstance().runFrames(1);
  EXPECT_TRUE(view->hasTouchListener());
  EXPECT_EQ(view->registered, 2);
}

TEST_F(ViewBaseTest, MediatorForgetsItsComponentAtCleanup) {
  auto component = engine::Node::create();
  auto button = engine::Node::create();
  button->setName("btn");
  component->addChild(button);
  scene->addChild(component);
  Mediator m(component.get());
  EXPECT_EQ(m.findViewByName("btn"), button.get());
  // The local pointer still owns the component, so it outlives the removal. It is the cleanup, not
  // the node's destruction, that makes the mediator forget it.
  component->removeFromParent();
  EXPECT_EQ(m.getComponent(), nullptr);
  EXPECT_EQ(m.findViewByName("btn"), nullptr);
}

}  // namespace
}  // namespace app::mvc
