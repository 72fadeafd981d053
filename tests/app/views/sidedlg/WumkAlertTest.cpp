// The first no-threshold activity: the day strip's locks and preview, the task order and rows,
// the guarded bars and the payout checks.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/side/HongzuanWumkAlert.h"
#include "tests/app/views/sidedlg/SideDialogTestSupport.h"

namespace app::views::testing {
namespace {

using engine::ui::Button;
using engine::ui::Text;

// A day is locked from registerDay + 2 on, and only registerDay + 1 is a preview. On register day
// 3, day 4 is the preview and day 5 is locked; day 1 on register day 6 is neither, as past days
// stay open.
TEST(WumkRulesTest, DaysAfterTomorrowAreLockedAndTomorrowIsAPreview) {
  struct Case {
    int day, registerDay;
    bool locked, preview;
  };
  const Case cases[] = {{1, 1, false, false}, {2, 1, false, true}, {3, 1, true, false}, {7, 1, true, false},
                        {3, 3, false, false}, {4, 3, false, true}, {5, 3, true, false}, {1, 6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + " on register day " + std::to_string(c.registerDay));
    EXPECT_EQ(HongzuanWumkAlert::isDayLocked(c.day, c.registerDay), c.locked);
    EXPECT_EQ(HongzuanWumkAlert::isPreviewDay(c.day, c.registerDay), c.preview);
  }
}

// The raw status does not sort as it stands: 1 is claimable, 0 unmet and 2 claimed, and they must
// come in that order. taskStatusKey turns the status into a key, stored beside it in the row.
// Groups rise within a status, so {3, 1} comes before {5, 1}, and {5, 2} ends the list.
TEST(WumkRulesTest, TasksGoClaimableThenUnmetThenClaimedAndByGroupWithin) {
  std::vector<json> rows;
  for (const auto& [group, status] : std::vector<std::pair<int, int>>{{9, 0}, {2, 2}, {5, 1}, {1, 0}, {3, 1}, {5, 2}})
    rows.push_back({{"group", group}, {"status", status}, {"taskStatus", HongzuanWumkAlert::taskStatusKey(status)}});
  HongzuanWumkAlert::sortTasks(rows);
  std::vector<std::pair<int, int>> order;
  for (const json& r : rows) order.emplace_back(r["group"].get<int>(), r["status"].get<int>());
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{3, 1}, {5, 1}, {1, 0}, {9, 0}, {2, 2}, {5, 2}}));
}

// Percentages round down: 1999 of 2000 is 99.95 and gives 99, so a bar is not full before its
// target is met. 2500 of 2000 is capped at 100. A whole of zero or less gives the `empty` argument
// instead of dividing. 29 of 100 must stay 29, where 0.29 * 100 in doubles falls just below 29 and
// would be cut to 28.
TEST(WumkRulesTest, BarsAndAmountsNeverDivideByZero) {
  struct Case {
    std::int64_t part, whole;
    int empty, percent;
  };
  const Case cases[] = {{350, 2000, 0, 17}, {1999, 2000, 0, 99}, {2000, 2000, 0, 100}, {2500, 2000, 0, 100},
                        {0, 2000, 0, 0},    {5, 0, 0, 0},        {5, -100, 0, 0},     {0, 0, 100, 100},
                        {29, 100, 0, 29}};
  for (const Case& c : cases)
    EXPECT_EQ(HongzuanWumkAlert::percentOf(c.part, c.whole, c.empty), c.percent) << c.part << "/" << c.whole;
  // Amounts are kept in fen and shown in yuan without trailing zeros: 350 becomes 3.5 and 2000
  // becomes 20.
  for (const auto& [fen, text] : std::vector<std::pair<std::int64_t, std::string>>{
           {350, "3.5"}, {2000, "20"}, {1, "0.01"}, {0, "0"}, {123456, "1234.56"}})
    EXPECT_EQ(HongzuanWumkAlert::yuanText(fen), text);
}

// The target is read from `total` or, when the condition has that instead, from `child_total`.
// Group 9 is the invitation row, whose text also gives `match_total`.
TEST(WumkRulesTest, ATasksTextNamesItsTargetAndForInvitationsTheRowsMatchCount) {
  EXPECT_EQ(HongzuanWumkAlert::taskText({{"group", 5}, {"desc", "签到"}, {"condition", {{"total", 3}}}}), "签到3次");
  EXPECT_EQ(HongzuanWumkAlert::taskText({{"group", 2}, {"desc", "看视频"}, {"condition", {{"child_total", 4}}}}), "看视频4次");
  EXPECT_EQ(HongzuanWumkAlert::taskText(
                {{"group", 9}, {"desc", "邀请好友"}, {"condition", {{"child_total", 2}, {"match_total", 7}}}}),
            "邀请好友2个(完成7局棋)");
}

// ---- the dialog ----

