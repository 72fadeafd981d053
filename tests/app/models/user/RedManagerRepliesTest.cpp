// The reply rule of every request of the red-packet manager: 200 changes the state and is
// broadcast with its reward list; 300 changes nothing and is toasted by the request layer only;
// any other code changes nothing and shows the request's own toast, if it has one; every reply is
// broadcast with its code.
#include <gtest/gtest.h>

#include <functional>

#include "src/app/utils/TodayManager.h"
#include "tests/app/models/user/RedManagerTestSupport.h"

namespace app::testing {
namespace {

// Times in the reply table are offsets from the fixture's clock, so T + 300 lies 300 s ahead when
// the reply is handled.
constexpr std::int64_t T = RedManagerFixture::kNow;

// One request with its expected outcome. The rows are filled by position, so the field order
// matters. A null `okData` means the broadcast carries `okReply` whole, which differs from an
// empty object, where the broadcast data must be empty.
struct Row {
  const char* request;
  std::function<bool(RedManager&)> send;
  Value okReply;
  const char* message;
  const char* toast;  // the request's own failure text; null: none
  Value okData;       // broadcast data on 200
  Value failData;     // broadcast data on a failure answered with {}
  // Null means a successful reply must leave the whole state as it was, as for the withdrawal
  // orders.
  std::function<void(const Value& state)> checkOk;
};

// The reward list a broadcast must carry: an `add_amount` of 20 in a reply becomes one item with
// id 202 and count 20.
Value items(int count) { return Value::array({Value{{"id", 202}, {"count", count}}}); }

// Option 1 has rows for two withdrawals, 100 and 200. One withdrawal made therefore moves the tier
// to 200, and two made use it up. The setting ends the activity 100 s after the clock's start, so
// the activity's requests can still go out.
Value tables() {
  Value rows = Value::array();
  for (int n = 1; n <= 2; ++n)
    rows.push_back({{"group_tag", "a"}, {"opt_id", 1}, {"wd_total", n}, {"amount", 100 * n}, {"level_limit", 1}});
  rows.push_back({{"group_tag", "a"}, {"opt_id", 97}, {"wd_total", 1}, {"amount", 300}, {"level_limit", 0}});
  return {{"withdraw_opt", rows},
          {"setting", {settingRow("wd_free_task", {{"activity_tger_expire_sec", T + 100}})}}};
}

// Runs the reply table against a real manager and compares the state before and after each reply.
class RedReplies : public RedManagerFixture {
 protected:
  // Everything a reply may change.
  Value state() {
    Value tiers = Value::array();
    for (const Value& r : red->getCwdDatas()) tiers.push_back(r);
    return {{"user", user},
            {"alipay", alipay},
            {"tasks", tasks},
            {"matchTotal", matchTotal},
            {"tiers", tiers},
            {"box", red->getRdBoxData().value_or(Value())},
            {"draw", red->getRdDrawData()},
            {"wumkAmount", red->getWumkSecondRdAmount()},
            {"wumkState", red->getWumkSecondRdState()},
            {"wumkLevel5", red->getWumkSecondRdLevelWith(5)},
            {"act", red->getActAwardData().value_or(Value())},
            {"end", red->getEndTimeOfActivity()},
            {"today", TodayManager::shared().data()}};
  }
};

// Built once and shared by both table tests. The senders take the manager as an argument because
// every turn of the loops makes a new one.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"FetchWithdrawData", [](RedManager& m) { return m.requestRedPacketPullData(); },
       {{"opts", {{{"opt_id", 1}, {"wd_total", 1}}}}, {"ap_account", "acc"}, {"ap_name", "nm"}},
       "responseRedPacketPullData", "获取红包数据失败", nullptr, Value::object(),
       [](const Value& s) {
         // One withdrawal made in option 1 selects the row for the second, whose amount is 200.
         EXPECT_EQ(s["tiers"][0]["amount"], 200);
         EXPECT_EQ(s["alipay"], (Value{{"account", "acc"}, {"name", "nm"}}));
       }},
      {"WxWithdraw", [](RedManager& m) { return m.requestWxCashout(1); },
       {{"amount", 400}, {"opt", {{"opt_id", 1}, {"wd_total", 1}}}, {"ex_code", "EX"}}, "responseWxCashout",
       "微信提现失败", nullptr, Value::object(),
       [](const Value& s) {
         EXPECT_EQ(s["user"]["amount"], 400);
         // This reply brings a single `opt` object, not the `opts` list of the data request, and
         // must move the tier in the same way.
         EXPECT_EQ(s["tiers"][0]["amount"], 200);
       }},
      {"AliPayWithdraw", [](RedManager& m) { return m.requestAliCashout("acc", "nm", 1); },
       {{"amount", 400}, {"opt", {{"opt_id", 1}, {"wd_total", 2}}}}, "responseAliCashout", "支付宝提现失败", nullptr,
       Value::object(),
       [](const Value& s) {
         EXPECT_EQ(s["user"]["amount"], 400);
         // Two withdrawals made and no third row: the tier is marked used up with -1.
         EXPECT_EQ(s["tiers"][0]["level_limit"], -1);
         // The reply names no account, so these values come from the arguments of the request.
         EXPECT_EQ(s["alipay"], (Value{{"account", "acc"}, {"name", "nm"}}));
       }},
      {"VemoWithdraw", [](RedManager& m) { return m.requestVemoCashout(1, 20000); },
       {{"amount", 400}, {"opt", {{"opt_id", 1}, {"wd_total", 1}}}}, "responseVemoCashout", "提现失败", nullptr,
       Value::object(), [](const Value& s) { EXPECT_EQ(s["user"]["amount"], 400); }},
      {"FetchWithdrawOrders", [](RedManager& m) { return m.requestRedPacketOrders(); },
       {{"orders", {{{"t", 1}, {"amount", 100}, {"status", 1}}}}}, "responseRedPacketOrders", "获取提现记录失败",
       nullptr, Value::object(), nullptr},
      {"GetAmountBoxData", [](RedManager& m) { return m.requestGetRdBoxData(); },
       {{"rem_count", 2}, {"rec_time", T}, {"end_time", -1}, {"max_amount", 88}, {"recover_time", 0}},
       "responseGetRdBoxData", "获取红包宝箱数据失败", nullptr, Value::object(),
       [](const Value& s) { EXPECT_EQ(s["box"]["count"], 2); }},
      {"GetAmountBoxReward", [](RedManager& m) { return m.requestRecRdBoxRw(); },
       {{"rem_count", 1}, {"rec_time", T + 300}, {"recover_time", 0}, {"amount", 520}, {"add_amount", 20}},
       "responseRecRdBoxRw", "领取红包宝箱奖励失败", {{"items", items(20)}}, {{"items", Value::array()}},
       [](const Value& s) {
         // The balance is set to the reply's `amount`, not raised by `add_amount`, which just
         // feeds the item list.
         EXPECT_EQ(s["user"]["amount"], 520);
         EXPECT_EQ(s["box"]["count"], 1);
         // The box was set up with a `rec_time` of T - 10, so the reply's time has to replace it.
         EXPECT_EQ(s["box"]["rcEndTp"], T + 300);
         EXPECT_EQ(s["tasks"], Value::array({1}));
       }},
      {"GetLuckDrawData", [](RedManager& m) { return m.requestGetRdDrawData(); },
       {{"rem_count", 4}, {"rec_time", T}, {"end_time", T + 60}, {"recover_time", 0}}, "responseGetRdDrawData",
       "网络处理异常，请稍后再试", nullptr, Value::object(), [](const Value& s) { EXPECT_EQ(s["draw"]["count"], 4); }},
      {"GetLuckDrawReward", [](RedManager& m) { return m.requestRecRdDrawRw(); },
       {{"rem_count", 0}, {"rec_time", T + 300}, {"recover_time", T + 7500}, {"index", 5}, {"amount", 550},
        {"add_amount", 50}},
       "responseRecRdDrawRw", "网络处理异常，请稍后再试", {{"index", 5}, {"items", items(50)}},
       {{"index", 0}, {"items", Value::array()}},
       [](const Value& s) {
         EXPECT_EQ(s["user"]["amount"], 550);
         // `recover_time` and `rec_time` differ in this reply, 7500 s against 300 s ahead, so
         // mixing up the two fields would fail here.
         EXPECT_EQ(s["draw"]["recoverTime"], T + 7500);
         EXPECT_EQ(s["tasks"], Value::array({1}));
       }},
      {"RcCompleteMatchReward", [](RedManager& m) { return m.requestRcCompleteMatchReward(102, 1); },
       {{"amount", 530}, {"exp", 290}, {"level", 3}, {"add_exp", 20}}, "responseRcCompleteMatchReward",
       "对局结果获取失败",
       {{"amount", 530}, {"exp", 290}, {"level", 3}, {"add_exp", 20},
        {"prepData", {{"level", 3}, {"dw", 1}, {"exp", 250}}}, {"positionId", 102}},
       {{"positionId", 102}},
       [](const Value& s) {
         // The broadcast's `prepData` has exp 250 while the reply brings 290, so it must not be
         // built from the reply's values.
         EXPECT_EQ(s["user"]["exp"], 290);
         EXPECT_EQ(s["tasks"], Value::array({1}));
       }},
      {"RcNewPlayerAmount", [](RedManager& m) { return m.requestRegisterRw(); }, {{"amount", 600}, {"add_amount", 100}},
       "responseRecvRegRw", "新人红包领取失败", {{"items", items(100)}}, Value::object(),
       [](const Value& s) { EXPECT_EQ(s["user"]["amount"], 600); }},
      {"RcMatchDelayAmount", [](RedManager& m) { return m.requestRecMatchDelayAmount(); },
       {{"amount", 520}, {"add_amount", 20}, {"d_rc_delay_a_tl", 2}}, "responseRecMatchDelayAmount",
       "领取对局补偿红包错误", {{"items", items(20)}}, Value::object(),
       [](const Value& s) { EXPECT_EQ(s["today"]["kDelayRedGotCount"], 2); }},
      {"RcMatchAmountChessReward", [](RedManager& m) { return m.requestRecAmountChessRw(); },
       {{"amount", 510}, {"add_amount", 10}, {"d_rc_chess_a_total", 3}}, "responseRecAmountChessRw",
       "红包棋奖励领取失败", {{"items", items(10)}}, {{"items", Value::array()}},
       [](const Value& s) {
         // The day's count is set to the server's total of 3, not counted up by one for this
         // reply.
         EXPECT_EQ(s["today"]["kAmountRedGotCount"], 3);
         EXPECT_EQ(s["tasks"], Value::array({1}));
       }},
      {"RcCompleteMatchAmount", [](RedManager& m) { return m.requestRcCompleteMatchAmount(79, 20); },
       {{"amount", 520}, {"add_amount", 20}}, "responseRcCompleteMatchAmount", "领取结算红包错误",
       {{"amount", 520}, {"add_amount", 20}, {"positionId", 79}}, {{"positionId", 79}},
       [](const Value& s) { EXPECT_EQ(s["user"]["amount"], 520); }},
      {"RecoverCompleteMatchExp", [](RedManager& m) { return m.requestRecoverCompleteMatchExp(112, 10); },
       {{"amount", 500}, {"sign_total", 3}, {"ad_total", 5}, {"exp", 260}, {"level", 3}},
       "responseRecoverCompleteMatchExp", "恢复对局结算经验错误",
       {{"amount", 500}, {"sign_total", 3}, {"ad_total", 5}, {"exp", 260}, {"level", 3},
        {"prepData", {{"level", 3}, {"dw", 1}, {"exp", 250}}}, {"positionId", 112}},
       {{"positionId", 112}},
       [](const Value& s) {
         // `sign_total` arrives under another name than the player record uses for it.
         EXPECT_EQ(s["user"]["signTotal"], 3);
         EXPECT_EQ(s["tasks"], Value::array());  // no reward step
       }},
      {"RcIncStageReward", [](RedManager& m) { return m.requestRecPassFPAmountRw(4, 1, 1); },
       {{"amount", 520}, {"add_amount", 20}, {"match_total", 7}, {"match_win_total", 5}, {"match_tie_total", 1}},
       "responseRecPassFPAmountRw", "残局通关奖励领取失败",
       {{"amount", 520}, {"add_amount", 20}, {"match_total", 7}, {"match_win_total", 5}, {"match_tie_total", 1},
        {"items", items(20)}},
       Value::object(),
       [](const Value& s) {
         // The loop sets the count to 0 first, so 7 can just come from the reply's `match_total`.
         EXPECT_EQ(s["matchTotal"], 7);
         // Passing the stage adds tasks 3 and 4 after the reward's task 1. The arrays are compared
         // in order, so the sequence counts too.
         EXPECT_EQ(s["tasks"], Value::array({1, 3, 4}));
       }},
      {"FetchTaskFreeData", [](RedManager& m) { return m.requestFetchWumkSecondModelTaskPro(); },
       {{"amount", 60}, {"end_tp", T + 500}, {"wd_tl", 0}, {"free_task_list", {{{"group", 5}, {"lv", 1}}}}},
       "responseFetchWumkSecondTask", nullptr, Value::object(), Value::object(),
       [](const Value& s) {
         // In the activity's replies `amount` is the activity's own sum. It goes here, and the
         // player's balance must stay at 500.
         EXPECT_EQ(s["wumkAmount"], 60);
         // The server's end time replaces the T + 100 of the setting.
         EXPECT_EQ(s["end"], T + 500);
         EXPECT_EQ(s["wumkLevel5"], 1);
         EXPECT_EQ(s["user"]["amount"], 500);
       }},
      {"RcTaskFreeReward", [](RedManager& m) { return m.requestGetWumkTaskReward(5); },
       {{"amount", 60}, {"group", 5}, {"lv", 1}, {"add_amount", 60}}, "responseGetWumkSecondReward", nullptr,
       {{"mul", 1}, {"add_amount", 60}, {"group", 5}}, Value::object(),
       [](const Value& s) {
         // The step comes from the reply's `lv`. The broadcast's `mul` of 1 has no counterpart in
         // the reply, so the manager supplies it.
         EXPECT_EQ(s["wumkLevel5"], 1);
         EXPECT_EQ(s["user"]["amount"], 500);
       }},
      {"RcAgainTaskFreeReward", [](RedManager& m) { return m.requestGetWumkRewardDouble(); }, {{"amount", 120}},
       "responseGetWumkRewardDouble", nullptr, Value::object(), Value::object(),
       [](const Value& s) { EXPECT_EQ(s["wumkAmount"], 120); }},
      {"RcWxTaskFreeWithdraw", [](RedManager& m) { return m.requestActivityWxCashout(); },
       {{"wd_total", 1}, {"ex_code", "C"}}, "responseWxCashout", "微信提现失败", nullptr, Value::object(),
       [](const Value& s) {
         // The activity has a state of its own, set from `wd_total`; no tier and no balance is
         // involved in this reply.
         EXPECT_EQ(s["wumkState"], 1);
         EXPECT_EQ(s["user"]["amount"], 500);
       }},
      {"RcAliPayTaskFreeWithdraw", [](RedManager& m) { return m.requestActivityAliCashout("acc", "nm"); },
       {{"wd_total", 1}}, "responseAliCashout", "支付宝提现失败", nullptr, Value::object(),
       [](const Value& s) {
         EXPECT_EQ(s["wumkState"], 1);
         // As with the ordinary cashout, the account is kept from the request once the server has
         // agreed.
         EXPECT_EQ(s["alipay"]["account"], "acc");
       }},
      {"VemoTaskFreeWithdraw", [](RedManager& m) { return m.requestVemoCashout200(20001); }, {{"wd_total", 1}},
       "responseVemoCashout200", "提现失败", nullptr, Value::object(),
       [](const Value& s) { EXPECT_EQ(s["wumkState"], 1); }},
      {"FetchWdActivityData", [](RedManager& m) { return m.requestFetchWumkInfo(); },
       {{"wd_act_amount", 10}, {"rc_task_rws", Value::array()}, {"task_total_list", Value::array()}, {"wd_total", 0}},
       "responseFetchWumkInfo", "拉取无门槛红包数据获取失败",
       {{"amount", 10}, {"trlist", Value::array()}, {"selftotal", Value::array()}}, Value::object(),
       [](const Value& s) { EXPECT_EQ(s["act"]["amount"], 10); }},
      {"RcWdActivityTaskReward", [](RedManager& m) { return m.requestFetchWumkAward(3, 1); },
       {{"wd_act_amount", 20}, {"rc_task_rw", {{"group", 3}, {"day_byte", 1}}}, {"add_wd_act_amount", 10}},
       "responseFetchWumkAward", nullptr, {{"amount", 20}, {"addActAmount", 10}}, Value::object(),
       [](const Value& s) { EXPECT_EQ(s["act"]["trlist"][0]["day_byte"], 1); }},
  };
  return table;
}

