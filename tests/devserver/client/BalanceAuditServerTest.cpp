// A scripted run of 100 matches against the development server with every cash reward claimed
// (the registration packet, the welcome mail, the settlement, the compensation packet and the
// red-packet pieces up to their day limits, the box and the wheel, the match and daily tasks, the
// sign-in and its seven-day levels, the invitation tasks) and the withdraw tiers cashed out as
// their requirements are met, six matches a day: after every step the client's balance equals
// the server's account, the account equals the server's ledger, every refusal comes with its
// toast and moves nothing, and a restart of the server halfway, with the box and the wheel
// cooling, loses nothing. Six a day keeps a day's videos within the server's day limit of 50.
#include <gtest/gtest.h>

#include <algorithm>

#include "devserver/ResultCodes.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/models/game/GameRandom.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/app/FakeServices.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

constexpr const char* kUdid = "balance-audit-player";
constexpr int kMatches = 100;
constexpr int kMatchesADay = 6;
constexpr int kFriends = 5;

class BalanceAuditTest : public PlayerServerFixture {
 protected:
  void TearDown() override {
    red.reset();
    sh.reset();
    mm.reset();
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
    r.awards = &awards;
    r.random = std::make_shared<game::SeededGameRandom>(8);
    r.increaseDailyTaskData = [this](int task) { tm->increaseDailyTaskData(task); };
    r.vemoDeviceInfo = [] { return Value{{"tk", "audit-tk"}, {"tuid", "audit-tuid"}}; };
    red = std::make_unique<RedManager>(r);
    red->init();
    MailServices m;
    fill(m);
    mm = std::make_unique<MailManager>(m);
    mm->init();
    ShareServices h;
    fill(h);
    sh = std::make_unique<ShareManager>(h);
    sh->init();
    listen({"responseFetchTaskData", "responseRecvTaskRw", "responseRecMatchTaskAmount", "responseGetSignDrawAward",
            "responseRecSignActReward", "responseRcCompleteMatchReward", "responseRecRdBoxRw", "responseRecRdDrawRw",
            "responseRecvRegRw", "responseRecMatchDelayAmount", "responseRecAmountChessRw", "responsePullMails",
            "responseRCMailAttachment", "responseGetInviteData", "responseGetInviteTaskData",
            "responseRecInviteAchieve", "responseRedPacketPullData", "responseVemoCashout"});
  }

  // A value of the "match" settings row of the packaged tables.
  int matchSetting(const char* key) const {
    for (const Value& row : (*tables)["setting"])
      if (row["id"] == "match") return Value::parse(row["value"].get<std::string>()).value(key, 0);
    return 0;
  }

  // A refused request: its code, its toast, and not a fen moved.
  void expectRefusal(const std::function<bool()>& send, int expected, const std::string& toast,
                     const std::string& where) {
    toasts.clear();
    const std::int64_t before = clientBalance();
    EXPECT_EQ(await(send)["code"], expected) << where;
    EXPECT_EQ(toasts, std::vector<std::string>{toast}) << where;
    toasts.clear();
    EXPECT_EQ(clientBalance(), before) << where;
    expectEqualBooks(where);
  }

  // The first day's one-off rewards: the registration packet and the welcome mail's attachment.
  void claimWelcome() {
    watch(kAdRegisterRD);
    ASSERT_EQ(await([&] { return red->requestRegisterRw(); })["code"], 200);
    ++paid;
    expectEqualBooks("registration packet");
    expectRefusal([&] { return red->requestRegisterRw(); }, devserver::code::kNewPlayerTaken, "新人专属红包已经领取过",
                  "registration packet again");

    ASSERT_EQ(await([&] { return mm->requestPullMails(); })["code"], 200);
    ASSERT_TRUE(mm->getMailDatas());
    for (const Value& mail : std::vector<Value>(*mm->getMailDatas())) {
      if (mail["status"] == 2 || mail["attachment"].empty()) continue;
      ASSERT_EQ(await([&] { return mm->requestRCMailAttachment(mail["id"]); })["code"], 200);
      ++paid;
      ++mailsClaimed;
      expectEqualBooks("mail " + mail["title"].get<std::string>());
    }
  }

