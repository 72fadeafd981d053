// Every game-server request answered with its reply fields, refused with its code, and the rules
// that keep money honest: paid once, only for a reported video, within the day's limits.
#include <functional>
#include <limits>

#include "DevServerFixture.h"
#include "devserver/Store.h"

namespace dstest {
namespace {

// Each test starts the server in SetUp and logs in its own players by udid. The usual path is to
// report a video with watch, make the claim with request, then compare the reply with balance.
// Tests move the clock by changing now, so waiting periods and day changes take no real time.
class RequestsTest : public DevServerTest {
 protected:
  void SetUp() override {
    startServer();
    appId = keysFile().at("partnerAppId");
  }

  // Plays one match to its end and returns the settlement reply's data.
  static json playMatch(GameClient& c, int result, int reason = 1) {
    // A fatal ASSERT cannot be used in a function that returns a value, so EXPECT records a bad
    // code and the test goes on. Reason 1 is accepted with each of the results -1, 0 and 1, which
    // is why it is the default.
    auto open = c.request("RtOpenMatch", {{"room_id", 1}});
    EXPECT_EQ(open->code, 0);
    auto done = c.request("RtCompleteMatch", {{"result", result}, {"match_id", open->data["match_id"]},
                                              {"reason", reason}});
    EXPECT_EQ(done->code, 0);
    return done->data;
  }
  static void watch(GameClient& c, int position) {
    // A failed ASSERT leaves only this helper, not the calling test. The report has to come before
    // the claim that is to use it.
    ASSERT_EQ(c.request("OpenAd", {{"positionId", position}})->code, 0);
  }
  std::unique_ptr<GameClient> loggedIn(const std::string& udid) {
    auto c = client();
    auto fetch = c->login(udid);
    // The client is handed back even after a failed login; the failure is recorded here and the
    // test carries on with it.
    EXPECT_TRUE(fetch && fetch->code == 0);
    return c;
  }
  // Asks the server anew on each call, so comparing it with the amount in a reply sets two
  // separate answers side by side.
  int64_t balance(GameClient& c) { return c.request("FetchData")->data["player"]["amount"]; }

