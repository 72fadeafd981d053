// The task manager on fakes: match tasks drawn by weight, counted, kept, replaced under the day's
// limit and cleared at a new day; daily groups counted, brought up to date by the server and
// claimed; every request's reply rule.
#include <gtest/gtest.h>

#include "src/app/models/user/TaskManager.h"
#include "tests/app/models/user/PlayerManagerTestSupport.h"

namespace app::testing {
namespace {

// Four groups of two levels. A row's id is group * 10 + level and its goal is level * 2, so group
// 2 starts with id 21 and goal 2 and goes on with id 22 and goal 4.
Value dailyRows() {
  Value rows = Value::array();
  for (int group = 1; group <= 4; ++group)
    for (int lv = 1; lv <= 2; ++lv)
      rows.push_back({{"id", group * 10 + lv}, {"group", group}, {"lv", lv}, {"condition", lv * 2},
                      {"desc", "g" + std::to_string(group) + "l" + std::to_string(lv)}});
  return rows;
}

// Capture tasks 30.. with the given weights, each asking for two captures.
Value matchRows(std::vector<int> weights) {
  Value rows = Value::array();
  for (std::size_t i = 0; i < weights.size(); ++i)
    rows.push_back({{"id", 30 + static_cast<int>(i)}, {"condition", 2}, {"weight", weights[i]},
                    {"desc", "eat " + std::to_string(30 + i)}});
  return rows;
}

// The limit caps the day's match rewards, counted together with the tasks still open. The 3600
// seconds are the length of the daily activity, counted from registration.
Value tables(std::vector<int> weights, int limit) {
  return {{"daily_task", dailyRows()},
          {"match_task", matchRows(std::move(weights))},
          {"setting", {settingRow("match", {{"d_rc_task_amount_max_total", limit}}),
                       settingRow("task", {{"activity_reg_expire_sec", 3600}})}}};
}

class TaskTest : public PlayerManagerFixture {
 protected:
  // Builds a new manager on the same store and the same random script. What an earlier manager
  // kept is therefore read back unless the test empties the store first.
  TaskManager& make(Value t) {
    setTables(std::move(t));
    TaskServices s;
    fill(s);
    s.random = random;
    // Read at the time of the call, so a test can change abTester after the manager has been made.
    s.abTester = [this] { return abTester; };
    tm = std::make_unique<TaskManager>(s);
    tm->init();
    return *tm;
  }
  // The manager is released first, since its services capture the fixture.
  void TearDown() override {
    tm.reset();
    PlayerManagerFixture::TearDown();
  }

  std::vector<int> keptIds() const {
    std::vector<int> ids;
    for (const Value& t : tm->getMatchTaskDatas()) ids.push_back(t["id"]);
    return ids;
  }
  std::vector<int> keptStatus() const {
    std::vector<int> s;
    for (const Value& t : tm->getMatchTaskDatas()) s.push_back(t["status"]);
    return s;
  }
  // Mark of a table row: 0 free to be drawn, 1 held by an open task, 2 held by a claimed task that
  // stays in the list. An id that is not in the table gives -1.
  int inTask(int id) const {
    for (const Value& row : tm->getMatchTaskConfigs())
      if (row["id"] == id) return row["inTask"];
    return -1;
  }
  int busCount(std::string_view name) const {
    int n = 0;
    // Both names go through upperName, so the spelling a test uses for a message does not matter.
    for (const auto& [msg, payload] : bus) n += MsgManager::upperName(msg) == MsgManager::upperName(name);
    return n;
  }

