// The turn machine's refusals, the settlement arithmetic, drops and their costs.
#include <functional>

#include "tests/app/models/rummy/RummyTableSupport.h"
#include "tests/app/models/rummy/CardNames.h"

namespace rummy::test {
namespace {

using RummyTurns = RummyTableFixture;

// Flattens the table state that players can see into one Json value, so a single equality check
// shows whether a refused call changed anything. A field left out here, such as dropScore, is not
// compared by the refusal test.
Json snapshot(const RummyTable& table) {
  const TableData& t = table.getTableData();
  Json hands = Json::array();
  for (const Player& p : t.players) hands.push_back({p.cards, p.declared, p.dropped, p.finished, p.cardGroups.totalScore});
  return Json{{"status", t.gameStatus}, {"wait", t.waitUserId}, {"act", t.waitAct}, {"round", t.curRound},
              {"open", t.openDeck},     {"closed", t.closedDeck}, {"hands", hands}, {"winner", t.winnerUid}};
}

// Picks the first seat, in seat order rather than turn order, whose id differs from userId. While
// the seats stay the same, repeated calls give the same player, which the "second declaration" and
// "second drop" cases rely on. The result is 0 when nobody else is seated.
std::int64_t other(const TableData& t, std::int64_t userId) {
  for (const Player& p : t.players) {
    if (p.userId != userId) return p.userId;
  }
  return 0;
}

// One refusal: setup takes a freshly dealt table to the state in question, and action makes the
// call that must return false there.
struct RefusalCase {
  const char* name;
  std::function<void(RummyTurns&)> setup;
  std::function<bool(RummyTurns&)> action;
};

TEST_F(RummyTurns, OutOfTurnAndWrongStateActionsAreRefused) {
  // The awaited player is looked up at each call and not stored, because every case deals anew and
  // the id is known only then.
  const auto waiter = [](RummyTurns& f) { return f.t().waitUserId; };
  const auto drawn = [&](RummyTurns& f) { ASSERT_TRUE(f.table->doMopai(waiter(f), kDrawPile)); };
  // Goes through a real draw first, since doFinish is refused while a draw is still awaited.
  // Afterwards winnerUid holds the finisher, and the later cases use it to tell the finisher from
  // the others.
  const auto finished = [&](RummyTurns& f) {
    drawn(f);
    const std::int64_t w = waiter(f);
    ASSERT_TRUE(f.table->doFinish(w, f.p(w).cards.front()));
  };
  const auto none = [](RummyTurns&) {};
  const RefusalCase cases[] = {
      {"draw by a player not awaited", none, [&](RummyTurns& f) { return f.table->doMopai(other(f.t(), waiter(f)), kDrawPile); }},
      {"draw by nobody at the table", none, [](RummyTurns& f) { return f.table->doMopai(424242, kDrawPile); }},
      {"discard while a draw is awaited", none,
       [&](RummyTurns& f) { return f.table->doDisCard(waiter(f), f.p(waiter(f)).cards.front()); }},
      {"finish while a draw is awaited", none,
       [&](RummyTurns& f) { return f.table->doFinish(waiter(f), f.p(waiter(f)).cards.front()); }},
      {"declare during play", none, [&](RummyTurns& f) { return f.table->doDeclare(waiter(f)); }},
      {"drop by nobody at the table", none, [](RummyTurns& f) { return f.table->didUserDrop(424242); }},
      {"a second draw", drawn, [&](RummyTurns& f) { return f.table->doMopai(waiter(f), kDiscardPile); }},
      {"discard of a card not in the hand", drawn,
       [&](RummyTurns& f) { return f.table->doDisCard(waiter(f), f.p(other(f.t(), waiter(f))).cards.front()); }},
      {"discard by another player", drawn,
       [&](RummyTurns& f) {
         // The card comes from the other player's own hand, so the refusal must be due to the turn
         // and not to a missing card.
         const std::int64_t o = other(f.t(), waiter(f));
         return f.table->doDisCard(o, f.p(o).cards.front());
       }},
      {"finish with a card not in the hand", drawn, [&](RummyTurns& f) { return f.table->doFinish(waiter(f), 424); }},
      {"draw after a finish", finished,
       [](RummyTurns& f) { return f.table->doMopai(other(f.t(), f.t().winnerUid), kDrawPile); }},
      {"discard after a finish", finished,
       [](RummyTurns& f) {
         const std::int64_t o = other(f.t(), f.t().winnerUid);
         return f.table->doDisCard(o, f.p(o).cards.front());
       }},
      {"drop by the finisher", finished, [](RummyTurns& f) { return f.table->didUserDrop(f.t().winnerUid); }},
      {"a second declaration", [&](RummyTurns& f) {
         // The declaration comes from a player other than the finisher. With four seats, others
         // have still to declare, so the deal stays open and the repeated call meets a table that
         // is still finishing.
         finished(f);
         ASSERT_TRUE(f.table->doDeclare(other(f.t(), f.t().winnerUid)));
       },
       [](RummyTurns& f) { return f.table->doDeclare(other(f.t(), f.t().winnerUid)); }},
      {"a declaration after dropping", [&](RummyTurns& f) {
         finished(f);
         ASSERT_TRUE(f.table->didUserDrop(other(f.t(), f.t().winnerUid)));
       },
       [](RummyTurns& f) { return f.table->doDeclare(other(f.t(), f.t().winnerUid)); }},
      {"a second drop", [&](RummyTurns& f) { ASSERT_TRUE(f.table->didUserDrop(other(f.t(), waiter(f)))); },
       [&](RummyTurns& f) { return f.table->didUserDrop(other(f.t(), waiter(f))); }},
      {"draw with no deal", [](RummyTurns& f) { f.table->exitGame(); },
       [](RummyTurns& f) { return f.table->doMopai(f.t().waitUserId, kDrawPile); }},
      {"draw after the deal is over", [](RummyTurns& f) { f.playOut(); },
       [](RummyTurns& f) { return f.table->doMopai(f.t().fstUserId, kDrawPile); }},
      {"declare after the deal is over", [](RummyTurns& f) { f.playOut(); },
       [](RummyTurns& f) { return f.table->doDeclare(f.t().fstUserId); }},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost{};
    deal(11, 3);
    c.setup(*this);
    // An ASSERT inside a setup lambda returns from that lambda alone. Without this check the
    // action would run, and be judged, in a state the case never reached.
    if (HasFatalFailure()) return;
    // The state is recorded after the setup, because the setup itself draws, finishes or drops and
    // sends messages of its own.
    const Json before = snapshot(*table);
    const int actions = host.count("event_game_action");
    const std::size_t logs = host.logs.size();
    EXPECT_FALSE(c.action(*this));
    EXPECT_EQ(snapshot(*table), before);
    EXPECT_EQ(host.count("event_game_action"), actions);
    // A refusal sends no game action to the clients, but it must leave at least one new log entry.
    EXPECT_GT(host.logs.size(), logs);
  }
}

// Two seats: the computer has finished with a complete hand; the player's hand scores 9.
class RummySettlement : public RummyTableFixture {
 protected:
  // Writes the finished state straight into the table instead of playing up to it, so that the
  // points are exact. The status must be finishing, as doDeclare refuses during play; myScore
  // becomes the points that the player's declaration will cost him.
  void finishedByComputer(int myScore) {
    deal(21, 1, 10, 3000);
    Player& bot = p(kBot1);
    auto hand = table->getWinGroups();
    ASSERT_TRUE(hand);
    bot.cards.clear();
    // The cards are rebuilt from the winning groups so that the hand and its grouping describe the
    // same cards when the declaration is settled.
    for (const Group& g : hand->groups) bot.cards.insert(bot.cards.end(), g.cards.begin(), g.cards.end());
    bot.cardGroups = *hand;
    bot.finished = true;
    t().winnerUid = kBot1;
    t().gameStatus = GameStatus::finishing;
    t().waitUserId = kBot1;
    t().waitAct = GameActId::declare;
    p(kMe).cardGroups.gameScore = myScore;
  }
};

// Runs the two declarations in both orders; the money must come out the same. The loser pays the
// full 9 * 10 = 90, and the finisher gets 90 less 30 %, which is 63. In doubles 90 * 0.7 falls
// just below 63, so cutting off the fraction would give 62.
TEST_F(RummySettlement, TheHouseShareIsTakenInWholeNumbers) {
  // 9 points at a stake of 10 with a 30 % share: 63, never 62.
  struct Case {
    const char* name;
    bool meFirst;
    bool answer;
    int completeCode;
    // The settlements expected at the server, in order. A player who declares before the finisher
    // is reported at once with reason 1. Closing the deal sends a second one with reason 0 only if
    // the first was refused, here with code 500; codes 200 and 110, or no answer yet, leave it at
    // one.
    std::vector<Json> sent;
  };
  const Case table_[] = {
      {"the finisher first", false, true, 200, {{{"is_win", 0}, {"match_id", 77}, {"score", 9}, {"reason", 0}}}},
      {"the player first, answered", true, true, 200, {{{"is_win", 0}, {"match_id", 77}, {"score", 9}, {"reason", 1}}}},
      {"the player first, code 110", true, true, 110, {{{"is_win", 0}, {"match_id", 77}, {"score", 9}, {"reason", 1}}}},
      {"the player first, still waiting", true, false, 200,
       {{{"is_win", 0}, {"match_id", 77}, {"score", 9}, {"reason", 1}}}},
      {"the player first, refused",
       true,
       true,
       500,
       {{{"is_win", 0}, {"match_id", 77}, {"score", 9}, {"reason", 1}},
        {{"is_win", 0}, {"match_id", 77}, {"score", 9}, {"reason", 0}}}},
  };
  for (const Case& c : table_) {
    SCOPED_TRACE(c.name);
    host = FakeHost{};
    finishedByComputer(9);
    // These are set after the host has been replaced, since a new FakeHost would bring back its
    // defaults.
    host.answerAtOnce = c.answer;
    host.completeCode = c.completeCode;
    if (c.meFirst) {
      ASSERT_TRUE(table->doDeclare(kMe));
      EXPECT_EQ(t().gameStatus, GameStatus::finishing);
      ASSERT_TRUE(table->doDeclare(kBot1));
    } else {
      ASSERT_TRUE(table->doDeclare(kBot1));
      EXPECT_EQ(t().gameStatus, GameStatus::finishing);
      // The finisher's declaration alone reports nothing: the player's result is sent once he has
      // declared too.
      EXPECT_TRUE(host.named("RummyRtCompleteMatch").empty());
      ASSERT_TRUE(table->doDeclare(kMe));
    }
    EXPECT_EQ(t().gameStatus, GameStatus::over);
    EXPECT_EQ(p(kBot1).cardGroups.totalScore, 63);
    EXPECT_EQ(p(kMe).cardGroups.totalScore, -90);
    const auto sent = host.named("RummyRtCompleteMatch");
    ASSERT_EQ(sent.size(), c.sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].data, c.sent[i]);
    // The computer is credited once, even in the case where the player's result had to be sent
    // twice.
    ASSERT_EQ(host.credits.size(), 1u);
    EXPECT_EQ(host.credits[0].userId, kBot1);
    EXPECT_EQ(host.credits[0].amount, 63);
    EXPECT_EQ(host.messages.back().second["actType"], 1);
  }
}

// The finisher's total grows with each declaration while the deal is still open: 12 points give 60
// less 15 %, or 51, and 12 + 40 = 52 points give 260 less 15 %, or 221.
TEST_F(RummySettlement, TheFinisherWinsWhatTheOthersLose) {
  deal(30, 2, 5, 1500);
  // The player has finished with a complete hand; the computers hold 12 and 40 points.
  Player& me = p(kMe);
  auto hand = table->getWinGroups();
  ASSERT_TRUE(hand);
  me.cards.clear();
  for (const Group& g : hand->groups) me.cards.insert(me.cards.end(), g.cards.begin(), g.cards.end());
  me.cardGroups = *hand;
  me.finished = true;
  t().winnerUid = kMe;
  t().gameStatus = GameStatus::finishing;
  t().waitAct = GameActId::declare;
  p(kBot1).cardGroups.gameScore = 12;
  p(kBot2).cardGroups.gameScore = 40;
  ASSERT_TRUE(table->doDeclare(kMe));
  ASSERT_TRUE(table->doDeclare(kBot1));
  EXPECT_EQ(me.cardGroups.totalScore, 51);  // 12 * 5 * 0.85
  ASSERT_TRUE(table->doDeclare(kBot2));
  EXPECT_EQ(me.cardGroups.totalScore, 221);  // 52 * 5 * 0.85
  const auto sent = host.named("RummyRtCompleteMatch");
  ASSERT_EQ(sent.size(), 1u);
  // The server is sent the raw 52 points, not the 221 in money, so neither stake nor house share
  // is applied to this figure.
  EXPECT_EQ(sent[0].data, (Json{{"is_win", 1}, {"match_id", 77}, {"score", 52}, {"reason", 0}}));
  // The player is never credited here: the server's reply carries the balance.
  for (const auto& c : host.credits) EXPECT_NE(c.userId, kMe);
  EXPECT_EQ(host.updates.size(), 1u);
}

// Our rule: a dropping player's points go into the finisher's sum, whether the drop came in
// play or after the finish.
TEST_F(RummySettlement, DropPointsGoIntoTheFinishersSum) {
  struct Case {
    const char* name;
    bool afterTheFinish;
    int dropPoints;
    std::int64_t finisherGain;  // (drop + 12) points at 5, less 15 %
  };
  // The drop costs 20 points in round 1 of play and 80 once somebody has finished. So the sums are
  // (20 + 12) * 5 = 160 less 24, which is 136, and (80 + 12) * 5 = 460 less 69, which is 391.
  const Case cases[] = {{"in the first round", false, 20, 136}, {"after the finish", true, 80, 391}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost{};
    deal(30, 2, 5, 1500);
    t().curRound = 1;
    // A drop in play has to happen before the status is set to finishing below, because the status
    // at the moment of the drop decides its price.
    if (!c.afterTheFinish) {
      ASSERT_TRUE(table->didUserDrop(kBot2));
    }
    Player& me = p(kMe);
    auto hand = table->getWinGroups();
    ASSERT_TRUE(hand);
    me.cards.clear();
    for (const Group& g : hand->groups) me.cards.insert(me.cards.end(), g.cards.begin(), g.cards.end());
    me.cardGroups = *hand;
    me.finished = true;
    t().winnerUid = kMe;
    t().gameStatus = GameStatus::finishing;
    t().waitAct = GameActId::declare;
    p(kBot1).cardGroups.gameScore = 12;
    ASSERT_TRUE(table->doDeclare(kMe));
    if (c.afterTheFinish) {
      ASSERT_TRUE(table->didUserDrop(kBot2));
    }
    EXPECT_EQ(p(kBot2).dropScore, c.dropPoints);
    // The dropper pays the points times the stake in full; the house share comes off the
    // finisher's side alone.
    EXPECT_EQ(p(kBot2).cardGroups.totalScore, -c.dropPoints * 5);
    // This is the last declaration needed, as a dropped seat does not hold the deal open.
    ASSERT_TRUE(table->doDeclare(kBot1));
    EXPECT_EQ(t().gameStatus, GameStatus::over);
    EXPECT_EQ(me.cardGroups.totalScore, c.finisherGain);
    const auto sent = host.named("RummyRtCompleteMatch");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, (Json{{"is_win", 1}, {"match_id", 77}, {"score", c.dropPoints + 12}, {"reason", 0}}));
  }
}

