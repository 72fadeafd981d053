// A scripted run of 100 matches against the development server with every reward of the
// settlement, the tasks, the sign-in, the box and the wheel claimed, ten matches a day: after
// every step the client's balance equals the server's account, the account equals the server's
// ledger, and a restart of the server halfway, with the box and the wheel cooling, loses nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "devserver/ResultCodes.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/models/game/GameRandom.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

constexpr const char* kUdid = "balance-audit-player";

class BalanceAuditTest : public PlayerServerFixture {
 protected:
  void TearDown() override {
    red.reset();
    sm.reset();
    tm.reset();
    PlayerServerFixture::TearDown();
  }

  void makeManagers() {
    TaskServices t;
    fill(t);
    t.random = std::make_shared<game::SeededGameRandom>(7);
    tm = std::make_unique<TaskManager>(t);
    tm->init();
    SignServices s;
    fill(s);
    s.signInsideTime = [] { return 604800; };
    s.increaseDailyTaskData = [this](int task) { tm->increaseDailyTaskData(task); };
    sm = std::make_unique<SignManager>(s);
    sm->init();
    RedServices r;
    r.now = [this] { return now; };
    r.toast = [this](std::string_view text) { toasts.emplace_back(text); };
    r.awards = &awards;
    r.random = std::make_shared<game::SeededGameRandom>(8);
    r.increaseDailyTaskData = [this](int task) { tm->increaseDailyTaskData(task); };
    red = std::make_unique<RedManager>(r);
    red->init();
    listen({"responseFetchTaskData", "responseRecvTaskRw", "responseRecMatchTaskAmount", "responseGetSignDrawAward",
            "responseRecSignActReward", "responseRcCompleteMatchReward", "responseRecRdBoxRw", "responseRecRdDrawRw"});
  }

  // The login's hand-over: the record, the day's count of match tasks, the daily counts, the box
  // and the wheel.
  void handOver(const Value& data) {
    tm->takeLoginData(data);
    red->takeLoginData(data);
    ASSERT_EQ(await([&] { return tm->requestFetchTaskData(); })["code"], 200);
  }

  // A video finished at the position: reported, and counted as the ad manager counts it.
  void watch(int position) {
    video(position);
    tm->increaseDailyTaskData(TaskManager::kAdPlayEnd);
  }

  void expectEqualBooks(const std::string& where) {
    ASSERT_EQ(clientBalance(), serverBalance()) << where;
    ASSERT_EQ(server->store().ledgerSum(pid), serverBalance()) << where;
  }

  // The client's state of the box or the wheel: {count, rcEndTp, ...}.
  Value openingState(bool box) const { return box ? red->getRdBoxData().value_or(Value::object()) : red->getRdDrawData(); }

  // The box and the wheel, each opened when the client's state of it allows: a use left, and the
  // clock moved on past the cool-down when it still runs. Asked for again at once, or when the
  // day's uses are spent, the server refuses and not a fen moves.
  void openBoxAndWheel(const std::string& at) {
    for (const bool box : {true, false}) {
      const std::string where = at + (box ? " box" : " wheel");
      const char* request = box ? "GetAmountBoxReward" : "GetLuckDrawReward";
      const Value state = openingState(box);
      if (red::intOf(state, "count") <= 0) {
        EXPECT_EQ(code(request), devserver::code::kNoOpeningLeft) << where;
        expectEqualBooks(where + " refused");
        continue;
      }
      now = std::max(now, red::intOf(state, "rcEndTp"));
      watch(box ? kAdRdBox : kAdRdDraw);
      Value reply = await([&] { return box ? red->requestRecRdBoxRw() : red->requestRecRdDrawRw(); });
      ASSERT_EQ(reply["code"], 200) << where << " " << reply.dump();
      ASSERT_FALSE(reply["data"]["items"].empty()) << where;
      ++paid;
      ++(box ? boxes : wheels);
      expectEqualBooks(where);
      const Value after = openingState(box);
      EXPECT_EQ(red::intOf(after, "count"), red::intOf(state, "count") - 1) << where;
      EXPECT_GT(red::intOf(after, "rcEndTp"), now) << where << " cools down";
      EXPECT_EQ(code(request), red::intOf(after, "count") > 0 ? devserver::code::kCoolingDown
                                                               : devserver::code::kNoOpeningLeft)
          << where << " again at once";
      expectEqualBooks(where + " asked again");
    }
  }

