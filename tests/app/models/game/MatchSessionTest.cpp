/*
 * These tests drive the game manager through ends of play, openings, draw offers, time-outs and
 * logins, and check what it leaves in recording fakes of the server, bus, toasts, tasks, timer and
 * scene. The status they follow is 0 for idle, 1 for a match in play, 2 for ended but unsettled
 * and 3 for settled. An end of play adds a history record, moves the status to 2 and sends
 * RtCompleteMatch if the socket is open; a 200 or 110 reply then moves it to 3. A test must
 * therefore deal first, end play next, and deliver the reply last.
 */
#include <gtest/gtest.h>

#include "SessionTestSupport.h"
#include "src/app/models/game/GameObserver.h"

namespace game {
namespace {

using namespace GameConst;
using testing::json;
using testing::ManagerFixture;
using Names = std::vector<std::string>;
using Settles = std::vector<std::pair<int, int>>;

// Google Test builds a new fixture for each test, so manager and fakes start fresh there; loops
// over cases inside one test share them and must reset by hand.
class SessionTest : public ManagerFixture {};

// ---------------------------------------------------------------------------------------------
// (status, request, socket, reply code) -> (status, broadcasts, toasts, history, tasks, sent)

enum class Act { EnterRoom, Open, RulesWin, RulesLoss, RulesDraw, Drop, Leave, TimeOut, TieAccepted, Reconnected };

// The rows below fill this struct by position, so a field added or moved here shifts the meaning
// of every row.
struct SessionCase {
  const char* what;
  int status;
  Act act;
  bool socketOpen;
  // Empty means that no reply is delivered, so the row checks the state as the request left it.
  std::optional<int> reply;
  int statusAfter;
  Names broadcasts;
  std::vector<std::string> toasts;
  // Pairs of result and reason. The reason is 1 for an end by the rules, 10 for an accepted draw,
  // -2 for leaving, -3 for resigning, -4 for a time-out and -9 for settling again.
  Settles history;
  // A 200 reply counts kCompMatch after an end by the rules or an accepted draw, and a win by the
  // rules adds kWinMatch. Resigning, leaving, timing out, settling again and a 110 reply count
  // nothing.
  std::vector<int> tasks;
  Names sent;
};

// For example, "won by the rules" starts at status 1; stop_game records {1, 1} and sends
// RtCompleteMatch, and the 200 reply brings status 3, one broadcast and two tasks. With 404
// instead, as in "settlement refused", the broadcast still goes out but the status stays at 2.
TEST_F(SessionTest, RequestsAndRepliesMoveTheStatus) {
  // This broadcast answers refused settlements too, so its presence in a row does not mean that
  // the match was settled; the status after does.
  const Names kSettled{"responseCompleteMatch"};
  const Names kComplete{"RtCompleteMatch"};
  const SessionCase cases[] = {
      {"room entered while idle", 0, Act::EnterRoom, true, {}, 0, {"event_enter_room"}, {}, {}, {}, {}},
      {"room entered after a settled match", 3, Act::EnterRoom, true, {}, 3, {"event_enter_room"}, {}, {}, {}, {}},
      {"room refused while a match ended unsettled: settled again with its result",
       2,
       Act::EnterRoom,
       true,
       200,
       3,
       kSettled,
       {"上一牌局尚未完成结算，请等待"},
       {{WIN_RESULT, -9}},
       {},
       kComplete},
      {"room refused while unsettled and offline: the toast names the connection",
       2,
       Act::EnterRoom,
       false,
       {},
       2,
       {},
       {"当前未连接网络或网络异常"},
       {{WIN_RESULT, -9}},
       {},
       {}},
      {"back online after a match ended unsettled: settled again with its result",
       2,
       Act::Reconnected,
       true,
       200,
       3,
       kSettled,
       {},
       {{WIN_RESULT, -9}},
       {},
       kComplete},
      {"back online while playing", 1, Act::Reconnected, true, {}, 1, {}, {}, {}, {}, {}},
      {"back online after the settlement", 3, Act::Reconnected, true, {}, 3, {}, {}, {}, {}, {}},
      {"opening while idle", 0, Act::Open, true, 200, 0, {"responseOpenMatch"}, {}, {}, {}, {"RtOpenMatch"}},
      {"opening after a settled match", 3, Act::Open, true, 200, 3, {"responseOpenMatch"}, {}, {}, {}, {"RtOpenMatch"}},
      {"opening refused while playing", 1, Act::Open, true, {}, 1, {}, {}, {}, {}, {}},
      {"opening refused while unsettled", 2, Act::Open, true, {}, 2, {}, {}, {}, {}, {}},
      {"opening refused by the server",
       0,
       Act::Open,
       true,
       500,
       0,
       {},
       {"开局失败(code = 500)"},
       {},
       {},
       {"RtOpenMatch"}},
      {"opening with the socket closed", 0, Act::Open, false, {}, 0, {}, {}, {}, {}, {}},
      {"won by the rules", 1, Act::RulesWin, true, 200, 3, kSettled, {}, {{1, 1}}, {kCompMatch, kWinMatch}, kComplete},
      {"lost by the rules", 1, Act::RulesLoss, true, 200, 3, kSettled, {}, {{-1, 1}}, {kCompMatch}, kComplete},
      {"drawn by the rules", 1, Act::RulesDraw, true, 200, 3, kSettled, {}, {{0, 1}}, {kCompMatch}, kComplete},
      {"draw offer accepted",
       1,
       Act::TieAccepted,
       true,
       200,
       3,
       kSettled,
       {"对手同意求和"},
       {{0, 10}},
       {kCompMatch},
       kComplete},
      {"resigned", 1, Act::Drop, true, 200, 3, kSettled, {}, {{-1, -3}}, {}, kComplete},
      {"left the table", 1, Act::Leave, true, 200, 3, kSettled, {}, {{-1, -2}}, {}, kComplete},
      {"timed out", 1, Act::TimeOut, true, 200, 3, kSettled, {}, {{-1, -4}}, {}, kComplete},
      {"settled already on the server", 1, Act::Drop, true, 110, 3, kSettled, {}, {{-1, -3}}, {}, kComplete},
      {"a win the server had settled counts no task",
       1,
       Act::RulesWin,
       true,
       110,
       3,
       kSettled,
       {},
       {{1, 1}},
       {},
       kComplete},
      {"settlement refused: ended, not settled",
       1,
       Act::Drop,
       true,
       404,
       2,
       kSettled,
       {"结算处理错误(code=404)"},
       {{-1, -3}},
       {},
       kComplete},
      {"settlement with the socket closed: recorded, not sent", 1, Act::Drop, false, {}, 2, {}, {}, {{-1, -3}}, {}, {}},
      {"resigning with no match in play", 0, Act::Drop, true, {}, 0, {}, {}, {}, {}, {}},
      {"resigning after the settlement", 3, Act::Drop, true, {}, 3, {}, {}, {}, {}, {}},
      {"a time-out with no match in play", 0, Act::TimeOut, true, {}, 0, {}, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mgr.init();
    deal();  // a board in play; the status is then set as the case says
    mgr.getGameData().gameStatus = c.status;
    // A stored win lets the unsettled rows prove that the saved result is sent again. It also
    // shows that a resignation or time-out replaces it, since those rows expect -1.
    mgr.getGameData().gameResult = WIN_RESULT;
    mgr.getGameData().matchId = 77;
    // Differs from the 3 passed to enterRoom, so the check on the room below can tell a kept room
    // from a new one.
    mgr.getGameData().roomId = 1;
    // Clearing comes after the deal, so that nothing init or the deal left in the fakes, and
    // nothing from the previous row, counts towards this one.
    bus.clear();
    toasts.texts.clear();
    tasks.groups.clear();
    server.sent.clear();
    server.pending.clear();
    server.open = c.socketOpen;

    switch (c.act) {
      case Act::EnterRoom:
        mgr.enterRoom(3);
        break;
      case Act::Open:
        mgr.requestOpenMatch();
        break;
      case Act::RulesWin:
        GameObserver::stop_game(mgr.get_game_chess_board(), WIN_RESULT);
        break;
      case Act::RulesLoss:
        GameObserver::stop_game(mgr.get_game_chess_board(), LOSS_RESULT);
        break;
      case Act::RulesDraw:
        GameObserver::stop_game(mgr.get_game_chess_board(), PEACE_RESULT);
        break;
      case Act::Drop:
        mgr.didUserDrop();
        break;
      case Act::Leave:
        mgr.didUserLeaveTable();
        break;
      case Act::TimeOut:
        mgr.didUserTimeOut();
        // The settlement of a time-out is delayed by half a second; without running the timer the
        // row would still see status 1 and an empty history.
        timer.runFor(0.5);
        break;
      case Act::TieAccepted:
        // 40 actions are past the 20-action limit, and the queued draw of 0 lies below 40, so the
        // offer is accepted without depending on chance.
        mgr.getGameData().moveNum = 40;
        random.queue.push_back(0);
        mgr.tieRequest();
        break;
      case Act::Reconnected:
        mgr.didReconnectSocket();
        break;
    }
    // The same body goes with each reply; match_total 5 is the mark by which the checks below see
    // whether the totals were taken over.
    if (c.reply) server.reply(*c.reply, json{{"match_total", 5}});

    EXPECT_EQ(mgr.getGameStatus(), c.statusAfter);
    EXPECT_EQ(broadcasts(), c.broadcasts);
    EXPECT_EQ(toasts.texts, c.toasts);
    EXPECT_EQ(history(), c.history);
    EXPECT_EQ(tasks.groups, c.tasks);
    EXPECT_EQ(server.names(), c.sent);
    // Neither waiting mark may outlast a row, whether its request was answered, refused beforehand
    // or stopped by a closed socket. A mark left behind would block the next request of that kind.
    EXPECT_FALSE(mgr.isOpenMatchWaiting());
    EXPECT_EQ(mgr.isCompleteMatchWaiting(), false);
    if (c.act == Act::EnterRoom) {
      // Decided by the status before the request: a row that starts at 2 keeps room 1 even when
      // the settlement it sets off succeeds and ends at 3.
      EXPECT_EQ(mgr.getGameData().roomId, c.status == 2 ? 1 : 3) << "kept while unsettled";
    }
    // The history condition leaves out the openings, which also get a 200 but broadcast
    // responseOpenMatch and record nothing.
    if (c.reply == 200 && !c.history.empty()) {
      const auto& payload = bus.last("responseCompleteMatch")->payload;
      EXPECT_EQ(payload["code"], 200);
      EXPECT_EQ(payload["data"]["result"], c.history[0].first);
      EXPECT_EQ(payload["data"]["reason"], c.history[0].second);
      EXPECT_EQ(mgr.getMatchTotal().total, 5);
    }
    // The match_total of 5 in this reply must be ignored. Earlier rows had already raised the
    // total to 5, so the expected 0 also relies on the reset between rows.
    if (c.reply == 110) {
      EXPECT_EQ(mgr.getMatchTotal().total, 0) << "110 leaves the totals";
    }
  }
}

// No reply is delivered here, so the test sees the request and the record as they stand while the
// settlement is still waiting.
TEST_F(SessionTest, SettlementSendsTheMatchAndRecordsTheHistory) {
  deal();
  // A string here and numbers in other tests: the id must reach the request and the record
  // unchanged, whatever its JSON type.
  mgr.getGameData().matchId = "m-9";
  mgr.getGameData().roomId = 4;
  clock.now = 1700000123;
  mgr.didUserDrop();
  ASSERT_EQ(server.sent.size(), 1u);
  EXPECT_EQ(server.sent[0].data, (json{{"result", -1}, {"match_id", "m-9"}, {"reason", -3}}));
  ASSERT_EQ(mgr.getSettleHis().size(), 1u);
  const SettleRecord& r = mgr.getSettleHis()[0];
  EXPECT_EQ(r.matchId, "m-9");
  EXPECT_EQ(r.roomId, 4);
  EXPECT_EQ(r.time, 1700000123);
  EXPECT_TRUE(mgr.isCompleteMatchWaiting());
}

// The reply raises the player from level 3 to 4 and from 120 to 300 experience, while prepData
// must still hold 3 and 120. The old values therefore have to be copied before the update is
// applied; in the other order both sets would be equal.
TEST_F(SessionTest, SettlementReplyCarriesThePlayerBeforeTheUpdate) {
  deal();
  mgr.didUserDrop();
  server.reply(200, {{"level", 4},
                     {"exp", 300},
                     {"add_exp", 10},
                     {"match_total", 8},
                     {"match_win_total", 5},
                     {"match_lose_total", 2},
                     {"match_tie_total", 1}});
  const json& data = bus.last("responseCompleteMatch")->payload["data"];
  EXPECT_EQ(data["prepData"], (json{{"level", 3}, {"dw", 1}, {"exp", 120}}));
  ASSERT_EQ(user.updates.size(), 1u);
  EXPECT_EQ(user.updates[0]["level"], 4);
  EXPECT_EQ(user.user["exp"], 300);
  const MatchTotal& t = mgr.getMatchTotal();
  EXPECT_EQ((std::array{t.total, t.winTotal, t.loseTotal, t.tieTotal}), (std::array{8, 5, 2, 1}));
}

// With no data in the reply, the broadcast builds its own from the settlement: -1 and -2 for
// leaving the table, next to the code 500.
TEST_F(SessionTest, AReplyWithoutDataStillCarriesResultAndReason) {
  deal();
  mgr.didUserLeaveTable();
  server.reply(500);
  EXPECT_EQ(bus.last("responseCompleteMatch")->payload,
            (json{{"data", {{"result", -1}, {"reason", -2}}}, {"code", 500}}));
}

// ---------------------------------------------------------------------------------------------
// One settlement a match, retried with the real result

TEST_F(SessionTest, TheFirstEndOfAMatchIsTheOnlyOneSettled) {
  // The win is recorded at once and its request stays unanswered, so the calls up to the reply
  // test status 2 and those after it test status 3.
  deal();
  GameObserver::stop_game(mgr.get_game_chess_board(), WIN_RESULT);
  // A time-out and a resignation right after the end of play: one request, one record.
  mgr.didUserTimeOut();
  // One second is more than the half-second delay of a time-out, so a late settlement would have
  // shown up by the history check.
  timer.runFor(1);
  mgr.didUserDrop();
  mgr.calcGameResultWith({LOSS_RESULT, 1});
  EXPECT_EQ(history(), (Settles{{WIN_RESULT, 1}}));
  server.reply(200);
  // After the reply nothing of this match settles again.
  GameObserver::stop_game(mgr.get_game_chess_board(), LOSS_RESULT);
  mgr.didUserLeaveTable();
  // Called directly, past the handlers for leaving and resigning, to show that the request itself
  // refuses a match that is already settled.
  mgr.requestCompleteMatch(LOSS_RESULT, -2);
  EXPECT_EQ(server.names(), Names{"RtCompleteMatch"});
  EXPECT_EQ(history().size(), 1u);
  EXPECT_EQ(scene.stops, 1) << "the turns stop once, at the first end";
}

TEST_F(SessionTest, AnAcceptedDrawStopsPlaySoTheComputerCannotEndItAgain) {
  deal();
  // 100 actions against a queued draw of 0 make the opponent accept for certain.
  mgr.getGameData().moveNum = 100;
  random.queue.push_back(0);
  mgr.tieRequest();
  ASSERT_EQ(mgr.getGameStatus(), 2);
  GameChessBoard& board = mgr.get_game_chess_board();
  EXPECT_TRUE(board.is_play_ended());
  // The computer's pending move would now be refused at the tap.
  GameOperator::try_click_chessboard(board, 1, 1);
  // Empty operating data is the sign that the tap selected nothing, so no move can follow from it.
  EXPECT_TRUE(board.get_operating_data().empty());
  GameObserver::stop_game(board, LOSS_RESULT);
  EXPECT_EQ(history(), (Settles{{PEACE_RESULT, 10}}));
}

TEST_F(SessionTest, AnUnsentSettlementIsRetriedWithTheRealResult) {
  // Uses up the handling of the first login. Without this call the login further down would be the
  // first one, and a match still open on the server would be recorded there as a loss with reason
  // -1.
  mgr.setMatchData({{"match_status", 0}});  // the run's first login
  deal();
  mgr.getGameData().matchId = 31;
  // The win happens offline: it is recorded as {1, 1} and the status goes to 2, but no request
  // leaves.
  server.open = false;
  GameObserver::stop_game(mgr.get_game_chess_board(), WIN_RESULT);
  EXPECT_EQ(mgr.getGameStatus(), 2);
  EXPECT_EQ(mgr.getGameData().gameResult, WIN_RESULT);
  EXPECT_TRUE(server.sent.empty());
  // The player leaves: no loss is made of the won match.
  mgr.didUserLeaveTable();
  server.open = true;
  // Entering a room is what sets off the retry. It sends the stored result 1 with reason -9, not
  // the reason 1 of the original end.
  mgr.enterRoom(2);
  ASSERT_EQ(server.sent.size(), 1u);
  EXPECT_EQ(server.sent[0].data, (json{{"result", 1}, {"match_id", 31}, {"reason", -9}}));
  // A refusal must keep status 2 and also free the waiting mark, or the login below could not send
  // again.
  server.reply(500);
  EXPECT_EQ(mgr.getGameStatus(), 2);
  // Refused again: the next login, the server still holding the match, retries once more.
  EXPECT_FALSE(mgr.setMatchData({{"match_status", 1}, {"match_id", 31}}));
  // The three records are the offline end, the retry on entering the room and the retry at login;
  // each attempt adds its own, though they concern one match.
  EXPECT_EQ(history(), (Settles{{1, 1}, {1, -9}, {1, -9}}));
  server.reply(200);
  EXPECT_EQ(mgr.getGameStatus(), 3);
  EXPECT_EQ(tasks.groups, std::vector<int>{}) << "a re-settlement counts no task";
}

TEST_F(SessionTest, EndOfPlayWithoutAScreenStillSettles) {
  // Only the bus, the random source and the server are given; the null pointers stand for absent
  // collaborators, the screen among them, and ending play must work without them.
  GameManager bare({&bus, &random, nullptr, nullptr, nullptr},
                   {&server, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  bare.init();
  GameOperator::start_fanfanqi_game(bare.get_game_chess_board(), DIFFICULTY_LEVEL_NONE);
  GameObserver::stop_game(bare.get_game_chess_board(), LOSS_RESULT);
  EXPECT_EQ(server.names(), Names{"RtCompleteMatch"});
  EXPECT_EQ(bare.getGameStatus(), 2);
}

// ---------------------------------------------------------------------------------------------
// Waiting marks

TEST_F(SessionTest, OneRequestOfAKindWaitsAtATimeUntilReplyOrSocketFailure) {
  // The second call comes while the first waits for its reply, so it sends nothing.
  mgr.requestOpenMatch();
  mgr.requestOpenMatch();
  EXPECT_EQ(server.names(), Names{"RtOpenMatch"});
  // Losing the connection clears the waiting mark, since the reply may no longer come; the next
  // request then goes out as a second message.
  mgr.didDisconnectedSocket();
  server.drop();
  mgr.requestOpenMatch();
  EXPECT_EQ(server.names(), (Names{"RtOpenMatch", "RtOpenMatch"}));

  deal();
  // Status 2 is set by hand, with no end of play, so that the history holds just the records of
  // the direct requests that follow.
  mgr.getGameData().gameStatus = 2;
  mgr.requestCompleteMatch(LOSS_RESULT, -9);
  mgr.requestCompleteMatch(LOSS_RESULT, -9);
  EXPECT_EQ(history().size(), 1u) << "the second is not even recorded";
  mgr.didDisconnectedSocket();
  // Accepted again once the disconnection has cleared the mark, which brings the history from one
  // record to two.
  mgr.requestCompleteMatch(LOSS_RESULT, -9);
  EXPECT_EQ(history().size(), 2u);
}

// A request that cannot be sent must not mark itself as waiting: no reply would arrive to clear
// the mark, and later taps would be swallowed.
TEST_F(SessionTest, AClosedSocketLeavesNoMarkSoTheNextTapSends) {
  server.open = false;
  mgr.requestOpenMatch();
  EXPECT_FALSE(mgr.isOpenMatchWaiting());
  server.open = true;
  mgr.requestOpenMatch();
  EXPECT_EQ(server.names(), Names{"RtOpenMatch"});
}

// ---------------------------------------------------------------------------------------------
// Opening

TEST_F(SessionTest, OpeningCompletesTheOpponentAndShowsTheMatching) {
  mgr.enterRoom(4);
  mgr.requestOpenMatch();
  EXPECT_EQ(server.sent[0].data, (json{{"room_id", 4}}));
  // The level table supplies the tier: the reply names level 7 but no dw, so the 2 expected below
  // can come only from this row.
  user.levels[7] = {{"id", 7}, {"level", 7}, {"dw", 2}};
  // Becomes the opponent's headId, which is drawn from 1 to 6 and kept apart from the head value
  // of 3 in the reply.
  random.queue.push_back(5);
  server.reply(200, {{"match_id", 901},
                     {"robot_data", {{"ai_lv", 2}, {"exp", 40}, {"head", 3}, {"level", 7}, {"name", "小明"}}}});
  EXPECT_EQ(mgr.getGameData().matchId, 901);
  EXPECT_EQ(random.calls.back(), (std::pair{1, 6}));
  EXPECT_EQ(scene.matching, 1);
  const json& robot = bus.last("responseOpenMatch")->payload["data"]["robot_data"];
  EXPECT_EQ(robot["headId"], 5);
  EXPECT_EQ(robot["dw"], 2);
  EXPECT_EQ(robot["head"], 3) << "the server's head stays as sent";
  EXPECT_EQ(bus.last("responseOpenMatch")->payload["code"], 200);
}

// The reply has no robot_data at all, yet the broadcast must contain one with a drawn headId. The
// dw key is left out altogether, so readers of the broadcast have to allow for its absence.
TEST_F(SessionTest, AnOpponentLevelMissingFromTheTableGetsNoTier) {
  mgr.requestOpenMatch();
  server.reply(200, {{"match_id", 1}});
  const json& robot = bus.last("responseOpenMatch")->payload["data"]["robot_data"];
  EXPECT_TRUE(robot.contains("headId"));
  EXPECT_FALSE(robot.contains("dw"));
}

// A refused opening ends in a toast alone: no matching screen and no broadcast for listeners to
// mistake for a start.
TEST_F(SessionTest, AFailedOpeningShowsNothingOfTheMatch) {
  mgr.requestOpenMatch();
  server.reply(23);
  EXPECT_EQ(scene.matching, 0);
  EXPECT_EQ(bus.count("responseOpenMatch"), 0);
  EXPECT_EQ(toasts.texts, std::vector<std::string>{"开局失败(code = 23)"});
}

// ---------------------------------------------------------------------------------------------
// Draw offer

TEST_F(SessionTest, DrawOfferRule) {
  struct Case {
    const char* what;
    json cfg;  // null: no "tiecfg" row
    std::optional<int> moveNum;
    std::optional<int> draw;  // queued draw, when one is made
    std::optional<std::pair<int, int>> range;
    const char* toast;
    bool accepted;
  } cases[] = {
      {"no action count", nullptr, std::nullopt, {}, {}, "20步之内，不可求和", false},
      {"19 actions", nullptr, 19, {}, {}, "20步之内，不可求和", false},
      {"20 actions, default range, drawn below", nullptr, 20, 19, {{0, 19998}}, "对手同意求和", true},
      {"20 actions, default range, drawn equal", nullptr, 20, 20, {{0, 19998}}, "对手不同意求和", false},
      {"below twice the least count", {{"min_count", 15}, {"max_count", 30}}, 28, {}, {}, "对手不同意求和", false},
      {"above twice the most count", {{"min_count", 15}, {"max_count", 30}}, 61, {}, {}, "对手同意求和", true},
      {"inside, drawn below", {{"min_count", 15}, {"max_count", 30}}, 45, 44, {{30, 60}}, "对手同意求和", true},
      {"inside, drawn equal", {{"min_count", 15}, {"max_count", 30}}, 45, 45, {{30, 60}}, "对手不同意求和", false},
      {"at twice the least count", {{"min_count", 15}, {"max_count", 30}}, 30, 30, {{30, 60}}, "对手不同意求和", false},
      {"counts that are no numbers take the defaults", {{"min_count", "x"}}, 20, 0, {{0, 19998}}, "对手同意求和", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The row of the previous case has to go first, or the cases that expect the default range
    // would run with its limits.
    params.rows.erase("tiecfg");
    if (!c.cfg.is_null()) params.rows["tiecfg"] = {{"agree", c.cfg}};
    mgr.init();
    deal();
    mgr.getGameData().moveNum = c.moveNum;
    toasts.texts.clear();
    // Cleared after the deal, so that draws made while dealing are not taken for the draw of the
    // offer.
    random.calls.clear();
    server.sent.clear();
    if (c.draw) random.queue.push_back(*c.draw);
    mgr.tieRequest();
    EXPECT_EQ(toasts.texts, std::vector<std::string>{c.toast});
    if (c.range) {
      EXPECT_EQ(random.calls, (std::vector<std::pair<int, int>>{*c.range}));
    } else
      EXPECT_TRUE(random.calls.empty());
    // An accepted offer stops at 2 because the test gives no reply to the settlement.
    EXPECT_EQ(mgr.getGameStatus(), c.accepted ? 2 : 1);
    ASSERT_EQ(server.sent.size(), c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_EQ(mgr.getGameData().gameResult, PEACE_RESULT);
      EXPECT_EQ(server.sent[0].data["reason"], 10);
    }
    // Shows that a queued number was really used; one left over would also decide the next case.
    EXPECT_TRUE(random.queue.empty());
  }
}

// With 100 actions the offer would pass the count rule, so the missing toast shows that the end of
// the match is checked before anything is answered.
TEST_F(SessionTest, NoDrawOfferOnceTheMatchHasEnded) {
  deal();
  mgr.getGameData().moveNum = 100;
  GameObserver::stop_game(mgr.get_game_chess_board(), WIN_RESULT);
  mgr.tieRequest();
  EXPECT_TRUE(toasts.texts.empty());
  EXPECT_EQ(history(), (Settles{{WIN_RESULT, 1}}));
}

// ---------------------------------------------------------------------------------------------
// Time-out

TEST_F(SessionTest, TimeOutStopsPlayAtOnceAndSettlesHalfASecondLater) {
  // Two states part here: the board is ended at once, while the manager's status stays 1 until the
  // delay is over. The steps of 0.49 and 0.01 seconds place the change at half a second, not
  // earlier.
  deal();
  mgr.didUserTimeOut();
  EXPECT_TRUE(mgr.get_game_chess_board().is_play_ended());
  EXPECT_EQ(scene.stops, 1);
  timer.runFor(0.49);
  EXPECT_TRUE(server.sent.empty());
  EXPECT_EQ(mgr.getGameStatus(), 1);
  timer.runFor(0.01);
  EXPECT_EQ(history(), (Settles{{LOSS_RESULT, -4}}));
  EXPECT_EQ(mgr.getGameStatus(), 2);
}

// After the new deal the status is 1 again, just as when the time-out was started, so the status
// alone cannot tell the matches apart. The pending call must be tied to its own match, or it would
// settle the new one as lost.
TEST_F(SessionTest, APendingTimeOutDoesNothingAfterExitOrANewDeal) {
  deal();
  mgr.didUserTimeOut();
  mgr.exitGame();
  EXPECT_EQ(mgr.getGameStatus(), 0);
  deal();
  timer.runFor(1);
  EXPECT_TRUE(server.sent.empty());
  EXPECT_EQ(mgr.getGameStatus(), 1);
}

// The timer is declared outside the inner block, so it still holds the delayed call when the
// manager has been destroyed. Running it must not touch that manager or send a request.
TEST_F(SessionTest, ATimeOutThatOutlivesTheManagerDoesNothing) {
  testing::FakeTimer outliving;
  {
    GameManager gone({&bus, &random, nullptr, nullptr, nullptr},
                     {&server, &outliving, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    gone.init();
    GameOperator::start_fanfanqi_game(gone.get_game_chess_board(), DIFFICULTY_LEVEL_NONE);
    gone.didUserTimeOut();
  }
  outliving.runFor(1);
  EXPECT_TRUE(server.sent.empty());
}

// ---------------------------------------------------------------------------------------------
// Login match record

TEST_F(SessionTest, LoginMatchRecordReconciles) {
  struct Case {
    const char* what;
    bool firstLogin;
    int status;
    int matchStatus;
    bool resume;
    Settles history;
    int statusAfter;
  } cases[] = {
      {"first login, server holds a match: lost", true, 0, 1, false, {{-1, -1}}, 2},
      {"later login, match in play: shown again", false, 1, 1, true, {}, 1},
      {"later login, ended unsettled: settled again", false, 2, 1, false, {{1, -9}}, 2},
      {"later login, idle", false, 0, 1, false, {}, 0},
      {"later login, settled", false, 3, 1, false, {}, 3},
      {"no open match on the server: idle", false, 2, 0, false, {}, 0},
      {"no open match at first login", true, 1, 2, false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameManager m({&bus, &random, nullptr, nullptr, nullptr},
                  {&server, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    m.init();
    // An empty record counts as the first login. It also resets the status, so the values of the
    // case have to be set after it.
    if (!c.firstLogin) m.setMatchData({});
    server.sent.clear();
    m.getGameData().gameStatus = c.status;
    // A win is stored so that the first-login case shows it is not used there: {-1, -1} is
    // recorded, while the unsettled match of a later login sends 1.
    m.getGameData().gameResult = WIN_RESULT;
    const bool resume = m.setMatchData({{"match_total", 12},
                                        {"match_win_total", 6},
                                        {"match_lose_total", 4},
                                        {"match_tie_total", 2},
                                        {"match_id", 555},
                                        {"room_id", 3},
                                        {"match_status", c.matchStatus}});
    EXPECT_EQ(resume, c.resume);
    Settles h;
    for (const auto& r : m.getSettleHis()) h.push_back({r.result, r.reason});
    EXPECT_EQ(h, c.history);
    EXPECT_EQ(m.getGameStatus(), c.statusAfter);
    if (c.matchStatus != 1) {
      EXPECT_EQ(m.getGameData().gameResult, 0);
    }
    if (!c.history.empty()) {
      EXPECT_EQ(server.sent.at(0).data["match_id"], 555) << "under the server's match id";
    }
    EXPECT_EQ(m.getMatchTotal().total, 12);
    EXPECT_EQ(m.getMatchTotal().tieTotal, 2);
    EXPECT_EQ(m.getGameData().roomId, 3);
    // The manager of this case dies at the end of the iteration while the server fake lives on, so
    // its unanswered requests are dropped to keep them from the next case.
    server.pending.clear();
  }
}

// The total of 9 and status 2 are set beforehand so that the zeros below prove a reset, not
// untouched defaults.
TEST_F(SessionTest, AnAbsentLoginRecordCountsAsEmpty) {
  mgr.getMatchTotal().total = 9;
  mgr.getGameData().gameStatus = 2;
  EXPECT_FALSE(mgr.setMatchData(nullptr));
  EXPECT_EQ(mgr.getMatchTotal().total, 0);
  EXPECT_EQ(mgr.getGameStatus(), 0);
  EXPECT_TRUE(mgr.getGameData().matchId.is_null());
}

// The notice is passed on unchanged but wrapped under "data", the same key that the reply
// broadcasts use.
TEST_F(SessionTest, SurpassNoticeIsHandedToTheBus) {
  mgr.onPublishSurpassInfo({{"rank", 2}});
  EXPECT_EQ(bus.last("e_on_surpass_info")->payload, (json{{"data", {{"rank", 2}}}}));
}

}  // namespace
}  // namespace game