// Three seats, the second computer dropped in the first round for 20 points.
class RummyFalseDeclaration : public RummyTableFixture {
 protected:
  // Brings about a finish with an incomplete hand. Setting the awaited act to discard lets
  // doFinish pass without a draw. The 30 points are written after doFinish, so the declaration
  // that follows finds them whatever the finish did to the grouping.
  void falselyFinishedBy(std::int64_t finisher) {
    deal(40, 2, 10, 3000);
    ASSERT_TRUE(table->didUserDrop(kBot2));
    EXPECT_EQ(p(kBot2).dropScore, 20);
    t().waitUserId = finisher;
    t().waitAct = GameActId::discard;
    Player& f = p(finisher);
    ASSERT_TRUE(table->doFinish(finisher, f.cards.front()));
    f.cardGroups.gameScore = 30;  // not a complete hand
  }
};

TEST_F(RummyFalseDeclaration, ThePlayerPaysAndTheOthersShareThePot) {
  falselyFinishedBy(kMe);
  host.toasts.clear();
  ASSERT_TRUE(table->doDeclare(kMe));
  EXPECT_EQ(t().gameStatus, GameStatus::over);
  EXPECT_TRUE(p(kMe).finishErr);
  // The 30 points in the hand play no part: a false declaration costs a flat 80 points, at a stake
  // of 10, and the finisher's own declaration ends the deal without waiting for the others.
  EXPECT_EQ(p(kMe).cardGroups.totalScore, -800);
  // The pot is 80 + 20 points, for the one player still in.
  EXPECT_TRUE(p(kBot1).finished);
  // 100 points at 10 make 1000, and 30 % less leaves 700.
  EXPECT_EQ(p(kBot1).cardGroups.totalScore, 700);
  EXPECT_EQ(host.toasts, std::vector<std::string>{"You made on invalid declaration."});
  const auto sent = host.named("RummyRtCompleteMatch");
  ASSERT_EQ(sent.size(), 1u);  // the computer's drop is not the player's to settle
  EXPECT_EQ(sent.back().data, (Json{{"is_win", 0}, {"match_id", 77}, {"score", 80}, {"reason", 0}}));
  ASSERT_EQ(host.credits.size(), 1u);
  EXPECT_EQ(host.credits[0].userId, kBot1);
  EXPECT_EQ(host.credits[0].amount, 700);
}

