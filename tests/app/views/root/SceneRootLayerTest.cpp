/*
 * Checks how a scene root layer looks after its marquee strip, using a scripted source and a fake
 * strip that count the calls they get. The tests build a layer, move the clock on with step() and
 * read the counters. The first layer shown with a strip fetches the message list after 60 s, while
 * later ones show a message if one is held. That choice hangs on a static flag of the layer class,
 * which outlives a single test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/app/views/root/MarqueeSource.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "tests/app/FakeServices.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using Json = nlohmann::ordered_json;

// It is a node as well as the marquee protocol, so the layer can take it as a child and the test
// can cast it back to read its counters.
class FakeMarquee : public engine::Node, public MarqueeBoxProtocol {
 public:
  void showMessage() override { ++shown; }
  bool isShowing() const override { return showing; }
  void clearShowContent() override { ++cleared; }
  void stopScroll() override { ++stopped; }
  bool showing = false;
  int shown = 0, cleared = 0, stopped = 0;
};

// The marquee manager and its strips as the test sets them; each strip made is kept.
class ScriptedMarquee final : public MarqueeSource {
 public:
  void getMarqueeInfo() override { ++fetches; }
  int getMessageCount() override { return messages; }
  std::shared_ptr<engine::Node> createMarqueeBox(const Json& config) override {
    lastConfig = config;
    auto box = std::make_shared<FakeMarquee>();
    boxes.push_back(box.get());
    return box;
  }
  bool canShowMarquee() override { return marqueeOn; }

  bool marqueeOn = true;
  int fetches = 0;
  int messages = 0;
  Json lastConfig;
  std::vector<FakeMarquee*> boxes;
};

class SceneRootLayerTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // The flag is static, so a value left by one test would change the next; it is set again both
    // here and in TearDown.
    SceneRootLayer::setMarqueeFirstFetch(true);
  }
  void TearDown() override {
    SceneRootLayer::setMarqueeFirstFetch(true);
    ViewsTest::TearDown();
  }
  // A scene root layer with a marquee strip, as a subclass builds it, then shown.
  std::shared_ptr<SceneRootLayer> showWithMarquee() {
    auto layer = mvc::LayerBase::create<SceneRootLayer>();
    layer->addMarqueeBox(320, 900, 5, {{"width", 500}});
    scene->addChild(layer);
    return layer;
  }
  FakeMarquee* box(const SceneRootLayer& layer) const { return dynamic_cast<FakeMarquee*>(layer.getMarquee()); }

  app::testing::InFront<MarqueeSource, ScriptedMarquee> marquee;
  // These references bind into the object that marquee holds, so marquee must stay declared above
  // them: members are initialised in declaration order.
  bool& marqueeOn = marquee->marqueeOn;
  int& fetches = marquee->fetches;
  int& messages = marquee->messages;
  Json& lastConfig = marquee->lastConfig;
  std::vector<FakeMarquee*>& boxes = marquee->boxes;
};

TEST_F(SceneRootLayerTest, MarqueeBoxIsAddedWhereAskedOnlyWhenTheSwitchesAllow) {
  auto layer = mvc::LayerBase::create<SceneRootLayer>();
  marqueeOn = false;
  EXPECT_EQ(layer->addMarqueeBox(320, 900, 5, {}), nullptr);
  EXPECT_EQ(layer->getChildrenCount(), 0u);

  marqueeOn = true;
  auto* strip = layer->addMarqueeBox(320, 900, 5, {{"width", 500}});
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(layer->getMarquee(), strip);
  EXPECT_EQ(strip->getPosition(), engine::Vec2(320, 900));
  EXPECT_EQ(strip->getLocalZOrder(), 5);
  EXPECT_EQ(lastConfig, (Json{{"width", 500}}));
}

TEST_F(SceneRootLayerTest, FirstMarqueeOfTheRunFetchesTheListAfterSixtySeconds) {
  auto first = showWithMarquee();
  // 59.9 s and then 0.2 s put the two checks on either side of the 60 s mark.
  step(59.9);
  EXPECT_EQ(fetches, 0);
  step(0.2);
  EXPECT_EQ(fetches, 1);
  EXPECT_FALSE(SceneRootLayer::isMarqueeFirstFetch());
  EXPECT_EQ(box(*first)->shown, 0);
  first->removeFromParent();

  // Later scenes show the next message instead, when the manager holds one.
  struct Case {
    int messages;
    int shown;
  };
  // With 0 messages nothing is shown; with 3 held, one showMessage call is expected, not three.
  // The fetch count stays at 1 because the first layer has already cleared the flag.
  for (const Case c : {Case{0, 0}, Case{3, 1}}) {
    SCOPED_TRACE(c.messages);
    messages = c.messages;
    auto later = showWithMarquee();
    step(59.9);
    EXPECT_EQ(box(*later)->shown, 0);
    step(0.2);
    EXPECT_EQ(box(*later)->shown, c.shown);
    EXPECT_EQ(fetches, 1);
    later->removeFromParent();
  }
}

TEST_F(SceneRootLayerTest, NoMarqueeNoDelay) {
  auto layer = mvc::LayerBase::create<SceneRootLayer>();
  scene->addChild(layer);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
  step(61);
  EXPECT_EQ(fetches, 0);
  EXPECT_TRUE(SceneRootLayer::isMarqueeFirstFetch());
}

TEST_F(SceneRootLayerTest, LeavingStopsTheStripAndTheDelay) {
  auto layer = showWithMarquee();
  FakeMarquee* strip = box(*layer);
  step(30);
  layer->removeFromParent();
  EXPECT_EQ(strip->stopped, 1);
  EXPECT_EQ(layer->getMarquee(), nullptr);
  // 30 s + 31 s passes the 60 s mark, so a delay that was still running would have fetched by now.
  step(31);
  EXPECT_EQ(fetches, 0);
  EXPECT_TRUE(SceneRootLayer::isMarqueeFirstFetch());
}

TEST_F(SceneRootLayerTest, ScrollAndClearDependOnWhetherTheStripIsShowing) {
  struct Case {
    bool showing;
    bool clear;
    int shown, cleared;
  };
  // Clearing a strip that is not showing asks it for a message, just as scrolling does; its
  // content is cleared only when it is showing. The loop never steps the clock, so the 60 s delay
  // adds nothing to these counts.
  const Case cases[] = {
      {false, false, 1, 0},
      {true, false, 0, 0},
      {false, true, 1, 0},
      {true, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.showing << c.clear);
    auto layer = showWithMarquee();
    FakeMarquee* strip = box(*layer);
    strip->showing = c.showing;
    if (c.clear) {
      layer->clearShowMarquee();
    } else {
      layer->scrollShowMarquee();
    }
    EXPECT_EQ(strip->shown, c.shown);
    EXPECT_EQ(strip->cleared, c.cleared);
    layer->removeFromParent();
  }
  // Without a strip both do nothing.
  auto bare = mvc::LayerBase::create<SceneRootLayer>();
  bare->scrollShowMarquee();
  bare->clearShowMarquee();
}

TEST_F(SceneRootLayerTest, ViewsAndRootLayersAreAbsentUntilSet) {
  auto layer = mvc::LayerBase::create<SceneRootLayer>();
  EXPECT_EQ(layer->getController(), nullptr);
  EXPECT_EQ(layer->getAlertRootLayer(), nullptr);
  EXPECT_EQ(layer->getToastRootLayer(), nullptr);
  EXPECT_EQ(layer->getMainLayer(), nullptr);
  {
    // The inner scope ends the test's own reference to the node and removeChild ends the parent's,
    // so the last check tells whether the layer reports null once the view is gone.
    auto main = engine::Node::create();
    layer->addChild(main);
    layer->setMainLayer(main.get());
    EXPECT_EQ(layer->getMainLayer(), main.get());
    layer->removeChild(main.get());
  }
  step(0.01);
  EXPECT_EQ(layer->getMainLayer(), nullptr);  // a view that went away reads as absent
}

}  // namespace
}  // namespace app::views::testing
