/*
 * Tests the launcher's node helpers on a live scene: lookup by name with its cache, delayed calls,
 * click handling with press scaling, and a Mediator's release of its layout. Time moves only
 * through the Director, so a test drives touches and then runs the clock to just before and just
 * after a deadline. The scene must be running before nodes are added, since actions and touches
 * depend on it.
 */
#include "src/launch/utils/LaunchNodeEx.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Actions.h"
#include "src/launch/views/Mediator.h"

namespace launch {
namespace {

using engine::Director;
using engine::Node;
using engine::TouchPhase;
using engine::Vec2;

std::shared_ptr<Node> named(const std::string& name) {
  auto n = Node::create();
  n->setName(name);
  return n;
}

class LaunchNodeExTest : public ::testing::Test {
 protected:
  // The Director is a singleton shared by all tests, so it is reset on both sides of each one; the
  // single frame brings the new scene up before the test body starts.
  void SetUp() override {
    Director::getInstance().reset();
    scene = engine::Scene::create();
    Director::getInstance().runWithScene(scene);
    Director::getInstance().runFrames(1);
  }
  void TearDown() override {
    scene.reset();
    Director::getInstance().reset();
  }
  static void touch(TouchPhase phase, Vec2 p) { Director::getInstance().getEventDispatcher().dispatchTouch(phase, p); }
  static void runFor(double s) { Director::getInstance().runFor(s); }
  static double now() { return Director::getInstance().getTotalTime(); }

  std::shared_ptr<engine::Scene> scene;
};

TEST_F(LaunchNodeExTest, LookupPrefersTheShallowestAndCaches) {
  // root -> a -> a1 -> n (depth 3); root -> a -> n2? no: root -> b -> n (depth 2).
  auto root = named("root"), a = named("a"), a1 = named("a1"), deep = named("n"), b = named("b"),
       shallow = named("n");
  a1->addChild(deep);
  a->addChild(a1);
  b->addChild(shallow);
  root->addChild(a);
  root->addChild(b);
  // The branch through a was added first, so a depth-first walk would return the node at depth 3.
  // Getting the one at depth 2 shows that the search goes level by level.
  EXPECT_EQ(findViewByName(*root, "n"), shallow.get());
  // The second lookup takes the cached one, even when a shallower one appears later.
  auto direct = named("n");
  root->addChild(direct);
  EXPECT_EQ(findViewByName(*root, "n"), shallow.get());
  // A direct child wins on a node without a cache entry.
  EXPECT_EQ(findViewByName(*root, "missing"), nullptr);
  auto root2 = named("root2"), c = named("c"), inner = named("k"), top = named("k");
  c->addChild(inner);
  root2->addChild(c);
  root2->addChild(top);
  EXPECT_EQ(findViewByName(*root2, "k"), top.get());
  // Same depth: the one whose parent comes first.
  auto p1 = named("p1"), p2 = named("p2"), x1 = named("x"), x2 = named("x");
  p1->addChild(x1);
  p2->addChild(x2);
  // The order of the given list decides, not the order of creation: p2 stands first, so its child
  // wins.
  EXPECT_EQ(getChildInSubNodes({p2.get(), p1.get()}, "x"), x2.get());
  EXPECT_EQ(getChildInSubNodes({}, "x"), nullptr);
  // A removed widget is never handed out from the cache.
  b->removeChild(shallow.get());
  // The parent's reference is gone, but this one would keep the widget alive. Once it is freed,
  // the cached entry no longer counts and a new search finds the direct child.
  shallow.reset();
  Director::getInstance().runFrames(1);
  EXPECT_EQ(findViewByName(*root, "n"), direct.get());
}

// The delay is an action on the node itself. Stopping the node's actions 0.2 s into the second
// wait therefore drops the call for good, and the count stays at 1.
TEST_F(LaunchNodeExTest, DelayedCallEndsWithTheNodesActions) {
  auto n = named("n");
  scene->addChild(n);
  int calls = 0;
  performWithDelay(*n, [&] { ++calls; }, 0.5f);
  runFor(0.49);
  EXPECT_EQ(calls, 0);
  runFor(0.05);
  EXPECT_EQ(calls, 1);
  performWithDelay(*n, [&] { ++calls; }, 0.5f);
  runFor(0.2);
  n->stopAllActions();
  runFor(1);
  EXPECT_EQ(calls, 1);
}

// Records the time of each click and counts the began and cancel callbacks of one widget. The
// widget covers 100 by 100 from its corner, so the touch at (10, 10) lies inside it, and the
// anchor at that corner keeps it there while the widget scales.
class LaunchClickTest : public LaunchNodeExTest {
 protected:
  void SetUp() override {
    LaunchNodeExTest::SetUp();
    widget = engine::ui::Widget::create();
    widget->setContentSize({100, 100});
    widget->setAnchorPoint({0, 0});
    widget->setTouchEnabled(true);
    scene->addChild(widget);
    Director::getInstance().runFrames(1);
  }
  void install(bool noScale = false) {
    setClickHandler(
        *widget, [this](engine::ui::Widget*, engine::ui::TouchEventType) { clicks.push_back(now()); },
        [this](engine::ui::Widget*, engine::ui::TouchEventType) { ++began; }, {},
        [this](Node* installed, engine::ui::Widget* w, engine::ui::TouchEventType) {
          ++cancels;
          EXPECT_EQ(installed, w);
        },
        noScale);
  }
  void press() { touch(TouchPhase::Began, {10, 10}); }
  void release() { touch(TouchPhase::Ended, {10, 10}); }
  void cancel() { Director::getInstance().getEventDispatcher().cancelActiveTouch(); }