// The finish is set up by hand because falselyFinishedBy drops the second computer, which would
// leave the player as the only one to take the pot.
TEST_F(RummyFalseDeclaration, ThePlayersShareGoesToTheServerInPoints) {
  deal(41, 2, 10, 3000);
  t().waitUserId = kBot1;
  t().waitAct = GameActId::discard;
  ASSERT_TRUE(table->doFinish(kBot1, p(kBot1).cards.front()));
  p(kBot1).cardGroups.gameScore = 30;
  ASSERT_TRUE(table->doDeclare(kBot1));
  // 80 points shared by two: 40 each, 280 after the house's share.
  EXPECT_EQ(p(kMe).cardGroups.totalScore, 280);
  EXPECT_EQ(p(kBot2).cardGroups.totalScore, 280);
  const auto sent = host.named("RummyRtCompleteMatch");
  ASSERT_EQ(sent.size(), 1u);
  // The player counts as a winner without having finished or declared, and the score is his 40
  // points rather than the 280 in money.
  EXPECT_EQ(sent[0].data, (Json{{"is_win", 1}, {"match_id", 77}, {"score", 40}, {"reason", 0}}));
}

TEST_F(RummyTurns, DropCosts) {
  struct Case {
    int status;
    int round;
    std::int64_t cost;
  };
  // At a stake of 3 the costs are 20, 40 and 80 points times 3. Rounds 0 and 1 cost 20 points,
  // later rounds 40. After a finish it is 80 whatever the round, and outside those two states a
  // drop is free.
  const Case cases[] = {{GameStatus::playing, 0, 60},  {GameStatus::playing, 1, 60}, {GameStatus::playing, 2, 120},
                        {GameStatus::playing, 9, 120}, {GameStatus::finishing, 1, 240}, {GameStatus::none, 3, 0},
                        {GameStatus::opening, 0, 0},   {GameStatus::over, 4, 0}};
  deal(1, 2, 3);
  for (const Case& c : cases) {
    t().gameStatus = c.status;
    t().curRound = c.round;
    EXPECT_EQ(table->getDropLostCash(), c.cost) << c.status << " round " << c.round;
  }
}