  bool abTester = false;
  std::unique_ptr<TaskManager> tm;
};

TEST_F(TaskTest, MatchTasksAreDrawnByWeightFromTheFreeRowsInTableOrder) {
  make(tables({20, 15, 15, 10}, 100));
  // 60 in all: 21 passes the first row's 20 and lands in the second; then 30, 32, 33 weigh 45.
  random->script = {21, 20, 25};
  // Setting the reward count also fills the list up to three tasks. The second draw of 20 still
  // falls on row 30, whose weight is 20, so upper bounds are inclusive. Rows 32 and 33 then weigh
  // 25 together, and a draw of 25 takes the last one.
  tm->setMatchTaskRwCount(0);
  EXPECT_EQ(keptIds(), (std::vector<int>{31, 30, 33}));
  EXPECT_EQ(inTask(32), 0);
  EXPECT_EQ(inTask(33), 1);
  // The tasks are written to the store as soon as they are drawn.
  EXPECT_EQ(store["kMatchTaskDatas"].size(), 3u);
  for (const Value& t : tm->getMatchTaskDatas()) {
    EXPECT_EQ(t["progress"], 0);
    EXPECT_EQ(t["maxProgress"], 2);
  }
}

TEST_F(TaskTest, AClaimIsReplacedWhileTheDaysLimitAllows) {
  struct Case {
    const char* name;
    std::vector<int> weights;
    int limit;
    std::vector<int> draws;  // after the three first draws
    std::vector<int> ids;
    std::vector<int> status;
    int claimedRow;  // inTask of row 30 after the claim
  };
  const Case cases[] = {
      // A free row is drawn into the claimed task's place; the claimed row is freed.
      {"replaced", {10, 10, 10, 10}, 100, {10}, {33, 31, 32}, {0, 0, 0}, 0},
      // Two open tasks and one reward are not below 3: the claimed task stays as claimed.
      {"limit reached", {10, 10, 10, 10}, 3, {}, {30, 31, 32}, {2, 0, 0}, 2},
      // The limit allows a draw but no row is free: claimed stays, its row is freed.
      {"no free row", {10, 10, 10}, 100, {}, {30, 31, 32}, {2, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without an empty store the new manager would read back the tasks of the case before and draw
    // nothing.
    store = Value::object();
    make(tables(c.weights, c.limit));
    // A draw of 1 takes the first free row each time, which gives 30, 31, 32 in table order.
    random->script = {1, 1, 1};
    tm->setMatchTaskRwCount(0);
    ASSERT_EQ(keptIds(), (std::vector<int>{30, 31, 32}));
    random->script.assign(c.draws.begin(), c.draws.end());
    // The count is raised before the claim, as the limit is checked against it. Three tasks are
    // held at this point, so this call draws nothing and the script is left for the claim.
    tm->setMatchTaskRwCount(1);
    // Row 30 is freed only after its replacement is drawn. In the first case the sole candidate is
    // 33 with weight 10, so a draw of 10 takes it; had 30 been free as well, the same draw would
    // have landed there.
    tm->setMatchTaskCompleted(30);
    EXPECT_EQ(keptIds(), c.ids);
    EXPECT_EQ(keptStatus(), c.status);
    EXPECT_EQ(inTask(30), c.claimedRow);
    // Every scripted draw was used and no more were asked for.
    EXPECT_TRUE(random->script.empty());
    EXPECT_EQ(store["kMatchTaskDatas"], Value(tm->getMatchTaskDatas()));
  }
}

TEST_F(TaskTest, TheFirstLoginOfADayClearsClaimedTasksAndFillsUpToThree) {
  make(tables({10, 10, 10}, 3));
  random->script = {1, 1, 1};
  tm->setMatchTaskRwCount(0);
  tm->setMatchTaskRwCount(1);
  // Two open tasks and one reward reach the limit of 3, so 31 stays in the list as claimed.
  tm->setMatchTaskCompleted(31);
  ASSERT_EQ(keptStatus(), (std::vector<int>{0, 2, 0}));

  // The same day again: nothing changes, nothing is drawn.
  tm->takeLoginData({{"match", {{"d_rc_task_a_tl", 1}}}});
  EXPECT_EQ(keptStatus(), (std::vector<int>{0, 2, 0}));

  // A new day: the claimed one goes and its row can be drawn again at once.
  random->script = {1};
  // A reward count of 0 marks the new day. Two open tasks and no reward are below 3, so one draw
  // is allowed. Row 31 is the only free one, and it joins at the end instead of returning to its
  // old place.
  tm->takeLoginData({{"match", {{"d_rc_task_a_tl", 0}}}});
  EXPECT_EQ(keptIds(), (std::vector<int>{30, 32, 31}));
  EXPECT_EQ(keptStatus(), (std::vector<int>{0, 0, 0}));
}

TEST_F(TaskTest, CapturesCountTheirOwnTaskUpToItsGoal) {
  make(tables({10, 10, 10, 10}, 100));
  listen({"event_match_task_increased"});
  random->script = {1, 1, 1};
  tm->setMatchTaskRwCount(0);

  tm->increaseMatchTaskData(36);  // no kept task of that kind
  EXPECT_EQ(busCount("event_match_task_increased"), 0);
  tm->increaseMatchTaskData(31);
  // Progress is 1 of 2 here: counted, but not yet something to claim.
  EXPECT_EQ(tm->getMatchTaskUnreadNum(), 0);
  EXPECT_TRUE(completed.empty());
  tm->increaseMatchTaskData(31);
  tm->increaseMatchTaskData(31);  // at its goal: no further count, no message
  // Two of the four calls changed a count, and only those send a message.
  EXPECT_EQ(busCount("event_match_task_increased"), 2);
  EXPECT_EQ(tm->getMatchTaskDatas()[1]["progress"], 2);
  EXPECT_EQ(store["kMatchTaskDatas"][1]["progress"], 2);
  EXPECT_EQ(tm->getMatchTaskUnreadNum(), 1);
  // Completion is reported once, when the goal is reached, with the task's id and description.
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].first, 31);
  EXPECT_EQ(completed[0].second, "eat 31");
}

TEST_F(TaskTest, KeptTasksAreReadBackAndBelongToOnePlayer) {
  make(tables({10, 10, 10, 10}, 100));
  random->script = {1, 1, 1};
  tm->setMatchTaskRwCount(0);
  tm->increaseMatchTaskData(30);
  // A damaged entry in the store is dropped; the others are read back as kept.
  store["kMatchTaskDatas"].push_back("junk");
  // The second manager sees only what the first one stored, so a progress of 1 below proves that
  // the capture was saved as well as the draw.
  make(tables({10, 10, 10, 10}, 100));
  EXPECT_EQ(keptIds(), (std::vector<int>{30, 31, 32}));
  EXPECT_EQ(tm->getMatchTaskDatas()[0]["progress"], 1);
  tm->setMatchTaskRwCount(2);  // held again, nothing drawn
  EXPECT_EQ(inTask(31), 1);
  // The number of draws is still that of the first manager: three tasks read back leave no place
  // to fill.
  EXPECT_EQ(random->draws, 3);

  // Another player on the device starts without them.
  changePlayer(7);
  EXPECT_TRUE(tm->getMatchTaskDatas().empty());
  EXPECT_EQ(inTask(31), 0);
  EXPECT_FALSE(tm->getBoolFetchTaskFinish());
}

TEST_F(TaskTest, DailyGroupsCountLevelUpAndEndWhenEveryLevelIsClaimed) {
  make(tables({10}, 100));
  listen({"event_daily_task_increased", "responseFetchTaskData"});
  ASSERT_EQ(tm->getDailyTaskDatas().size(), 4u);
  // Before any reply a group stands at its first level with nothing counted. The goal and the
  // description come from that level's row.
  EXPECT_EQ(*tm->getDailyTaskData(2),
            (Value{{"group", 2}, {"id", 21}, {"last_lv", 0}, {"progress", 0}, {"maxProgress", 2}, {"desc", "g2l1"},
                   {"status", 0}}));
  EXPECT_EQ(tm->getDailyTaskData(9), nullptr);
  tm->increaseDailyTaskData(9);  // no such group
  EXPECT_EQ(busCount("event_daily_task_increased"), 0);

  tm->requestFetchTaskData();
  // The server sends the last claimed level and the count, and the group moves to the level after
  // it: group 1 goes to level 2 with 3 of 4. Group 2 has claimed both levels, so it ends with
  // status 2 and keeps the last level's text. Group 8 has no rows in the table.
  answer(0, {{"daily_task_list", {{{"group", 1}, {"last_lv", 1}, {"condition", 3}},
                                  {{"group", 2}, {"last_lv", 2}, {"condition", 9}},
                                  {{"group", 3}, {"last_lv", 0}, {"condition", 5}},
                                  {{"group", 8}, {"last_lv", 1}, {"condition", 1}}}}});
  EXPECT_TRUE(tm->getBoolFetchTaskFinish());
  EXPECT_EQ((*tm->getDailyTaskData(1))["maxProgress"], 4);
  EXPECT_EQ((*tm->getDailyTaskData(1))["desc"], "g1l2");
  EXPECT_EQ((*tm->getDailyTaskData(2))["status"], 2);
  EXPECT_EQ((*tm->getDailyTaskData(2))["desc"], "g2l2");
  // Group 3 at its goal is the match-count packet, not a task of the dialog.
  EXPECT_EQ(tm->getDailyTaskUnreadNum(), 0);
  // From 3 to 4, which reaches the goal of level 2; this is the one step that sends a message.
  tm->increaseDailyTaskData(1);
  EXPECT_EQ(tm->getDailyTaskUnreadNum(), 1);
  tm->increaseDailyTaskData(1);  // at the goal already
  EXPECT_EQ((*tm->getDailyTaskData(1))["progress"], 4);
  EXPECT_EQ(busCount("event_daily_task_increased"), 1);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].first, 11);
  // Registration time, here kNow - 1000, plus activity_reg_expire_sec from the setting table.
  EXPECT_EQ(tm->getDailyTaskActTime(), kNow - 1000 + 3600);
}

