/*
 * Checks the helpers that work on nodes: finding a view by name, tap handling with sound and lock,
 * blocking touches, graying, and small layout and scale effects. The fixture starts a fresh scene
 * for each test and records the click sounds asked for. Touches go in through the Director's
 * dispatcher and time moves through its stepped clock, so hit tests, touch order and timers take
 * part as they do in a running scene. A handler or node needs a scene that has run a frame before
 * it is touched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "src/app/ex/NodeEx.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::ex {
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

class NodeExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance().reset();
    services.build();
    scene = engine::Scene::create();
    Director::getInstance().runWithScene(scene);
    Director::getInstance().runFrames(1);
    // Keeps the path instead of playing it. The lambda holds this fixture, so TearDown has to
    // clear the player before the fixture is gone.
    setClickSoundPlayer([this](const std::string& path) { sounds.push_back(path); });
  }
  void TearDown() override {
    setClickSoundPlayer({});
    scene.reset();
    Director::getInstance().reset();
  }
  // Sent to the dispatcher rather than to a widget, so what lies on top and what swallows the
  // touch decide who gets it.
  static void touch(TouchPhase phase, Vec2 p) { Director::getInstance().getEventDispatcher().dispatchTouch(phase, p); }

  std::shared_ptr<engine::Scene> scene;
  std::vector<std::string> sounds;
  app::testing::TestServices services;
};

// ---- Lookup ----

TEST_F(NodeExTest, BreadthFirstFindsTheShallowerOfTwoNames) {
  // root -> a -> a1 -> target(deep) ; root -> b -> target(shallow): depth-first would meet the deep one first.
  auto root = named("root"), a = named("a"), a1 = named("a1"), deep = named("target"), b = named("b"),
       shallow = named("target");
  a1->addChild(deep);
  a->addChild(a1);
  b->addChild(shallow);
  root->addChild(a);
  root->addChild(b);
  EXPECT_EQ(findViewByName(*root, "target"), shallow.get());
  // Same depth: the one under the earlier parent.
  auto other = named("x");
  a->addChild(other);
  b->addChild(named("x"));
  // Both are two levels down. a was added to root before b, so its child is met first.
  EXPECT_EQ(findViewByName(*root, "x"), other.get());
  EXPECT_EQ(findViewByName(*root, "nothing"), nullptr);
}

TEST_F(NodeExTest, InnerPartsOfWidgetsAreNeverCandidates) {
  auto root = named("root");
  auto inner = named("title");
  // The mark hides the node and all below it: the plain child "below_inner" is not found either.
  engine::markInternal(*inner);
  inner->addChild(named("below_inner"));
  root->addChild(inner);
  EXPECT_EQ(findViewByName(*root, "title"), nullptr);
  EXPECT_EQ(findViewByName(*root, "below_inner"), nullptr);
}

TEST_F(NodeExTest, CacheAnswersUntilTheViewIsGoneOrReplaced) {
  auto root = named("root"), holder = named("holder");
  auto first = named("btn");
  holder->addChild(first);
  root->addChild(holder);
  // Fills the cache with a view two levels down, which the steps below rely on.
  ASSERT_EQ(findViewByName(*root, "btn"), first.get());

  // A nearer widget of the same name does not displace the cached one.
  auto nearer = named("btn");
  // One level down, so a fresh search would find this one. Getting first back shows that the cache
  // answered.
  root->addChild(nearer);
  EXPECT_EQ(findViewByName(*root, "btn"), first.get());

  std::vector<std::shared_ptr<Node>> alive;
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // After each change the cached view must not be handed out again.
  const Case cases[] = {
      {"replaced: out of the tree but still alive", [&] {
         // With a reference kept here the view stays alive, so only its place outside the tree can
         // tell that the cached entry is stale.
         alive.push_back(first);
         first->removeFromParent();
       }},
      {"destroyed", [&] {
         engine::WeakRef<Node> gone(first);
         first->removeFromParent();
         first.reset();
         // The view dies only when each hold on it is gone: its parent's, the local pointer's and
         // any in the release pool.
         Director::getInstance().drainReleasePool();
         ASSERT_TRUE(gone.expired());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(findViewByName(*root, "btn"), nearer.get());
    // And the cache now holds the new answer.
    EXPECT_EQ(findViewByName(*root, "btn"), nearer.get());
    // Restore the situation for the next case.
    nearer->removeFromParent();
    first = named("btn");
    holder->addChild(first);
    // This lookup must come before the nearer node is added. It caches the deeper view again;
    // afterwards the search would return the nearer one.
    ASSERT_EQ(findViewByName(*root, "btn"), first.get());
    nearer = named("btn");
    root->addChild(nearer);
  }
}

TEST_F(NodeExTest, CacheBelongsToTheStartingNode) {
  auto root = named("root"), mid = named("mid"), leaf = named("leaf");
  mid->addChild(leaf);
  root->addChild(mid);
  // The same leaf is now cached twice, once for each starting node.
  EXPECT_EQ(findViewByName(*root, "leaf"), leaf.get());
  EXPECT_EQ(findViewByName(*mid, "leaf"), leaf.get());
  // Moving the leaf under root directly: root's entry is still below root, mid's is not.
  auto keep = leaf;
  leaf->removeFromParent();
  root->addChild(leaf);
  EXPECT_EQ(findViewByName(*root, "leaf"), leaf.get());
  EXPECT_EQ(findViewByName(*mid, "leaf"), nullptr);
}

// ---- Taps ----

class ClickTest : public NodeExTest {
 protected:
  void SetUp() override {
    NodeExTest::SetUp();
    widget = engine::ui::Widget::create();
    widget->setContentSize({100, 100});
    widget->setAnchorPoint({0, 0});
    widget->setPosition(0, 0);
    widget->setTouchEnabled(true);
    scene->addChild(widget);
    // Runs a frame so that the widget is in the running scene before the first touch.
    Director::getInstance().runFrames(1);
    ClickHandler h;
    h.touchBegan = [this](engine::ui::Widget*, engine::ui::TouchEventType) { ++began; };
    h.touchEnded = [this](engine::ui::Widget*, engine::ui::TouchEventType) { ++clicks; };
    setClickHandler(*widget, h);
  }
  // The middle of the 100 by 100 widget. It grows from its lower left corner, so the point is
  // still inside at scale 2.
  void press() { touch(TouchPhase::Began, {50, 50}); }
  void releaseInside() { touch(TouchPhase::Ended, {50, 50}); }
  void tap() {
    press();
    releaseInside();
  }

  std::shared_ptr<engine::ui::Widget> widget;
  int began = 0, clicks = 0;
};

TEST_F(ClickTest, PressShrinksAdditivelyAndReleaseClicksOnce) {
  widget->setScale(2);
  press();
  EXPECT_FLOAT_EQ(widget->getScale(), 1.95f);  // 2 - 0.05, not 2 * 0.95
  EXPECT_EQ(began, 1);
  releaseInside();
  EXPECT_FLOAT_EQ(widget->getScale(), 2.f);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(sounds[0].starts_with("sound/click.")) << sounds[0];
  EXPECT_TRUE(isClickLocked(*widget));
}

TEST_F(ClickTest, MovingOutCancelsWithoutClickSoundOrLock) {
  // The finger goes down inside and comes up outside. The scale must come back all the same, and
  // no lock may start, or the next real tap would be lost.
  press();
  touch(TouchPhase::Moved, {300, 300});
  touch(TouchPhase::Ended, {300, 300});
  EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(isClickLocked(*widget));

  press();
  // A touch taken away halfway has to restore the scale as well, since no release will follow.
  Director::getInstance().getEventDispatcher().cancelActiveTouch();
  EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ClickTest, LockIgnoresTapsForPointTwoSecondsOnTheSteppedClock) {
  struct Case {
    double wait;
    int clicksAfterSecondTap;
  };
  // One wait on each side of the 0.2 s lock: after 0.1 s the second tap is dropped, after 0.25 s
  // it counts.
  const Case cases[] = {{0.1, 1}, {0.25, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    clicks = 0;
    sounds.clear();
    Director::getInstance().runFor(0.5);  // any earlier lock is over
    tap();
    Director::getInstance().runFor(c.wait);
    tap();
    EXPECT_EQ(clicks, c.clicksAfterSecondTap);
    EXPECT_EQ(sounds.size(), static_cast<std::size_t>(c.clicksAfterSecondTap));
    // A dropped tap must not leave the widget shrunk or enlarged.
    EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
  }
}

TEST_F(ClickTest, PressDuringLockReleasedAfterItCountsAsClick) {
  widget->setScale(1);
  tap();
  press();  // ignored: locked, no feedback
  EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
  Director::getInstance().runFor(0.3);
  // The lock is looked at again on release, and by now it is over, so this counts although the
  // press was ignored. As that press never shrank the widget, the release must not add 0.05 to its
  // scale.
  releaseInside();
  EXPECT_EQ(clicks, 2);
  EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
}

TEST_F(ClickTest, LockTimerIsOneHiddenChild) {
  tap();
  Director::getInstance().runFor(0.3);
  tap();
  int ctrls = 0;
  // The comparison adds 1 for each match. The timer is reused by the second click, not added
  // again, and lookup by name passes over it.
  for (const auto& c : widget->getChildren()) ctrls += c->getName() == kClickCtrlName;
  EXPECT_EQ(ctrls, 1);
  EXPECT_EQ(findViewByName(*widget, kClickCtrlName), nullptr);
}

TEST_F(ClickTest, ZeroScaleAndEmptySoundGiveNoFeedback) {
  // The handler has no callbacks here, and both touches must cope with that. The sound is still
  // asked for, with an empty name in its path.
  setClickHandler(*widget, {}, 0, "");
  press();
  EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
  releaseInside();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(sounds[0].starts_with("sound/.")) << "names no file: " << sounds[0];
}

// ---- Blocking ----

TEST_F(NodeExTest, BlockSwallowsInsideWhileReallyVisible) {
  auto below = engine::ui::Widget::create();
  below->setContentSize({200, 200});
  below->setAnchorPoint({0, 0});
  below->setTouchEnabled(true);
  int belowTaps = 0;
  below->addClickEventListener([&](engine::ui::Widget*) { ++belowTaps; });
  // Added before the blocker's parent, so it lies underneath and gets a touch only when the
  // blocker lets it through.
  scene->addChild(below);
  auto parent = named("parent");
  auto blocker = named("blocker");
  blocker->setContentSize({100, 100});
  parent->addChild(blocker);
  scene->addChild(parent);
  Director::getInstance().runFrames(1);

  setBlock(*blocker, true);
  setBlock(*blocker, true);  // still one listener
  EXPECT_TRUE(hasBlock(*blocker));
  auto tapAt = [&](Vec2 p) {
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Ended, p);
  };
  tapAt({50, 50});
  EXPECT_EQ(belowTaps, 0);
  tapAt({150, 150});  // outside the blocker
  EXPECT_EQ(belowTaps, 1);
  // The blocker's own flag stays visible; only its parent is hidden. Blocking has to look at the
  // whole chain of parents.
  parent->setVisible(false);  // hidden ancestor
  tapAt({50, 50});
  EXPECT_EQ(belowTaps, 2);
  parent->setVisible(true);
  // One call undoes both calls above. With a second listener left over, the next tap would not
  // reach the widget below.
  setBlock(*blocker, false);
  EXPECT_FALSE(hasBlock(*blocker));
  tapAt({50, 50});
  EXPECT_EQ(belowTaps, 3);
  auto lone = named("lone");
  // Taking the block off a node that never had one does nothing.
  setBlock(*lone, false);
  EXPECT_FALSE(hasBlock(*lone));
}

// ---- Look ----

TEST_F(NodeExTest, GrayReachesWidgetsBelowPlainNodes) {
  auto root = named("root");
  auto w = engine::ui::Widget::create();
  auto holder = named("holder");
  holder->addChild(w);
  root->addChild(holder);
  // The flag is kept on root, a plain node, and passed down through holder to the widget.
  setGray(*root, true);
  EXPECT_TRUE(w->isGray());
  EXPECT_TRUE(isGray(*root));
  // Changed behind root's back. The next call compares with root's own flag only, finds it already
  // set and so does not gray the widget again.
  w->setGray(false);
  setGray(*root, true);  // same flag: nothing happens
  EXPECT_FALSE(w->isGray());
  setGray(*root, false);
  EXPECT_FALSE(isGray(*root));
}

TEST_F(NodeExTest, WideScreenMovesTheChildDown) {
  struct Case {
    engine::Size design;
    float expectedY;
  };
  // The 1384 high design moves the child down by 48, from 100 to 52. At 1138 it stays where it is.
  const Case cases[] = {{{640, 1384}, 52}, {{640, 1138}, 100}};
  for (const auto& c : cases) {
    Director::getInstance().setDesignResolutionSize(c.design, engine::ResolutionPolicy::ShowAll);
    auto root = named("root");
    auto child = named("top");
    child->setPosition(0, 100);
    root->addChild(child);
    adjustWideScreenUI(*root, "top");
    // A name that is not found is skipped, and the child already moved is not moved twice.
    adjustWideScreenUI(*root, "missing");
    EXPECT_FLOAT_EQ(child->getPositionY(), c.expectedY) << c.design.height;
  }
}

TEST_F(NodeExTest, ScaleAndReverseEndsAtOne) {
  auto n = named("n");
  scene->addChild(n);
  Director::getInstance().runFrames(1);
  scaleAndReverse(*n);
  // The peak of 1.5 comes at 0.1 s; a quarter second later the node is back at exactly 1.
  Director::getInstance().runFor(0.1);
  EXPECT_NEAR(n->getScale(), 1.5f, 0.01f);
  Director::getInstance().runFor(0.25);
  EXPECT_FLOAT_EQ(n->getScale(), 1.f);
}

}  // namespace
}  // namespace app::ex