// Our rule: when every other player has dropped, the last one takes the pot without declaring.
TEST_F(RummyTurns, TheLastPlayerInTakesThePotOfTheDrops) {
  deal(50, 1, 10, 3000);
  // Round 2 sets the price of the drop at 40 points: the player loses 400, and the computer takes
  // 400 less 30 %, or 280.
  t().curRound = 2;
  ASSERT_TRUE(table->didUserDrop(kMe));
  EXPECT_EQ(t().gameStatus, GameStatus::over);
  EXPECT_EQ(t().winnerUid, kBot1);
  EXPECT_EQ(p(kBot1).cardGroups.totalScore, 280);
  EXPECT_EQ(p(kMe).cardGroups.totalScore, -400);
  // The drop was settled at once, and that reply closed the match.
  const auto sent = host.named("RummyRtCompleteMatch");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, (Json{{"is_win", 0}, {"match_id", 77}, {"score", 40}, {"reason", SettleReason::dropped}}));
  EXPECT_EQ(host.messages.back().second["curAct"], GameActId::drop);
  EXPECT_EQ(host.messages.back().second["actType"], 1);
}

TEST_F(RummyTurns, ADroppedSeatIsPassedOver) {
  deal(52, 3);
  // The turn order is read from the nxtUid links before anyone drops. Four seats give w, n1, n2,
  // n3 and then w again.
  const std::int64_t w = t().waitUserId;
  const std::int64_t n1 = p(w).nxtUid;
  const std::int64_t n2 = p(n1).nxtUid;
  const std::int64_t n3 = p(n2).nxtUid;
  // n1 is not awaited when he drops, so the turn stays with w, who can still draw and discard; the
  // discard then has to skip n1 and land on n2.
  ASSERT_TRUE(table->didUserDrop(n1));
  ASSERT_TRUE(table->doMopai(w, kDrawPile));
  ASSERT_TRUE(table->doDisCard(w, p(w).cards.front()));
  EXPECT_EQ(t().waitUserId, n2);
  // A drop while awaited hands the turn on.
  ASSERT_TRUE(table->didUserDrop(n2));
  EXPECT_EQ(t().waitUserId, n3);
  EXPECT_EQ(t().waitAct, GameActId::mopai);
  EXPECT_EQ(t().gameStatus, GameStatus::playing);
  // The last drop but one leaves a single player, who takes the pot.
  ASSERT_TRUE(table->didUserDrop(n3));
  EXPECT_EQ(t().gameStatus, GameStatus::over);
  // w wins although the turn was with n3, since being the only seat left decides it.
  EXPECT_EQ(t().winnerUid, w);
}

