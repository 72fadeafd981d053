// The sign-in manager on fakes: the wheel rows of the player's group in the table's order with
// their angles, the seven-day levels and their statuses, the lobby's bubble and red point, and
// the reply rule of both rewards.
#include <gtest/gtest.h>

#include "src/app/models/sign/SignManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/app/models/user/PlayerManagerTestSupport.h"

namespace app::testing {
namespace {

// One row of the wheel table. gte_total is the sign-in run the row asks for, index picks its
// sector, and the reward is a list holding a single item of id 202.
Value wheelRow(const char* group, int index, int gte, int count) {
  return {{"group_tag", group}, {"index", index}, {"gte_total", gte},
          {"reward_list", {{{"id", 202}, {"count", count}}}}};
}

Value signTables(std::int64_t insideCt = 3600) {
  Value wheel = Value::array();
  // Rows for a longer sign-in run come first once sorted, then by index.
  for (int i = 10; i >= 1; --i) wheel.push_back(wheelRow("a", i, 0, i * 10));
  wheel.push_back(wheelRow("a", 2, 5, 500));
  wheel.push_back(wheelRow("a", 1, 5, 400));
  wheel.push_back(wheelRow("c", 1, 0, 1));
  Value week = Value::array();
  // The levels go in as 3, 1, 2, 7 while the tests read statuses by total 1, 2, 3, 7, so the
  // manager has to sort them. Amounts grow by 150 a level: 150, 300, 450 and 1050.
  for (int total : {3, 1, 2, 7}) week.push_back({{"group_tag", "a"}, {"total", total}, {"amount", total * 150}});
  week.push_back({{"group_tag", "c"}, {"total", 1}, {"amount", 1}});
  Value t = {{"sign", wheel}, {"sign_activity", week}};
  return t;
}

class SignTest : public PlayerManagerFixture {
 protected:
  // Replaces the manager with one built on the given tables. The user record is left alone, so a
  // test sets its fields before calling this. The old manager is destroyed by the assignment,
  // before init() of the new one runs.
  SignManager& make(Value t = signTables(), std::int64_t insideCt = 3600) {
    setTables(std::move(t));
    SignServices s;
    fill(s);
    s.signInsideTime = [insideCt] { return insideCt; };
    // Keeps each claimed level once in the user record, creating the list on first use. The order
    // is that of the claims, not of the levels.
    s.addSignActRec = [this](std::int64_t total) {
      if (!user.contains("signActRecDatas")) user["signActRecDatas"] = Value::array();
      for (const Value& v : user["signActRecDatas"])
        if (v == total) return;
      user["signActRecDatas"].push_back(total);
    };
    sm = std::make_unique<SignManager>(s);
    sm->init();
    return *sm;
  }
  // The manager goes before the base fixture is torn down, because its services capture this and
  // reach into the fixture's user record.
  void TearDown() override {
    sm.reset();
    PlayerManagerFixture::TearDown();
  }
  // Status of each seven-day level in the manager's order: 0 not reached yet, 1 reached and
  // waiting to be claimed, 2 claimed.
  std::vector<int> statuses() {
    std::vector<int> out;
    for (const Value& row : sm->getSignActRwDatas()) out.push_back(row["status"]);
    return out;
  }