TEST_F(TaskTest, DailyRewardListsShowTheMatchPacketWhole) {
  struct Case {
    int group;
    const char* request;
    Value items;
    int rwTimes;
  };
  // The same reply of 50 taken twice is shown in two ways. Group 3, the match packet, lists the
  // full 100 with times 1, while other groups list the base 50 with times 2. Group 3 also has a
  // request of its own.
  const Case cases[] = {
      {3, "RcDailyMatchTaskReward", Value::array({{{"id", 202}, {"count", 100}, {"times", 1}}}), 1},
      {2, "RcDailyTaskReward", Value::array({{{"id", 202}, {"count", 50}, {"times", 2}}}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // A new manager for each case, so group 1 starts from 0 and its count of 1 below comes from
    // this reward alone.
    make(tables({10}, 100));
    bus.clear();
    listen({"responseRecvTaskRw"});
    ASSERT_TRUE(tm->requestRecDailyTaskRw(c.group));
    EXPECT_EQ(sent.back().name, c.request);
    EXPECT_EQ(sent.back().data, (Value{{"group", c.group}}));
    // The task part of the reply moves the group on: level 1 is claimed, so a count of 3 now
    // stands against level 2's goal of 4.
    answer(0, {{"amount", 777}, {"base_rw", 50}, {"rw_times", 2}, {"task", {{"last_lv", 1}, {"condition", 3}}}});
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].second,
              (Value{{"code", 200}, {"data", {{"groupId", c.group}, {"items", c.items}, {"rwTimes", c.rwTimes}}}}));
    EXPECT_EQ(user["amount"], 777);
    EXPECT_EQ((*tm->getDailyTaskData(c.group))["last_lv"], 1);
    EXPECT_EQ((*tm->getDailyTaskData(c.group))["progress"], 3);
    EXPECT_EQ((*tm->getDailyTaskData(c.group))["maxProgress"], 4);
    // The reward itself is a cash reward received.
    EXPECT_EQ((*tm->getDailyTaskData(1))["progress"], 1);
    unregAllMsg(*this);
  }
}

