/*
 * Checks how a CardDeck classifies and scores groups of cards, when a whole hand may finish, and
 * what its catalogue of pure sequences and its id helpers return. Cards are written by name and
 * turned into ids by cards(). The meld and score tests first call markWild, because the wild rank
 * decides both what a group is and which cards score nothing. Group results from getGroupInfo then
 * feed applyHandScore and isCanFinish, which judge the hand as a whole.
 */
#include "src/app/models/chess/rummy/RummyCards.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/app/models/rummy/CardNames.h"

namespace rummy {
namespace {

using test::cardId;
using test::cards;

// One row of expected answers: the four flags belong to the four predicates, kind and aceHigh to
// getGroupInfo. A pure group also counts as its plain form, so pureSequence implies sequence and
// pureSet implies set.
struct MeldCase {
  const char* hand;
  const char* turned;  // the card that fixes the wild rank, "" for none (printed jokers stay wild)
  bool pureSequence;
  bool sequence;
  bool pureSet;
  bool set;
  int kind;
  bool aceHigh;
};

// An ace may stand below 2 or above the king but not join both, so K-A-2 fails even with a joker.
// One wild card fills one gap: with nines wild, 3H 5H 9C works as 3-4-5, while 3H 6H 9C would need
// two. A wild card in its natural place keeps a sequence pure, as in 7H 8H 9H. A set needs
// different suits, hence no 7H 7H'. One card with two jokers passes as both set and sequence, and
// sequence is the kind reported.
const MeldCase kMeldCases[] = {
    {"QH KH AH", "", true, true, false, false, GroupType::pureSequence, true},
    {"KH AH 2H", "", false, false, false, false, GroupType::ungrouped, false},
    {"AH 2H 3H", "", true, true, false, false, GroupType::pureSequence, false},
    {"JH QH KH AH", "", true, true, false, false, GroupType::pureSequence, true},
    {"10S JS QS KS AS", "", true, true, false, false, GroupType::pureSequence, true},
    {"AH 2H 3H SJ", "", false, true, false, false, GroupType::sequence, false},
    {"3H 5H 9C", "9S", false, true, false, false, GroupType::sequence, false},
    {"3H 6H 9C", "9S", false, false, false, false, GroupType::ungrouped, false},
    {"9C 9D SJ", "9S", false, false, false, false, GroupType::ungrouped, false},
    {"SJ BJ SJ'", "", false, false, false, false, GroupType::ungrouped, false},
    {"7H 7H' 7S", "", false, false, false, false, GroupType::ungrouped, false},
    {"7H 7H' SJ", "", false, false, false, false, GroupType::ungrouped, false},
    {"7H 7S 7D 7C 7H'", "", false, false, false, false, GroupType::ungrouped, false},
    {"7H 8H 9H", "8S", true, true, false, false, GroupType::pureSequence, false},
    {"QH KH AH", "AS", true, true, false, false, GroupType::pureSequence, true},
    {"7H 7S 7D", "", false, false, true, true, GroupType::pureSet, false},
    {"AH AS AD AC", "", false, false, true, true, GroupType::pureSet, false},
    {"7H 7S SJ", "", false, false, false, true, GroupType::set, false},
    {"7H 7S 7D SJ", "", false, false, false, true, GroupType::set, false},
    {"7H 8S SJ", "", false, false, false, false, GroupType::ungrouped, false},
    {"5H SJ BJ", "", false, true, false, true, GroupType::sequence, false},
    {"QH SJ AH", "", false, true, false, false, GroupType::sequence, true},
    {"KH AH 2H SJ", "", false, false, false, false, GroupType::ungrouped, false},
    {"AH 2H 4H 5H SJ BJ", "", false, true, false, false, GroupType::sequence, false},
    {"2H 3H 4S", "", false, false, false, false, GroupType::ungrouped, false},
    {"5H 6H", "", false, false, false, false, GroupType::ungrouped, false},
    {"5H 6H 6H'", "", false, false, false, false, GroupType::ungrouped, false},
    // The second deck's cards meld like the first's.
    {"4D' 5D 6D'", "", true, true, false, false, GroupType::pureSequence, false},
};

TEST(RummyMelds, ClassifiesGroups) {
  for (const MeldCase& c : kMeldCases) {
    SCOPED_TRACE(std::string(c.hand) + " turned " + c.turned);
    // A fresh deck for each row keeps the wild marks of one case out of the next.
    CardDeck deck;
    deck.markWild(*c.turned ? std::optional<int>(cardId(c.turned)) : std::nullopt);
    const CardIds ids = cards(c.hand);
    EXPECT_EQ(deck.isPureSequence(ids), c.pureSequence);
    EXPECT_EQ(deck.isSequence(ids), c.sequence);
    EXPECT_EQ(deck.isPureSet(ids), c.pureSet);
    EXPECT_EQ(deck.isSet(ids), c.set);
    const Group g = deck.getGroupInfo(ids);
    EXPECT_EQ(g.type, c.kind);
    EXPECT_EQ(g.aceHigh, c.aceHigh);
  }
}

// An Ace used high once is not left high: the same records make A-2-3 afterwards.
TEST(RummyMelds, AceHighLeavesNoTraceOnTheRecord) {
  CardDeck deck;
  deck.markWild(std::nullopt);
  EXPECT_TRUE(deck.isPureSequence(cards("QH KH AH")));
  EXPECT_TRUE(deck.isSequence(cards("QH SJ AH")));
  EXPECT_EQ(deck.card(cardId("AH")).point, 1);
  EXPECT_TRUE(deck.isPureSequence(cards("AH 2H 3H")));
  EXPECT_TRUE(deck.isPureSet(cards("AH AS AD")));
}

TEST(RummyMelds, WildRankFromTheTurnedCard) {
  CardDeck deck;
  deck.markWild(cardId("7H"));
  int wild = 0;
  for (const Card& c : deck.cards()) {
    if (!c.isWild()) continue;
    ++wild;
    EXPECT_TRUE(c.point == 7 || isPrintedJoker(c.ID)) << c.pname;
  }
  EXPECT_EQ(wild, 12);  // the eight sevens, the turned card's twin included, and four jokers
  EXPECT_TRUE(deck.card(cardId("7H'")).isWild());

  // Marking the same deck again must first lift the wild sevens. A printed joker as the turned
  // card makes the aces wild: eight aces and four jokers give 12.
  deck.markWild(cardId("BJ'"));
  wild = 0;
  for (const Card& c : deck.cards()) {
    if (c.isWild()) {
      ++wild;
      EXPECT_TRUE(c.isAce || isPrintedJoker(c.ID)) << c.pname;
    }
  }
  EXPECT_EQ(wild, 12);
  // The jokers keep their own colours.
  EXPECT_EQ(deck.card(53).laiColor, 5);
  EXPECT_EQ(deck.card(108).laiColor, 6);
}

TEST(RummyMelds, PrintedJokersAreKnownById) {
  for (int id : {53, 54, 107, 108}) EXPECT_TRUE(isPrintedJoker(id)) << id;
  // The neighbours of both joker pairs, with 0 and 109 just outside the ids of two 54-card decks.
  for (int id : {0, 1, 52, 55, 106, 109}) EXPECT_FALSE(isPrintedJoker(id)) << id;
}

TEST(RummyScores, GroupScoresLeaveWildCardsOut) {
  CardDeck deck;
  deck.markWild(cardId("9S"));
  // The wild 9C and the joker add nothing: 5 + 10 for the king is 15.
  EXPECT_EQ(deck.calScore(cards("5H 9C SJ KH")), 15);
  EXPECT_EQ(deck.calScore(cards("5H 6H 7H"), GroupType::pureSequence), 0);
  // Without a group type the same cards count their points, 5 + 6 + 7.
  EXPECT_EQ(deck.calScore(cards("5H 6H 7H")), 18);
  // calScore has no cap, the group score has.
  const CardIds heavy = cards("KH KS KD KC KH' KS' KD' KC' QH");
  EXPECT_EQ(deck.calScore(heavy), 90);
  // Nine cards of 10 points make 90, which the group score holds at 80.
  EXPECT_EQ(deck.getGroupInfo(heavy).score, 80);
  EXPECT_EQ(deck.getGroupInfo(cards("7H 7S 7D")).score, 21);
  EXPECT_EQ(deck.getGroupInfo(cards("AH 2H 3H")).score, 0);
}

// Scores the hand only after the last group is in, since whether a meld counts depends on the
// other groups. An empty string gives a group without cards.
CardGroups handOf(const CardDeck& deck, std::initializer_list<const char*> groups) {
  CardGroups hand;
  for (const char* g : groups) hand.groups.push_back(deck.getGroupInfo(cards(g)));
  applyHandScore(hand);
  return hand;
}

TEST(RummyScores, HandScoreAndFinish) {
  CardDeck deck;
  deck.markWild(cardId("9S"));
  struct Case {
    std::initializer_list<const char*> groups;
    int gameScore;
    bool canFinish;
  };
  // Nines are wild, so 10C JC 9D is a sequence but not a pure one. In the first row the pure
  // sequence scores 0 and the sevens 21. In the row without a pure sequence, wild cards are left
  // out: 3 + 5, 10 + 10 and 30 for the kings make 58. The last row adds up to 100 before the cap.
  const Case table[] = {
      // One pure sequence and a set: not valid, every group counts.
      {{"3H 4H 5H", "7H 7S 7D"}, 21, false},
      // A second sequence makes the melds score 0.
      {{"3H 4H 5H", "7H 7S 7D", "10C JC 9D"}, 0, true},
      {{"3H 4H 5H", "7H 7S 7D", "10C JC 9D", "KS"}, 10, false},
      // Two sequences but none pure.
      {{"3H 5H 9D", "10C JC SJ", "KS KD KH"}, 58, false},
      // An empty ungrouped group still refuses the finish.
      {{"3H 4H 5H", "10C JC 9D", ""}, 0, false},
      {{"3H 4H 5H", "6C 7C 8C", "AS AD AH", "QD KD AD'"}, 0, true},
      // The cap.
      {{"KH KS", "KD KC", "KH' KS'", "KD' KC'", "QH QS"}, 80, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.groups.begin(), c.groups.end())));
    const CardGroups hand = handOf(deck, c.groups);
    EXPECT_EQ(hand.gameScore, c.gameScore);
    EXPECT_EQ(isCanFinish(deck, hand), c.canFinish);
  }
}

