#pragma once
// The cards of the rummy table: the two decks of 54, the wild cards of a deal, the meld kinds,
// their tests and the penalty scores of groups and hands.
//
// Card records live once in a `CardDeck`; hands, piles and groups hold card ids. An Ace used
// high in a sequence is counted 14 only inside the test that uses it, never on the record, so
// a test never depends on what an earlier one did.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rummy {

using CardIds = std::vector<int>;

constexpr int kCardCount = 108;
constexpr int kDeckSize = 54;
constexpr int kHandSize = 13;
// Highest penalty of a group and of a hand.
constexpr int kMaxScore = 80;

// Card-table action codes.
struct GameActId {
  static constexpr int empty = 0;
  static constexpr int mopai = 1;
  static constexpr int discard = 2;
  static constexpr int drop = 3;
  static constexpr int finish = 4;
  static constexpr int declare = 5;
};

// Group kinds.
struct GroupType {
  static constexpr int ungrouped = 1;
  static constexpr int set = 2;
  static constexpr int pureSet = 3;
  static constexpr int sequence = 4;
  static constexpr int pureSequence = 5;
};

// Suits 1 to 4 are diamonds, clubs, hearts and spades; the two printed jokers of a deck have
// the colours 5 and 6 and the points 15 and 16, so neither meets an Ace counted 14.
struct Card {
  int ID = 0;
  int color = 0;
  int point = 0;
  bool isAce = false;
  int score = 0;
  std::string pname;
  int laiColor = 0;  // effective suit of the deal; above 4 when wild, 0 before the wild rank
  std::int64_t owner = 0;
  int status = 0;
  int rndNum = 0;
  int tmpScore = 0;

  bool isWild() const { return laiColor > 4; }
};

// A printed joker is known by its id wherever it is asked, never by its point.
constexpr bool isPrintedJoker(int id) { return id >= 1 && id <= kCardCount && (id - 1) % kDeckSize + 1 > 52; }

struct Group {
  CardIds cards;
  int type = GroupType::ungrouped;
  int score = 0;
  bool full = false;
  // The group is a sequence only with an Ace counted high (Q-K-A); views order by it.
  bool aceHigh = false;
};

struct CardGroups {
  std::vector<Group> groups;
  int gameScore = 0;
  std::int64_t totalScore = 0;
  int pureSeqCount = 0;
};

// One entry of the catalogue of pure sequences (first-deck ids).
struct PureGroup {
  CardIds ids;
  int count = 0;
};

// A card as a test sees it: its printed suit and point (an Ace may be counted 14 here) and
// its effective suit.
struct Tile {
  int id = 0;
  int color = 0;
  int point = 0;
  int lai = 0;
  int score = 0;

  bool wild() const { return lai > 4; }
};

class CardDeck {
 public:
  CardDeck();

  // `cardConfigs_` by id; ids outside 1..108 are refused by `has`.
  static bool has(int id) { return id >= 1 && id <= kCardCount; }
  Card& card(int id) { return cards_.at(static_cast<std::size_t>(id - 1)); }
  const Card& card(int id) const { return cards_.at(static_cast<std::size_t>(id - 1)); }
  std::array<Card, kCardCount>& cards() { return cards_; }
  const std::array<Card, kCardCount>& cards() const { return cards_; }

  // `pureGroups_`; `pureGroupDict_` is the same list indexed from 1.
  const std::vector<PureGroup>& pureGroups() const { return pureGroups_; }

  Tile tile(int id) const;
  std::vector<Tile> tiles(const CardIds& ids) const;

  bool isPureSequence(const CardIds& cards, bool* aceHigh = nullptr) const;
  bool isSequence(const CardIds& cards, bool* aceHigh = nullptr) const;
  bool isPureSet(const CardIds& cards) const;
  bool isSet(const CardIds& cards) const;

  // The group's kind (the first of 5, 4, 3, 2 that passes, else 1) and its score capped at 80.
  Group getGroupInfo(const CardIds& cards) const;
  // 0 for a list marked as a pure sequence; else the scores of the cards that are not wild.
  int calScore(const CardIds& cards, int markedType = 0) const;
  // Appends the group of those ids (each + offset), classified.
  void addCardIds(std::vector<Group>& groups, const CardIds& ids, int offset = 0) const;
  // Gives every group of the hand the kind and score of its cards, whatever an arrangement
  // labelled it, then the hand score.
  void judgeHand(CardGroups& hand) const;

  // The card of {suit, point} in the deck of that offset (54: the second deck).
  static int getOrderCard(int suit, int point, int offset = kDeckSize);
  static CardIds getOrderCards(const std::vector<std::pair<int, int>>& suitPoints);
  // Ids that name no card are left out.
  static CardIds getOrderCardsByIds(const CardIds& ids);

  // Ids joined with "_", second-deck ids folded onto the first; nothing for no cards.
  static std::optional<std::string> getCardsKey(const CardIds& cards);
  std::string getCardsName(const CardIds& cards) const;
  static std::optional<int> getSequenceLack(const CardIds& cards);

  // Sets the wild marks of a deal from the turned card; nothing turned clears them.
  void markWild(std::optional<int> turnedId);

 private:
  std::array<Card, kCardCount> cards_{};
  std::vector<PureGroup> pureGroups_;
};

// The hand-score rule: valid with a pure sequence and two sequences in all; then only
// ungrouped cards count (the melds' scores become 0), else every group counts. Sets
// `gameScore` (capped at 80) and `pureSeqCount`.
void applyHandScore(CardGroups& hand);

// The arranged hand may finish: score 0 and, by the kinds of its groups' cards (not their
// labels), no ungrouped group, a pure sequence and a second sequence. A group of wild cards
// only is ungrouped, so a hand holding one never finishes.
bool isCanFinish(const CardDeck& deck, const CardGroups& hand);

}  // namespace rummy