  // Friends who enter the player's code and play their matches on connections of their own; then
  // every invite task they reached is claimed.
  void claimInvitations(const std::string& at) {
    ASSERT_EQ(await([&] { return sh->requestGetInviteData().value_or(false); })["code"], 200);
    const std::string code = (*sh->getInviteInfoData())["code"];
    for (int i = 0; i < kFriends; ++i) {
      otherPlayer("balance-audit-friend-" + std::to_string(i));
      auto accepted = ask(*others.back(), "AcceptInvite", {{"invite_code", code}});
      ASSERT_TRUE(accepted && accepted->code == NetCode::OK) << i;
      for (int m = 0; m < 10; ++m) playMatch(m % 2, others.back().get());
    }
    expectEqualBooks(at + " friends played");
    ASSERT_EQ(await([&] { return sh->requestGetInviteTaskData().value_or(false); })["code"], 200);
    for (const Value& group : std::vector<Value>(sh->getInviteTaskDatas()))
      for (const Value& row : group["taskCfgs"]) {
        if (row["status"] != 1) continue;
        Value reply = await([&] {
          return sh->requestRecInviteAchieve(row["match_total"], group["childTotal"]).value_or(false);
        });
        ASSERT_EQ(reply["code"], 200) << at << row.dump();
        ++paid;
        invited += red::intOf(reply["data"]["items"][0], "count");
        expectEqualBooks(at + " invite task " + row.dump());
      }
  }

  // The compensation packet and a red-packet piece of one match, while the day's counts are
  // below the server's limits. At the limit the client offers neither; asked for all the same on
  // the day's last match, the server refuses with its reason.
  void claimMatchPackets(const std::string& at, bool lastOfDay) {
    for (const bool delay : {true, false}) {
      const int limit = matchSetting(delay ? "d_rc_delay_amount_max_total" : "d_rc_amount_chess_max_total");
      const auto key = delay ? RedManager::kDelayRedGotCount : RedManager::kAmountRedGotCount;
      const int got = static_cast<int>(red::intValue(TodayManager::shared().getValueForKey(key, 0), 0));
      auto request = [&] { return delay ? red->requestRecMatchDelayAmount() : red->requestRecAmountChessRw(); };
      const std::string where = at + (delay ? " compensation" : " piece");
      ASSERT_LE(got, limit) << where;
      if (got < limit) {
        watch(delay ? kAdPosBchb : kAdPosRdChess);
        Value reply = await(request);
        ASSERT_EQ(reply["code"], 200) << where << " " << reply.dump();
        ++paid;
        ++(delay ? delays : pieces);
        expectEqualBooks(where);
        EXPECT_EQ(red::intValue(TodayManager::shared().getValueForKey(key, 0), 0), got + 1) << where;
      } else if (lastOfDay) {
        const int refusal = delay ? devserver::code::kDelayLimit : devserver::code::kMatchPacketLimit;
        expectRefusal(request, refusal,
                      std::string(delay ? "领取对局补偿红包错误" : "红包棋奖励领取失败") + "(code=" +
                          std::to_string(refusal) + ")",
                      where + " past the day's limit");
      }
    }
  }