  std::string appId;
};

// One player runs through the rows from top to bottom, and later rows build on the state left by
// earlier ones. Moving a row can therefore break another: ReadMail's preparation finds the mail
// whose attachment RcMailAttachment takes afterwards.
TEST_F(RequestsTest, EveryRequestAnswersItsFieldsForAGoodCall) {
  auto c = loggedIn("table");
  playMatch(*c, -1);
  playMatch(*c, 0);
  playMatch(*c, 1);
  std::string ownCode = c->request("FetchInviteData")->data["code"];
  // These are filled in by a row's prepare step and read by its data function, both of which
  // capture them by reference. The zeros are only placeholders until then.
  int64_t recoverExp = 0, mailId = 0;
  // Held outside the row's lambda so that the invited player's client lives on after the
  // preparation ends.
  std::unique_ptr<GameClient> child;

  // The body is a function, not a value, because some bodies depend on what the row's preparation
  // has just produced. An empty prepare means the row needs nothing beyond the state already
  // reached.
  struct Case {
    const char* name;
    std::function<json()> data;
    int video;  // ad position reported finished first; 0 none
    std::vector<const char*> fields;
    std::function<void()> prepare = {};
  };
  // Captures the body by value, so the returned function owns its copy after the temporary passed
  // in is gone.
  auto fixed = [](json j) { return [j] { return j; }; };
  // An empty body is written json::object(), since empty braces would give null instead of an
  // object. Two rows use position 90, and each reports its own video because a claim uses one up.
  std::vector<Case> cases = {
      {"ht", fixed(json::object()), 0, {}},
      {"Upload", fixed({{"player", json::object()}, {"cliExt", json::object()}}), 0, {}},
      {"ChangeName", fixed({{"name", "铁血参谋"}}), 0, {"name"}},
      {"GetVemoWithdrawData", [&] { return json{{"app_id", appId}, {"force", 0}}; }, 0,
       {"pay_title", "is_bind_wx", "wx_nickname", "is_bind_ali_pay", "alipay_nick_name", "pay_method"}},
      {"RcNewPlayerAmount", fixed(json::object()), 92, {"amount", "add_amount"}},
      {"FetchWithdrawData", fixed(json::object()), 0, {"opts", "ap_account", "ap_name"}},
      {"WxWithdraw", fixed({{"opt_id", 99}}), 0, {"amount", "opt", "ex_code"}},
      // The new-user tier pays once; the other two ways pay tier 1, whose level and matches the
      // player reaches first.
      {"AliPayWithdraw", fixed({{"ap_name", "张三"}, {"ap_account", "zs@example.com"}, {"opt_id", 1}}), 0,
       {"amount", "opt"}, [&] { for (int i = 0; i < 13; ++i) playMatch(*c, 1); }},
      {"VemoWithdraw", fixed({{"opt_id", 1}, {"tk", "tk"}, {"tuid", "tuid"}, {"wd_type", "20000"}}), 0,
       {"amount", "opt"}},
      {"FetchWithdrawOrders", fixed(json::object()), 0, {"orders"}},
      {"GetAmountBoxData", fixed(json::object()), 0,
       {"rem_count", "rec_time", "end_time", "recover_time", "max_amount"}},
      {"GetAmountBoxReward", fixed(json::object()), 101,
       {"rem_count", "rec_time", "recover_time", "amount", "add_amount"}},
      {"GetLuckDrawData", fixed(json::object()), 0, {"rem_count", "rec_time", "end_time", "recover_time"}},
      {"GetLuckDrawReward", fixed(json::object()), 100,
       {"rem_count", "rec_time", "recover_time", "index", "amount", "add_amount"}},
      {"RcCompleteMatchReward", fixed({{"positionId", 102}, {"result", 1}}), 102,
       {"amount", "exp", "level", "add_amount"}},
      {"RcCompleteMatchAmount", fixed({{"positionId", 79}, {"add_amount", 99999}}), 79, {"amount", "add_amount"},
       [&] { playMatch(*c, 0); }},
      {"RecoverCompleteMatchExp", [&] { return json{{"positionId", 112}, {"recover_exp", recoverExp}}; }, 112,
       {"amount", "sign_total", "ad_total", "exp", "level"},
       [&] { recoverExp = -playMatch(*c, -1)["add_exp"].get<int64_t>(); }},
      {"RcIncStageReward", fixed({{"stage_id", 3}, {"result", 1}, {"reason", 1}}), 110,
       {"amount", "add_amount", "match_total", "match_win_total", "match_tie_total"}},
      {"RcMatchDelayAmount", fixed(json::object()), 104, {"amount", "add_amount", "d_rc_delay_a_tl"}},
      {"RcMatchAmountChessReward", fixed(json::object()), 108, {"amount", "add_amount", "d_rc_chess_a_total"}},
      {"FetchTaskFreeData", fixed(json::object()), 0, {"amount", "end_tp", "wd_tl", "free_task_list"}},
      {"RcTaskFreeReward", fixed({{"multiply", 1}, {"group", 2}}), 0, {"amount", "group", "lv", "add_amount"}},
      {"RcAgainTaskFreeReward", fixed(json::object()), 0, {"amount"}},
      {"FetchWdActivityData", fixed(json::object()), 0, {"wd_act_amount", "rc_task_rws", "task_total_list", "wd_total"}},
      {"RcWdActivityTaskReward", fixed({{"group", 3}, {"day", 1}}), 0,
       {"wd_act_amount", "rc_task_rw", "add_wd_act_amount"}},
      {"OpenAd", fixed({{"positionId", 105}}), 0, {"ad_total"}},
      {"FetchTaskData", fixed(json::object()), 0, {"daily_task_list"}},
      {"RcDailyTaskReward", fixed({{"group", 2}}), 90, {"amount", "base_rw", "rw_times", "task"}},
      {"RcDailyMatchTaskReward", fixed({{"group", 3}}), 90, {"amount", "base_rw", "rw_times", "task"}},
      {"RcMatchTaskAmount", fixed({{"task_id", 30}}), 103, {"amount", "add_amount", "d_rc_task_a_tl"}},
      {"GetSignReward", fixed(json::object()), 98, {"amount", "sign_total", "index", "add_amount"}},
      {"GetSignActivityReward", fixed({{"sign_rec_lv", 1}}), 106, {"amount", "add_amount", "sign_total_lv"}},
      {"FetchInviteData", fixed(json::object()), 0, {"code", "parent_pid", "match_total_list", "rc_task_rws"}},
      {"FetchInviteTaskData", fixed(json::object()), 0, {"match_total_list", "rc_task_rws"}},
      {"AcceptInvite", [&] { return json{{"invite_code", loggedIn("godparent")->request("FetchInviteData")->data["code"]}}; },
       0, {"code", "parent_pid"}},
      {"RcInviteTaskReward", fixed({{"match_total", 3}, {"child_total", 1}}), 0, {"amount", "add_amount"},
       [&] {
         child = loggedIn("child");
         ASSERT_EQ(child->request("AcceptInvite", {{"invite_code", ownCode}})->code, 0);
         for (int i = 0; i < 3; ++i) playMatch(*child, 1);
       }},
      {"FetchInviteChildList", fixed({{"idx", 1}}), 0, {"child_list"}},
      {"getRedPacketInviteCount", fixed({{"optId", 1}}), 0, {"count"}},
      {"FetchMails", fixed(json::object()), 0, {"mails"}},
      {"ReadMail", [&] { return json{{"mail_id", mailId}}; }, 0, {},
       [&] {
         for (const auto& m : listOf(*c, "FetchMails", "mails"))
           if (!m["attachment"].empty()) mailId = m["id"];
       }},
      {"RcMailAttachment", [&] { return json{{"mail_id", mailId}}; }, 0, {"amount", "items"}},
      {"feedback", fixed({{"pid", 1}, {"content", "很好玩"}, {"device", "d"}, {"sysVer", "1"}, {"channel", 997},
                          {"apn", "wifi"}, {"operator", 0}, {"version", "1.0"}}),
       0, {}},
      {"FetchPublicMsgList", fixed(json::object()), 0, {"sys", "cashout"}},
      {"RummyRtOpenMatch", fixed({{"room_type", 1}}), 0, {"match_id", "rt_type", "win_rt_round", "match_status"}},
      {"RummyRtCompleteMatch", fixed({{"is_win", 1}, {"match_id", 1}, {"score", 12}, {"reason", 0}}), 0,
       {"amount", "exp", "level"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The order matters: prepare may play matches or look up an id, the video is reported next,
    // and only then is the body built. RecoverCompleteMatchExp, for example, loses a match first
    // and sends back the experience that very match took away.
    if (k.prepare) k.prepare();
    if (k.video) watch(*c, k.video);
    auto answer = c->request(k.name, k.data());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 0) << answer->data.dump();
    EXPECT_EQ(answer->name, k.name);
    // Only the presence of a field is checked, so a null value passes as well.
    for (const char* field : k.fields) EXPECT_TRUE(answer->data.contains(field)) << field;
  }
  // Three withdrawals were made, each recorded once.
  auto orders = c->request("FetchWithdrawOrders")->data["orders"];
  EXPECT_EQ(orders.size(), 3u);
  auto fetch = c->request("FetchData")->data;
  EXPECT_EQ(fetch["player"]["name"], "铁血参谋");
  EXPECT_EQ(fetch["player"]["sign_total"], 1);
  EXPECT_EQ(fetch["player"]["sign_act_rec_list"], json::array({1}));
  // A balance of 0 would let the ledger comparison below hold with no entry at all, so it is ruled
  // out first. The ledger is then summed straight from the store, not taken from a reply.
  EXPECT_NE(fetch["player"]["amount"].get<int64_t>(), 0);
  EXPECT_EQ(server->store().ledgerSum(fetch["player"]["pid"]), fetch["player"]["amount"]);
}

// A new player with no match, no video and no money makes all the calls, so each row meets the
// same starting state as long as refusals change nothing. The balance of 0 at the end confirms
// that none of them paid.
TEST_F(RequestsTest, BadCallsAreRefusedWithTheirCodes) {
  auto c = loggedIn("refused");
  std::string ownCode = c->request("FetchInviteData")->data["code"];
  struct Case {
    const char* name;
    json data;
    int code;
  };
  // The codes tell apart a body that is no good (502), an entry that does not exist (600) and one
  // whose condition is not met yet (602). Group 3 shows the difference: RcDailyTaskReward does not
  // know it and answers 600, while RcDailyMatchTaskReward does and answers 602. An unknown wd_type
  // gives 216 even to a player with no money, so it is judged before the balance.
  for (const Case& k : std::vector<Case>{
           {"ChangeName", json::object(), 502},
           {"ChangeName", {{"name", "<b>x</b>"}}, 107},
           {"GetVemoWithdrawData", {{"app_id", "wrong"}, {"force", 0}}, 502},
           {"WxWithdraw", json::object(), 502},
           {"WxWithdraw", {{"opt_id", 42}}, 202},
           {"WxWithdraw", {{"opt_id", 97}}, 202},
           {"WxWithdraw", {{"opt_id", 99}}, 104},  // nothing to pay out yet
           {"AliPayWithdraw", {{"opt_id", 99}}, 502},
           {"VemoWithdraw", {{"opt_id", 99}, {"tk", "a"}, {"tuid", "b"}, {"wd_type", "3"}}, 216},
           {"GetLuckDrawReward", json::object(), 700},
           {"RcCompleteMatchReward", json::object(), 502},
           {"RcCompleteMatchReward", {{"positionId", 102}, {"result", 1}}, 2005},
           {"RcCompleteMatchReward", {{"positionId", 7}, {"result", 1}}, 502},
           {"RecoverCompleteMatchExp", {{"positionId", 112}, {"recover_exp", 10}}, 2005},
           {"RcIncStageReward", {{"stage_id", 1}}, 502},
           {"RcMatchTaskAmount", json::object(), 502},
           {"RcMatchTaskAmount", {{"task_id", 99}}, 600},
           {"RcDailyTaskReward", {{"group", 9}}, 502},  // no group of the daily tasks
           {"RcDailyTaskReward", {{"group", 3}}, 600},
           {"RcDailyTaskReward", {{"group", 1}}, 602},
           {"RcDailyMatchTaskReward", {{"group", 3}}, 602},
           {"GetSignActivityReward", {{"sign_rec_lv", 7}}, 602},
           {"GetSignActivityReward", {{"sign_rec_lv", 8}}, 600},
           {"RcTaskFreeReward", {{"multiply", 1}, {"group", 5}}, 602},
           {"RcTaskFreeReward", {{"multiply", 1}, {"group", 4}}, 600},
           {"RcWxTaskFreeWithdraw", json::object(), 104},
           {"RcAliPayTaskFreeWithdraw", json::object(), 502},
           {"RcWdActivityTaskReward", {{"group", 3}, {"day", 1}}, 602},
           {"RcWdActivityTaskReward", {{"group", 3}, {"day", 9}}, 600},
           {"AcceptInvite", {{"invite_code", "!!"}}, 305},
           {"AcceptInvite", {{"invite_code", "ZZZZZZ"}}, 305},
           {"AcceptInvite", {{"invite_code", ownCode}}, 306},
           {"RcInviteTaskReward", {{"match_total", 3}, {"child_total", 1}}, 313},
           {"RcInviteTaskReward", {{"match_total", 4}, {"child_total", 1}}, 600},
           {"ReadMail", {{"mail_id", 999999}}, 400},
           {"RcMailAttachment", {{"mail_id", 999999}}, 400},
           {"RcMailAttachment", json::object(), 502},
           {"feedback", json::object(), 502},
           {"RummyRtCompleteMatch", {{"is_win", 1}, {"match_id", 77}}, 2000},
       }) {
    auto answer = c->request(k.name, k.data);
    ASSERT_TRUE(answer) << k.name;
    EXPECT_EQ(answer->code, k.code) << k.name << " " << k.data.dump();
  }
  // A tier whose requirements are not met names itself in the refusal.
  auto tier = c->request("VemoWithdraw", {{"opt_id", 1}, {"tk", "a"}, {"tuid", "b"}, {"wd_type", 20001}});
  // The player has no money either, yet the answer is 715 and not 104: the tier's requirements are
  // judged before the balance. The numeric wd_type gets this far too, so the field is taken as a
  // number as well as a string.
  EXPECT_EQ(tier->code, 715);
  EXPECT_EQ(tier->data["opt"], json({{"opt_id", 1}, {"wd_total", 0}}));
  EXPECT_EQ(balance(*c), 0);
}

TEST_F(RequestsTest, IntegersOutsideTheirFieldsRangeAreBadRequestsThatChangeNothing) {
  auto c = loggedIn("ranges");
  const int64_t pid = c->request("FetchData")->data["player"]["pid"];
  // The match stays open throughout, so that the RtCompleteMatch rows carrying this id are refused
  // for their other fields and not for want of a match.
  const int64_t matchId = c->request("RtOpenMatch", {{"room_id", 2}})->data["match_id"];
  // Every video a claim below could take is reported, so a refusal is the range's, not the video's.
  for (int position : {79, 90, 98, 102, 103, 106, 110, 112}) watch(*c, position);
  // Taken after the match is opened and the videos are reported, so that only the rows below lie
  // between the two snapshots.
  const json before = c->request("FetchData")->data;

  // As a signed 64-bit number, 2^64 - 1 turns into -1, which would pass as a lost match in the
  // result field. A refusal shows that the value was checked before any such conversion.
  const json huge = std::numeric_limits<uint64_t>::max();  // read as -1 when wrapped
  // This is 4294967297, whose low 32 bits are 1, the number of a withdrawal tier that exists.
  const json low32 = (int64_t{1} << 32) + 1;               // read as 1 when cut to 32 bits
  // Adds 2^32 to a valid value: cut(102) is 4294967398, which would become the good position 102
  // if it were narrowed before the check.
  auto cut = [](int v) { return json((int64_t{1} << 32) + v); };
  // The lowest int64_t has no positive counterpart, so code that negates it before checking the
  // range would overflow.
  const json minimum = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* name;
    json data;
  };
  // Apart from the value under test the bodies are good ones; the Reconnect rows, for instance,
  // carry the real session. Ranges come before tables: day 63 is a bad request here, while day 9
  // in the test above is well formed but unknown and gives 600. Positions are a set with gaps,
  // since 107 is refused although 106 and 108 are used. The text "102" is no substitute for the
  // number.
  for (const Case& k : std::vector<Case>{
           {"Auth", {{"t", -1}, {"udid", "ranges"}}},
           {"Auth", {{"t", 4}, {"udid", "ranges"}}},
           {"Reconnect", {{"session", *c->session()}, {"pid", -pid}}},
           {"Reconnect", {{"session", *c->session()}, {"pid", huge}}},
           {"RtOpenMatch", {{"room_id", -1}}},
           {"RtOpenMatch", {{"room_id", 0}}},
           {"RtOpenMatch", {{"room_id", 5}}},
           {"RtOpenMatch", {{"room_id", cut(2)}}},
           {"RtCompleteMatch", {{"result", huge}, {"match_id", matchId}, {"reason", 1}}},
           {"RtCompleteMatch", {{"result", 2}, {"match_id", matchId}, {"reason", 1}}},
           {"RtCompleteMatch", {{"result", 1}, {"match_id", matchId}, {"reason", json(4294968295)}}},
           {"RtCompleteMatch", {{"result", 1}, {"match_id", matchId}, {"reason", 0}}},
           {"RtCompleteMatch", {{"result", 1}, {"match_id", matchId}, {"reason", 2}}},
           {"RtCompleteMatch", {{"result", 1}, {"match_id", huge}, {"reason", 1}}},
           {"OpenAd", {{"positionId", json(4294967398)}}},
           {"OpenAd", {{"positionId", -5}}},
           {"OpenAd", {{"positionId", 0}}},
           {"OpenAd", {{"positionId", 107}}},
           {"OpenAd", {{"positionId", "102"}}},
           {"RcCompleteMatchReward", {{"positionId", cut(102)}, {"result", 1}}},
           {"RcCompleteMatchReward", {{"positionId", 102}, {"result", huge}}},
           {"RcCompleteMatchAmount", {{"positionId", cut(79)}}},
           {"RecoverCompleteMatchExp", {{"positionId", cut(112)}, {"recover_exp", 10}}},
           {"RecoverCompleteMatchExp", {{"positionId", 112}, {"recover_exp", -10}}},
           {"RcIncStageReward", {{"stage_id", -1}, {"result", 1}, {"reason", 1}}},
           {"RcIncStageReward", {{"stage_id", minimum}, {"result", 1}, {"reason", 1}}},
           {"RcIncStageReward", {{"stage_id", json(123456789012)}, {"result", 1}, {"reason", 1}}},
           {"RcIncStageReward", {{"stage_id", 3}, {"result", huge}, {"reason", 1}}},
           {"RcMatchTaskAmount", {{"task_id", cut(30)}}},
           {"RcDailyTaskReward", {{"group", 9}}},
           {"RcDailyTaskReward", {{"group", huge}}},
           {"RcDailyMatchTaskReward", {{"group", cut(3)}}},
           {"GetSignActivityReward", {{"sign_rec_lv", cut(1)}}},
           {"GetSignActivityReward", {{"sign_rec_lv", -1}}},
           {"WxWithdraw", {{"opt_id", low32}}},
           {"WxWithdraw", {{"opt_id", -1}}},
           {"RcTaskFreeReward", {{"multiply", 1}, {"group", cut(2)}}},
           {"RcWdActivityTaskReward", {{"group", cut(3)}, {"day", 1}}},
           {"RcWdActivityTaskReward", {{"group", 3}, {"day", 63}}},
           {"RcInviteTaskReward", {{"match_total", -1}, {"child_total", 1}}},
           {"RcInviteTaskReward", {{"match_total", 3}, {"child_total", huge}}},
           {"FetchInviteChildList", {{"idx", 0}}},
           {"getRedPacketInviteCount", {{"optId", low32}}},
           {"ReadMail", {{"mail_id", 0}}},
           {"RcMailAttachment", {{"mail_id", huge}}},
           {"RummyRtCompleteMatch", {{"is_win", 2}, {"match_id", 1}}},
           {"RummyRtCompleteMatch", {{"is_win", 1}, {"match_id", minimum}}},
       }) {
    auto answer = c->request(k.name, k.data);
    ASSERT_TRUE(answer) << k.name;
    EXPECT_EQ(answer->code, 502) << k.name << " " << k.data.dump();
  }
  // Still logged in as before, the match still open, no video used and nothing paid or counted.
  const json after = c->request("FetchData")->data;
  // Comparing the whole player and match objects catches a change in any of their fields, not just
  // in the money.
  EXPECT_EQ(after["player"], before["player"]);
  EXPECT_EQ(after["match"], before["match"]);
  EXPECT_EQ(after["match"]["match_id"], matchId);
  // Finishing the match comes first, because the reward for it needs a finished match and would
  // otherwise be refused with 2005. The reward then uses the video for 102 reported before the
  // rows.
  EXPECT_EQ(c->request("RtCompleteMatch", {{"result", 1}, {"match_id", matchId}, {"reason", 1}})->code, 0);
  EXPECT_EQ(c->request("RcCompleteMatchReward", {{"positionId", 102}, {"result", 1}})->code, 0);
}

TEST_F(RequestsTest, StageRewardsArePaidOnlyForStagesOfTheTable) {
  auto c = loggedIn("stages");
  // One video is reported for all five refusals and the first good claim, so a refusal that used
  // it up would make that claim fail.
  watch(*c, 110);
  // 0 and 61 lie just outside the table on either side, next to the stages 1 and 60 that pay
  // below.
  for (json stage : {json(-1), json(std::numeric_limits<int64_t>::min()), json(123456789012), json(0), json(61)}) {
    auto answer = c->request("RcIncStageReward", {{"stage_id", stage}, {"result", 1}, {"reason", 1}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 502) << stage;
  }
  EXPECT_EQ(balance(*c), 0);
  // The video was kept for a stage that exists; the first and the last of the table pay.
  auto first = c->request("RcIncStageReward", {{"stage_id", 1}, {"result", 1}, {"reason", 1}});
  ASSERT_EQ(first->code, 0);
  EXPECT_GT(first->data["add_amount"].get<int64_t>(), 0);
  // The first stage's claim has used the earlier video, so the last stage needs one of its own.
  watch(*c, 110);
  auto last = c->request("RcIncStageReward", {{"stage_id", 60}, {"result", 1}, {"reason", 1}});
  ASSERT_EQ(last->code, 0);
  EXPECT_GT(last->data["add_amount"].get<int64_t>(), 0);
  // The total equals the two rewards exactly, so the five refused stages added nothing.
  EXPECT_EQ(balance(*c), first->data["add_amount"].get<int64_t>() + last->data["add_amount"].get<int64_t>());
}

TEST_F(RequestsTest, VideoRewardIsPaidOnlyForThisPlayersVideoOfThatPosition) {
  auto c = loggedIn("watcher");
  // A second player with a video for the right position shows that reports are kept per player and
  // not shared.
  auto other = loggedIn("other-watcher");
  EXPECT_EQ(c->request("GetSignReward")->code, 700);
  ASSERT_EQ(c->request("OpenAd")->code, 0);  // a video without its position pays nothing
  watch(*c, 101);                             // another position
  watch(*other, 98);                          // another player
  // Three videos have been reported by now, none of them by this player for position 98, so the
  // claim is refused just as it was with none at all.
  EXPECT_EQ(c->request("GetSignReward")->code, 700);
  EXPECT_EQ(balance(*c), 0);

  watch(*c, 98);
  auto signed_ = c->request("GetSignReward");
  ASSERT_EQ(signed_->code, 0);
  EXPECT_EQ(balance(*c), signed_->data["add_amount"]);
  // One video, one reward: the box's video is still there, the sign-in's is used.
  ASSERT_EQ(c->request("GetAmountBoxReward")->code, 0);
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 532);  // cooling down, and no video left either
  // The cool-down lasts 300 seconds, so one second more takes it out of the way and leaves the
  // missing video as the only reason to refuse.
  now += 301;
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 700);
}

TEST_F(RequestsTest, ARefusedClaimKeepsItsVideo) {
  auto c = loggedIn("keeps-video");
  watch(*c, 101);
  ASSERT_EQ(c->request("GetAmountBoxReward")->code, 0);
  watch(*c, 101);
  // Had this refusal used up the video, the claim after the wait would answer 700 instead of 0.
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 532);
  now += 301;
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 0);  // the video reported during the cool-down
}

