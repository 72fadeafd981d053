// Whole deals of computer players from the deal to the settlement, the drawn deal of an empty
// draw pile, and the server-ordered win that a cash table ignores.
#include <cstdio>
#include <map>
#include <set>

#include "tests/app/models/rummy/RummyTableSupport.h"
#include "tests/app/models/rummy/CardNames.h"

namespace rummy::test {
namespace {

using RummyDeals = RummyTableFixture;

std::int64_t floorGain(std::int64_t points, std::int64_t base, int rentPercent) {
  // An independent form of the winner's gain: whole percent, so no fraction is ever formed.
  return points * base * (100 - rentPercent) / 100;
}

TEST_F(RummyDeals, ComputerDealsRunFromTheDealToTheSettlement) {
  int finishedByMe = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    host = FakeHost{};
    deal(seed, 1 + seed % 5);
    ASSERT_EQ(host.count("event_start_game"), 1);
    // Thirteen cards each, one open card, the turned card out of both piles.
    for (const Player& pl : t().players) EXPECT_EQ(pl.cards.size(), 13u);
    EXPECT_EQ(t().openDeck.size(), 1u);
    ASSERT_TRUE(t().laizi.has_value());
    expectCardsConserved(*table);

    playOut();
    ASSERT_EQ(t().gameStatus, GameStatus::over);
    EXPECT_FALSE(host.refusedAny()) << host.logs.front();
    EXPECT_EQ(t().startTp, clock.t + 10);
    expectCardsConserved(*table);

    const Player& winner = p(t().winnerUid);
    EXPECT_TRUE(winner.finished);
    EXPECT_TRUE(isCanFinish(table->deck(), winner.cardGroups));
    int sum = 0;
    for (const Player& pl : t().players) {
      EXPECT_TRUE(pl.declared);
      if (pl.userId == winner.userId) continue;
      EXPECT_EQ(pl.cardGroups.totalScore, -pl.cardGroups.gameScore * 10);
      EXPECT_LE(pl.cardGroups.gameScore, 80);
      sum += pl.cardGroups.gameScore;
    }
    EXPECT_EQ(winner.cardGroups.totalScore, floorGain(sum, 10, 30));

    // The player's result goes to the server once; computer seats alone are credited here.
    const auto settles = host.named("RummyRtCompleteMatch");
    ASSERT_EQ(settles.size(), 1u);
    const Json& s = settles[0].data;
    EXPECT_EQ(s["match_id"], 77);
    if (winner.userId == kMe) {
      ++finishedByMe;
      EXPECT_EQ(s["is_win"], 1);
      EXPECT_EQ(s["score"], sum);
      EXPECT_EQ(s["reason"], 0);
    } else {
      EXPECT_EQ(s["is_win"], 0);
      EXPECT_EQ(s["score"], p(kMe).cardGroups.gameScore);
      // A player who declares before the deal is over settles the loss at once.
      EXPECT_TRUE(s["reason"] == 0 || s["reason"] == 1);
    }
    EXPECT_EQ(t().matchStatus, 2);
    EXPECT_EQ(host.credits.size(), t().players.size() - 1);
    for (const auto& c : host.credits) {
      EXPECT_NE(c.userId, kMe);
      EXPECT_EQ(c.amount, p(c.userId).cardGroups.totalScore);
      EXPECT_FALSE(c.cash);
    }
    EXPECT_EQ(host.updates.size(), 1u);
  }
  EXPECT_GT(finishedByMe, 0);
  std::printf("whole deals: %d, %lld steps checked, %d declarations settled and checked\n", counts.deals, counts.steps,
              counts.settlements);
}

TEST_F(RummyDeals, ASeedReplaysTheDeal) {
  const auto run = [this](std::uint32_t seed) {
    host = FakeHost{};
    deal(seed, 3);
    playOut();
    Json out = Json::array();
    for (const auto& [name, payload] : host.messages) out.push_back({name, payload});
    for (const auto& r : host.requests) out.push_back({r.name, r.data});
    return out;
  };
  const Json a = run(17);
  EXPECT_EQ(run(17), a);
  EXPECT_NE(run(18), a);
}

TEST_F(RummyDeals, TheFirstOpenCardCanBeTakenAtOnce) {
  deal(5);
  const std::int64_t first = t().waitUserId;
  const int open = t().openDeck.back();
  ASSERT_TRUE(table->doMopai(first, kDiscardPile));
  EXPECT_TRUE(t().openDeck.empty());
  EXPECT_EQ(p(first).cards.back(), open);
  EXPECT_EQ(t().curRound, 1);
  // Drawing from an empty discard pile falls back to the draw pile.
  ASSERT_TRUE(table->doDisCard(first, open));
  t().openDeck.clear();
  const std::int64_t next = t().waitUserId;
  const int top = t().closedDeck.front();
  ASSERT_TRUE(table->doMopai(next, kDiscardPile));
  EXPECT_EQ(p(next).cards.back(), top);
  EXPECT_EQ(host.messages.back().second["actType"], kDrawPile);
}

TEST_F(RummyDeals, AnExhaustedDrawPileEndsTheDealDrawn) {
  deal(9);
  // One card to draw and one discard: the refill after the last card is empty.
  t().closedDeck.resize(1);
  t().openDeck.resize(1);
  const std::int64_t first = t().waitUserId;
  ASSERT_TRUE(table->doMopai(first, kDrawPile));
  EXPECT_EQ(host.count("event_reset_opencards"), 1);
  EXPECT_TRUE(t().closedDeck.empty());
  const int discard = p(first).cards.front();
  ASSERT_TRUE(table->doDisCard(first, discard));
  // The discards laid since then refill the pile at the next draw.
  const std::int64_t second = t().waitUserId;
  const int older = t().openDeck.front();
  ASSERT_TRUE(table->doMopai(second, kDrawPile));
  EXPECT_EQ(p(second).cards.back(), older);
  EXPECT_EQ(t().openDeck, CardIds{discard});
  EXPECT_EQ(t().gameStatus, GameStatus::playing);
  // Taking the only discard leaves nothing to refill from: the next draw from the pile ends
  // the deal drawn.
  ASSERT_TRUE(table->doDisCard(second, p(second).cards.front()));
  const std::int64_t third = t().waitUserId;
  t().openDeck.resize(1);
  ASSERT_TRUE(table->doMopai(third, kDiscardPile));
  ASSERT_TRUE(table->doDisCard(third, p(third).cards.front()));
  t().openDeck.erase(t().openDeck.begin(), t().openDeck.end() - 1);
  const std::int64_t fourth = t().waitUserId;
  ASSERT_TRUE(table->doMopai(fourth, kDrawPile));

  EXPECT_EQ(t().gameStatus, GameStatus::over);
  EXPECT_EQ(p(fourth).cards.size(), 13u);
  const auto settles = host.named("RummyRtCompleteMatch");
  ASSERT_EQ(settles.size(), 1u);
  EXPECT_EQ(settles[0].data, (Json{{"is_win", 0}, {"match_id", 77}, {"score", 0}, {"reason", SettleReason::drawnDeal}}));
  EXPECT_TRUE(host.credits.empty());
  const Json& last = host.messages.back().second;
  EXPECT_EQ(host.messages.back().first, "event_game_action");
  EXPECT_EQ(last["actType"], 1);
  EXPECT_EQ(last["curAct"], GameActId::empty);
  for (const Player& pl : t().players) EXPECT_EQ(pl.cardGroups.totalScore, 0);
  // Nothing more is played.
  EXPECT_FALSE(table->stepAutoPlayers());
  EXPECT_FALSE(table->doMopai(t().waitUserId, kDrawPile));
}

TEST_F(RummyDeals, APreparedHandIsThirteenCardsOfPureSequences) {
  seat(3);
  for (int i = 0; i < 200; ++i) {
    auto hand = table->getWinGroups();
    ASSERT_TRUE(hand.has_value());
    std::set<int> ids;
    std::size_t count = 0;
    for (const Group& g : hand->groups) {
      EXPECT_EQ(g.type, GroupType::pureSequence);
      count += g.cards.size();
      ids.insert(g.cards.begin(), g.cards.end());
    }
    EXPECT_EQ(count, 13u);
    EXPECT_EQ(ids.size(), 13u);
    EXPECT_EQ(hand->gameScore, 0);
    EXPECT_TRUE(isCanFinish(table->deck(), *hand));
  }
}

TEST_F(RummyDeals, TheServersOrderedWinIsPlayedAtChipTablesOnly) {
  host.openModel = Json{{"match_id", 77}, {"rt_type", 2}, {"win_rt_round", 8}, {"match_status", 1}};
  int forcedWins = 0;
  for (std::uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    host = FakeHost{};
    host.openModel = Json{{"match_id", 77}, {"rt_type", 2}, {"win_rt_round", 8}, {"match_status", 1}};
    deal(seed, 3);
    ASSERT_TRUE(t().winCardGroups_.has_value());
    int forced = 0;
    for (const Player& pl : t().players) forced += pl.forceWin;
    EXPECT_EQ(forced, 1);
    EXPECT_FALSE(p(kMe).forceWin);
    expectCardsConserved(*table);
    std::set<int> before;
    for (const Player& pl : t().players) {
      if (pl.forceWin) before.insert(pl.cards.begin(), pl.cards.end());
    }
    playOut();
    ASSERT_EQ(t().gameStatus, GameStatus::over);
    EXPECT_FALSE(host.refusedAny());
    const Player& winner = p(t().winnerUid);
    // No computer player finishes before round 8.
    if (winner.userId != kMe) {
      EXPECT_GE(t().curRound, 8);
    }
    if (winner.forceWin) ++forcedWins;
  }
  EXPECT_GT(forcedWins, 0);

  // At a cash table the order is ignored: no prepared hand, no forced seat, no hold-back.
  for (std::uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("cash seed " + std::to_string(seed));
    host = FakeHost{};
    host.openModel = Json{{"match_id", 77}, {"rt_type", 2}, {"win_rt_round", 8}, {"match_status", 1}};
    deal(seed, 3, 10, 3000, kBetCash);
    EXPECT_FALSE(t().winCardGroups_.has_value());
    for (const Player& pl : t().players) EXPECT_FALSE(pl.forceWin);
    for (const Card& c : table->deck().cards()) EXPECT_NE(c.owner, -9);
    playOut();
    ASSERT_EQ(t().gameStatus, GameStatus::over);
    for (const auto& c : host.credits) EXPECT_TRUE(c.cash);
  }
}

TEST_F(RummyDeals, AHeldBackComputerDiscardsInsteadOfFinishing) {
  host.openModel = Json{{"match_id", 77}, {"rt_type", 2}, {"win_rt_round", 10}, {"match_status", 1}};
  for (int betType : {1, kBetCash}) {
    SCOPED_TRACE("betType " + std::to_string(betType));
    host = FakeHost{};
    host.openModel = Json{{"match_id", 77}, {"rt_type", 2}, {"win_rt_round", 10}, {"match_status", 1}};
    deal(4, 1, 10, 0, betType);
    // The computer holds a finished hand and a 14th card in round 3.
    Player& bot = p(kBot1);
    for (Player& pl : t().players) pl.forceWin = false;
    bot.cards = cards("3H 4H 5H 6H 6C 7C 8C 9S 9D 9H KD KS KH JS");
    table->deck().markWild(cardId("QC"));
    t().curRound = 3;
    t().waitUserId = kBot1;
    t().waitAct = GameActId::discard;
    ASSERT_TRUE(table->doAiDiscard(kBot1));
    if (betType == kBetCash) {
      EXPECT_EQ(t().gameStatus, GameStatus::finishing);
      EXPECT_EQ(t().winnerUid, kBot1);
    } else {
      EXPECT_EQ(t().gameStatus, GameStatus::playing);
      EXPECT_EQ(bot.cards.size(), 13u);
      EXPECT_EQ(t().curAct, GameActId::discard);
    }
  }
}

}  // namespace
}  // namespace rummy::test
