/*
 * Drives a running game server through a socket client and checks what comes back, from login,
 * sessions and refused frames to match settlement, rewards and the server's fault options. A test
 * usually opens a client, logs in with Auth and then sends requests whose replies carry a code,
 * the frame's counter and data. GameServerTest cases run on a server started with default options,
 * while FaultModeTest cases start one with options of their own. Client frames and server both
 * take their time from the fixture's `now`, so a test that repeats a login on a new connection
 * must move it or otherwise change the frame.
 */
#include "DevServerFixture.h"

namespace dstest {
namespace {

class GameServerTest : public DevServerTest {
 protected:
  void SetUp() override { startServer(); }
};

TEST_F(GameServerTest, PingIsAnsweredWithPongAsText) {
  auto c = client();
  // The ping is bare text outside the JSON framing, so it needs no login, signature or counter.
  ASSERT_TRUE(c->ws().send("ping"));
  EXPECT_EQ(c->ws().read(), "pong");
}

TEST_F(GameServerTest, LoginChainRepliesCarryEveryField) {
  auto c = client();
  auto auth = c->request("Auth", {{"t", 0}, {"udid", "device-a"}});
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->code, 0);
  EXPECT_EQ(auth->proId, 1);
  EXPECT_EQ(auth->name, "Auth");
  // This has to be an ASSERT, because get<std::string>() on the next line throws if the value is
  // not a string.
  ASSERT_TRUE(auth->data["session"].is_string());
  EXPECT_EQ(auth->data["session"].get<std::string>().size(), 32u);
  EXPECT_TRUE(auth->data["playerURL"].is_string());
  EXPECT_EQ(auth->data["svr_tp"], now);

  auto sw = c->request("Switch");
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->code, 0);
  // The counter rises by one per request on a connection: Auth was 1, so Switch is answered as 2.
  EXPECT_EQ(sw->proId, 2);

  auto fetch = c->request("FetchData");
  ASSERT_TRUE(fetch);
  ASSERT_EQ(fetch->code, 0);
  const json& d = fetch->data;
  // These loops check presence and not values; the streamed key tells which field is absent when
  // contains() gives false.
  for (const char* key : {"pid", "name", "head_id", "level", "exp", "amount", "reg_tp", "login_day_total",
                          "sign_total", "ad_total", "add_amount_total", "new_amount_flag", "group_tag",
                          "sign_act_rec_list", "phone", "id_card"})
    EXPECT_TRUE(d["player"].contains(key)) << key;
  for (const char* key : {"match_total", "match_win_total", "match_lose_total", "match_tie_total", "match_id",
                          "room_id", "match_status", "d_rc_task_a_tl", "d_rc_delay_a_tl", "d_rc_chess_a_total"})
    EXPECT_TRUE(d["match"].contains(key)) << key;
  for (const char* key : {"rem_count", "rec_time", "end_time", "recover_time", "max_amount"})
    EXPECT_TRUE(d["amount_box"].contains(key)) << key;
  for (const char* key : {"rem_count", "rec_time", "end_time", "recover_time"})
    EXPECT_TRUE(d["luck_draw"].contains(key)) << key;
  EXPECT_EQ(d["mail"]["red_dot_count"], 2);  // the packaged welcome mails
  EXPECT_GT(d["player"]["pid"].get<int64_t>(), 10090000);
  EXPECT_EQ(d["player"]["reg_tp"], now);
  EXPECT_EQ(d["player"]["login_day_total"], 1);
  EXPECT_EQ(d["match"]["match_status"], 0);
}