// Each row runs three times: with server code 0, with 300 and with 715, which takes the path of
// any other failure. An ASSERT that fails ends the whole test, so the rows after it are then not
// tried.
TEST_F(RedReplies, EveryRequestFollowsTheReplyRule) {
  // Successful replies change the player, so each turn starts again from this copy with its
  // balance of 500.
  const Value firstUser = user;
  for (const Row& row : rows()) {
    for (int e : {0, 300, 715}) {
      SCOPED_TRACE(std::string(row.request) + " E=" + std::to_string(e));
      // The recorders live as long as the fixture and would otherwise carry entries of one turn
      // into the next one's counts.
      bus.clear();
      toasts.clear();
      layerToasts.clear();
      tasks.clear();
      user = firstUser;
      alipay = nullptr;
      matchTotal = 0;
      // A new manager per turn drops the tiers, box and activity data that the turn before may
      // have changed.
      make(tables());
      // Gives the manager a box to change. Without box data a reward reply would leave none, and
      // the row's checks on the box would have nothing to read.
      red->setRdBoxData({{"rem_count", 2}, {"rec_time", T - 10}, {"end_time", -1}});
      // The same name is registered again on each turn, and two rows share `responseWxCashout`.
      // The check for exactly one broadcast therefore also fails if repeated registration delivers
      // a message twice.
      listen({row.message});
      // Taken before the request goes out, so a change made while sending counts as a difference
      // after a failure as well.
      Value before = state();
      ASSERT_TRUE(row.send(*red));
      // Must stop the test on failure, as `sent[0]` is read next.
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].name, row.request);
      const bool ok = e == 0;
      // Failures are answered with an empty object, so whatever `failData` expects, such as
      // `positionId` 102 or an empty item list, was added by the manager itself.
      answer(e, ok ? row.okReply : Value::object());
      // Server code 0 is broadcast as 200; the other codes pass through unchanged.
      const int code = ok ? 200 : e;

      ASSERT_EQ(bus.size(), 1u);
      // Events carry the converted name, while the table keeps the spelling used for registering.
      EXPECT_EQ(bus[0].first, MsgManager::upperName(row.message));
      EXPECT_EQ(bus[0].second["code"], code);
      // For example the WxWithdraw row has null here, so its `ex_code` must reach the listeners
      // along with the rest of the reply.
      const Value& expectData = ok ? (row.okData.is_null() ? row.okReply : row.okData) : row.failData;
      EXPECT_EQ(bus[0].second["data"], expectData);

      if (ok) {
        EXPECT_TRUE(toasts.empty());
        if (row.checkOk) row.checkOk(state());
        else EXPECT_EQ(state(), before);
      } else {
        // Covers the activity, the daily counters and the kept account too, not just the balance.
        EXPECT_EQ(state(), before);
        // The code can be written out as 715 because 300 has already taken the branch above.
        if (e == 300 || !row.toast) EXPECT_TRUE(toasts.empty());
        else EXPECT_EQ(toasts, std::vector<std::string>{std::string(row.toast) + "(code=715)"});
      }
      // Only the request layer toasts a transport failure.
      EXPECT_EQ(layerToasts.size(), e == 300 ? 1u : 0u);
    }
  }
}

