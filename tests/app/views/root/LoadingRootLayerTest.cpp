/*
 * Drives a LoadingRootLayer inside a test scene and moves simulated time with step() to check when
 * its cover appears, times out and lets the back key through. Most checks come in pairs just
 * before and just after a deadline, so the elapsed time summed over the steps matters more than
 * one step's length. The layer holds a single live cover that later show calls reuse until it is
 * hidden. The restore flag is static and outlives the layer, so the fixture clears it on both
 * sides of a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

class LoadingRootLayerTest : public ViewsTest {
 protected:
  // The base fixture has to run first because it provides the scene that the layer is attached to.
  // The flag is cleared before the layer is created so that a value left by another test cannot
  // reach it.
  void SetUp() override {
    ViewsTest::SetUp();
    LoadingRootLayer::setRestoreLoading(false);
    layer = mvc::LayerBase::create<LoadingRootLayer>();
    scene->addChild(layer, 300);
  }
  // The fixture's own reference to the layer goes before the base tears down the scene. The flag
  // needs its own reset, since destroying the layer does not by itself put a static back.
  void TearDown() override {
    layer.reset();
    LoadingRootLayer::setRestoreLoading(false);
    ViewsTest::TearDown();
  }
  // Counts live covers. A cover that is already hiding can still be a child until a later step
  // removes it, so counting children alone would report too many.
  int coverCount() const {
    int n = 0;
    for (const auto& child : layer->getChildren())
      if (auto* cover = dynamic_cast<LoadingLayer*>(child.get()); cover && !cover->getHiding()) ++n;
    return n;
  }
  // Reads the colour layer inside the block layer, which is the part needBlock turns on.
  static bool dimmed(LoadingLayer& cover) { return cover.getBlockLayer()->getColorLayer()->isVisible(); }

  std::shared_ptr<LoadingRootLayer> layer;
};

TEST_F(LoadingRootLayerTest, SecondShowResetsTheOneCover) {
  LoadingOptions first;
  first.text = "第一";
  first.delayTime = 5;
  first.needBlock = true;
  auto* cover = layer->showLoading(first);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getLocalZOrder(), 1);
  step(2);

  // The reset replaces the text and the dimmer but keeps the running time-out. With 2 s gone of 5,
  // the next steps reach 4.9 s, still shown, and 5.1 s, hidden. The dimmer goes off because second
  // leaves needBlock at its default.
  LoadingOptions second;  // no delayTime: the first time-out goes on
  second.text = "第二";
  EXPECT_EQ(layer->showLoading(second), cover);
  EXPECT_EQ(coverCount(), 1);
  EXPECT_EQ(cover->getHintLabel()->getString(), "第二");
  EXPECT_FALSE(dimmed(*cover));
  step(2.9);
  EXPECT_TRUE(layer->isShowLoading());
  step(0.2);
  EXPECT_FALSE(layer->isShowLoading());

  // After a hide the next showLoading makes a new cover.
  auto* next = layer->showLoading(second);
  EXPECT_NE(next, nullptr);
  EXPECT_TRUE(layer->isShowLoading());
}

TEST_F(LoadingRootLayerTest, ResetWithADelayTimeRestartsTheTimeOutButNotTheShowDelay) {
  LoadingOptions first;
  first.delayTime = 5;
  first.delayShowTime = 0.2f;
  auto* cover = layer->showLoading(first);
  step(0.3);
  ASSERT_TRUE(cover->getRootNode()->isVisible());
  // The steps so far add up to 0.3 + 3.7 = 4 s, so the first time-out would come 1 s from here.
  step(3.7);  // 4 s in

  int calls = 0;
  LoadingOptions second;
  // A new delayTime counts from the second call, which moves the deadline to 4 + 3 = 7 s. The
  // checks below fall at 5.5 s, past the old deadline of 5 s, and at 7.1 s.
  second.delayTime = 3;
  second.delayShowTime = 2;  // not applied again
  // The callback counts its runs and does not hide the cover, which is why the layer still shows
  // loading after the time-out.
  second.callBack = [&](LoadingLayer&) { ++calls; };
  layer->showLoading(second);
  EXPECT_TRUE(cover->getRootNode()->isVisible());
  step(1.5);  // past the first time-out
  EXPECT_TRUE(layer->isShowLoading());
  EXPECT_EQ(calls, 0);
  step(1.6);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(layer->isShowLoading());  // a callback decides for itself
}

TEST_F(LoadingRootLayerTest, RecordFormTakesTheSameKeys) {
  // The overload taking a JSON record must give the same result as LoadingOptions: text, dimmer
  // and time-out are each checked, the last at 1.05 s for a delay of 1.
  auto* cover = layer->showLoading(nlohmann::ordered_json{{"text", "加载中"}, {"needBlock", true}, {"delayTime", 1}});
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getHintLabel()->getString(), "加载中");
  EXPECT_TRUE(dimmed(*cover));
  step(1.05);
  EXPECT_FALSE(layer->isShowLoading());
}

TEST_F(LoadingRootLayerTest, PresetsShowTheirTextDimmerDelayAndTimeOut) {
  // One row per preset. An empty timeOut means that the cover stays until it is hidden by hand,
  // and delayShow is the time during which the cover exists but its root node is invisible.
  struct Case {
    const char* name;
    std::function<LoadingLayer*(LoadingRootLayer&)> show;
    std::string text;
    bool dimmer;
    float delayShow;
    std::optional<float> timeOut;
  };
  const Case cases[] = {
      {"loginAgain", [](LoadingRootLayer& l) { return l.showLoginAgain(); }, "正在登录...", true, 0.2f, 15},
      {"pay", [](LoadingRootLayer& l) { return l.showPayLoading(); }, "正在支付...", true, 0,
       gAppMiddleMgr().app_isAppStore() ? 15.0f : 2.0f},
      {"restore", [](LoadingRootLayer& l) { return l.showRestoreLoading(); }, "正在回到牌局...", true, 0, 30},
      {"checkVersion", [](LoadingRootLayer& l) { return l.showCheckVersionLoading(); }, "正在检查版本更新...", true, 0,
       15},
      {"activity", [](LoadingRootLayer& l) { return l.showGetingActivityInfoLoading(); }, "正在获取活动信息中...",
       false, 0, std::nullopt},
      {"network", [](LoadingRootLayer& l) { return l.showNetworkLoading("网络请求中", 0.5f); }, "网络请求中", true,
       0.5f, 10},
      {"switchAccount", [](LoadingRootLayer& l) { return l.showSwitchAccount(); }, "切换账号中...", true, 0, 15},
  };
  // The cases share one layer, so each pass must end without a live cover; otherwise the next
  // preset would reset the old one and inherit its state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* cover = c.show(*layer);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getHintLabel()->getString(), c.text);
    EXPECT_EQ(dimmed(*cover), c.dimmer);
    EXPECT_FALSE(cover->getEnableBackKeyToClose());
    // With a show delay, the node is checked 0.05 s before and 0.05 s after it. For 0.2 s that
    // means hidden at 0.15 s and visible at 0.25 s.
    if (c.delayShow > 0) {
      step(c.delayShow - 0.05);
      EXPECT_FALSE(cover->getRootNode()->isVisible());
      step(0.1);
    } else {
      step(0.05);
    }
    EXPECT_TRUE(cover->getRootNode()->isVisible());
    // Time spent since the show call, because the time-out runs from that call and not from the
    // moment the cover becomes visible. For the login preset it is 0.25 s, so the next steps reach
    // 14.9 s and 15.1 s around the 15 s limit.
    const double elapsed = c.delayShow > 0 ? c.delayShow + 0.05 : 0.05;
    if (c.timeOut) {
      step(*c.timeOut - elapsed - 0.1);
      EXPECT_TRUE(layer->isShowLoading());
      step(0.2);
      EXPECT_FALSE(layer->isShowLoading());
    } else {
      // Without a time-out the cover must survive far beyond the longest preset limit of 30 s, and
      // is then hidden by hand to leave the layer empty for the next case.
      step(100);
      EXPECT_TRUE(layer->isShowLoading());
      layer->hideLoading();
    }
    step(0.05);  // the hidden cover is removed
    EXPECT_EQ(coverCount(), 0);
  }
}

TEST_F(LoadingRootLayerTest, RestoreFlagFollowsItsCover) {
  layer->showRestoreLoading();
  EXPECT_TRUE(LoadingRootLayer::isRestoreLoading());
  layer->hideLoading();
  EXPECT_FALSE(LoadingRootLayer::isRestoreLoading());

  // The second round ends by time-out instead of hideLoading(): the flag is still set at 29.9 s
  // and cleared at 30.1 s, together with the cover.
  layer->showRestoreLoading();
  step(29.9);
  EXPECT_TRUE(LoadingRootLayer::isRestoreLoading());
  step(0.2);
  EXPECT_FALSE(LoadingRootLayer::isRestoreLoading());
  EXPECT_FALSE(layer->isShowLoading());

  // Any hide clears it, with or without a cover.
  LoadingRootLayer::setRestoreLoading(true);
  layer->hideLoading();
  EXPECT_FALSE(LoadingRootLayer::isRestoreLoading());
}

TEST_F(LoadingRootLayerTest, CheckVersionTimeOutHidesThenCallsBack) {
  // Starts as true so that the final check passes only if the callback ran and saw the cover
  // already gone. Here the preset hides before it calls back, unlike a plain callBack option,
  // which leaves the cover up.
  bool shownAtCallback = true;
  int calls = 0;
  layer->showCheckVersionLoading([&] {
    ++calls;
    shownAtCallback = layer->isShowLoading();
  });
  step(15.05);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(shownAtCallback);
}

TEST_F(LoadingRootLayerTest, BackKeyIsTakenOnlyWhileACoverIsShown) {
  EXPECT_FALSE(layer->backKeyOnClicked());

  layer->showLoginAgain();
  // Passes the preset's 0.2 s show delay, so the key is pressed while the cover is visible.
  step(0.3);
  // True means that the key was taken. It does not mean that the cover closed, since presets keep
  // enableBackKeyToClose off.
  EXPECT_TRUE(layer->didClickedBackKey());
  EXPECT_TRUE(layer->isShowLoading());  // a preset cover stays

  layer->hideLoading();
  EXPECT_FALSE(layer->backKeyOnClicked());

  LoadingOptions closable;
  closable.enableBackKeyToClose = true;
  layer->showLoading(closable);
  // A closable cover both takes the key and hides at once, with no step in between.
  EXPECT_TRUE(layer->backKeyOnClicked());
  EXPECT_FALSE(layer->isShowLoading());
}

TEST_F(LoadingRootLayerTest, VersionLabelOnlyInDevelopmentBuilds) {
  auto* label = layer->getVersionLabel();
  // The label depends on the build flavour, so one build checks one branch: no label in a release,
  // otherwise a centred one 20 units below the top edge, at y = 1118.
  if constexpr (kIsRelease) {
    EXPECT_EQ(label, nullptr);
  } else {
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Ver: " + gAppMiddleMgr().getVersion());
    EXPECT_EQ(label->getPosition(), engine::Vec2(320, 1138 - 20));
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getParent(), layer.get());
  }
}

}  // namespace
}  // namespace app::views::testing
