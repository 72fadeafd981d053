// The sign-in manager against the development server: one draw a day, for the sector the
// server picks among the player's wheel rows, and the seven-day levels paid once each while the
// activity runs; every payment equal on both sides.
#include <gtest/gtest.h>

#include "src/app/models/sign/SignManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

constexpr std::int64_t kActivitySeconds = 604800;  // "inside_ct" of the packaged tables

class SignServerTest : public PlayerServerFixture {
 protected:
  void TearDown() override {
    sm.reset();
    PlayerServerFixture::TearDown();
  }
  void start() {
    login();
    SignServices s;
    fill(s);
    s.signInsideTime = [] { return kActivitySeconds; };
    s.increaseDailyTaskData = [this](int task) { tasks.push_back(task); };
    sm = std::make_unique<SignManager>(s);
    sm->init();
    listen({"responseGetSignDrawAward", "responseRecSignActReward"});
  }
  // The next day on both sides.
  void nextDay() {
    now += 86400;
    TodayManager::shared().testClear();
  }
  std::vector<int> statuses() {
    std::vector<int> out;
    for (const Value& row : sm->getSignActRwDatas()) out.push_back(row["status"]);
    return out;
  }

  std::vector<int> tasks;
  std::unique_ptr<SignManager> sm;
};

TEST_F(SignServerTest, OneDrawADayPaysTheSectorTheServerPicks) {
  start();
  const std::vector<Value> rows = sm->getSignDrawConfigs();
  ASSERT_EQ(rows.size(), 10u);

  // Without its video the draw is refused and today stays open.
  toasts.clear();
  EXPECT_EQ(await([&] { return sm->requestGetSignDrawAward(); })["code"], 700);
  EXPECT_EQ(toasts, std::vector<std::string>{"签到失败(code=700)"});
  EXPECT_FALSE(sm->isTodayDrawed());

  for (int day = 1; day <= 3; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(sm->getSignUnreadNum() >= 1, true);
    video(98);
    const std::int64_t before = clientBalance();
    Value drawn = await([&] { return sm->requestGetSignDrawAward(); });
    ASSERT_EQ(drawn["code"], 200);
    const int pos = drawn["data"]["pos"];
    ASSERT_GE(pos, 1);
    ASSERT_LE(pos, 10);
    const std::int64_t amount = drawn["data"]["items"][0]["count"];
    EXPECT_EQ(amount, rows[static_cast<std::size_t>(pos - 1)]["reward_list"][0]["count"].get<std::int64_t>());
    EXPECT_EQ(clientBalance(), before + amount);
    EXPECT_EQ(clientBalance(), serverBalance());
    EXPECT_EQ(sm->getSignCount(), day);
    EXPECT_TRUE(sm->isTodayDrawed());

    // A second draw the same day: the server says so, and the wheel shows as drawn.
    video(98);
    toasts.clear();
    EXPECT_EQ(await([&] { return sm->requestGetSignDrawAward(); })["code"], 510);
    EXPECT_EQ(toasts, std::vector<std::string>{"今日已经签到，请明天再来^_^"});
    EXPECT_EQ(clientBalance(), serverBalance());
    EXPECT_EQ(sm->getSignCount(), day);
    nextDay();
    EXPECT_FALSE(sm->isTodayDrawed());
  }
  EXPECT_EQ(tasks, (std::vector<int>{1, 1, 1}));
}

TEST_F(SignServerTest, SevenDayLevelsArePaidOnceEachWhileTheActivityRuns) {
  start();
  for (int day = 0; day < 2; ++day) {
    video(98);
    ASSERT_EQ(await([&] { return sm->requestGetSignDrawAward(); })["code"], 200);
    nextDay();
  }
  ASSERT_EQ(statuses(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0}));
  ASSERT_EQ(sm->getSignBubble(), "签到立即领3元");  // the third level pays 300 fen

  struct Case {
    std::int64_t level;
    int code;
    const char* toast;  // null: none
    std::vector<int> status;
  };
  const Case cases[] = {
      {1, 200, nullptr, {2, 1, 0, 0, 0, 0, 0}},
      {1, 15003, "七日签到活动奖励领取失败(code=15003)", {2, 1, 0, 0, 0, 0, 0}},  // paid before
      {3, 602, "七日签到活动奖励领取失败(code=602)", {2, 1, 0, 0, 0, 0, 0}},    // not reached
      {2, 200, nullptr, {2, 2, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    video(106);
    toasts.clear();
    const std::int64_t before = clientBalance();
    Value reply = await([&] { return sm->requestRecSignActReward(c.level); });
    EXPECT_EQ(reply["code"], c.code);
    EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
    EXPECT_EQ(statuses(), c.status);
    if (c.code == 200) {
      EXPECT_EQ(clientBalance(), before + reply["data"]["items"][0]["count"].get<std::int64_t>());
    }
    EXPECT_EQ(clientBalance(), serverBalance());
  }
  EXPECT_EQ(getUserManager().getUserData().signActRecDatas, Value::array({1, 2}));
  // The server's record lists the claimed levels too, at the next login.
  EXPECT_EQ(fetchData(socket())["player"]["sign_act_rec_list"], Value::array({1, 2}));

  // After the activity only the wheel is left.
  video(98);
  ASSERT_EQ(await([&] { return sm->requestGetSignDrawAward(); })["code"], 200);
  now = getUserManager().getUserData().regTp.value_or(0) + kActivitySeconds;
  EXPECT_FALSE(sm->isSignActRunning());
  EXPECT_EQ(sm->getSignBubble(), std::nullopt);
  video(106);
  EXPECT_EQ(await([&] { return sm->requestRecSignActReward(3); })["code"], 530);
  EXPECT_EQ(clientBalance(), serverBalance());
}

}  // namespace
}  // namespace app::testing
