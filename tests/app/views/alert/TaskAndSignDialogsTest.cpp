// The task lists and the sign-in wheel on the stepped clock with the real task and sign-in
// managers: the rows and their claim, one video for two quick taps, the sign-in draw's spin to
// the won sector, the seven-day levels and the panel that shrinks when the activity is over.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/SignAlertLayer.h"
#include "src/app/views/alert/TaskAlertLayer.h"
#include "tests/app/views/alert/RewardDialogTestSupport.h"

namespace app::views::testing {
namespace {

// Drives the dialogs from outside: a test fills config tables and managers, opens a dialog on the
// scene, taps its buttons, answers with a host close or a server reply, and then reads nodes by
// name. A claim runs from the tap to the video, to the award item kept for the ad position, and on
// to the reply and its popup. Managers and stores are shared objects, so they are set before open,
// and loops that reopen a dialog reset the day's flag between passes.
std::string labelText(engine::Node* node) {
  if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
  if (auto* text = dynamic_cast<engine::ui::Text*>(node)) return text->getString();
  return "<none>";
}

json dailyRow(int id, int group, int lv, int condition) {
  return {{"id", id}, {"group", group}, {"lv", lv}, {"condition", condition}, {"desc", "任务" + std::to_string(id)}};
}

class DialogsTest : public RewardDialogTest {
 protected:
  // The offset source can hold a lambda that captures the fixture, so it is cleared here; left in
  // place, a later dialog could call into a destroyed object. The dialog is let go before the base
  // class tears down.
  void TearDown() override {
    dialog.reset();
    SignAlertLayer::setOffsetSource({});
    RewardDialogTest::TearDown();
  }
  template <class T>
  T& open(json args = nullptr) {
    auto view = mvc::LayerBase::create<T>(args);
    dialog = view;
    scene->addChild(view, 10);
    step(0.05);  // entered, and every cell built
    return *view;
  }
  // Looks at direct children of the scene and returns the first popup, or null when there is none.
  GotAmountAlertLayer* popup() {
    for (const auto& child : scene->getChildren())
      if (auto* p = dynamic_cast<GotAmountAlertLayer*>(child.get())) return p;
    return nullptr;
  }
  // Counts queued events without taking them out, so earlier ones are counted again on the next
  // call. The ;1 also ends the key: 90_1 does not match an event for 90_11.
  int offers(const std::string& key) {
    int n = 0;
    for (const STEvent& e : gKVSTMgr().queued()) n += e.label.find(key + ";1") != std::string::npos;
    return n;
  }
  // Shares ownership with the scene, so the reference from open stays valid after
  // removeFromParent, until the next open or TearDown.
  std::shared_ptr<engine::Node> dialog;
};

// ---- tasks ----

class TaskDialogTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // The tables must be in place before setMatchTaskRwCount below, which draws the match tasks
    // from them. Five daily rows make four groups: group 1 has two levels, with goals 2 and 5, and
    // shows as a single row at the lower one.
    setTables({{"daily_task", json::array({dailyRow(11, 1, 1, 2), dailyRow(12, 1, 2, 5), dailyRow(21, 2, 1, 1),
                                           dailyRow(31, 3, 1, 1), dailyRow(41, 4, 1, 100)})},
               {"match_task", json::array({{{"id", 30}, {"condition", 2}, {"weight", 10}, {"desc", "吃掉工兵"}},
                                           {{"id", 31}, {"condition", 1}, {"weight", 10}, {"desc", "吃掉排长"}},
                                           {{"id", 36}, {"condition", 1}, {"weight", 10}, {"desc", "吃掉地雷"}}})}});
    getTaskManager().setMatchTaskRwCount(0);  // the login's count: the three tasks are drawn
  }
  TaskCellNode* cell(TaskAlertLayer& list, int index) { return dynamic_cast<TaskCellNode*>(list.getGrid()->getCell(index)); }
};