  void claimEverything(int match) {
    const std::string at = "match " + std::to_string(match);
    // The settlement's reward.
    const int result = match % 3 == 1 ? 1 : match % 3 == 2 ? 0 : -1;
    playMatch(result);
    tm->increaseDailyTaskData(TaskManager::kCompMatch);
    if (result == 1) tm->increaseDailyTaskData(TaskManager::kWinMatch);
    expectEqualBooks(at + " settled");
    const int position = result == 1 ? 102 : result == 0 ? 79 : 112;
    watch(position);
    ASSERT_EQ(await([&] { return red->requestRcCompleteMatchReward(position, result); })["code"], 200) << at;
    ++paid;

    openBoxAndWheel(at);
    if (HasFatalFailure()) return;

    // Every kept match task is played to its goal and claimed while the day allows.
    for (;;) {
      const auto& kept = tm->getMatchTaskDatas();
      auto open = std::find_if(kept.begin(), kept.end(), [](const Value& t) { return t["status"] == 0; });
      if (open == kept.end()) break;
      const int id = (*open)["id"];
      for (int goal = (*open)["maxProgress"], i = 0; i < goal; ++i) tm->increaseMatchTaskData(id);
      watch(103);
      ASSERT_EQ(await([&] { return tm->requestRecMatchTaskAmount(id); })["code"], 200) << at;
      ++paid;
    }

    // Every daily level reached, on the server's counts.
    ASSERT_EQ(await([&] { return tm->requestFetchTaskData(); })["code"], 200);
    for (bool claimed = true; claimed;) {
      claimed = false;
      for (const Value& g : std::vector<Value>(tm->getDailyTaskDatas())) {
        if (g["status"] != 0 || g["progress"] < g["maxProgress"]) continue;
        watch(90);
        ASSERT_EQ(await([&] { return tm->requestRecDailyTaskRw(g["group"]); })["code"], 200) << at << g.dump();
        ++paid;
        claimed = true;
      }
    }

    // The day's sign-in and the seven-day levels it reached.
    if (!sm->isTodayDrawed()) {
      watch(98);
      ASSERT_EQ(await([&] { return sm->requestGetSignDrawAward(); })["code"], 200) << at;
      ++paid;
    }
    if (sm->isSignActRunning())
      for (const Value& row : std::vector<Value>(sm->getSignActRwDatas())) {
        if (row["status"] != 1) continue;
        watch(106);
        ASSERT_EQ(await([&] { return sm->requestRecSignActReward(row["total"]); })["code"], 200) << at;
        ++paid;
      }
    expectEqualBooks(at);
  }

  int paid = 0;
  int boxes = 0;
  int wheels = 0;
  std::unique_ptr<TaskManager> tm;
  std::unique_ptr<SignManager> sm;
  std::unique_ptr<RedManager> red;
};

TEST_F(BalanceAuditTest, AHundredMatchesWithEveryRewardClaimedKeepBothBooksEqualAcrossARestart) {
  // The state in a file, so the server can be stopped and started on it.
  server->stop();
  stateFile = writable.file("audit.sqlite");
  startServer();
  Value data = login(kUdid);
  makeManagers();
  handOver(data);
  const std::int64_t player = pid;

  for (int match = 1; match <= 100; ++match) {
    if (match > 1 && match % 10 == 1) {
      now += 86400;
      TodayManager::shared().testClear();
      handOver(fetchData(socket()));
    }
    // Halfway, in the middle of a day: the box and the wheel have uses spent and are cooling.
    if (match == 54) {
      const std::int64_t before = clientBalance();
      const Value box = openingState(true), wheel = openingState(false);
      ASSERT_GT(red::intOf(box, "rcEndTp"), now);
      socket().close(true);
      server->stop();
      server.reset();
      startServer();
      handOver(login(kUdid));
      ASSERT_EQ(pid, player);
      EXPECT_EQ(clientBalance(), before);
      expectEqualBooks("after the restart");
      for (const char* key : {"count", "rcEndTp"}) {
        EXPECT_EQ(red::intOf(openingState(true), key), red::intOf(box, key)) << "the box's " << key;
        EXPECT_EQ(red::intOf(openingState(false), key), red::intOf(wheel, key)) << "the wheel's " << key;
      }
    }
    claimEverything(match);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(clientBalance(), 0);
  // Settlements, match and daily tasks, sign-ins and seven-day levels: every one of them paid.
  // The box and the wheel: the day's five uses of each, on every one of the ten days.
  EXPECT_EQ(boxes, 50);
  EXPECT_EQ(wheels, 50);
  EXPECT_GE(paid, 100 + 100 + 10 + 100);
  EXPECT_TRUE(toasts.empty()) << toasts.front();
}

}  // namespace
}  // namespace app::testing