TEST_F(GameServerTest, SameDeviceGetsSameAccountAndLoginDaysCountOncePerDay) {
  int64_t pid = 0, second = 0;
  // The rounds run at 1700000000, 1700000001 and 1700086402, so the first two logins share a day
  // and the third falls on the next. The expected login_day_total is therefore 1, 1 and 2.
  for (int64_t day : {0, 0, 1}) {
    // A second apart at least: the same frames at the same time would be a replay.
    now = 1700000000 + day * 86400 + second++;
    auto c = client();
    auto fetch = c->login("device-days");
    ASSERT_TRUE(fetch);
    ASSERT_EQ(fetch->code, 0);
    // Zero marks the first round, which records the id that the later rounds must find again.
    if (pid == 0) pid = fetch->data["player"]["pid"];
    EXPECT_EQ(fetch->data["player"]["pid"], pid);
    EXPECT_EQ(fetch->data["player"]["login_day_total"], day + 1);
  }
  auto other = client()->login("device-other");
  ASSERT_TRUE(other);
  EXPECT_NE(other->data["player"]["pid"], pid);
}

// The counter belongs to the connection and not to the account: the same device on a second socket
// begins at 1 again and is accepted.
TEST_F(GameServerTest, CounterStartsAtOneOnEveryConnection) {
  for (int round = 0; round < 2; ++round) {
    now += round;  // the same frame at the same time would be a replay
    auto c = client();
    auto first = c->request("Auth", {{"t", 0}, {"udid", "counter"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->proId, 1);
    EXPECT_EQ(first->code, 0);
  }
}

// Frames are built first and sent later, so their counters are fixed in advance. Auth took 1; the
// bad signature gets 2, the unknown request 3, the replay 3 again and the broken body 4, which
// leaves 5 for the closing Switch. frame() does not advance the client's counter, hence the
// skipCounter() calls.
TEST_F(GameServerTest, RefusedFramesGetTheirCodeAndTheConnectionStays) {
  auto c = client();
  ASSERT_EQ(c->request("Auth", {{"t", 0}, {"udid", "refusals"}})->code, 0);

  std::string wrongKey = "not-the-key";
  struct Case {
    const char* what;
    std::string text;
    int64_t proId;
    int code;
    std::string name = "";  // the reply names the request it answers, refused or not
  };
  std::vector<Case> cases;
  {
    int64_t n = c->nextProId();
    cases.push_back({"bad signature", c->frame("Switch", json::object(), n, &wrongKey), n, 500, "Switch"});
    c->skipCounter();
  }
  {
    int64_t n = c->nextProId();
    cases.push_back({"unknown request", c->frame("NoSuchRequest", json::object(), n), n, 404, "NoSuchRequest"});
    c->skipCounter();
  }
  {
    int64_t n = c->nextProId();
    // Correctly signed but carrying the counter already spent by the case before it, so the
    // counter alone is at fault. No skipCounter() here, since the number n is still unused and
    // goes to a later case.
    cases.push_back({"replayed counter", c->frame("Switch", json::object(), n - 1), n - 1, 400, "Switch"});
  }
  // Nothing can be read from this text, so the reply falls back to counter 0 and an empty name.
  cases.push_back({"not JSON", "{not json", 0, 502});
  {
    int64_t n = c->nextProId();
    json f = json::parse(c->frame("Switch", json::object(), n));
    // The outer frame still parses, so the reply can carry n, but the request name sits inside the
    // body and comes back empty.
    f["body"] = "{broken";
    // Re-sign the broken body so only the body is at fault.
    cases.push_back({"undecodable body", "", n, 502});
    std::string key = keysFile().at("socketSignKey");
    // The signature is the MD5 of body, time, counter, session and key joined in that order
    // without separators; another order would give 500 instead of the 502 under test.
    f["sign"] = engine::md5Hex(f["body"].get<std::string>() + std::to_string(now) + std::to_string(n) +
                               *c->session() + key);
    cases.back().text = f.dump();
    c->skipCounter();
  }
  for (const Case& k : cases) {
    auto answer = c->sendRaw(k.text);
    ASSERT_TRUE(answer) << k.what;
    EXPECT_EQ(answer->code, k.code) << k.what;
    EXPECT_EQ(answer->proId, k.proId) << k.what;
    EXPECT_EQ(answer->name, k.name) << k.what;
  }
  // Still open and in step: the next request is served.
  auto sw = c->request("Switch");
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->code, 0);
}

TEST_F(GameServerTest, RequestsBeforeLoginAndWithStaleSessionAreRefused) {
  auto c = client();
  // 501 means no login on this connection yet, as opposed to 52 below for a session that a later
  // login replaced.
  auto early = c->request("FetchData");
  ASSERT_TRUE(early);
  EXPECT_EQ(early->code, 501);

  ASSERT_EQ(c->request("Auth", {{"t", 0}, {"udid", "twice"}})->code, 0);
  // The same account logs in on a second connection: the first one is now elsewhere.
  auto second = client();
  // The clock need not move here: the early FetchData used counter 1, so the first connection's
  // Auth went out as 2 and this one goes out as 1, which makes the two frames differ.
  ASSERT_EQ(second->request("Auth", {{"t", 0}, {"udid", "twice"}})->code, 0);
  auto stale = c->request("FetchData");
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->code, 52);
  EXPECT_EQ(second->request("FetchData")->code, 0);
}

