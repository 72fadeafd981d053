// How a computer player arranges a hand, what it discards and when it takes the open card.
#include "tests/app/models/rummy/RummyTableSupport.h"
#include "tests/app/models/rummy/CardNames.h"

namespace rummy::test {
namespace {

class RummyComputerPlayers : public RummyTableFixture {
 public:
  // A deal whose wild rank is 10 (no card of the hands below), the computer holding `hand`.
  Player& holding(const char* hand, const char* turned = "10S") {
    deal(8, 1);
    table->deck().markWild(cardId(turned));
    Player& bot = p(kBot1);
    bot.cards = cards(hand);
    return bot;
  }
  std::vector<int> kinds(const Player& pl) const {
    std::vector<int> out;
    for (const Group& g : pl.cardGroups.groups) out.push_back(g.type);
    return out;
  }
  const Group* groupWith(const Player& pl, int card) const {
    for (const Group& g : pl.cardGroups.groups) {
      if (std::find(g.cards.begin(), g.cards.end(), card) != g.cards.end()) return &g;
    }
    return nullptr;
  }
};

TEST_F(RummyComputerPlayers, GroupFinders) {
  // A pair for a sequence may be two points apart (the wild card fills the gap); a run of three
  // must be consecutive; an Ace may run high.
  struct Case {
    const char* cards;
    const char* found;  // "" for none
    int kind;
  };
  const Case cases[] = {
      {"5H 7H SJ", "5H 7H SJ", GroupType::sequence},
      {"5H 8H SJ", "", 0},
      {"5H 7H 9H", "", 0},
      {"QS KS AS", "QS KS AS", GroupType::pureSequence},
      {"2D 3D 3D' 4D", "2D 3D 4D", GroupType::pureSequence},
      {"7H 7H' 7S 7D", "7D 7H 7S", GroupType::pureSet},
      {"7H 7H' SJ", "", 0},
      {"7H 7S SJ", "7H 7S SJ", GroupType::set},
      {"9C 10D 2S", "", 0},  // the 10 is wild, but no pair or run goes with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    holding(c.cards);
    std::vector<Tile> work = table->deck().tiles(cards(c.cards));
    const auto g = table->getGroup(work);
    ASSERT_EQ(g.has_value(), *c.found != '\0');
    if (!g) continue;
    CardIds got = g->cards;
    CardIds want = cards(c.found);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(g->type, c.kind);
  }
}

// Every group a finder returns carries the kind the group tests give it; a wild card is never
// half of the pair of a set, so the set finder never makes a group of wild cards only.
TEST_F(RummyComputerPlayers, TheFindersLabelAGroupByItsKind) {
  struct Case {
    const char* turned;
    const char* cards;
    const char* found;  // "" for none
    int kind;
  };
  const Case cases[] = {
      {"6H", "6C 6S 6S' 9S", "", 0},
      {"QH", "QH' QS SJ 7H", "", 0},
      {"QH", "QH' QS QD", "QH' QS QD", GroupType::pureSet},
      {"6H", "9H 9S 6C", "9H 9S 6C", GroupType::set},
      {"6H", "6C 6S 9H 9S", "9H 9S 6S", GroupType::set},
      {"6H", "5H 6C 7H", "5H 7H 6C", GroupType::sequence},
      {"6H", "5H 6H 7H", "5H 6H 7H", GroupType::pureSequence},
      {"6H", "SJ BJ' 6D", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cards) + " turned " + c.turned);
    holding(c.cards, c.turned);
    std::vector<Tile> work = table->deck().tiles(cards(c.cards));
    const auto g = table->getGroup(work);
    ASSERT_EQ(g.has_value(), *c.found != '\0');
    if (!g) continue;
    CardIds got = g->cards;
    CardIds want = cards(c.found);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(g->type, c.kind);
    EXPECT_EQ(g->type, table->deck().getGroupInfo(g->cards).type);
  }
}

// Aces wild, the run 7S 8S 9S and ten loose cards: the hand is not valid, so every group counts,
// and a pure sequence counts nothing there too. The computer's loss is settled at 40, not 64.
TEST_F(RummyComputerPlayers, AComputerArrangedHandIsSettledAtTheSumOfItsGroupScores) {
  deal(8, 1);
  table->deck().markWild(1);
  Player& bot = p(kBot1);
  bot.cards = {28, 32, 36, 6, 9, 15, 20, 5, 11, 22, 17, 14, 23};
  EXPECT_FALSE(table->dealWithCards(kBot1, false).has_value());
  const Group* run = groupWith(bot, cardId("8S"));
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->type, GroupType::pureSequence);
  EXPECT_EQ(run->score, 0);
  int sum = 0;
  for (const Group& g : bot.cardGroups.groups) {
    const Group info = table->deck().getGroupInfo(g.cards);
    EXPECT_EQ(g.type, info.type);
    EXPECT_EQ(g.score, info.score);
    sum += g.score;
  }
  EXPECT_EQ(sum, 40);
  EXPECT_EQ(bot.cardGroups.gameScore, 40);