  std::shared_ptr<engine::ui::Widget> widget;
  std::vector<double> clicks;
  int began = 0, cancels = 0;
};

// A press grows the widget by 5 percent of its scale at that moment, 0.8 to 0.84, although the
// handler was installed while the scale was still 1. The click waits 0.1 s after the release:
// nothing at 0.09 s, one click by 0.12 s, with the tolerance covering the frame steps.
TEST_F(LaunchClickTest, ATapGrowsTheWidgetAndClicksATenthAfterTheRelease) {
  install();
  widget->setScale(0.8f);
  press();
  EXPECT_EQ(began, 1);
  runFor(0.2);
  EXPECT_NEAR(widget->getScale(), 0.84f, 1e-4);
  const double released = now();
  release();
  runFor(0.09);
  EXPECT_TRUE(clicks.empty());
  runFor(0.03);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_NEAR(clicks[0] - released, 0.1, 0.04);
  EXPECT_NEAR(widget->getScale(), 0.8f, 1e-4);
}

TEST_F(LaunchClickTest, ASecondTapWithinTheLockIsIgnoredEntirely) {
  install();
  press();
  release();
  runFor(0.15);
  press();  // inside the 0.2 s lock: no press scale, no began, no click
  release();
  EXPECT_EQ(began, 1);
  runFor(0.5);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
  press();
  release();
  runFor(0.2);
  EXPECT_EQ(clicks.size(), 2u);
}

// Without the jump back to the base, a press at a scale of, say, 0.82 would take that as its base
// and grow to 0.861, and repeated cancelled presses would enlarge the widget step by step.
TEST_F(LaunchClickTest, ACancelledTouchClicksNothingAndAPressDuringItsScaleBackKeepsTheBase) {
  install();
  widget->setScale(0.8f);
  press();
  runFor(0.2);
  cancel();
  EXPECT_EQ(cancels, 1);
  runFor(0.03);  // scaling back, not yet at 0.8
  press();
  EXPECT_NEAR(widget->getScale(), 0.8f, 1e-4);  // back to the base at once
  runFor(0.2);
  EXPECT_NEAR(widget->getScale(), 0.84f, 1e-4);
  cancel();
  runFor(0.3);
  EXPECT_NEAR(widget->getScale(), 0.8f, 1e-4);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(LaunchClickTest, WithoutScalingTheClickComesAtTheRelease) {
  install(true);
  widget->setScale(0.8f);
  press();
  runFor(0.2);
  EXPECT_FLOAT_EQ(widget->getScale(), 0.8f);
  release();
  // No frame runs between the release and this check, so the click is made inside the touch
  // dispatch.
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FLOAT_EQ(widget->getScale(), 0.8f);
}

// Counts cleanups and then passes them on, so that the base's own cleanup still runs. The friend
// declaration lets Mediator, whose create builds the object, reach the protected members.
class Probe : public Mediator {
 public:
  int cleanups = 0;

 protected:
  friend class Mediator;
  using Mediator::Mediator;
  void onCleanup() override {
    ++cleanups;
    Mediator::onCleanup();
  }
};

TEST_F(LaunchNodeExTest, AMediatorLetsGoOfItsCleanedUpLayout) {
  auto layout = named("layout");
  layout->addChild(named("Text_info"));
  scene->addChild(layout);
  auto m = Mediator::create<Probe>(layout);
  EXPECT_NE(m->findViewByName("Text_info"), nullptr);
  EXPECT_TRUE(m->isVisible());
  m->setVisible(false);
  EXPECT_FALSE(layout->isVisible());
  launch::regLaunchMsg(*m, [](const app::MsgEvent&) {}, "e_x");
  EXPECT_EQ(m->msgRegistrationCount(), 1u);
  // Leaving the scene triggers the cleanup, once. The mediator outlives its layout, so it must
  // answer null for the component and even for a name it found earlier, and must hold no message
  // registrations.
  layout->removeFromParent();
  layout.reset();
  EXPECT_EQ(m->cleanups, 1);
  EXPECT_EQ(m->getComponent(), nullptr);
  EXPECT_EQ(m->findViewByName("Text_info"), nullptr);
  EXPECT_EQ(m->msgRegistrationCount(), 0u);
}

}  // namespace
}  // namespace launch