TEST_F(GameServerTest, ReconnectBindsANewConnectionToTheSession) {
  auto c = client();
  auto fetch = c->login("reconnecting");
  ASSERT_TRUE(fetch);
  int64_t pid = fetch->data["player"]["pid"];
  std::string session = *c->session();

  now += 1;  // the login's own frames again would be a replay
  auto fresh = client();
  // The session is part of the signed text, so it must be set before the first frame is built on
  // this connection.
  fresh->setSession(session);
  // A valid session with another player's id must not bind. The refusal leaves the connection
  // open, and the right pid succeeds on the same socket.
  auto wrongPid = fresh->request("Reconnect", {{"session", session}, {"pid", pid + 1}});
  ASSERT_TRUE(wrongPid);
  EXPECT_NE(wrongPid->code, 0);
  auto ok = fresh->request("Reconnect", {{"session", session}, {"pid", pid}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->code, 0);
  EXPECT_EQ(ok->data["session"], session);
  auto after = fresh->request("FetchData");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->data["player"]["pid"], pid);
}

// Walks one match through its states: a second open is refused with 2001 while the match runs, a
// wrong id with 2000, and a repeated settlement with 110.
TEST_F(GameServerTest, MatchOpensWithOpponentAndSettlesOnce) {
  auto c = client();
  auto fetch = c->login("match-player");
  int64_t amountBefore = fetch->data["player"]["amount"];

  auto open = c->request("RtOpenMatch", {{"room_id", 2}});
  ASSERT_TRUE(open);
  ASSERT_EQ(open->code, 0);
  int64_t matchId = open->data["match_id"];
  EXPECT_GT(matchId, 0);
  EXPECT_EQ(open->data["room_id"], 2);
  for (const char* key : {"name", "level", "exp", "head", "ai_lv"})
    EXPECT_TRUE(open->data["robot_data"].contains(key)) << key;
  EXPECT_EQ(c->request("RtOpenMatch", {{"room_id", 2}})->code, 2001);
  EXPECT_EQ(c->request("FetchData")->data["match"]["match_status"], 1);

  // A wrong id must leave the match open, otherwise the proper settlement that follows would fail.
  auto wrong = c->request("RtCompleteMatch", {{"result", 1}, {"match_id", matchId + 99}, {"reason", 1}});
  EXPECT_EQ(wrong->code, 2000);

  auto done = c->request("RtCompleteMatch", {{"result", 1}, {"match_id", matchId}, {"reason", 1}});
  ASSERT_TRUE(done);
  ASSERT_EQ(done->code, 0);
  EXPECT_EQ(done->data["match_total"], 1);
  EXPECT_EQ(done->data["match_win_total"], 1);
  EXPECT_EQ(done->data["match_lose_total"], 0);
  // The size of the reward is the server's choice, so the balance is checked against the amount
  // the reply reports.
  int64_t added = done->data["add_amount"];
  EXPECT_GT(added, 0);
  EXPECT_EQ(done->data["amount"], amountBefore + added);
  EXPECT_GT(done->data["add_exp"].get<int>(), 0);
  for (const char* key : {"match_tie_total", "sign_total", "ad_total", "exp", "level"})
    EXPECT_TRUE(done->data.contains(key)) << key;

  auto again = c->request("RtCompleteMatch", {{"result", 1}, {"match_id", matchId}, {"reason", 1}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->code, 110);
  auto after = c->request("FetchData");
  // The repeated settlement must neither pay again nor count again, so balance and match_total are
  // read back from the account.
  EXPECT_EQ(after->data["player"]["amount"], amountBefore + added);
  EXPECT_EQ(after->data["match"]["match_total"], 1);
  EXPECT_EQ(after->data["match"]["match_status"], 0);

  auto tasks = c->request("FetchTaskData");
  ASSERT_EQ(tasks->code, 0);
  // Keyed by task group, so row order does not matter. A group missing from the list reads as 0
  // through operator[] and fails the check below.
  std::map<int, int> counts;
  for (const auto& row : tasks->data["daily_task_list"]) counts[row["group"]] = row["condition"];
  EXPECT_EQ(counts[3], 1);  // matches played
  EXPECT_EQ(counts[4], 1);  // matches won
}

TEST_F(GameServerTest, SettlementPointsDependOnResultAndNeverGoBelowZero) {
  struct Case {
    int result, reason;
    const char* totalKey;
  };
  auto c = client();
  c->login("results");
  // One tie and two losses with different reasons. No win comes first to build up points, so a
  // deduction would show as a negative exp if the server did not stop at zero.
  for (Case k : {Case{0, 10, "match_tie_total"}, Case{-1, 1, "match_lose_total"}, Case{-1, -3, "match_lose_total"}}) {
    auto open = c->request("RtOpenMatch", {{"room_id", 1}});
    ASSERT_EQ(open->code, 0);
    auto done = c->request("RtCompleteMatch", {{"result", k.result}, {"match_id", open->data["match_id"]},
                                               {"reason", k.reason}});
    ASSERT_EQ(done->code, 0) << k.result << "/" << k.reason;
    EXPECT_GE(done->data["exp"].get<int64_t>(), 0);
    // At least 1 and not exactly 1, because the second loss brings match_lose_total to 2.
    EXPECT_GE(done->data[k.totalKey].get<int>(), 1);
  }
  // All three matches are settled by now, so 502 shows that the result outside -1 to 1 is refused
  // before the match id matters.
  auto bad = c->request("RtCompleteMatch", {{"result", 7}, {"match_id", 1}, {"reason", 1}});
  EXPECT_EQ(bad->code, 502);
}

TEST_F(GameServerTest, OpenAdCountsVideosAndVerificationIsKeptOnce) {
  auto c = client();
  c->login("videos");
  EXPECT_EQ(c->request("OpenAd")->data["ad_total"], 1);
  EXPECT_EQ(c->request("OpenAd")->data["ad_total"], 2);
  EXPECT_EQ(c->request("FetchData")->data["player"]["ad_total"], 2);

  json id = {{"name", "张三"}, {"id", "11010519491231002X"}};
  // The malformed id goes first to show that a refused attempt does not use up the one
  // verification an account gets.
  EXPECT_EQ(c->request("AuthId", {{"name", "张三"}, {"id", "short"}})->code, 502);
  EXPECT_EQ(c->request("AuthId", id)->code, 0);
  EXPECT_EQ(c->request("AuthId", id)->code, 521);
  EXPECT_EQ(c->request("FetchData")->data["player"]["id_card"], "11010519491231002X");
}

// Has no SetUp, because the fault options must be filled in before startServer() is called.
class FaultModeTest : public DevServerTest {};

TEST_F(FaultModeTest, ForcedCodeAnswersThatRequestOnly) {
  devserver::ServerOptions o;
  // 52 is also the code of a replaced session, so the FetchData that succeeds afterwards shows the
  // forced reply left the real session intact.
  o.forcedCodes["Switch"] = 52;
  startServer(o);
  auto c = client();
  EXPECT_EQ(c->request("Auth", {{"t", 0}, {"udid", "forced"}})->code, 0);
  EXPECT_EQ(c->request("Switch")->code, 52);
  EXPECT_EQ(c->request("FetchData")->code, 0);
}

TEST_F(FaultModeTest, DropAfterClosesEachConnectionAfterThatManyFrames) {
  devserver::ServerOptions o;
  // The ping counts as a frame too: ping is the first and Auth the second, after which the server
  // closes. The second round shows that the count starts afresh on a new connection.
  o.dropAfterFrames = 2;
  startServer(o);
  for (int round = 0; round < 2; ++round) {
    now += round;  // the same frame at the same time would be a replay
    auto c = client();
    ASSERT_TRUE(c->ws().send("ping"));
    EXPECT_EQ(c->ws().read(), "pong");
    auto auth = c->request("Auth", {{"t", 0}, {"udid", "dropped"}});
    ASSERT_TRUE(auth);  // the second frame is still answered
    EXPECT_EQ(auth->code, 0);
    EXPECT_FALSE(c->ws().read());
    EXPECT_TRUE(c->ws().closed());
  }
}

TEST_F(FaultModeTest, DelayHoldsRepliesBackInOrder) {
  devserver::ServerOptions o;
  o.delayMs = 60;
  startServer(o);
  auto c = client();
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(c->ws().send("ping"));
  // Both frames are sent before anything is read, so two replies are held back together and their
  // order can be checked. The counter is 1 because the ping took none.
  ASSERT_TRUE(c->ws().send(c->frame("Auth", {{"t", 0}, {"udid", "slow"}}, 1)));
  EXPECT_EQ(c->ws().read(), "pong");
  auto auth = GameClient::decode(c->ws().read());
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->proId, 1);
  // Only a lower bound is checked, since a busy machine may take longer. The clock was read before
  // the first send, so the whole delay falls inside the measured span.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

}  // namespace
}  // namespace dstest