// With the network off the sender must return false, and the caller can't wait for a broadcast,
// since none follows.
TEST_F(RedReplies, ARequestThatDidNotGoOutIsNeverAnswered) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.request);
    make(tables());
    listen({row.message});
    // Set after the manager is made and the listener registered, so just the request itself meets
    // the missing network.
    online = false;
    bus.clear();
    EXPECT_FALSE(row.send(*red));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(bus.empty());
    // The flag belongs to the fixture, and the next row should start online again. The checks
    // above are EXPECTs, so this line is reached even when one fails.
    online = true;
  }
}

// Compares whole objects, so a missing key, an extra key or another value type fails. None of the
// five is answered, which also shows that a waiting request doesn't hold up the next.
TEST_F(RedReplies, RequestDataAsTheServerReadsIt) {
  make(tables());
  ASSERT_TRUE(red->requestVemoCashout(3, 20001));
  ASSERT_TRUE(red->requestAliCashout("a@b", "张三", 2));
  ASSERT_TRUE(red->requestRcCompleteMatchReward(112, -1));
  ASSERT_TRUE(red->requestGetWumkTaskReward(2));
  ASSERT_TRUE(red->requestVemoCashout200(20000));
  ASSERT_EQ(sent.size(), 5u);
  // The type is passed as a number but sent as text. `tk` and `tuid` are not arguments; the
  // manager adds them.
  EXPECT_EQ(sent[0].data, (Value{{"opt_id", 3}, {"tk", "K-1"}, {"tuid", "T-1"}, {"wd_type", "20001"}}));
  EXPECT_EQ(sent[1].data, (Value{{"ap_name", "张三"}, {"ap_account", "a@b"}, {"opt_id", 2}}));
  // A lost match is sent as -1, with its sign kept.
  EXPECT_EQ(sent[2].data, (Value{{"positionId", 112}, {"result", -1}}));
  // `multiply` is fixed at 1 by the manager; the caller gives just the group.
  EXPECT_EQ(sent[3].data, (Value{{"multiply", 1}, {"group", 2}}));
  EXPECT_EQ(sent[4].data, (Value{{"tk", "K-1"}, {"tuid", "T-1"}, {"wd_type", "20000"}}));
}