TEST_F(RequestsTest, MoneyMovesOnlyOnceForEachClaim) {
  auto c = loggedIn("once");
  playMatch(*c, 1);
  int64_t mailId = 0;
  for (const auto& m : listOf(*c, "FetchMails", "mails"))
    if (!m["attachment"].empty()) mailId = m["id"];
  // Ids found in the list are not 0, so a 0 left here means that no mail had an attachment and the
  // mail row would have nothing to claim.
  ASSERT_NE(mailId, 0);
  EXPECT_EQ(c->request("FetchData")->data["mail"]["red_dot_count"], 2);

  struct Case {
    const char* name;
    json data;
    int video;
    int again;  // code of the repeated claim, a new video reported before it
  };
  for (const Case& k : std::vector<Case>{
           {"RcNewPlayerAmount", json::object(), 92, 502},
           {"GetSignReward", json::object(), 98, 510},
           {"RcCompleteMatchReward", {{"positionId", 102}, {"result", 1}}, 102, 2004},
           {"RcMailAttachment", {{"mail_id", mailId}}, 0, 401},
           {"GetSignActivityReward", {{"sign_rec_lv", 1}}, 106, 15003},
       }) {
    SCOPED_TRACE(k.name);
    if (k.video) watch(*c, k.video);
    auto first = c->request(k.name, k.data);
    ASSERT_EQ(first->code, 0) << first->data.dump();
    // Read between the two claims: it must match what the first reply says, and must still hold
    // after the repeat.
    int64_t after = balance(*c);
    EXPECT_EQ(first->data["amount"], after);
    // The fresh video leaves the earlier payment as the reason for the refusal; without it the
    // repeat could fail merely for lack of a video.
    if (k.video) watch(*c, k.video);
    EXPECT_EQ(c->request(k.name, k.data)->code, k.again);
    EXPECT_EQ(balance(*c), after);
  }
  auto fetch = c->request("FetchData")->data;
  // Two mails counted at the start. Taking the attachment of one removes it from the red dot count
  // without a separate ReadMail.
  EXPECT_EQ(fetch["mail"]["red_dot_count"], 1);
  EXPECT_EQ(server->store().ledgerSum(fetch["player"]["pid"]), fetch["player"]["amount"]);
}