  // The player finishes with a complete hand; the computer declares the arranged one.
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
  ASSERT_TRUE(table->doDeclare(kMe));
  ASSERT_TRUE(table->doAiDeclare(kBot1));
  EXPECT_EQ(t().gameStatus, GameStatus::over);
  EXPECT_EQ(bot.cardGroups.totalScore, -400);
  EXPECT_EQ(me.cardGroups.totalScore, 280);  // 40 points at 10, less 30 %
  const auto sent = host.named("RummyRtCompleteMatch");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, (Json{{"is_win", 1}, {"match_id", 77}, {"score", 40}, {"reason", 0}}));
}

// Queens wild; 4H 6H 7H 9H 10H JH, JD QD KD, QH' QS and both jokers. Arranged with the wild
// queens paired into a "set" with a joker, the hand holds a group of wild cards only and cannot
// finish: its declaration is a false one. The computer no longer pairs wild cards, and melds
// the same cards for real (the queens fill a sequence), so a finish it makes is a true one.
TEST_F(RummyComputerPlayers, AHandHoldingAGroupOfWildCardsOnlyCannotFinish) {
  const CardIds dealt = {69, 23, 53, 81, 101, 48, 107, 95, 45, 103, 89, 93, 43};
  deal(8, 1);
  table->deck().markWild(47);
  Player& bot = p(kBot1);

  CardGroups labelled;
  labelled.groups = {Group{cards("9H' 10H' JH"), GroupType::pureSequence, 0, false, false},
                     Group{cards("JD' QD KD'"), GroupType::pureSequence, 0, false, false},
                     Group{cards("4H' 6H 7H' SJ'"), GroupType::sequence, 0, false, false},
                     Group{cards("QH' QS SJ"), GroupType::set, 0, false, false}};
  EXPECT_EQ(table->deck().getGroupInfo(cards("QH' QS SJ")).type, GroupType::ungrouped);
  EXPECT_FALSE(isCanFinish(table->deck(), labelled));
  bot.cards = dealt;
  bot.cardGroups = labelled;
  EXPECT_FALSE(table->isCanFinish(kBot1));
  t().waitUserId = kBot1;
  t().waitAct = GameActId::discard;
  bot.cards.push_back(cardId("2C"));
  ASSERT_TRUE(table->doFinish(kBot1, cardId("2C")));
  ASSERT_TRUE(table->doAiDeclare(kBot1));
  EXPECT_TRUE(bot.finishErr) << "a false declaration";

  // The computer's own arrangement of the same cards and a drawn 2C.
  deal(8, 1);
  table->deck().markWild(47);
  Player& again = p(kBot1);
  again.cards = dealt;
  again.cards.push_back(cardId("2C"));
  t().waitUserId = kBot1;
  t().waitAct = GameActId::discard;
  ASSERT_TRUE(table->doAiDiscard(kBot1));
  for (const Group& g : again.cardGroups.groups) {
    const std::string name = table->deck().getCardsName(g.cards);
    EXPECT_EQ(g.type, table->deck().getGroupInfo(g.cards).type) << name;
    EXPECT_FALSE(std::all_of(g.cards.begin(), g.cards.end(), [&](int id) { return table->deck().card(id).isWild(); }))
        << name;
  }
  EXPECT_EQ(t().gameStatus, GameStatus::finishing);
  EXPECT_EQ(t().finishCard, cardId("2C"));
  EXPECT_TRUE(judgeApart(table->deck(), again.cardGroups).canFinish);
  ASSERT_TRUE(table->doAiDeclare(kBot1));
  EXPECT_FALSE(again.finishErr);
}

