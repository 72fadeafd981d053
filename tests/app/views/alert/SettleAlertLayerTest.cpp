/*
 * Drives the settlement dialog through a whole match result: opening it with a result, points and
 * level, stepping time so the points count, then sending the messages an ad video and its reward
 * would send. Each case opens a dialog with the fixture's helper, advances the clock in units of
 * the layer's own tick and reads labels, pictures and the bar back by widget name. The scene, the
 * recorded statistics, videos, toasts and taps come from the base fixture. A reward counts only
 * after the dialog has entered the scene, because it arrives as a broadcast message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/SettleAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "tests/app/views/alert/MatchDialogTestSupport.h"

namespace app::views::testing {
namespace {

// Taken from the layer, so the expected counts hold if its tick period changes. Where a case adds
// 0.01 to a multiple of it, the extra keeps floating point rounding from losing the last tick.
constexpr double kTick = SettleAlertLayer::kTickSeconds;

// Both a node and a settlement target, so the scene can hold it while the dialog calls it. The
// counter shows whether a tap asked for a match once, more than once or not at all.
struct NextMatch : engine::Node, SettleAlertTarget {
  void didStartNewMatch() override { ++starts; }
  int starts = 0;
};

// Holds one dialog at a time in the member, while the scene keeps its own hold on each one added.
// Widgets are looked up by name on every call, so a value read after a step is the current one.
class SettleAlertLayerTest : public MatchDialogTest {
 protected:
  // The third column is the number of points at which a level starts, and the label's target is
  // the next level's start: level 1 with 90 points reads "90/100". The fourth column is the tier
  // that picks the background picture.
  void SetUp() override {
    MatchDialogTest::SetUp();
    // Levels 1 to 4; 4 is the top. Level 3 is of tier 7, which draws as "x".
    setLevels({{1, "新兵", 0, 1}, {2, "列兵", 100, 1}, {3, "上等兵", 250, 7}, {4, "下士", 450, 2}});
  }
  // The dialog is released before the base fixture takes down the scene and managers it was opened
  // on.
  void TearDown() override {
    alert.reset();
    MatchDialogTest::TearDown();
  }

  // Takes final points in exp and starting points in prep, so a gain of 20 that ends at 110 is
  // opened with 90 in prep. The closing step is shorter than a tick: the dialog enters and
  // listens, yet still shows the starting points.
  SettleAlertLayer& open(int result, long long addAmount, long long addExp, long long exp, int level,
                         json prep) {
    json data{{"result", result}, {"add_amount", addAmount}, {"add_exp", addExp}, {"exp", exp},
              {"level", level}, {"prepData", std::move(prep)}};
    alert = mvc::LayerBase::create<SettleAlertLayer>(data);
    scene->addChild(alert, 10);
    alert->show();
    step(0.001);  // entered: listening
    return *alert;
  }
  template <class T = engine::Node>
  T& w(const char* name) {
    auto* node = ex::findViewByName<T>(*alert->getLayout(), name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
  }
  std::string str(const char* name) { return w<engine::ui::Text>(name).getString(); }
  std::string frame(const char* name) { return w<engine::ui::ImageView>(name).getRenderFile(); }
  float bar() { return w<engine::ui::LoadingBar>("bar_progress").getPercent(); }
  bool shown(const char* name) { return w(name).isVisible(); }
  engine::ui::Button& video() { return w<engine::ui::Button>("btn_video"); }
  // Sends a successful reply as a broadcast. The position is written into the reply because a
  // dialog answers only to its own ad position.
  void reward(int position, json reply) {
    reply["positionId"] = position;
    sendMsg("responseRcCompleteMatchReward", json{{"code", 200}, {"data", std::move(reply)}});
  }

  std::shared_ptr<SettleAlertLayer> alert;
};

// The last two rows share a layout and position but differ in points: a loss of 8 can be offered
// back, while a loss of 0 with result -1 makes no offer and so records no statistic.
TEST_F(SettleAlertLayerTest, EachResultHasItsLayoutAdPositionAndOffer) {
  struct Row {
    int result;
    long long addExp;
    const char* layout;
    int position;
    bool offer;
    bool pointsStamp;
  };
  const Row rows[] = {
      {1, 12, "ccs/app/alert/layer_settle_win", 102, true, true},
      {0, 0, "ccs/app/alert/layer_settle_draw", 79, true, false},
      {-1, -8, "ccs/app/alert/layer_settle_lose", 112, true, true},
      {-1, 0, "ccs/app/alert/layer_settle_lose", 112, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout + std::string(" ") + std::to_string(row.addExp));
    // The recorder outlives the row, so the previous row's entry has to go before the whole list
    // is compared.
    managers.stats.clear();
    // Starting points are worked back from the change: with 200 final points, a gain of 12 starts
    // at 188 and a loss of 8 at 208.
    open(row.result, 100, row.addExp, 200, 2, json{{"level", 2}, {"dw", 1}, {"exp", 200 - row.addExp}});
    EXPECT_EQ(SettleAlertLayer::layoutName(row.result), row.layout);
    EXPECT_EQ(alert->getAdPosition(), row.position);
    EXPECT_EQ(managers.stats, row.offer ? std::vector<std::string>{"rmb:" + std::to_string(row.position) + "_0;1"}
                                : std::vector<std::string>{});
    EXPECT_FALSE(shown("img_got"));
    // Looked up directly because the draw layout has no such widget, and the helper would report
    // its absence as a failure.
    auto* points = ex::findViewByName(*alert->getLayout(), "img_got_2");
    EXPECT_EQ(points != nullptr, row.pointsStamp);
    if (points) {
      EXPECT_FALSE(points->isVisible());
    }
    alert->removeFromParent();
  }
}

// The loss rows separate the two offers: cash with lost points names both, lost points alone names
// just the points, and neither hides the button and empties the tip. The value carries its sign,
// with a plain "0" for no change.
TEST_F(SettleAlertLayerTest, TipsAndVideoButtonFollowTheAmounts) {
  struct Row {
    int result;
    long long amount;
    long long exp;
    const char* value;
    const char* tips;
    bool video;
  };
  const Row rows[] = {
      {-1, 0, 0, "0", "", false},
      {-1, 300, -8, "-8", "看广告免扣积分，还能领红包哟！", true},
      {-1, 0, -8, "-8", "看广告可免扣积分！", true},
      {0, 300, 0, "0", "看广告可领红包", true},
      {1, 300, 12, "+12", "看广告可领红包", true},  // the layout's own text stays
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value + std::string(" ") + row.tips);
    open(row.result, row.amount, row.exp, 200, 2, json{{"level", 2}, {"dw", 1}, {"exp", 200 - row.exp}});
    EXPECT_EQ(str("lab_value"), row.value);
    EXPECT_EQ(str("lab_tips"), row.tips);
    EXPECT_EQ(str("lab_amount"), "+" + ex::getCurrencyStr(row.amount));
    EXPECT_EQ(video().isVisible(), row.video);
    alert->removeFromParent();
  }
}

// The count runs from 90 to 110 and crosses the start of level 2 at 100. The information line
// already speaks of the final points at the outset: 250 - 110 leaves 140 to level 3.
TEST_F(SettleAlertLayerTest, WinCountsUpAcrossALevelOnceAndARewardDoublesAndCountsAgain) {
  open(1, 500, 20, 110, 2, json{{"level", 1}, {"dw", 1}, {"exp", 90}});
  EXPECT_EQ(str("lab_lv"), "新兵");
  EXPECT_EQ(frame("img_lv"), "icon_dw_1.png");
  EXPECT_EQ(frame("img_lv_bg"), "icon_dwbg_1.png");
  EXPECT_EQ(str("lab_jifen"), "90/100");
  EXPECT_FLOAT_EQ(bar(), 90);
  EXPECT_EQ(str("lab_info"), "还差140积分，升级到上等兵");

  // One point a tick: nine ticks bring 90 to 99, the last value still inside level 1.
  step(kTick * 9 + 0.01);
  EXPECT_EQ(str("lab_jifen"), "99/100");
  EXPECT_EQ(str("lab_lv"), "新兵");
  step(kTick);  // 100: the level changes, and the label counts towards the level after
  EXPECT_EQ(str("lab_lv"), "列兵");
  EXPECT_EQ(frame("img_lv"), "icon_dw_2.png");
  EXPECT_EQ(str("lab_jifen"), "100/250");
  // The bar follows the new target at once: 100 of 250 is 40 percent, although it stood near full
  // a tick earlier.
  EXPECT_FLOAT_EQ(bar(), 40);
  EXPECT_EQ(alert->getData()["prepData"]["level"], 2);
  // Ten more ticks reach 110, the final value, but the count ends only on the tick that goes past
  // it.
  step(kTick * 10);
  EXPECT_EQ(str("lab_jifen"), "110/250");
  EXPECT_TRUE(alert->isCounting());
  step(kTick);  // 111 passes the final points: the final view
  EXPECT_FALSE(alert->isCounting());
  EXPECT_EQ(str("lab_jifen"), "110/250");
  EXPECT_FLOAT_EQ(bar(), 44);
  EXPECT_EQ(frame("img_lv_bg"), "icon_dwbg_1.png");

  alert->videoOnClicked();
  ASSERT_EQ(managers.videos.size(), 1u);
  EXPECT_EQ(managers.videos[0].first, 102);
  // With cash at stake the video request carries id 202 and the cash amount. The loss case below
  // has no cash and carries id 301 with count 0, and its points are given without their sign.
  EXPECT_EQ(managers.videos[0].second, (json{{"id", 202}, {"count", 500}, {"exp", 20}, {"result", 1}}));
  EXPECT_FALSE(video().isEnabled());

  // The reply brings its own starting point, 110, and a new end, 130. The shown change becomes 40,
  // twice the first 20.
  reward(102, json{{"exp", 130}, {"level", 2}, {"amount", 1000}, {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 110}}}});
  EXPECT_TRUE(alert->isRewarded());
  EXPECT_FALSE(video().isVisible());
  EXPECT_FALSE(shown("lab_tips"));
  EXPECT_EQ(str("lab_value"), "+40");
  EXPECT_TRUE(shown("img_got"));
  EXPECT_TRUE(shown("img_got_2"));
  EXPECT_EQ(w("img_got").getOpacity(), 0);
  step(0.5 + 0.4 + 0.02);  // the stamp lands
  EXPECT_EQ(w("img_got").getOpacity(), 255);
  EXPECT_FLOAT_EQ(w("img_got").getScale(), 1);
  // Counted again from the reply's starting points.
  EXPECT_TRUE(alert->isCounting());
  // From 110 to 130 takes 20 ticks and one more to pass the end, so 21 are enough even if none had
  // run while the stamp was landing.
  step(kTick * 21);
  EXPECT_FALSE(alert->isCounting());
  EXPECT_EQ(str("lab_jifen"), "130/250");
  EXPECT_EQ(str("lab_info"), "还差120积分，升级到上等兵");

  // One reward per dialog.
  reward(102, json{{"exp", 999}, {"level", 4}, {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 130}}}});
  EXPECT_EQ(alert->getData()["exp"], 130);
}

// Eight ticks take 120 down to 112, and the ninth passes the end and stops the count. The line
// then reads 250 - 112 = 138 points to the next level.
TEST_F(SettleAlertLayerTest, LossCountsDownAndItsRewardRestoresThePoints) {
  open(-1, 0, -8, 112, 2, json{{"level", 2}, {"dw", 1}, {"exp", 120}});
  EXPECT_EQ(str("lab_tips"), "看广告可免扣积分！");
  EXPECT_EQ(str("lab_jifen"), "120/250");
  step(kTick * 8 + 0.01);
  EXPECT_EQ(str("lab_jifen"), "112/250");
  EXPECT_TRUE(alert->isCounting());
  step(kTick);
  EXPECT_FALSE(alert->isCounting());
  EXPECT_EQ(str("lab_jifen"), "112/250");
  EXPECT_EQ(str("lab_info"), "还差138积分，升级到上等兵");

  alert->videoOnClicked();
  ASSERT_EQ(managers.videos.size(), 1u);
  EXPECT_EQ(managers.videos[0].first, 112);
  EXPECT_EQ(managers.videos[0].second, (json{{"id", 301}, {"count", 0}, {"exp", 8}, {"result", -1}}));
  // The reward runs from 112 back up to 120. Since the dialog still counts downwards for a loss,
  // the first tick is already past the end and the final view follows.
  reward(112, json{{"exp", 120}, {"level", 2}, {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 112}}}});
  EXPECT_FALSE(shown("img_got"));  // no cash came with the loss
  EXPECT_TRUE(shown("img_got_2"));
  EXPECT_FALSE(shown("img_updown"));
  EXPECT_FALSE(shown("lab_tips"));
  EXPECT_EQ(str("lab_value"), "0");
  step(kTick + 0.01);  // the loss only counts down: the final view after one tick
  EXPECT_FALSE(alert->isCounting());
  EXPECT_EQ(str("lab_jifen"), "120/250");
}

// A draw has no upward count, so 200 goes to 205 in a single tick, without 201 to 204 being shown.
// The bar ends at 205 of 250, which is 82 percent.
TEST_F(SettleAlertLayerTest, DrawThatAddsPointsShowsTheFinalViewAfterOneTick) {
  open(0, 300, 5, 205, 2, json{{"level", 2}, {"dw", 1}, {"exp", 200}});
  EXPECT_EQ(str("lab_jifen"), "200/250");
  step(kTick + 0.01);
  EXPECT_FALSE(alert->isCounting());
  EXPECT_EQ(str("lab_jifen"), "205/250");
  EXPECT_FLOAT_EQ(bar(), 82);

  // A draw's reward shows the cash stamp, not the points one, and keeps the points change.
  alert->videoOnClicked();
  reward(79, json{{"exp", 205}, {"level", 2}, {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 205}}}});
  EXPECT_TRUE(shown("img_got"));
  EXPECT_EQ(str("lab_value"), "+5");
}

// With no next level there is no target: the label is the bare number and the bar stays at 100.
// Two ticks give 462, the third 463 and the fourth ends the count.
TEST_F(SettleAlertLayerTest, TopLevelShowsTheTopTextAndAFullBarThroughout) {
  open(1, 0, 3, 463, 4, json{{"level", 4}, {"dw", 2}, {"exp", 460}});
  EXPECT_EQ(str("lab_info"), SettleAlertLayer::kTopLevelText);
  EXPECT_EQ(str("lab_jifen"), "460");
  EXPECT_FLOAT_EQ(bar(), 100);
  step(kTick * 2 + 0.01);
  EXPECT_EQ(str("lab_jifen"), "462");
  EXPECT_FLOAT_EQ(bar(), 100);
  step(kTick * 2);
  EXPECT_FALSE(alert->isCounting());
  EXPECT_EQ(str("lab_jifen"), "463");
  EXPECT_EQ(str("lab_info"), SettleAlertLayer::kTopLevelText);
}

// From 262 to 260 needs two ticks and a third to pass the end; the fourth is slack. The target 450
// is where level 4 starts.
TEST_F(SettleAlertLayerTest, TierSevenDrawsTheXBackgroundBeforeAndAfter) {
  open(-1, 0, -2, 260, 3, json{{"level", 3}, {"dw", 7}, {"exp", 262}});
  EXPECT_EQ(frame("img_lv_bg"), "icon_dwbg_x.png");
  step(kTick * 4);
  EXPECT_FALSE(alert->isCounting());
  EXPECT_EQ(frame("img_lv_bg"), "icon_dwbg_x.png");
  EXPECT_EQ(str("lab_jifen"), "260/450");
}

// Level 2 starts at 0 here, so the share of the target would be 0 divided by 0. The bar must read
// full instead.
TEST_F(SettleAlertLayerTest, AZeroLevelTargetFillsTheBarInsteadOfDividing) {
  setLevels({{1, "新兵", 0, 1}, {2, "列兵", 0, 1}});
  open(1, 0, 0, 0, 1, json{{"level", 1}, {"dw", 1}, {"exp", 0}});
  EXPECT_EQ(str("lab_jifen"), "0/0");
  EXPECT_FLOAT_EQ(bar(), 100);
}

// The button comes back only when the message is for position 102 and reports failure: a video
// closed before its end, or one that could not be shown. Success leaves it locked, since the
// reward reply is what should settle the dialog.
TEST_F(SettleAlertLayerTest, AnUnfinishedOrRefusedVideoGivesTheButtonBack) {
  open(1, 500, 20, 110, 2, json{{"level", 2}, {"dw", 1}, {"exp", 90}});
  struct Row {
    const char* message;
    json payload;
    bool enabled;
  };
  const Row rows[] = {
      {"event_mgr_ad_closed", json{{"code", 0}, {"positionId", 102}, {"adPlayEnd", false}}, true},
      {"event_mgr_ad_closed", json{{"code", 200}, {"positionId", 102}, {"adPlayEnd", true}}, false},
      {"event_mgr_ad_closed", json{{"code", 0}, {"positionId", 79}, {"adPlayEnd", false}}, false},
      {"event_mgr_ad_showed", json{{"code", 501}, {"positionId", 102}}, true},
      {"event_mgr_ad_showed", json{{"code", 200}, {"positionId", 102}}, false},
      {"event_mgr_ad_showed", json{{"code", 501}, {"positionId", 112}}, false},
      // A refused reward leaves it disabled; another dialog's reward does nothing here.
      {"responseRcCompleteMatchReward", json{{"code", 300}, {"data", {{"positionId", 102}}}}, false},
      {"responseRcCompleteMatchReward", json{{"code", 200}, {"data", {{"positionId", 79}}}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message + std::string(" ") + row.payload.dump());
    alert->videoOnClicked();
    ASSERT_FALSE(video().isEnabled());
    sendMsg(row.message, row.payload);
    EXPECT_EQ(video().isEnabled(), row.enabled);
    EXPECT_TRUE(video().isVisible());
    EXPECT_FALSE(alert->isRewarded());
    // Several rows leave the button disabled. Without this reset, the next row's check that the
    // click disabled it would pass whatever the click did.
    video().setEnabled(true);
  }
}

// The three dialogs stay in the scene together, because opening one replaces only the fixture's
// pointer. Each sound must still have been played exactly once.
TEST_F(SettleAlertLayerTest, EachResultPlaysItsSound) {
  MatchSounds sounds;
  open(1, 0, 2, 12, 1, json{{"level", 1}, {"dw", 1}, {"exp", 10}});
  open(0, 0, 0, 12, 1, json{{"level", 1}, {"dw", 1}, {"exp", 12}});
  open(-1, 0, -2, 10, 1, json{{"level", 1}, {"dw", 1}, {"exp", 12}});
  EXPECT_EQ(sounds.plays("shengli").size(), 1u);
  EXPECT_EQ(sounds.plays("heqi").size(), 1u);
  EXPECT_EQ(sounds.plays("shibai").size(), 1u);
}

TEST_F(SettleAlertLayerTest, WithoutAnAdManagerNoVideoIsReadyAndTheButtonComesBack) {
  // Removed before the dialog opens, so that the click finds no manager at all. The button must
  // end enabled, as no later message could release it.
  managers.uninstall();
  open(1, 500, 20, 110, 2, json{{"level", 2}, {"dw", 1}, {"exp", 90}});
  alert->videoOnClicked();
  EXPECT_EQ(toasts, std::vector<std::string>{"广告尚未准备好，请稍后再试"});
  EXPECT_TRUE(video().isEnabled());
  EXPECT_TRUE(video().isVisible());
}

TEST_F(SettleAlertLayerTest, ButtonsCloseAndTheNextMatchAsksTheTarget) {
  auto root = mvc::LayerBase::create<AlertRootLayer>();
  scene->addChild(root, 200);
  step(0.016);
  auto screen = std::make_shared<NextMatch>();
  scene->addChild(screen);

  // The target is handed over as a plain pointer; the scene and the local shared pointer keep the
  // screen alive for as long as the dialogs can call it.
  auto* dialog = showSettleAlert(*root, json{{"result", 1}, {"add_amount", 0}, {"add_exp", 2}, {"exp", 12},
                                             {"level", 1}, {"prepData", {{"level", 1}, {"dw", 1}, {"exp", 10}}}},
                                 screen.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(root->getAlertCount(), 1);
  step(0.05);
  tapOn(*ex::findViewByName(*dialog->getLayout(), "btn_start"));
  EXPECT_EQ(screen->starts, 1);
  EXPECT_EQ(root->getAlertCount(), 0);
  EXPECT_EQ(settleTaps, std::vector<std::string>{"1;再来一局"});

  // Only the result is given, so the dialog has to open without amounts, points or level data.
  dialog = showSettleAlert(*root, json{{"result", 0}}, screen.get());
  ASSERT_NE(dialog, nullptr);
  step(0.05);
  tapOn(*ex::findViewByName(*dialog->getLayout(), "btn_close"));
  EXPECT_EQ(root->getAlertCount(), 0);
  EXPECT_EQ(screen->starts, 1);
  EXPECT_EQ(settleTaps.back(), "0;查看棋局");

  // The back key closes it like the close button, without a statistic.
  dialog = showSettleAlert(*root, json{{"result", -1}}, screen.get());
  step(0.05);
  EXPECT_TRUE(root->backKeyOnClicked());
  EXPECT_EQ(root->getAlertCount(), 0);
  // Still the two entries of the earlier taps: the start button's and the close button's.
  EXPECT_EQ(settleTaps.size(), 2u);
  step(0.05);
}

}  // namespace
}  // namespace app::views::testing