TEST_F(RequestsTest, DailyLimitsHoldUntilTheNextDayAtUtc8) {
  auto c = loggedIn("limits");
  struct Case {
    const char* name;
    json data;
    int video;
    int limit;  // the packaged setting
    const char* counter;
    int refusal;
  };
  for (const Case& k : std::vector<Case>{{"RcMatchDelayAmount", json::object(), 104, 3, "d_rc_delay_a_tl", 2011},
                                         {"RcMatchAmountChessReward", json::object(), 108, 5, "d_rc_chess_a_total", 2012},
                                         {"RcMatchTaskAmount", {{"task_id", 31}}, 103, 10, "d_rc_task_a_tl", 2012}}) {
    SCOPED_TRACE(k.name);
    // Counts from 1 because the reply's counter includes the claim just paid: the third
    // RcMatchDelayAmount answers 3 and is the last one allowed that day.
    for (int i = 1; i <= k.limit; ++i) {
      watch(*c, k.video);
      auto r = c->request(k.name, k.data);
      ASSERT_EQ(r->code, 0);
      EXPECT_EQ(r->data[k.counter], i);
    }
    int64_t held = balance(*c);
    // A video is at hand for the claim over the limit too, so the code returned is the limit's and
    // not 700.
    watch(*c, k.video);
    EXPECT_EQ(c->request(k.name, k.data)->code, k.refusal);
    EXPECT_EQ(balance(*c), held);
    // The counter stays at the limit, so a refused claim is not counted.
    EXPECT_EQ(c->request("FetchData")->data["match"][k.counter], k.limit);
  }
  // 1700000000 is 06:13 at UTC+8; the day turns at 16:00 UTC.
  int64_t nextDay = (1700000000 + 8 * 3600) / 86400 * 86400 + 86400 - 8 * 3600;
  // The division drops the time of day: 1700028800 / 86400 is 19676 whole days, or 1700006400.
  // Adding a day and taking off the eight hours gives 1700064000. One second earlier still belongs
  // to the old day, so the limit holds.
  now = nextDay - 1;
  EXPECT_EQ(c->request("RcMatchDelayAmount")->code, 2011);
  now = nextDay;
  // The counter reads 0 before any claim of the new day is made, so it is the date that resets it
  // and not the next claim.
  EXPECT_EQ(c->request("FetchData")->data["match"]["d_rc_delay_a_tl"], 0);
  EXPECT_EQ(c->request("RcMatchDelayAmount")->code, 0);  // the video left from yesterday's refusal
}