TEST_F(RummyComputerPlayers, AFullyMeldedHandScoresNothing) {
  Player& bot = holding("3H 4H 5H 6H 6C 7C 8C 9S 9D 9H KD KS KH");
  EXPECT_FALSE(table->dealWithCards(kBot1, false).has_value());
  EXPECT_EQ(bot.cardGroups.gameScore, 0);
  EXPECT_EQ(kinds(bot), (std::vector<int>{GroupType::pureSequence, GroupType::pureSequence, GroupType::pureSet,
                                          GroupType::pureSet}));
  EXPECT_TRUE(isCanFinish(table->deck(), bot.cardGroups));
}

TEST_F(RummyComputerPlayers, TheDiscardIsTheUnmeldedCardOfHighestPriority) {
  Player& bot = holding("3H 4H 5H 6C 7C 8C 9S 9D 9H KD 2S 4S QH JD");
  EXPECT_EQ(table->dealWithCards(kBot1, false), cardId("QH"));
  const auto& deck = table->deck();
  // Near neighbours of a suit are kept: min(3 x score, score + distance).
  EXPECT_EQ(deck.card(cardId("2S")).tmpScore, 4);
  EXPECT_EQ(deck.card(cardId("4S")).tmpScore, 6);
  EXPECT_EQ(deck.card(cardId("JD")).tmpScore, 12);
  EXPECT_EQ(deck.card(cardId("KD")).tmpScore, 12);
  EXPECT_EQ(deck.card(cardId("QH")).tmpScore, 30);
  ASSERT_EQ(bot.cardGroups.groups.size(), 4u);
  const Group& heap = bot.cardGroups.groups.back();
  EXPECT_EQ(heap.type, GroupType::ungrouped);
  EXPECT_EQ(heap.cards, cards("KD JD 4S 2S"));
  EXPECT_EQ(bot.cardGroups.gameScore, 26);

  // Kept in the hand, the discard goes at the end of the unmelded cards.
  EXPECT_EQ(table->dealWithCards(kBot1, true), cardId("QH"));
  EXPECT_EQ(bot.cardGroups.groups.back().cards, cards("KD JD 4S 2S QH"));
}

TEST_F(RummyComputerPlayers, WildAndIsolatedCardPriorities) {
  struct Case {
    const char* hand;
    const char* card;
    int priority;
  };
  const Case cases[] = {
      {"5H 7H KS", "5H", 7}, {"5H 7H KS", "7H", 9}, {"5H 7H KS", "KS", 30},
      // A wild card that melds with nothing is never the discard.
      {"KS QD SJ", "SJ", 0},  {"KS QD SJ", "QD", 30}, {"4D 5C 10H", "10H", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hand) + " " + c.card);
    holding(c.hand);
    table->dealWithCards(kBot1, false);
    EXPECT_EQ(table->deck().card(cardId(c.card)).tmpScore, c.priority);
  }
}