TEST_F(TaskTest, EveryRequestFollowsTheReplyRule) {
  struct Row {
    const char* message;
    std::function<bool(TaskManager&)> send;
    Value okReply;
    const char* toast;
  };
  // One row for each request: the message it ends with, the call, a successful reply, and the
  // toast text that a failure puts before its code. The second reply has no task part, yet the
  // data must change.
  const Row rows[] = {
      {"responseFetchTaskData", [](TaskManager& t) { return t.requestFetchTaskData(); },
       {{"daily_task_list", {{{"group", 4}, {"last_lv", 0}, {"condition", 2}}}}}, "每日任务数据获取失败"},
      {"responseRecvTaskRw", [](TaskManager& t) { return t.requestRecDailyTaskRw(4); },
       {{"amount", 900}, {"base_rw", 10}, {"rw_times", 1}}, "每日任务奖励领取失败"},
      {"responseRecMatchTaskAmount", [](TaskManager& t) { return t.requestRecMatchTaskAmount(30); },
       {{"amount", 900}, {"add_amount", 12}, {"d_rc_task_a_tl", 1}}, "领取对局红包失败"},
  };
  for (const Row& row : rows) {
    // Success, then 300, which fails without a toast, then 602 as an ordinary failure shown with
    // its code.
    for (int e : {0, 300, 602}) {
      SCOPED_TRACE(std::string(row.message) + " " + std::to_string(e));
      store = Value::object();
      make(tables({10, 10, 10, 10}, 100));
      random->script = {1, 1, 1};
      tm->setMatchTaskRwCount(0);
      user["amount"] = 500;
      bus.clear();
      toasts.clear();
      listen({row.message});
      // A copy of all task data, since a failed reply must leave every part of it as it was.
      const Value before = {{"daily", tm->getDailyTaskDatas()}, {"match", tm->getMatchTaskDatas()}};
      // One draw for the replacement that a successful match claim makes. The other requests and
      // the failed replies leave it unused.
      random->script = {1};
      ASSERT_TRUE(row.send(*tm));
      answer(e, e == 0 ? row.okReply : Value::object());
      const Value after = {{"daily", tm->getDailyTaskDatas()}, {"match", tm->getMatchTaskDatas()}};
      ASSERT_EQ(bus.size(), 1u);
      const int code = e == 0 ? 200 : e;
      EXPECT_EQ(bus[0].second["code"], code);
      if (e == 0) {
        EXPECT_NE(after, before);
        EXPECT_TRUE(toasts.empty());
      } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(user["amount"], 500);
        // A failure message may come without data, so a missing one is read as an empty object.
        EXPECT_FALSE(bus[0].second.value("data", Value::object()).contains("items"));
        EXPECT_EQ(toasts, e == 300 ? std::vector<std::string>{}
                                   : std::vector<std::string>{std::string(row.toast) + "(code=602)"});
      }
      unregAllMsg(*this);
    }
  }
}