TEST_F(TaskDialogTest, TheDailyListLeavesOutTheCompletedMatchesAndOffersEveryReachedGoalOnce) {
  TaskAlertLayer& list = open<TaskAlertLayer>(json{{"id", AlertId::kDailyTask}});
  EXPECT_EQ(list.getId(), AlertId::kDailyTask);
  ASSERT_EQ(list.getRowCount(), 3);  // groups 1, 2 and 4
  EXPECT_EQ(labelText(ex::findViewByName(*cell(list, 1)->getLayout(), "labProgress")), "0/2");
  EXPECT_FALSE(cell(list, 1)->getClaimButton()->isEnabled());
  // The argument is the group, not an amount. Group 2 needs 1, so this one step reaches its goal,
  // and the open list updates the button without a call from the test.
  getTaskManager().increaseDailyTaskData(2);  // one video finished: group 2 reaches its goal
  TaskCellNode& videos = *cell(list, 2);
  EXPECT_TRUE(videos.getClaimButton()->isEnabled());
  EXPECT_TRUE(ex::findViewByName(*videos.getClaimButton(), "imgLight")->isVisible());
  EXPECT_EQ(offers("90_2"), 1);
  list.refreshCells();
  EXPECT_EQ(offers("90_2"), 1);
  EXPECT_EQ(offers("90_3"), 0);  // never for the group of completed matches
  EXPECT_EQ(offers("90_1"), 0);
}

// The percents are picked to catch floating-point cuts: in doubles 0.29 * 100 is
// 28.999999999999996, which truncates to 28, and 0.57 and 0.58 fall short in the same way.
// Progress past the goal is held at 100, and a goal of 0 gives 100 instead of dividing.
TEST_F(TaskDialogTest, ProgressPastTheGoalShowsTheGoalAndPercentsAreWhole) {
  struct Case {
    std::int64_t progress, goal;
    int percent;
  };
  for (const Case& c : {Case{29, 100, 29}, Case{57, 100, 57}, Case{58, 100, 58}, Case{29, 50, 58},
                        Case{5800, 20000, 29}, Case{7, 5, 100}, Case{0, 0, 100}, Case{3, 0, 100}})
    EXPECT_EQ(TaskCellNode::percentOf(c.progress, c.goal), c.percent) << c.progress << "/" << c.goal;
  TaskAlertLayer& list = open<TaskAlertLayer>(json{{"id", AlertId::kDailyTask}});
  for (int i = 0; i < 4; ++i) getTaskManager().increaseDailyTaskData(1);
  list.refreshCells();
  EXPECT_EQ(labelText(ex::findViewByName(*cell(list, 1)->getLayout(), "labProgress")), "2/2");
  EXPECT_FLOAT_EQ(ex::findViewByName<engine::ui::LoadingBar>(*cell(list, 1)->getLayout(), "barProgress")->getPercent(), 100);
}

TEST_F(TaskDialogTest, TwoQuickTapsOnClaimButtonsStartOneVideo) {
  // In this mode the video stays open until hostClose, so the first one is still running when the
  // second button is tapped.
  setVideos(kHost);
  getTaskManager().increaseDailyTaskData(1);
  getTaskManager().increaseDailyTaskData(1);
  getTaskManager().increaseDailyTaskData(2);
  TaskAlertLayer& list = open<TaskAlertLayer>();
  tapOn(*cell(list, 1)->getClaimButton());
  tapOn(*cell(list, 2)->getClaimButton());
  EXPECT_TRUE(list.isVideoRunning());
  hostClose(kAdPosDailyTask, true);
  EXPECT_FALSE(list.isVideoRunning());
  ASSERT_EQ(openAds.size(), 1u);
  EXPECT_EQ(openAds[0]["positionId"], kAdPosDailyTask);
  const json* award = ads->getAwardItem(kAdPosDailyTask);
  ASSERT_NE(award, nullptr);
  // The award must be the first tap's, group 1; had the second tap overwritten it, group 2 would
  // be here.
  EXPECT_EQ((*award)["group"], 1);
  EXPECT_EQ((*award)["stLEAdId"], "90_1");
}

TEST_F(TaskDialogTest, TheMatchListShowsTheKeptTasksWithTheirOwnButton) {
  TaskAlertLayer& list = open<TaskAlertLayer>(json{{"id", AlertId::kMatchTask}});
  EXPECT_EQ(list.getId(), AlertId::kMatchTask);
  EXPECT_EQ(list.getAdPosition(), kAdPosMatchTask);
  ASSERT_EQ(list.getRowCount(), 3);
  TaskCellNode& first = *cell(list, 1);
  EXPECT_TRUE(ex::findViewByName(*first.getLayout(), "btnGot")->isVisible());
  EXPECT_FALSE(ex::findViewByName(*first.getLayout(), "btnGet")->isVisible());
  EXPECT_TRUE(ex::findViewByName(*first.getLayout(), "nodeDjhb")->isVisible());
  // The row index of a match cell is the task's id, not its place in the list. The test asks the
  // manager for the first task, so it does not depend on the order in which the tasks were drawn.
  EXPECT_EQ(first.getRowIndex(), getTaskManager().getMatchTaskDatas()[0]["id"].get<int>());
}