TEST_F(RummyComputerPlayers, TwoHeldBackWildCardsAndOneCardMakeASequenceOnlyInAHandOfThirteen) {
  {
    Player& bot = holding("3H 4H 5H 6C 7C 8C 9S 9D 9H 9C QS SJ BJ");
    table->dealWithCards(kBot1, false);
    const Group* g = groupWith(bot, cardId("QS"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, GroupType::sequence);
    EXPECT_EQ(g->cards, cards("SJ BJ QS"));
    EXPECT_EQ(bot.cardGroups.gameScore, 0);
  }
  {
    Player& bot = holding("3H 4H 5H 6H 6C 7C 8C 9S 9D 9H 9C QS SJ BJ");
    EXPECT_EQ(table->dealWithCards(kBot1, false), cardId("QS"));
    // The wild cards went back among the rest, and from there into a sequence.
    const Group* big = groupWith(bot, cardId("BJ"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->type, GroupType::sequence);
    EXPECT_EQ(big->cards, cards("6C 7C 8C BJ SJ"));
    EXPECT_EQ(groupWith(bot, cardId("QS")), nullptr);
    EXPECT_TRUE(isCanFinish(table->deck(), bot.cardGroups));
  }
}

TEST_F(RummyComputerPlayers, TheOpenCardIsTakenWhenItExtendsAMeld) {
  struct Case {
    const char* open;
    int source;
  };
  for (const Case& c : {Case{"7H", kDiscardPile}, Case{"KC", kDiscardPile}, Case{"JD'", kDrawPile},
                        Case{"2S", kDrawPile}}) {
    SCOPED_TRACE(c.open);
    host = FakeHost{};
    Player& bot = holding("3H 4H 5H 6H 6C 7C 8C 9S 9D 9H KD KS KH");
    table->dealWithCards(kBot1, false);
    t().openDeck = {cardId(c.open)};
    t().waitUserId = kBot1;
    t().waitAct = GameActId::mopai;
    ASSERT_TRUE(table->doAiMopai(kBot1));
    EXPECT_EQ(host.messages.back().second["actType"], c.source);
    EXPECT_EQ(bot.cards.size(), 14u);
    EXPECT_EQ(c.source == kDiscardPile, bot.cards.back() == cardId(c.open));
  }
}

TEST_F(RummyComputerPlayers, TheOpenCardThatMakesAGroupWithTheUnmeldedCardsIsTaken) {
  Player& bot = holding("3H 4H 5H 6C 7C 8C 9S 9D 9H QD QS 2C 5S");
  table->dealWithCards(kBot1, false);
  t().openDeck = {cardId("QH")};
  t().waitUserId = kBot1;
  t().waitAct = GameActId::mopai;
  ASSERT_TRUE(table->doAiMopai(kBot1));
  EXPECT_EQ(bot.cards.back(), cardId("QH"));
  // Arranged again with the new card, the discard kept in the hand until it is chosen.
  const Group* g = groupWith(bot, cardId("QH"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->type, GroupType::pureSet);
}

TEST_F(RummyComputerPlayers, SortingForThePlayerCutsRunsOfOneSuit) {
  deal(8, 1);
  table->deck().markWild(cardId("10S"));
  Player& me = p(kMe);
  me.cards = cards("3H 4H 5H 2S 7S 9S KD QC");
  table->userSortCards(kMe);
  ASSERT_EQ(me.cardGroups.groups.size(), 3u);
  EXPECT_EQ(me.cardGroups.groups[0].type, GroupType::pureSequence);
  EXPECT_EQ(me.cardGroups.groups[1].cards, cards("2S 7S 9S"));
  EXPECT_EQ(me.cardGroups.groups[1].type, GroupType::ungrouped);
  EXPECT_EQ(me.cardGroups.groups[2].cards, cards("KD QC"));
  // Without a second sequence every group counts, and a pure sequence counts nothing.
  EXPECT_EQ(me.cardGroups.groups[0].score, 0);
  EXPECT_EQ(me.cardGroups.gameScore, 38);
}

TEST_F(RummyComputerPlayers, ThePlayersGroupingMustHoldTheHand) {
  deal(8, 1);
  table->deck().markWild(cardId("10S"));
  Player& me = p(kMe);
  me.cards = cards("3H 4H 5H 6C 7C 8C 9S 9D 9H KD KS KH QC");
  EXPECT_FALSE(table->setCardGroups(kMe, {cards("3H 4H 5H"), cards("6C 7C 8C")}));
  EXPECT_FALSE(table->setCardGroups(kMe, {cards("3H 4H 5H 6C 7C 8C 9S 9D 9H KD KS KH QC QC")}));
  ASSERT_TRUE(table->setCardGroups(kMe, {cards("3H 4H 5H"), cards("6C 7C 8C"), cards("9S 9D 9H"),
                                         cards("KD KS KH"), cards("QC")}));
  EXPECT_EQ(me.cardGroups.gameScore, 10);
  EXPECT_EQ(me.cardGroups.groups[3].type, GroupType::pureSet);
}

}  // namespace
}  // namespace rummy::test
