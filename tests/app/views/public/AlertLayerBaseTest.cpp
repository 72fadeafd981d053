/*
 * Follows an alert from opening to removal, and the dimmer beneath it through its touches. Each
 * alert test pushes a small alert whose target is an owner that writes down what was on screen
 * when it was told of the close. Hiding runs in a fixed order: the owner is told, the content and
 * dimmer vanish, and the node leaves its parent a moment later. The dimmer tests use a block layer
 * alone, with a counter as its target, and hold or step time between touches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/Layer.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// Records the notice together with what the screen showed at that moment.
struct StackOwner : engine::Node, AlertCloseObserver {
  // Reads the state inside the callback because hide changes it straight afterwards. A scale of -1
  // marks an alert without a root node, which no real scale here could be mistaken for.
  void didCloseAlertLayer(AlertLayerBase& alert) override {
    rootScaleAtNotice.push_back(alert.getRootNode() ? alert.getRootNode()->getScale() : -1);
    alertParentAtNotice.push_back(alert.getParent() != nullptr);
  }
  std::vector<float> rootScaleAtNotice;
  std::vector<bool> alertParentAtNotice;
};

class PlainAlert : public AlertLayerBase {
 public:
  // The content goes above the dimmer at z 1 and is named as the root node, since show and hide
  // scale the root and not the whole alert; the dimmer fades on its own.
  PlainAlert() {
    addBlockLayer();
    auto root = engine::Node::create();
    addChild(root, 1);
    setRootNode(root);
  }
};

class AlertLayerBaseTest : public ViewsTest {
 protected:
  // The alert keeps a raw pointer to the owner, which the fixture holds for the whole test. The
  // returned pointer keeps the alert readable after it has left the scene.
  std::shared_ptr<PlainAlert> pushAlert() {
    auto alert = mvc::LayerBase::create<PlainAlert>();
    scene->addChild(alert, 10);
    alert->setAlertTarget(owner.get());
    return alert;
  }
  std::shared_ptr<StackOwner> owner = std::make_shared<StackOwner>();
};

TEST_F(AlertLayerBaseTest, ShowDeepensTheDimmerAndShowsTheContent) {
  auto alert = pushAlert();
  EXPECT_EQ(alert->getBlockLayer()->getColorLayer()->getOpacity(), kAlertBgColor.a);
  alert->show(true, 0.5f);
  // The dimmer takes its deeper opacity at once, while the content stays invisible until its
  // animation starts.
  EXPECT_EQ(alert->getBlockLayer()->getColorLayer()->getOpacity(), 217);
  EXPECT_FALSE(alert->getRootNode()->isVisible());
  // Runs past the 0.5 s given to show, after which the scale has settled at 1 and the showing flag
  // is down.
  step(0.6);
  EXPECT_TRUE(alert->getRootNode()->isVisible());
  EXPECT_FLOAT_EQ(alert->getRootNode()->getScale(), 1);
  EXPECT_FALSE(alert->getShowing());
}

TEST_F(AlertLayerBaseTest, HideTellsTheOwnerFirstAndRemovesOnceAfterAHundredthOfASecond) {
  auto alert = pushAlert();
  alert->show();
  alert->hide();
  alert->hide();  // ignored: a second notice would pop the stack twice
  ASSERT_EQ(owner->rootScaleAtNotice.size(), 1u);
  EXPECT_FLOAT_EQ(owner->rootScaleAtNotice[0], 1);  // still on screen when told
  EXPECT_TRUE(owner->alertParentAtNotice[0]);
  // From here on the alert is invisible but still a child of the scene, so code that runs in the
  // same frame can still reach its parent.
  EXPECT_FLOAT_EQ(alert->getRootNode()->getScale(), 0);
  EXPECT_EQ(alert->getBlockLayer()->getColorLayer()->getOpacity(), 0);
  EXPECT_TRUE(alert->getHiding());
  EXPECT_EQ(alert->getParent(), scene.get());
  // Twice the hundredth of a second that the removal waits.
  step(0.02);
  EXPECT_EQ(alert->getParent(), nullptr);
  // The delayed removal must not send a notice of its own.
  EXPECT_EQ(owner->rootScaleAtNotice.size(), 1u);
  alert->show();  // a hiding alert stays hidden
  EXPECT_FLOAT_EQ(alert->getRootNode()->getScale(), 0);
}

TEST_F(AlertLayerBaseTest, HideWithoutAnObserverStillRemoves) {
  auto alert = pushAlert();
  // With no target there is nobody to tell, and the notice is skipped without stopping the
  // removal.
  alert->setAlertTarget(nullptr);
  alert->hide();
  step(0.02);
  EXPECT_EQ(alert->getParent(), nullptr);
}

// The key works when closing is enabled and neither animation is running; any one of the three
// conditions failing makes it go unused.
TEST_F(AlertLayerBaseTest, BackKeyClosesOnlyWhenAllowedAndIdle) {
  struct Case {
    bool enabled;
    bool showing;
    bool hiding;
    bool used;
  };
  const Case cases[] = {
      {true, false, false, true},
      {false, false, false, false},
      {true, true, false, false},
      {true, false, true, false},
  };
  for (const auto& c : cases) {
    auto alert = pushAlert();
    alert->setEnableBackKeyToClose(c.enabled);
    // The flags are set by hand, so each state is tested without timing an animation.
    alert->setShowing(c.showing);
    alert->setHiding(c.hiding);
    // The owner collects notices over the whole loop, so each case counts from here.
    const std::size_t before = owner->rootScaleAtNotice.size();
    EXPECT_EQ(alert->backKeyOnClicked(), c.used) << c.enabled << c.showing << c.hiding;
    EXPECT_EQ(owner->rootScaleAtNotice.size() - before, c.used ? 1u : 0u);
    // Cases that refuse the key leave their alert in the scene, where it would lie above or below
    // the next one.
    alert->removeFromParent();
  }
}

TEST_F(AlertLayerBaseTest, TapOnTheDimmerClosesOnlyWhenOutsideIsEnabled) {
  for (bool outside : {false, true}) {
    auto alert = pushAlert();
    alert->setEnableOutside(outside);
    alert->show();
    // A point near the corner, away from the content, so the tap reaches the dimmer.
    tap({10, 10});
    EXPECT_EQ(alert->getHiding(), outside);
    alert->removeFromParent();
  }
}

// A block layer whose target counts each kind of report.
struct BlockCounter : engine::Node, BlockLayerDelegate {
  void blockLayerDidClicked(BlockLayer&) override { ++clicks; }
  void blockLayerDidLongClicked(BlockLayer&) override { ++longs; }
  void blockLayerTouchEnd(BlockLayer&) override { ++ends; }
  int clicks = 0, longs = 0, ends = 0;
};

TEST_F(AlertLayerBaseTest, BlockLayerTellsShortFromLongPresses) {
  struct Case {
    bool watchLong;
    double hold;
    int clicks, longs, ends;
  };
  // Watching for a long press delays the click, since a press cannot be called short before it
  // ends. Held 0.3 s it is under the 0.6 s limit and clicks at the release; held 0.7 s it is
  // reported as long and gives no click. Without watching, the click comes as the finger goes
  // down.
  const Case cases[] = {
      {false, 0.1, 1, 0, 1},  // a click at the start, the end reported too
      {true, 0.3, 1, 0, 0},   // short press: a click at the release
      {true, 0.7, 0, 1, 1},   // long press at 0.6 s, the end at the release
  };
  for (const auto& c : cases) {
    auto counter = std::make_shared<BlockCounter>();
    auto layer = mvc::LayerBase::create<BlockLayer>();
    layer->color(kAlertBgColor);
    layer->setTarget(counter.get());
    layer->setIsCanLongClick(c.watchLong);
    scene->addChild(layer, 10);
    touch(engine::TouchPhase::Began, {100, 100});
    // The hold is stepped time, so the long press fires during this call and not at the release.
    step(c.hold);
    touch(engine::TouchPhase::Ended, {100, 100});
    EXPECT_EQ(counter->clicks, c.clicks) << c.hold;
    EXPECT_EQ(counter->longs, c.longs) << c.hold;
    EXPECT_EQ(counter->ends, c.ends) << c.hold;
    layer->removeFromParent();
  }
}

// The early tap is dropped for good, not kept for later: after the fade the count is exactly 1
// from the second tap.
TEST_F(AlertLayerBaseTest, BlockLayerSwallowsTapsWhileFadingIn) {
  auto counter = std::make_shared<BlockCounter>();
  auto layer = mvc::LayerBase::create<BlockLayer>();
  // Starts a fade of 0.5 s before any touch, and the first tap comes with no time passed.
  layer->color(kAlertBgColor).show(0.5f, 200);
  layer->setTarget(counter.get());
  scene->addChild(layer, 10);
  tap({50, 50});
  EXPECT_EQ(counter->clicks, 0);
  step(0.6);
  EXPECT_FALSE(layer->getShowing());
  tap({50, 50});
  EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
}  // namespace app::views::testing