// ---- sign-in ----

class SignDialogTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    json wheel = json::array();
    // Sector i pays 11 * i hundredths of a yuan, so an amount tells which sector it came from.
    for (int i = 1; i <= 10; ++i)
      wheel.push_back({{"group_tag", "a"}, {"index", i}, {"gte_total", 0},
                       {"reward_list", json::array({{{"id", 202}, {"count", 11 * i}}})}});
    setTables({{"sign", wheel},
               {"sign_activity", json::array({{{"group_tag", "a"}, {"total", 1}, {"amount", 199}},
                                              {{"group_tag", "a"}, {"total", 3}, {"amount", 300}}})},
               {"setting", json::array({app::testing::settingRow("sign_activity", json{{"inside_ct", 7 * 86400}})})}});
    UserData& user = getUserManager().getUserData();
    // One day since registration lies inside the activity's 7 days, and 2 signed days reach the
    // level of 1 but not that of 3.
    user.regTp = now() - 86400;
    user.signTotal = 2;
    // Supplies a fixed offset, so the final angle of a spin can be computed. The lambda reads the
    // member on each call, so a test may change it.
    SignAlertLayer::setOffsetSource([this] { return offset; });
    // The store is shared and a draw writes to this key, so each test starts from the same angle.
    UserDefaultManager::shared().setValueForKey(SignManager::kLastDrawAngle, 100);
  }
  template <class N = engine::Node>
  N* w(SignAlertLayer& sign, const char* name) {
    return ex::findViewByName<N>(*sign.getLayout(), name);
  }
  int offset = -7;
};

TEST_F(SignDialogTest, SectorsShowTwoDecimalsAndTheLevelsWholeYuanOnABarOfDays) {
  SignAlertLayer& sign = open<SignAlertLayer>();
  EXPECT_EQ(labelText(sign.getSectorLabel(1)), "0.11元");
  EXPECT_EQ(labelText(sign.getSectorLabel(10)), "1.10元");
  // Two rows: the first reached (status 1), the second not; the third node is hidden.
  auto* c1 = w(sign, "node_c1");
  auto* c3 = w(sign, "node_c3");
  EXPECT_TRUE(c1->isVisible());
  EXPECT_FALSE(c3->isVisible());
  EXPECT_EQ(labelText(ex::findViewByName(*c1, "labAmount")), "1元");
  EXPECT_TRUE(ex::findViewByName(*c1, "btnGet")->isVisible());
  EXPECT_FALSE(ex::findViewByName(*c1, "labInfo")->isVisible());
  EXPECT_TRUE(ex::findViewByName(*w(sign, "node_c2"), "labInfo")->isVisible());
  EXPECT_EQ(offers("106_1"), 1);
  EXPECT_EQ(offers("98_0"), 1);
  // The bar ends at the second day's marker.
  auto* marker = w(sign, "icon_line_2");
  const float width = w(sign, "imgBarBg")->getContentSize().width;
  // The bar follows the 2 signed days, not the levels of 1 and 3, and the quotient is cut to a
  // whole percent.
  EXPECT_FLOAT_EQ(w<engine::ui::LoadingBar>(sign, "barProgress")->getPercent(),
                  std::floor(100 * marker->getPosition().x / width));
  EXPECT_EQ(SignAlertLayer::barPercent(0, 50.0f, 480), 0);
  // A full seven days needs no marker, and more days stay at 100. Below that the marker decides:
  // 137.1 of 480 is 28.56 and becomes 28.
  EXPECT_EQ(SignAlertLayer::barPercent(7, std::nullopt, 480), 100);
  EXPECT_EQ(SignAlertLayer::barPercent(12, 50.0f, 480), 100);
  EXPECT_EQ(SignAlertLayer::barPercent(3, 137.1f, 480), 28);
  EXPECT_EQ(SignAlertLayer::wholeYuan(199), "1元");
  // rfind from position 0 can match only at the start, so this checks the opening words and leaves
  // the rest of the text free.
  EXPECT_EQ(labelText(w(sign, "labSignInfo")).rfind("该活动在", 0), 0u);
}