TEST_F(TaskTest, AMatchTaskRewardCreditsAndReplacesTheClaimedTask) {
  make(tables({10, 10, 10, 10}, 100));
  listen({"responseRecMatchTaskAmount"});
  random->script = {1, 1, 1};
  tm->setMatchTaskRwCount(0);
  // Row 33 is the only free one, with weight 10. The script is set before the request, but the
  // draw happens when the reply arrives.
  random->script = {10};
  ASSERT_TRUE(tm->requestRecMatchTaskAmount(30));
  EXPECT_EQ(sent.back().data, (Value{{"task_id", 30}}));
  answer(0, {{"amount", 512}, {"add_amount", 12}, {"d_rc_task_a_tl", 1}});
  EXPECT_EQ(bus.back().second, (Value{{"code", 200}, {"data", {{"items", {{{"id", 202}, {"count", 12}}}}}}}));
  EXPECT_EQ(user["amount"], 512);
  EXPECT_EQ(tm->getMatchTaskRwCount(), 1);
  EXPECT_EQ(keptIds(), (std::vector<int>{33, 31, 32}));
  // The match reward is also a cash reward, which daily group 1 counts.
  EXPECT_EQ((*tm->getDailyTaskData(1))["progress"], 1);
}

TEST_F(TaskTest, VideosOfItsAdPositionsRequestTheirRewards) {
  make(tables({10}, 100));
  EXPECT_EQ(awards.requestName(90), "RcDailyTaskReward");
  EXPECT_EQ(awards.requestName(103), "RcMatchTaskAmount");
  // The position is registered under the common daily request, yet group 3 goes out as the match
  // packet's own one. The choice is made by the group when the request is sent.
  ASSERT_TRUE(awards.request(90, {{"group", 3}}));
  // The video's id is sent as task_id. Row 34 is not in this table, so the request does not depend
  // on a kept task.
  ASSERT_TRUE(awards.request(103, {{"id", 34}}));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "RcDailyMatchTaskReward");
  EXPECT_EQ(sent[0].data, (Value{{"group", 3}}));
  EXPECT_EQ(sent[1].name, "RcMatchTaskAmount");
  EXPECT_EQ(sent[1].data, (Value{{"task_id", 34}}));
  // The positions are given up with the manager, so no video can call into one that is gone.
  tm.reset();
  EXPECT_FALSE(awards.has(90));
}

TEST_F(TaskTest, TheMatchPacketIsPressedOnlyInItsModelAndWhenReady) {
  struct Case {
    bool isOpen, autoModel, tester, ready;
    bool expected;
  };
  // Being ready is needed in each model. isOpen works only for a player in the test group, while
  // autoModel is enough for one outside it. Neither of them gives false even for a ready tester.
  const Case cases[] = {
      {true, false, true, true, true},  {true, false, false, true, false}, {false, true, false, true, true},
      {false, false, true, true, false}, {false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.isOpen << c.autoModel << c.tester << c.ready);
    Value t = tables({10}, 100);
    // Value::array: a braced list of one value is that value itself under clang, an array under GCC.
    t["client_param"] = Value::array({settingRow("rdforce", {{"isOpen", c.isOpen}, {"autoModel", c.autoModel}})});
    make(t);
    abTester = c.tester;
    // Group 3 asks for two counts at its first level, so two calls make the packet ready.
    if (c.ready) {
      tm->increaseDailyTaskData(3);
      tm->increaseDailyTaskData(3);
    }
    EXPECT_EQ(tm->boolForceShowRoundTask(), c.expected);
  }
}

}  // namespace
}  // namespace app::testing