TEST(RummyCatalogue, EveryPureSequenceOfThreeToFive) {
  CardDeck deck;
  deck.markWild(std::nullopt);
  const auto& all = deck.pureGroups();
  // With the ace usable at both ends a suit has 14 places, so 12 runs of three, 11 of four and 10
  // of five. Times four suits that is 48 + 44 + 40 = 132.
  ASSERT_EQ(all.size(), 132u);
  int byLength[6] = {};
  std::set<std::string> keys;
  for (const PureGroup& g : all) {
    ++byLength[g.count];
    EXPECT_EQ(static_cast<int>(g.ids.size()), g.count);
    // The catalogue uses ids of the first deck only.
    for (int id : g.ids) EXPECT_TRUE(id >= 1 && id <= 52);
    EXPECT_TRUE(deck.isPureSequence(g.ids)) << *CardDeck::getCardsKey(g.ids);
    keys.insert(*CardDeck::getCardsKey(g.ids));
  }
  EXPECT_EQ(byLength[3], 48);
  EXPECT_EQ(byLength[4], 44);
  EXPECT_EQ(byLength[5], 40);
  // As many distinct keys as groups means that no sequence is listed twice.
  EXPECT_EQ(keys.size(), 132u);
  EXPECT_TRUE(keys.count(*CardDeck::getCardsKey(cards("QH KH AH"))));
}