// Code 502 replaces the usual failure text and its "(code=...)" ending. Listeners still get the
// broadcast, with code 502 and empty data.
TEST_F(RedReplies, RegistrationPacketTakenBeforeHasItsOwnToast) {
  make(tables());
  listen({"responseRecvRegRw"});
  ASSERT_TRUE(red->requestRegisterRw());
  answer(502);
  EXPECT_EQ(toasts, std::vector<std::string>{"新人专属红包已经领取过"});
  ASSERT_EQ(bus.size(), 1u);
  EXPECT_EQ(bus[0].second, (Value{{"code", 502}, {"data", Value::object()}}));
}

// A reward reply can arrive when no box data have been set. The credit must not depend on them.
TEST_F(RedReplies, ABoxRewardBeforeAnyBoxStateStillCredits) {
  make(tables());
  ASSERT_FALSE(red->getRdBoxData());
  ASSERT_TRUE(red->requestRecRdBoxRw());
  answer(0, {{"rem_count", 1}, {"amount", 530}, {"add_amount", 30}});
  EXPECT_EQ(user["amount"], 530);
  // The reply has a `rem_count`, yet no box is created from it; box data start with login data or
  // the data request.
  EXPECT_FALSE(red->getRdBoxData());
}

// The manager enters its ad positions in the registry when it is made. The list is compared in
// ascending order and the cases below cover each position in it.
TEST_F(RedReplies, VideosOfItsAdPositionsRequestTheirRewards) {
  make(tables());
  EXPECT_EQ(awards.positions(), (std::vector<int>{79, 92, 100, 101, 102, 104, 108, 112, 115}));
  struct Case {
    int position;
    Value award;
    const char* request;
    Value data;
  };
  // Without a result in the award, 102 sends 1, 79 sends 0 and 112 sends -1. The second row for
  // 112 shows that a result in the award wins over that default. For 115 the group has to come
  // from the award.
  const Case cases[] = {
      {92, Value::object(), "RcNewPlayerAmount", Value::object()},
      {101, Value::object(), "GetAmountBoxReward", Value::object()},
      {100, Value::object(), "GetLuckDrawReward", Value::object()},
      {102, Value::object(), "RcCompleteMatchReward", {{"positionId", 102}, {"result", 1}}},
      {79, Value::object(), "RcCompleteMatchReward", {{"positionId", 79}, {"result", 0}}},
      {112, Value::object(), "RcCompleteMatchReward", {{"positionId", 112}, {"result", -1}}},
      {112, {{"result", 0}}, "RcCompleteMatchReward", {{"positionId", 112}, {"result", 0}}},
      {104, Value::object(), "RcMatchDelayAmount", Value::object()},
      {108, Value::object(), "RcMatchAmountChessReward", Value::object()},
      {115, {{"group", 3}}, "RcTaskFreeReward", {{"multiply", 1}, {"group", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // Nothing is answered in this loop, so the request of the previous case would still be in the
    // list.
    sent.clear();
    EXPECT_EQ(awards.requestName(c.position), c.request);
    ASSERT_TRUE(awards.request(c.position, c.award));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, c.request);
    EXPECT_EQ(sent[0].data, c.data);
  }
  // A manager that is gone takes its entries with it.
  red.reset();
  // The registry outlives the manager, so an entry left behind would call into a destroyed object.
  EXPECT_TRUE(awards.positions().empty());
}

}  // namespace
}  // namespace app::testing