  // Every tier the cash-out centre shows, cashed out through the partner: paid when the server
  // finds its requirements met and the balance enough, otherwise refused with the code and the
  // toast the centre shows, and nothing moves.
  void cashOut(const std::string& at) {
    ASSERT_EQ(await([&] { return red->requestRedPacketPullData(); })["code"], 200);
    for (const Value& tier : std::vector<Value>(red->getCwdDatas())) {
      const int opt = static_cast<int>(red::intOf(tier, "opt_id"));
      if (opt == RedManager::kActivityOpt || opt == RedManager::kActivityFirstOpt) continue;
      if (red::intOf(tier, "level_limit") == -1) continue;
      // Once the new-user tier paid, the centre shows tier 1 in its place.
      if (opt == RedManager::kNewUserOpt && getUserManager().getUserData().onceOpt == 1) continue;
      const std::string where = at + " tier " + std::to_string(opt);
      toasts.clear();
      const std::int64_t before = clientBalance();
      Value reply = await([&] { return red->requestVemoCashout(opt, 20000); });
      const int result = reply["code"];
      if (result == 200) {
        ++withdrawals;
        EXPECT_EQ(before - clientBalance(), red::intOf(tier, "amount")) << where;
        withdrawn += before - clientBalance();
        EXPECT_TRUE(toasts.empty()) << where;
      } else {
        EXPECT_TRUE(result == devserver::code::kWithdrawRequirement || result == devserver::code::kNotEnough)
            << where << " " << result;
        EXPECT_EQ(toasts, std::vector<std::string>{"提现失败(code=" + std::to_string(result) + ")"}) << where;
        EXPECT_EQ(clientBalance(), before) << where;
        ++refusedWithdrawals;
      }
      toasts.clear();
      expectEqualBooks(where);
    }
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

    claimMatchPackets(at, match % kMatchesADay == 0 || match == kMatches);
    if (HasFatalFailure()) return;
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
  int delays = 0;
  int pieces = 0;
  int mailsClaimed = 0;
  std::int64_t invited = 0;
  int withdrawals = 0;
  int refusedWithdrawals = 0;
  std::int64_t withdrawn = 0;
  std::unique_ptr<TaskManager> tm;
  std::unique_ptr<SignManager> sm;
  std::unique_ptr<MailManager> mm;
  std::unique_ptr<ShareManager> sh;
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
  claimWelcome();
  if (HasFatalFailure()) return;

  int days = 1;
  for (int match = 1; match <= kMatches; ++match) {
    if (match > 1 && match % kMatchesADay == 1) {
      now += 86400;
      ++days;
      TodayManager::shared().testClear();
      handOver(fetchData(socket()));
    }
    // The second day: the friends come. Every tier above 1 yuan needs a real name, which the
    // player gives on the fourth day; until then the server refuses those tiers.
    if (match == kMatchesADay + 1) claimInvitations("day 2");
    if (match == 3 * kMatchesADay + 1) {
      auto verified = ask("AuthId", {{"name", "张三"}, {"id", "11010519491231002X"}});
      ASSERT_TRUE(verified && verified->code == NetCode::OK);
    }
    if (HasFatalFailure()) return;
    // Halfway, in the middle of a day: the box and the wheel have uses spent and are cooling.
    if (match == 51) {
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
    if (match % kMatchesADay == 0 || match == kMatches) cashOut("match " + std::to_string(match));
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(clientBalance(), 0);
  // Settlements, match and daily tasks, sign-ins and seven-day levels: every one of them paid.
  EXPECT_GE(paid, kMatches + kMatches + days + kMatches);
  // The day limits of the packets, on every day: one packet of each a match up to the limit.
  const auto perDay = [](int limit) {
    return kMatches / kMatchesADay * std::min(kMatchesADay, limit) + std::min(kMatches % kMatchesADay, limit);
  };
  EXPECT_EQ(delays, perDay(matchSetting("d_rc_delay_amount_max_total")));
  EXPECT_EQ(pieces, perDay(matchSetting("d_rc_amount_chess_max_total")));
  // The box and the wheel: the day's five uses of each, or one a match on a shorter day.
  EXPECT_EQ(boxes, perDay(5));
  EXPECT_EQ(wheels, perDay(5));
  EXPECT_EQ(mailsClaimed, 1);
  // One friend of 3 matches, three of 3 and five of 10: 100 + 300 + 500 fen.
  EXPECT_EQ(invited, 900);
  // The tiers paid out as they came within reach, and each payout is one order on the server.
  EXPECT_GT(withdrawals, 3);
  EXPECT_GT(refusedWithdrawals, 0);
  auto orders = ask("FetchWithdrawOrders");
  ASSERT_TRUE(orders);
  EXPECT_EQ(orders->data["orders"].size(), static_cast<std::size_t>(withdrawals));
  std::int64_t ordered = 0;
  for (const Value& order : orders->data["orders"]) ordered += red::intOf(order, "amount");
  EXPECT_EQ(ordered, withdrawn);
  EXPECT_TRUE(toasts.empty()) << toasts.front();
}

}  // namespace
}  // namespace app::testing