TEST_F(RequestsTest, BoxOpeningsCoolDownRunOutAndComeBack) {
  auto c = loggedIn("box");
  int64_t start = now;
  // Five openings are there at the start, and rem_count runs 4, 3, 2, 1, 0 as i goes from 0 to 4.
  // Each opening also starts its own 300-second wait.
  for (int i = 0; i < 5; ++i) {
    watch(*c, 101);
    auto r = c->request("GetAmountBoxReward");
    ASSERT_EQ(r->code, 0) << i;
    EXPECT_EQ(r->data["rem_count"], 4 - i);
    EXPECT_EQ(r->data["rec_time"], now + 300);
    int64_t added = r->data["add_amount"];
    EXPECT_GE(added, 1);
    EXPECT_LE(added, 88);
    // Moving on after the fifth opening as well ends its cool-down, so the refusal below is 531
    // for having none left and not 532 for coming too soon.
    now += 301;
  }
  auto box = c->request("GetAmountBoxData")->data;
  EXPECT_EQ(box["rem_count"], 0);
  int64_t back = box["recover_time"];
  EXPECT_GT(back, start);
  // This video outlives the refusal with 531 and pays for the opening that comes back, as no other
  // is reported in between.
  watch(*c, 101);
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 531);
  // The recovery time itself already counts, with no extra second needed, and it brings back one
  // opening rather than all five.
  now = back;
  EXPECT_EQ(c->request("GetAmountBoxData")->data["rem_count"], 1);
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 0);

  // The wheel stops on a sector of the table and pays that sector's amount.
  std::map<int, int> sectors = {{1, 5}, {2, 10}, {3, 20}, {4, 8}, {5, 50}, {6, 12}, {7, 30}, {8, 100}};
  watch(*c, 100);
  auto spin = c->request("GetLuckDrawReward");
  ASSERT_EQ(spin->code, 0);
  // Sectors are numbered from 1 to 8, and at() throws for any other index. The eight amounts all
  // differ, so an index that is off by one cannot match by chance.
  EXPECT_EQ(spin->data["add_amount"], sectors.at(spin->data["index"].get<int>()));
}

