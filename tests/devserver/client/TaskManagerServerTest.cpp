// The task manager against the development server: daily groups counted by the server and
// claimed level by level, match tasks claimed and replaced up to the day's limit and refreshed
// the next day, every payment equal on both sides.
#include <gtest/gtest.h>

#include "src/app/models/game/GameRandom.h"
#include "src/app/models/user/TaskManager.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

class TaskServerTest : public PlayerServerFixture {
 protected:
  void TearDown() override {
    tm.reset();
    PlayerServerFixture::TearDown();
  }

  // The login's hand-over and the fetch a few seconds later, as the login chain does them.
  void start() {
    Value data = login();
    TaskServices s;
    fill(s);
    s.random = std::make_shared<game::SeededGameRandom>(20261228);
    tm = std::make_unique<TaskManager>(s);
    tm->init();
    tm->takeLoginData(data);
    listen({"responseFetchTaskData", "responseRecvTaskRw", "responseRecMatchTaskAmount"});
    ASSERT_EQ(await([&] { return tm->requestFetchTaskData(); })["code"], 200);
  }

  Value group(int g) { return *tm->getDailyTaskData(g); }

  std::unique_ptr<TaskManager> tm;
};

TEST_F(TaskServerTest, DailyGroupsAreCountedOnBothSidesAndClaimedLevelByLevel) {
  start();
  ASSERT_TRUE(tm->getBoolFetchTaskFinish());
  for (const Value& g : tm->getDailyTaskDatas()) EXPECT_EQ(g["progress"], 0) << g.dump();

  struct Case {
    int group;
    int nextGoal;
    std::function<void()> step;  // one count of the group, on the server and as the client counts it
  };
  const Case cases[] = {
      {2, 3, [&] { video(105); tm->increaseDailyTaskData(TaskManager::kAdPlayEnd); }},
      {3, 3, [&] { playMatch(-1); tm->increaseDailyTaskData(TaskManager::kCompMatch); }},
      {4, 2, [&] {
         playMatch(1);
         tm->increaseDailyTaskData(TaskManager::kCompMatch);
         tm->increaseDailyTaskData(TaskManager::kWinMatch);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // Not reached yet: refused, and nothing changes.
    toasts.clear();
    const std::int64_t before = clientBalance();
    Value refused = await([&] { return tm->requestRecDailyTaskRw(c.group); });
    EXPECT_EQ(refused["code"], 602);
    EXPECT_EQ(toasts, std::vector<std::string>{"每日任务奖励领取失败(code=602)"});
    EXPECT_EQ(group(c.group)["last_lv"], 0);
    EXPECT_EQ(clientBalance(), before);

    const int goal = group(c.group)["maxProgress"];
    for (int i = 0; i < goal; ++i) c.step();
    const std::int64_t ready = clientBalance();  // a settled match pays its own amount
    const Value counted = group(c.group);
    EXPECT_EQ(await([&] { return tm->requestFetchTaskData(); })["code"], 200);
    EXPECT_EQ(group(c.group)["progress"], counted["progress"]);  // the client counted as the server did

    // The claim's own video counts as a finished video too, on both sides.
    video(90);
    tm->increaseDailyTaskData(TaskManager::kAdPlayEnd);
    Value paid = await([&] { return tm->requestRecDailyTaskRw(c.group); });
    ASSERT_EQ(paid["code"], 200);
    const std::int64_t credited = paid["data"]["items"][0]["count"].get<std::int64_t>() *
                                  paid["data"]["items"][0]["times"].get<std::int64_t>();
    EXPECT_EQ(clientBalance(), ready + credited);
    EXPECT_EQ(clientBalance(), serverBalance());
    EXPECT_EQ(group(c.group)["last_lv"], 1);
    EXPECT_EQ(group(c.group)["maxProgress"], c.nextGoal);
  }

  // Each reward was a cash reward received: the client stops counting at the goal (the last
  // fetch said 2), the server counts on.
  EXPECT_EQ(group(1)["progress"], 2);
  ASSERT_EQ(await([&] { return tm->requestFetchTaskData(); })["code"], 200);
  EXPECT_EQ(group(1)["progress"], 3);
  // A claim without its video pays nothing.
  toasts.clear();
  EXPECT_EQ(await([&] { return tm->requestRecDailyTaskRw(1); })["code"], 700);
  EXPECT_EQ(toasts, std::vector<std::string>{"每日任务奖励领取失败(code=700)"});
  EXPECT_EQ(group(1)["last_lv"], 0);
  video(90);
  ASSERT_EQ(await([&] { return tm->requestRecDailyTaskRw(1); })["code"], 200);
  EXPECT_EQ(group(1)["last_lv"], 1);
  // The server's count before this reward, plus the reward's own step up to the next goal.
  EXPECT_EQ(group(1)["progress"], 3);
  EXPECT_EQ(group(1)["maxProgress"], 3);
  EXPECT_EQ(clientBalance(), serverBalance());
  ASSERT_EQ(await([&] { return tm->requestFetchTaskData(); })["code"], 200);
  EXPECT_EQ(group(1)["progress"], 4);
}

TEST_F(TaskServerTest, MatchTasksAreReplacedUpToTheDaysLimitAndComeBackTheNextDay) {
  start();
  const int limit = 10;  // "d_rc_task_amount_max_total" of the packaged tables
  ASSERT_EQ(tm->getMatchTaskDatas().size(), 3u);

  int claims = 0;
  std::vector<int> seen;
  for (;;) {
    const auto& kept = tm->getMatchTaskDatas();
    auto open = std::find_if(kept.begin(), kept.end(), [](const Value& t) { return t["status"] == 0; });
    if (open == kept.end()) break;
    const int id = (*open)["id"];
    const int goal = (*open)["maxProgress"];
    for (int i = 0; i < goal; ++i) tm->increaseMatchTaskData(id);
    ASSERT_EQ(tm->getMatchTaskUnreadNum(), 1);
    video(103);
    const std::int64_t before = clientBalance();
    Value paid = await([&] { return tm->requestRecMatchTaskAmount(id); });
    ASSERT_EQ(paid["code"], 200) << claims;
    ++claims;
    EXPECT_EQ(clientBalance(), before + paid["data"]["items"][0]["count"].get<std::int64_t>());
    EXPECT_EQ(clientBalance(), serverBalance());
    EXPECT_EQ(tm->getMatchTaskRwCount(), claims);
    // Never more than three, and a claim is never its own successor.
    EXPECT_EQ(tm->getMatchTaskDatas().size(), 3u);
    seen.push_back(id);
    ASSERT_LE(claims, limit);
  }
  EXPECT_EQ(claims, limit);
  for (const Value& t : tm->getMatchTaskDatas()) EXPECT_EQ(t["status"], 2);

  // The server holds the limit too, whatever the client sends.
  video(103);
  toasts.clear();
  const std::int64_t before = clientBalance();
  EXPECT_EQ(await([&] { return tm->requestRecMatchTaskAmount(seen.back()); })["code"], 2012);
  EXPECT_EQ(toasts, std::vector<std::string>{"领取对局红包失败(code=2012)"});
  EXPECT_EQ(clientBalance(), before);
  EXPECT_EQ(serverBalance(), before);

  // A claim for a task the table does not have is refused.
  video(103);
  EXPECT_EQ(await([&] { return tm->requestRecMatchTaskAmount(29); })["code"], 600);

  // The next day's first login clears the claimed tasks and draws three new ones.
  now += 86400;
  tm->takeLoginData(fetchData(socket()));
  ASSERT_EQ(tm->getMatchTaskDatas().size(), 3u);
  for (const Value& t : tm->getMatchTaskDatas()) {
    EXPECT_EQ(t["status"], 0);
    EXPECT_EQ(t["progress"], 0);
  }
  EXPECT_EQ(tm->getMatchTaskRwCount(), 0);
}

}  // namespace
}  // namespace app::testing