json row(int id, int day, int group, json condition, int fen) {
  // The amount is in fen: 150 here is drawn as +1.5元 in the task row.
  return {{"group_tag", "a"}, {"id", id}, {"day", day}, {"group", group}, {"desc", "任务"},
          {"condition", std::move(condition)}, {"wd_act_amount", fen}};
}

class WumkAlertTest : public SideDialogTest {
 protected:
  void SetUp() override {
    SideDialogTest::SetUp();
    tables(2000);
  }
  // payoutSum is json and not an int so that null can leave `amount` out of the option altogether,
  // which the dialog treats differently from an amount of 0. Call this before open(), as the tests
  // do.
  void tables(json payoutSum) {
    json rows = json::array({row(1, 1, 5, {{"total", 3}}, 100), row(2, 1, 2, {{"total", 0}}, 150),
                             row(3, 1, 9, {{"child_total", 1}, {"match_total", 5}}, 300),
                             row(4, 2, 5, {{"total", 1}}, 100)});
    // One row each for days 3 to 5 makes 5 the last day of the strip.
    for (int day = 3; day <= 5; ++day) rows.push_back(row(10 + day, day, 5, {{"total", day}}, 100));
    json option{{"group_tag", "a"}, {"opt_id", 98}, {"wd_total", 1}, {"level_limit", 0}};
    if (!payoutSum.is_null()) option["amount"] = payoutSum;
    setTables(json{{"withdraw_activity_task", rows}, {"withdraw_opt", json::array({option})}});
  }
  void TearDown() override {
    // The member would otherwise hold the dialog until the fixture is destroyed, after the base
    // teardown has run.
    alert.reset();
    SideDialogTest::TearDown();
  }
  HongzuanWumkAlert& open() {
    alert = mvc::LayerBase::create<HongzuanWumkAlert>();
    scene->addChild(alert, 10);
    alert->show();
    step(0.01);
    return *alert;
  }
  // Days count from 1 and list items from 0, so tab(1) is item 0; at() throws for a day the strip
  // does not have.
  engine::ui::Widget& tab(int day) { return *alert->getDayList()->getItems().at(static_cast<std::size_t>(day - 1)); }
  // The pointers are borrowed from the list, so fetch them again after anything that redraws the
  // tasks.
  std::vector<engine::ui::Widget*> tasks() {
    std::vector<engine::ui::Widget*> out;
    for (const auto& item : alert->getTaskList()->getItems()) out.push_back(item.get());
    return out;
  }
  std::shared_ptr<HongzuanWumkAlert> alert;
};

TEST_F(WumkAlertTest, OnTheRegistrationDayTwoDaysOpenAndTheRestAreLocked) {
  HongzuanWumkAlert& a = open();
  EXPECT_EQ(a.getId(), HongzuanWumkAlert::kAlertId);
  EXPECT_EQ(a.getLastDay(), 5);
  EXPECT_EQ(a.getSelectedDay(), 1);
  ASSERT_EQ(a.getDayList()->getItems().size(), 5u);
  for (int day = 1; day <= 5; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(find<Text>(&tab(day), "Text_value")->getString(), "第" + std::to_string(day) + "天");
    // With register day 1, day 2 is tomorrow's preview and can still be selected; the lock starts
    // at 1 + 2 = 3.
    const bool locked = day >= 3;
    EXPECT_EQ(find<Button>(&tab(day), "Button_day")->isEnabled(), !locked);
    EXPECT_EQ(find(&tab(day), "Button_alert")->isVisible(), locked);
    EXPECT_EQ(find(&tab(day), "Image_cur_select")->isVisible(), day == 1);
  }
  tapOn(*find<Button>(&tab(4), "Button_alert"));
  EXPECT_EQ(toasts.back(), "任务未解锁");
  EXPECT_EQ(TodayManager::shared().getValueForKey(HongzuanWumkAlert::kShowedKey, false), true);
}