  std::unique_ptr<SignManager> sm;
};

TEST_F(SignTest, WheelRowsOfTheGroupComeInTableOrderWithTheirAngles) {
  struct Case {
    const char* group;
    std::vector<int> counts;  // reward of each row, in order
  };
  const Case cases[] = {
      {"a", {400, 500, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {"b", {400, 500, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},  // no rows: group "a"'s
      {"c", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    user["groupTag"] = c.group;
    make();
    std::vector<int> counts;
    for (const Value& row : sm->getSignDrawConfigs()) counts.push_back(row["reward_list"][0]["count"]);
    EXPECT_EQ(counts, c.counts);
  }
  user["groupTag"] = "a";
  make();
  const auto& rows = sm->getSignDrawConfigs();
  // The angle follows a row's index, not its place in the list. The two rows for a run of 5 have
  // indexes 1 and 2 and so share 135 and 45 with the first two rows of the longer part, whose
  // indexes run from 1 to 10.
  const int angles[] = {135, 45, 135, 45, 165, 15, 195, 345, 225, 315, 90, 270};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]["angle"], angles[i]) << i;
  // The wheel's indexes end at 10; one beyond them gets angle 0.
  EXPECT_EQ(SignManager::sectorAngle(11), 0);
}

TEST_F(SignTest, SevenDayStatusesBubbleAndRedPoint) {
  struct Case {
    const char* name;
    std::int64_t signTotal;
    // Null removes the record from the user altogether, which has to behave like an empty list.
    Value claimed;
    bool drawn;
    std::int64_t insideCt;
    std::vector<int> status;  // by total 1, 2, 3, 7
    // The bubble speaks of level signTotal + 1 in whole yuan, 100 units each. With signTotal 2
    // that is level 3: 450 units, shown as 4. There is no bubble without a row for that level or
    // once the activity has ended.
    std::optional<std::string> bubble;
    // One for a draw still open today plus one for each claimable level, so two reached levels and
    // no draw give 3. After the activity's end only the draw counts.
    int unread;
  };
  const Case cases[] = {
      {"first day", 0, nullptr, false, 3600, {0, 0, 0, 0}, "签到立即领1元", 1},
      {"drawn today", 1, Value::array({1}), true, 3600, {2, 0, 0, 0}, "明日签到可领3元", 0},
      {"two reached", 2, Value::array(), false, 3600, {1, 1, 0, 0}, "签到立即领4元", 3},
      {"no row for the next day", 3, Value::array({1, 2, 3}), true, 3600, {2, 2, 2, 0}, std::nullopt, 0},
      {"seven days", 7, Value::array({1, 2, 3}), false, 3600, {2, 2, 2, 1}, std::nullopt, 2},
      {"activity over", 2, Value::array(), false, 1000, {1, 1, 0, 0}, std::nullopt, 1},
      {"no activity", 2, Value::array(), false, 0, {1, 1, 0, 0}, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user["signTotal"] = c.signTotal;
    if (c.claimed.is_null()) user.erase("signActRecDatas");
    else user["signActRecDatas"] = c.claimed;
    // TodayManager is shared and outlives each manager, so every case has to set the flag, also
    // when it is false.
    TodayManager::shared().setValueForKey(SignManager::kTodayDrawed, c.drawn);
    make(signTables(), c.insideCt);
    EXPECT_EQ(statuses(), c.status);
    EXPECT_EQ(sm->getSignBubble(), c.bubble);
    EXPECT_EQ(sm->getSignUnreadNum(), c.unread);
    // The end is the registration time, here kNow - 1000, plus the activity's length. A length of
    // 1000 therefore ends exactly at kNow, which already counts as over.
    EXPECT_EQ(sm->getSignActEndTime(), kNow - 1000 + c.insideCt);
  }
}

TEST_F(SignTest, TheDrawFollowsTheReplyRule) {
  struct Case {
    int e;
    bool drawn;
    std::vector<std::string> toasts;
  };
  // Code 510 says the draw was made earlier today, so the flag is set although nothing is
  // credited. Code 300 fails without a toast, and other failures show their code.
  const Case cases[] = {
      {0, true, {}},
      {510, true, {"今日已经签到，请明天再来^_^"}},
      {300, false, {}},
      {2100, false, {"签到失败(code=2100)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    TodayManager::shared().setValueForKey(SignManager::kTodayDrawed, false);
    user["amount"] = 500;
    user["signTotal"] = 0;
    make();
    ASSERT_EQ(statuses(), (std::vector<int>{0, 0, 0, 0}));
    bus.clear();
    toasts.clear();
    tasks.clear();
    listen({"responseGetSignDrawAward"});
    ASSERT_TRUE(sm->requestGetSignDrawAward());
    EXPECT_EQ(sent.back().name, "GetSignReward");
    // Only a success carries data. The reply's index comes out as pos in the message, and
    // add_amount becomes the count of the single reward item.
    answer(c.e, c.e == 0 ? Value{{"amount", 530}, {"add_amount", 30}, {"index", 3}, {"sign_total", 1}} : Value::object());
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].second["code"], c.e == 0 ? 200 : c.e);
    EXPECT_EQ(sm->isTodayDrawed(), c.drawn);
    EXPECT_EQ(toasts, c.toasts);
    if (c.e == 0) {
      EXPECT_EQ(bus[0].second["data"]["pos"], 3);
      EXPECT_EQ(bus[0].second["data"]["items"], (Value::array({{{"id", 202}, {"count", 30}}})));
      EXPECT_EQ(user["amount"], 530);
      // The new sign_total of 1 reaches the first level at once, without building the manager
      // again.
      EXPECT_EQ(statuses(), (std::vector<int>{1, 0, 0, 0}));
      EXPECT_EQ(tasks, std::vector<int>{1});
    } else {
      EXPECT_FALSE(bus[0].second["data"].contains("items"));
      EXPECT_EQ(user["amount"], 500);
      EXPECT_TRUE(tasks.empty());
    }
    // Listeners are dropped each round, so the next one can again expect exactly one message.
    unregAllMsg(*this);
  }
}

TEST_F(SignTest, ASevenDayRewardListsItsLevelOnce) {
  user["signTotal"] = 2;
  user["signActRecDatas"] = Value::array({2});
  make();
  listen({"responseRecSignActReward"});
  ASSERT_EQ(statuses(), (std::vector<int>{1, 2, 0, 0}));
  // Level 2 is already in the list and is claimed a second time with a successful reply; the list
  // must still hold it once, giving 2, 1.
  for (int level : {1, 2}) {
    ASSERT_TRUE(sm->requestRecSignActReward(level));
    EXPECT_EQ(sent.back().data, (Value{{"sign_rec_lv", level}}));
    answer(0, {{"amount", 600}, {"add_amount", 150}, {"sign_total_lv", level}});
  }
  EXPECT_EQ(user["signActRecDatas"], Value::array({2, 1}));
  EXPECT_EQ(statuses(), (std::vector<int>{2, 2, 0, 0}));
  EXPECT_EQ(bus.back().second, (Value{{"code", 200}, {"data", {{"items", {{{"id", 202}, {"count", 150}}}}}}}));
  EXPECT_TRUE(tasks.empty());  // no cash-reward step of the daily tasks

  // A refused claim leaves the balance at 600 and sends an empty data object, so listeners can
  // read data in either outcome.
  ASSERT_TRUE(sm->requestRecSignActReward(3));
  answer(602);
  EXPECT_EQ(toasts, std::vector<std::string>{"七日签到活动奖励领取失败(code=602)"});
  EXPECT_EQ(bus.back().second, (Value{{"code", 602}, {"data", Value::object()}}));
  EXPECT_EQ(user["amount"], 600);
}

TEST_F(SignTest, CachesStayForThePlayerAndAreBuiltAgainForTheNext) {
  user.erase("regTp");
  make();
  // Before the first login the end time is not kept.
  EXPECT_EQ(sm->getSignActEndTime(), 3600);
  user["regTp"] = kNow;
  EXPECT_EQ(sm->getSignActEndTime(), kNow + 3600);
  EXPECT_EQ(sm->getSignDrawConfigs().size(), 12u);
  // Group and registration time change under the same player, and both cached values must stay as
  // they were.
  user["groupTag"] = "c";
  user["regTp"] = kNow + 50;
  EXPECT_EQ(sm->getSignDrawConfigs().size(), 12u);
  EXPECT_EQ(sm->getSignActEndTime(), kNow + 3600);
  // Only the change of player drops the caches; the new values set above then show up as one row
  // each and an end 50 seconds later.
  changePlayer(9);
  EXPECT_EQ(sm->getSignDrawConfigs().size(), 1u);
  EXPECT_EQ(sm->getSignActRwDatas().size(), 1u);
  EXPECT_EQ(sm->getSignActEndTime(), kNow + 50 + 3600);
}

TEST_F(SignTest, VideosOfItsAdPositionsRequestTheirRewards) {
  make();
  ASSERT_TRUE(awards.request(98, Value::object()));
  // The total in the video's parameters is passed on as sign_rec_lv; position 98 needs no
  // parameters.
  ASSERT_TRUE(awards.request(106, {{"total", 3}}));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "GetSignReward");
  EXPECT_EQ(sent[0].data, Value::object());
  EXPECT_EQ(sent[1].name, "GetSignActivityReward");
  EXPECT_EQ(sent[1].data, (Value{{"sign_rec_lv", 3}}));
}

}  // namespace
}  // namespace app::testing