TEST_F(RequestsTest, ChangeNameKeepsNamesUniqueAndCountsRenames) {
  auto a = loggedIn("namer");
  auto b = loggedIn("other-namer");
  std::string taken = b->request("FetchData")->data["player"]["name"];
  EXPECT_EQ(a->request("ChangeName", {{"name", taken}})->code, 110);
  std::string own = a->request("FetchData")->data["player"]["name"];
  // Asking for the name one already has gets its own code, 105, apart from the 110 for a name held
  // by another player.
  EXPECT_EQ(a->request("ChangeName", {{"name", own}})->code, 105);
  // All three renames succeed after the two refusals above, so refused attempts do not count
  // towards the limit of three.
  for (const char* name : {"甲", "乙", "丙"}) EXPECT_EQ(a->request("ChangeName", {{"name", name}})->code, 0);
  EXPECT_EQ(a->request("ChangeName", {{"name", "丁"}})->code, 106);
  // The fourth, refused rename leaves the third name in place.
  EXPECT_EQ(a->request("FetchData")->data["player"]["name"], "丙");
}

TEST_F(RequestsTest, InvitationsRefuseLateCircularAndRepeatedAccepts) {
  auto parent = loggedIn("parent");
  auto kid = loggedIn("kid");
  std::string parentCode = parent->request("FetchInviteData")->data["code"];
  std::string kidCode = kid->request("FetchInviteData")->data["code"];
  int64_t parentPid = parent->request("FetchData")->data["player"]["pid"];
  auto accepted = kid->request("AcceptInvite", {{"invite_code", parentCode}});
  ASSERT_EQ(accepted->code, 0);
  EXPECT_EQ(accepted->data["parent_pid"], parentPid);
  // A second accept is refused even with the same code, so the parent is set once for good. The
  // next line tries the circle: the parent may not become the child of its own child.
  EXPECT_EQ(kid->request("AcceptInvite", {{"invite_code", parentCode}})->code, 302);
  EXPECT_EQ(parent->request("AcceptInvite", {{"invite_code", kidCode}})->code, 309);

  auto list = parent->request("FetchInviteChildList", {{"idx", 1}})->data["child_list"];
  ASSERT_EQ(list.size(), 1u);
  // Children are numbered from 1, in line with the idx of 1 that asks for the start of the list.
  EXPECT_EQ(list[0]["idx"], 1);
  EXPECT_EQ(list[0]["match_total"], 0);

  // The dialog sends codes of 8 to 20 bytes only; a shorter or longer one names nobody, even
  // when its digits would (before, "1" was player 1).
  auto stranger = loggedIn("stranger");
  // Codes are padded with leading zeros; dropping them keeps the value but makes the code too
  // short.
  const std::string shortCode = parentCode.substr(parentCode.find_first_not_of('0'));
  // The padding brings the second code to exactly 21 characters whatever the parent's code
  // measures, one over the longest allowed. Thirteen Zs are within the length and still name
  // nobody.
  for (const std::string& code : {shortCode, std::string(21 - parentCode.size(), '0') + parentCode,
                                  std::string(13, 'Z')}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(stranger->request("AcceptInvite", {{"invite_code", code}})->code, 305);
  }
  // Leading zeros within the length are the same code.
  EXPECT_EQ(stranger->request("AcceptInvite", {{"invite_code", "00" + parentCode}})->code, 0);

  // 172801 seconds are two days and one second. The late player first logs in after this jump, so
  // the second jump alone makes up the age of that account when it tries to accept, and it is
  // refused with 303.
  now += 172801;
  auto late = loggedIn("late");
  now += 172801;
  EXPECT_EQ(late->request("AcceptInvite", {{"invite_code", parentCode}})->code, 303);
}