TEST(RummyCatalogue, LookUpsAndKeys) {
  // Ids run four to a point: the 11 points below a queen take 44, then the suit, here 3, is added.
  // Without an offset argument the card comes from the second deck, 54 higher.
  EXPECT_EQ(CardDeck::getOrderCard(3, 12), 54 + 44 + 3);
  EXPECT_EQ(CardDeck::getOrderCard(3, 12, 0), 47);
  EXPECT_EQ(CardDeck::getOrderCards({{1, 1}, {4, 13}}), (CardIds{55, 106}));
  // Ids outside 1..108 are dropped and the rest keep their order.
  EXPECT_EQ(CardDeck::getOrderCardsByIds({0, 5, 109, 108}), (CardIds{5, 108}));
  // Keys ignore which deck a card is from: 59 becomes 5 and 108 becomes 54.
  EXPECT_EQ(CardDeck::getCardsKey({5, 59, 108}), "5_5_54");
  EXPECT_FALSE(CardDeck::getCardsKey({}).has_value());
  CardDeck deck;
  EXPECT_EQ(deck.getCardsName(cards("AH 10S' BJ")), "AH,10S,BJ");
  EXPECT_EQ(deck.getCardsName({}), "");
  EXPECT_EQ(CardDeck::getSequenceLack(cards("AH 2H")), -1);
  EXPECT_FALSE(CardDeck::getSequenceLack(cards("AH 2H 3H")).has_value());
  std::vector<Group> groups;
  // The last argument is added to each id, which moves A-2-3 of one suit from the first deck to
  // the second.
  deck.addCardIds(groups, {1, 5, 9}, 54);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].cards, (CardIds{55, 59, 63}));
  EXPECT_EQ(groups[0].type, GroupType::pureSequence);
}

}  // namespace
}  // namespace rummy