// Calling startTable while a match is open settles that match as a loss and starts nothing: no
// start event goes out and the seats stay as they were.
TEST_F(RummyTurns, ANewTableSettlesAnOpenMatchFirst) {
  struct Case {
    const char* name;
    int status;
    int round;
    std::int64_t base;
    double score;
    int reason;
  };
  // In play or after a finish the score is the drop cost in points, so the stake does not show in
  // it. With no deal in play it is 20 divided by the stake, 20 / 3 here, which is why the score is
  // a double and the reason differs.
  const Case cases[] = {
      {"no deal in play", GameStatus::none, 0, 3, 20.0 / 3, 105},
      {"first round", GameStatus::playing, 1, 3, 20, 5},
      {"second round", GameStatus::playing, 2, 4, 40, 5},
      {"after a finish", GameStatus::finishing, 3, 4, 80, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost{};
    deal(60, 2, c.base);
    t().gameStatus = c.status;
    t().curRound = c.round;
    const auto players = t().players.size();
    // Messages from the deal are cleared, so a start event counted below could only come from
    // startTable.
    host.messages.clear();
    table->startTable(5);
    EXPECT_EQ(host.count("event_start_table"), 0);
    EXPECT_EQ(t().players.size(), players);
    const auto sent = host.named("RummyRtCompleteMatch");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data["is_win"], 0);
    EXPECT_DOUBLE_EQ(sent[0].data["score"].get<double>(), c.score);
    EXPECT_EQ(sent[0].data["reason"], c.reason);
    ASSERT_EQ(table->getSettleHis().size(), 1u);
    EXPECT_DOUBLE_EQ(table->getSettleHis()[0].score, c.score);
  }
}

// Leaving counts as a loss at the drop price of the moment. The second case is in round 2 but has
// a finish, so it costs 80 and not the 40 of play.
TEST_F(RummyTurns, LeavingSettlesTheDropCost) {
  struct Case {
    int status;
    int round;
    int score;
  };
  for (const Case& c : {Case{GameStatus::playing, 1, 20}, Case{GameStatus::finishing, 2, 80}}) {
    host = FakeHost{};
    deal(61, 2, 10);
    t().gameStatus = c.status;
    t().curRound = c.round;
    table->leaveTable();
    const auto sent = host.named("RummyRtCompleteMatch");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, (Json{{"is_win", 0}, {"match_id", 77}, {"score", c.score}, {"reason", 2}}));
    EXPECT_EQ(t().gameStatus, GameStatus::none);
  }
}

}  // namespace
}  // namespace rummy::test