namespace dstest {
namespace {

TEST_F(GameServerTest, NewPlayerPacketIsPaidOnceAndCountsAsAReward) {
  auto c = client();
  auto fetch = c->login("new-player");
  EXPECT_EQ(fetch->data["player"]["new_amount_flag"], 0);
  int64_t before = fetch->data["player"]["amount"];
  EXPECT_EQ(c->request("RcNewPlayerAmount")->code, 700);  // no video reported yet
  ASSERT_EQ(c->request("OpenAd", {{"positionId", 92}})->code, 0);
  auto first = c->request("RcNewPlayerAmount");
  ASSERT_EQ(first->code, 0);
  int64_t added = first->data["add_amount"];
  EXPECT_GT(added, 0);
  EXPECT_EQ(first->data["amount"], before + added);
  // A second video is reported so that the next refusal can only come from the packet being paid
  // already; without it the missing video could be the cause, which gives 700.
  ASSERT_EQ(c->request("OpenAd", {{"positionId", 92}})->code, 0);
  EXPECT_EQ(c->request("RcNewPlayerAmount")->code, 502);
  // Held by value, because the reply is a temporary that is gone at the end of the statement.
  auto after = c->request("FetchData")->data["player"];
  EXPECT_EQ(after["amount"], before + added);
  EXPECT_EQ(after["new_amount_flag"], 1);
  auto tasks = c->request("FetchTaskData")->data["daily_task_list"];
  // Read by position, so this also requires the group 1 row to come first in the list.
  EXPECT_EQ(tasks[0]["group"], 1);
  EXPECT_EQ(tasks[0]["condition"], 1);
}

}  // namespace
}  // namespace dstest