TEST_F(WumkAlertTest, TheDaysTasksAreSortedAndTomorrowsShowNoProgress) {
  HongzuanWumkAlert& a = open();
  // The table lists day 1 as groups 5, 2 and 9. Group 2 is claimable and moves to the front, while
  // the other two are unmet and follow by group.
  std::vector<engine::ui::Widget*> rows = tasks();
  ASSERT_EQ(rows.size(), 3u);
  // The target of 0 is met already: it comes first, claimable, with a full bar.
  EXPECT_EQ(find<Text>(rows[0], "Text_1")->getString(), "任务0次");
  EXPECT_EQ(find<Text>(rows[0], "Text_3")->getString(), "+1.5元");
  EXPECT_EQ(find<Text>(rows[0], "Text_cond")->getString(), "0/0");
  EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>(rows[0], "LoadingBar_ce_0")->getPercent(), 100);
  EXPECT_TRUE(find<Button>(rows[0], "Button_Get")->isEnabled());
  EXPECT_EQ(find<Text>(rows[1], "Text_1")->getString(), "任务3次");
  EXPECT_FALSE(find<Button>(rows[1], "Button_Get")->isEnabled());
  // The invitation row goes to the share dialog instead of claiming.
  EXPECT_EQ(find<Text>(rows[2], "Text_1")->getString(), "任务1个(完成5局棋)");
  EXPECT_FALSE(find(rows[2], "Button_Get")->isVisible());
  ASSERT_NE(find(rows[2], "Button_Go"), nullptr);
  EXPECT_EQ(find<Text>(find(rows[2], "Button_Go"), "labProgress_0")->getString(), "前 往");

  // Day 2 is a preview on register day 1: its row has no progress text, an empty bar, and neither
  // the claim button nor the claimed mark.
  a.btnDayDetailClicked(2);
  EXPECT_EQ(a.getSelectedDay(), 2);
  EXPECT_TRUE(find(&tab(2), "Image_cur_select")->isVisible());
  EXPECT_FALSE(find(&tab(1), "Image_cur_select")->isVisible());
  rows = tasks();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(find<Text>(rows[0], "Text_cond")->getString(), "");
  EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>(rows[0], "LoadingBar_ce_0")->getPercent(), 0);
  EXPECT_FALSE(find(rows[0], "Button_Get")->isVisible());
  EXPECT_FALSE(find(rows[0], "Image_already_get")->isVisible());
}

TEST_F(WumkAlertTest, ARegisterDayBeyondTheLastDaySelectsTheLastDay) {
  // Set before open(), which picks the day: 9 is past the last day, so 5 is selected, and no day
  // lies beyond 9 + 1 to be locked.
  registerDay = 9;
  HongzuanWumkAlert& a = open();
  EXPECT_EQ(a.getSelectedDay(), 5);
  for (int day = 1; day <= 5; ++day) EXPECT_FALSE(find(&tab(day), "Button_alert")->isVisible()) << day;
}

TEST_F(WumkAlertTest, ThePayoutNeedsTheWholeSumAndASumOfZeroPaysNothing) {
  HongzuanWumkAlert& a = open();
  EXPECT_EQ(a.getPayoutSum(), 2000);
  EXPECT_EQ(find<Text>(a.getLayout(), "Text_value")->getString(), "0/20");
  a.btnWxGetRMB();
  EXPECT_EQ(toasts.back(), "红包金额不足");
  // One fen short of the sum must still be refused.
  sendMsg("responseFetchWumkInfo", json{{"code", 200}, {"data", {{"amount", 1999}}}});
  EXPECT_EQ(a.getAmount(), 1999);
  EXPECT_EQ(find<Text>(a.getLayout(), "Text_value")->getString(), "19.99/20");
  // Cleared so that the comparison below proves this call gave exactly one toast.
  toasts.clear();
  a.btnZfbGetRMB();
  EXPECT_EQ(toasts, std::vector<std::string>{"红包金额不足"});
  // An amount equal to the sum is enough, so the refusal no longer appears.
  sendMsg("responseFetchWumkInfo", json{{"code", 200}, {"data", {{"amount", 2000}}}});
  toasts.clear();
  a.btnZfbGetRMB();
  EXPECT_TRUE(toasts.empty());
  // The first dialog leaves the scene before open() adds another one and replaces the pointer held
  // in `alert`.
  alert->removeFromParent();
  step(0.1);

  // A missing sum is 2000; a sum of 0 is an activity with nothing to pay, and its bar is empty.
  tables(nullptr);
  EXPECT_EQ(open().getPayoutSum(), 2000);
  alert->removeFromParent();
  step(0.1);
  tables(0);
  HongzuanWumkAlert& zero = open();
  EXPECT_EQ(zero.getPayoutSum(), 0);
  // Here 0 of 0 is an empty bar, unlike a task with a target of 0, whose bar is full.
  EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>(zero.getLayout(), "LoadingBar_ce")->getPercent(), 0);
  // A sum of 0 needs its own answer, since an amount of 0 already reaches it and a plain
  // comparison would let the payout go ahead.
  zero.btnWxGetRMB();
  EXPECT_EQ(toasts.back(), "当前活动暂无可提现金额");
}

TEST_F(WumkAlertTest, AClaimReplyRedrawsWithItsAmount) {
  HongzuanWumkAlert& a = open();
  sendMsg("responseFetchWumkAward", json{{"code", 500}, {"data", json::object()}});
  EXPECT_EQ(toasts.back(), "领取失败");
  // `amount` is the new total and `addActAmount` the part just gained. The dialog takes the total
  // as it is: 450 shows as 4.5, not as 6 with the 150 added again.
  sendMsg("responseFetchWumkAward", json{{"code", 200}, {"data", {{"amount", 450}, {"addActAmount", 150}}}});
  EXPECT_EQ(toasts.back(), "领取成功");
  EXPECT_EQ(a.getAmount(), 450);
  EXPECT_EQ(find<Text>(a.getLayout(), "Text_value")->getString(), "4.5/20");
}

}  // namespace
}  // namespace app::views::testing