TEST_F(SignDialogTest, AWheelTableShorterThanTheWheelShowsZeroOnTheSpareSectors) {
  json wheel = json::array();
  for (int i = 1; i <= 8; ++i)
    wheel.push_back({{"group_tag", "a"}, {"index", i}, {"gte_total", 0},
                     {"reward_list", json::array({{{"id", 202}, {"count", 11 * i}}})}});
  // Replaces the ten rows of SetUp before the dialog opens, which leaves sectors 9 and 10 without
  // a row.
  setTables({{"sign", wheel}});
  SignAlertLayer& sign = open<SignAlertLayer>();
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(labelText(sign.getSectorLabel(i)), ex::getCurrencyStr(i <= 8 ? 11 * i : 0)) << i;
}

// The steps depend on each other: the tap starts the video and locks the back key, the video's end
// sends the request, and the reply starts the spin. While it turns, the status is kDrawing and the
// back key is refused. The popup and the usable close button come after its end.
TEST_F(SignDialogTest, TheDrawSpinsToTheWonSectorAndEndsDrawnWithThePopup) {
  SignAlertLayer& sign = open<SignAlertLayer>();
  EXPECT_EQ(sign.getDrawStatus(), SignAlertLayer::kReady);
  tapOn(*sign.getPointer());
  EXPECT_EQ(sign.getVideoState(), 1);
  EXPECT_FALSE(sign.getEnableBackKeyToClose());
  step(0.1);  // rewarded at once: the reward request went out, the close was heard
  EXPECT_EQ(sign.getVideoState(), 0);
  EXPECT_FALSE(w<engine::ui::Button>(sign, "btnClose")->isEnabled());  // still waiting for the reply
  TodayManager::shared().setValueForKey(SignManager::kTodayDrawed, true);
  reply(SignManager::kResponseDraw, 200, {{"pos", 9}, {"index", 9}, {"items", cash(99)}});
  ASSERT_TRUE(sign.isSpinning());
  EXPECT_EQ(sign.getDrawStatus(), SignAlertLayer::kDrawing);
  const double target = 360 - 90 + offset + 90;
  // The target is 270 - 7 + 90 = 353 degrees. It is already stored when the spin starts, not when
  // it ends.
  EXPECT_DOUBLE_EQ(UserDefaultManager::shared().getValueForKey(SignManager::kLastDrawAngle, 0).get<double>(), target);
  EXPECT_FALSE(sign.backKeyOnClicked());
  step(sign.getSpin()->duration() + 0.1);
  EXPECT_FALSE(sign.isSpinning());
  EXPECT_EQ(sign.getDrawStatus(), SignAlertLayer::kDrawn);
  // Drops whole turns and folds the rest into half a turn either way. For an end angle of 353, 353
  // - 360 + 3600 = 3593 leaves 353, which folds to -7, the offset, and so lies within the 10
  // allowed. Adding 3600 keeps the argument of fmod positive.
  double gap = std::fmod(sign.getPointer()->getRotation() - (450 - 90) + 3600, 360);
  if (gap > 180) gap -= 360;
  EXPECT_LE(std::fabs(gap), 10 + 1e-3);
  ASSERT_NE(popup(), nullptr);
  EXPECT_TRUE(w<engine::ui::Button>(sign, "btnClose")->isEnabled());
  // Once drawn, the pointer only says so.
  toasts.clear();
  sign.drawOnClicked();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], SignAlertLayer::kDrawnToast);
  EXPECT_EQ(sign.getVideoState(), 0);
}

// Code 510 leaves the dialog drawn, while 500 leaves it ready for another try; both unlock the
// controls.
TEST_F(SignDialogTest, AFailedDrawReplyGivesTheControlsBackAndALostOneIsReleased) {
  struct Case {
    int code;
    int status;
  };
  for (const Case& c : {Case{510, SignAlertLayer::kDrawn}, Case{500, SignAlertLayer::kReady}}) {
    SCOPED_TRACE(c.code);
    SignAlertLayer& sign = open<SignAlertLayer>();
    tapOn(*sign.getPointer());
    step(0.1);
    reply(SignManager::kResponseDraw, c.code);
    EXPECT_EQ(sign.getDrawStatus(), c.status);
    EXPECT_TRUE(sign.getEnableBackKeyToClose());
    EXPECT_TRUE(w<engine::ui::Button>(sign, "btnDraw")->isEnabled());
    dialog->removeFromParent();
    // The flag is shared, so it is put back for the next pass to open ready to draw.
    TodayManager::shared().setValueForKey(SignManager::kTodayDrawed, false);
    step(0.3);
  }
  // The reply never comes: the socket closes, and the dialog can be closed again.
  SignAlertLayer& sign = open<SignAlertLayer>();
  tapOn(*sign.getPointer());
  step(0.1);
  // No draw reply is sent in this part, so the socket message has to lift the lock that the tap
  // set.
  sendMsg("didSocketClose", json::object());
  EXPECT_TRUE(sign.getEnableBackKeyToClose());
  EXPECT_TRUE(w<engine::ui::Button>(sign, "btnClose")->isEnabled());
}

