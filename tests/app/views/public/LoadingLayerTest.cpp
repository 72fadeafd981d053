/*
 * Puts a loading cover on the running test scene and checks its timing, its hold on touches and
 * the way its options are read. Most tests fill a LoadingOptions record and pass it to cover(),
 * which creates the layer and adds it above other content; step() then moves the engine's time
 * forward and the layer's state is read back. The checks before and after a deadline depend on the
 * order and sum of those steps. The last test needs no layer and only parses JSON records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/public/LoadingLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

class LoadingLayerTest : public ViewsTest {
 protected:
  std::shared_ptr<LoadingLayer> cover(const LoadingOptions& options) {
    auto layer = mvc::LayerBase::create<LoadingLayer>(options);
    scene->addChild(layer, 10);
    return layer;
  }
};

TEST_F(LoadingLayerTest, DelayedShowKeepsTheDimmerImmediate) {
  LoadingOptions o;
  o.delayShowTime = 0.2f;
  o.needBlock = true;
  o.text = "正在登录...";
  auto layer = cover(o);
  EXPECT_TRUE(layer->getBlockLayer()->getColorLayer()->isVisible());
  EXPECT_EQ(layer->getBlockLayer()->getColorLayer()->getOpacity(), 217);
  EXPECT_FALSE(layer->getRootNode()->isVisible());
  // 0.15 s is still short of the 0.2 s delay, and the next 0.1 s brings the total to 0.25 s, so
  // the two checks stand on either side of the moment the content appears.
  step(0.15);
  EXPECT_FALSE(layer->getRootNode()->isVisible());
  step(0.1);
  EXPECT_TRUE(layer->getRootNode()->isVisible());
  EXPECT_EQ(layer->getHintLabel()->getString(), "正在登录...");
  // Without a pos in the record the content sits in the middle of the 640 x 1138 screen: 640 / 2 =
  // 320 and 1138 / 2 = 569.
  EXPECT_EQ(layer->getRootNode()->getPosition(), engine::Vec2(320, 569));
}

TEST_F(LoadingLayerTest, SpinnerTurnsOnceASecond) {
  auto layer = cover({});
  const float start = layer->getSpinner()->getRotation();
  step(0.25);
  // One turn a second means 360 * 0.25 = 90 degrees after this step, with one degree of tolerance.
  EXPECT_NEAR(layer->getSpinner()->getRotation() - start, 90, 1);
}

TEST_F(LoadingLayerTest, TimeOutHidesOrCallsBack) {
  struct Case {
    bool withCallback;
  };
  // A callback takes the place of hiding: after 14.9 + 0.2 = 15.1 s the cover has either started
  // to hide or called back once, never both.
  for (const Case c : {Case{false}, Case{true}}) {
    LoadingOptions o;
    o.delayTime = 15;
    int called = 0;
    if (c.withCallback) o.callBack = [&](LoadingLayer&) { ++called; };
    auto layer = cover(o);
    step(14.9);
    EXPECT_FALSE(layer->getHiding());
    EXPECT_EQ(called, 0);
    step(0.2);
    EXPECT_EQ(layer->getHiding(), !c.withCallback);
    EXPECT_EQ(called, c.withCallback ? 1 : 0);
    // The callback refers to the counter of this pass, so the cover leaves the scene before that
    // counter goes out of scope.
    layer->removeFromParent();
  }
}

TEST_F(LoadingLayerTest, ResetReplacesOrKeepsThePendingTimeOut) {
  LoadingOptions first;
  first.delayTime = 1;
  auto layer = cover(first);
  step(0.5);
  layer->reset({});  // no time: the first time-out still stands
  // Now 1.1 s have passed since the cover was made, beyond its 1 s limit, although the reset came
  // in between.
  step(0.6);
  EXPECT_TRUE(layer->getHiding());

  auto second = cover(first);
  step(0.5);
  LoadingOptions longer;
  longer.delayTime = 2;
  second->reset(longer);
  // The new limit counts from the reset at 0.5 s and so ends at 2.5 s. At 1.1 s the old limit of 1
  // s would have hidden the cover; at 2.6 s the new one has.
  step(0.6);
  EXPECT_FALSE(second->getHiding());
  step(1.5);
  EXPECT_TRUE(second->getHiding());
}

TEST_F(LoadingLayerTest, HiddenDimmerStillKeepsTapsFromTheScreenBelow) {
  int below = 0;
  auto under = mvc::LayerBase::create<BlockLayer>();
  struct Counter : engine::Node, BlockLayerDelegate {
    explicit Counter(int& n) : n(n) {}
    void blockLayerDidClicked(BlockLayer&) override { ++n; }
    int& n;
  };
  auto counter = std::make_shared<Counter>(below);
  // The target is a plain pointer; the test's own shared pointer keeps the counter alive while the
  // taps are sent.
  under->setTarget(counter.get());
  // Order 1 lies below the 10 that cover() uses, so the cover meets the tap first.
  scene->addChild(under, 1);

  LoadingOptions o;
  o.needBlock = true;
  auto layer = cover(o);
  EXPECT_TRUE(ex::hasBlock(*layer));
  LoadingOptions off;
  layer->reset(off);
  EXPECT_FALSE(layer->getBlockLayer()->getColorLayer()->isVisible());
  EXPECT_FALSE(ex::hasBlock(*layer));
  tap({100, 100});
  EXPECT_EQ(below, 0);
  // Once the cover is gone the same tap reaches the lower layer, which proves that the earlier
  // zero came from the cover and not from a missed target.
  layer->removeFromParent();
  tap({100, 100});
  EXPECT_EQ(below, 1);
}

TEST_F(LoadingLayerTest, BackKeyAndPositionFromTheRecord) {
  auto quiet = cover({});
  // By default the cover does not claim the back key; with the option set it returns true and
  // starts to hide.
  EXPECT_FALSE(quiet->backKeyOnClicked());
  LoadingOptions o;
  o.enableBackKeyToClose = true;
  o.pos = engine::Vec2(100, 200);
  auto closable = cover(o);
  EXPECT_EQ(closable->getRootNode()->getPosition(), engine::Vec2(100, 200));
  EXPECT_TRUE(closable->backKeyOnClicked());
  EXPECT_TRUE(closable->getHiding());
}

TEST_F(LoadingLayerTest, RecordKeysAreRead) {
  const auto o = LoadingOptions::fromArgs({{"delayShowTime", 0.2},
                                           {"needBlock", true},
                                           {"enableOutside", true},
                                           {"pos", {10, 20}},
                                           {"text", "加载中"},
                                           {"delayTime", 15}});
  EXPECT_FLOAT_EQ(*o.delayShowTime, 0.2f);
  EXPECT_TRUE(o.needBlock);
  EXPECT_FALSE(o.enableBackKeyToClose);
  EXPECT_TRUE(o.enableOutside);
  EXPECT_EQ(*o.pos, engine::Vec2(10, 20));
  EXPECT_EQ(o.text, "加载中");
  EXPECT_FLOAT_EQ(*o.delayTime, 15);
  const auto none = LoadingOptions::fromArgs(nullptr);
  // These two fields are optionals, so the check is that no value is present, not that the value
  // is zero. A null record is accepted and leaves both unset.
  EXPECT_FALSE(none.delayTime);
  EXPECT_FALSE(none.pos);
}

}  // namespace
}  // namespace app::views::testing