TEST_F(RequestsTest, NoThresholdActivityPaysOutOnceInEveryForm) {
  struct Case {
    const char* name;
    json data;
  };
  int n = 0;
  for (const Case& k : std::vector<Case>{{"RcWxTaskFreeWithdraw", json::object()},
                                         {"RcAliPayTaskFreeWithdraw", {{"ap_name", "李四"}, {"ap_account", "ls"}}},
                                         {"VemoTaskFreeWithdraw", {{"tk", "t"}, {"tuid", "u"}, {"wd_type", "20001"}}}}) {
    SCOPED_TRACE(k.name);
    // Each form of payout gets a new player, because a player who has been paid once is refused
    // from then on.
    auto c = loggedIn("free-" + std::to_string(n++));
    // These videos name no position, so no claim for a single video could use them. They count
    // towards the steps of the activity instead, which are claimed below without any further
    // video.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(c->request("OpenAd")->code, 0);
    for (int i = 0; i < 3; ++i) playMatch(*c, 1);
    // Noted before the first step, so that the last check covers both the steps and the payout.
    int64_t cash = balance(*c);
    // Three video steps pay 50 + 80 + 120 fen, still short of the 300 fen sum.
    for (int lv = 1; lv <= 3; ++lv) {
      auto step = c->request("RcTaskFreeReward", {{"multiply", 1}, {"group", 2}});
      ASSERT_EQ(step->code, 0);
      EXPECT_EQ(step->data["lv"], lv);
    }
    // Group 2 has three steps, so a fourth claim finds no entry and gets 600. The activity's sum
    // stands at 250 fen, which is why the payout attempt that follows is refused with 104.
    EXPECT_EQ(c->request("RcTaskFreeReward", {{"multiply", 1}, {"group", 2}})->code, 600);
    EXPECT_EQ(c->request(k.name, k.data)->code, 104);
    auto step = c->request("RcTaskFreeReward", {{"multiply", 1}, {"group", 3}});
    ASSERT_EQ(step->code, 0);
    // The step of group 3 adds the missing 50 fen: 250 + 50 = 300. The refused attempt before it
    // took nothing from the sum and did not count as the one payout.
    EXPECT_EQ(step->data["amount"], 300);
    auto paid = c->request(k.name, k.data);
    ASSERT_EQ(paid->code, 0) << paid->data.dump();
    EXPECT_EQ(paid->data["wd_total"], 1);
    // The repeat gets 15003 for a payout already made, not the 104 for a sum that is too small,
    // and wd_tl stays at 1.
    EXPECT_EQ(c->request(k.name, k.data)->code, 15003);
    EXPECT_EQ(c->request("FetchTaskFreeData")->data["wd_tl"], 1);
    EXPECT_EQ(balance(*c), cash);  // the activity's sum is no cash
  }
}

}  // namespace
}  // namespace dstest