// A sector the wheel does not have: no spin, the controls come back and the credited amount shows.
TEST_F(SignDialogTest, AWonSectorOutOfRangeSkipsTheSpinButShowsTheAmount) {
  // The wheel has sectors 1 to 10, so 0 and 11 are the nearest misses on either side.
  for (const int pos : {0, 11, -3}) {
    SCOPED_TRACE(pos);
    SignAlertLayer& sign = open<SignAlertLayer>();
    tapOn(*sign.getPointer());
    step(0.1);
    TodayManager::shared().setValueForKey(SignManager::kTodayDrawed, true);
    reply(SignManager::kResponseDraw, 200, {{"pos", pos}, {"index", pos}, {"items", cash(77)}});
    EXPECT_FALSE(sign.isSpinning());
    EXPECT_EQ(sign.getDrawStatus(), SignAlertLayer::kDrawn);
    EXPECT_TRUE(sign.getEnableBackKeyToClose());
    EXPECT_TRUE(w<engine::ui::Button>(sign, "btnClose")->isEnabled());
    ASSERT_NE(popup(), nullptr);
    // The amount comes from the items of the reply, as there is no sector to read it from.
    EXPECT_EQ(labelText(ex::findViewByName(*popup()->getLayout(), "labAmount")), ex::getCurrencyStr(77));
    // popup returns the first one it finds, so a leftover would be checked in place of the next
    // pass's own.
    popup()->removeFromParent();
    dialog->removeFromParent();
    TodayManager::shared().setValueForKey(SignManager::kTodayDrawed, false);
    step(0.3);
  }
}

TEST_F(SignDialogTest, ALevelIsClaimedByItsVideoAndItsReplyOpensThePopup) {
  SignAlertLayer& sign = open<SignAlertLayer>();
  auto* get = ex::findViewByName<engine::ui::Button>(*w(sign, "node_c1"), "btnGet");
  tapOn(*get);
  EXPECT_FALSE(get->isEnabled());
  EXPECT_TRUE(sign.getEnableBackKeyToClose());  // a level leaves the dialog closable
  step(0.1);
  const json* award = ads->getAwardItem(kAdPosSignAct);
  ASSERT_NE(award, nullptr);
  EXPECT_EQ((*award)["total"], 1);
  // A failed reply has to unlock the button, so that the same level can be claimed again by a new
  // tap and video.
  reply(SignManager::kResponseActivity, 500);
  EXPECT_TRUE(get->isEnabled());
  step(0.3);
  tapOn(*get);
  step(0.1);
  reply(SignManager::kResponseActivity, 200, {{"items", cash(199)}});
  ASSERT_NE(popup(), nullptr);
  // The popup text keeps the hundredths, 1.99, where the level's own label shows only 1 yuan.
  EXPECT_EQ(GotAmountAlertLayer::amountText(cash(199)), "1.99元");
}

TEST_F(SignDialogTest, WhenTheActivityIsOverThePanelShrinksToTheWheel) {
  // Eight days since registration exceed the 7 days of inside_ct. The change comes before open,
  // because the panel is expected to be shrunk as soon as the dialog is up.
  getUserManager().getUserData().regTp = now() - 8 * 86400;
  SignAlertLayer& sign = open<SignAlertLayer>();
  EXPECT_TRUE(sign.isShrunk());
  EXPECT_FALSE(w(sign, "pnlBottom")->isVisible());
  EXPECT_FLOAT_EQ(w(sign, "pnlMain")->getContentSize().height, SignAlertLayer::kShrunkPanelHeight);
  EXPECT_FLOAT_EQ(w(sign, "Image_1")->getContentSize().height, SignAlertLayer::kShrunkImageHeight);
  EXPECT_EQ(labelText(w(sign, "labSignInfo")), "当前已累计签到2天");
}

}  // namespace
}  // namespace app::views::testing
