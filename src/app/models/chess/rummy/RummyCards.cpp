/*
 * Builds the 108 card records and the catalogue of pure sequences, then classifies and scores
 * groups of card ids. The tests copy the cards into tiles, sort the copies and compare neighbours,
 * so the records stay untouched. getGroupInfo tries the tests from the strongest kind down and
 * attaches a score; judgeHand does this for each group and hands the result to applyHandScore.
 * markWild has to run before groups with wild cards are judged, because it writes the effective
 * suits that the impure tests and calScore read.
 */
#include "src/app/models/chess/rummy/RummyCards.h"

#include <algorithm>

namespace rummy {

namespace {

constexpr int kAceHigh = 14;

const char* const kRankNames[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
const char* const kSuitNames[] = {"D", "C", "H", "S"};

bool bySuitPoint(const Tile& a, const Tile& b) {
  return a.color != b.color ? a.color < b.color : a.point < b.point;
}

bool byLaiPoint(const Tile& a, const Tile& b) { return a.lai != b.lai ? a.lai < b.lai : a.point < b.point; }

enum class Walk { ok, fail, gap };

// Sorts the caller's vector in place, which withAceRetry relies on to find the Ace at the front. A
// gap returns at once, without looking at later pairs; the retry walks the whole list again, so a
// duplicate further on is still caught.
Walk walkPureSequence(std::vector<Tile>& t) {
  std::stable_sort(t.begin(), t.end(), bySuitPoint);
  for (std::size_t i = 1; i < t.size(); ++i) {
    const Tile& a = t[i - 1];
    const Tile& b = t[i];
    if (a.color > 4) return Walk::fail;
    if (a.color != b.color || a.point == b.point) return Walk::fail;
    if (b.point != a.point + 1) return Walk::gap;
  }
  return Walk::ok;
}

// Wild cards sort last, so every natural card's neighbour before it is natural.
Walk walkSequence(std::vector<Tile>& t) {
  std::stable_sort(t.begin(), t.end(), byLaiPoint);
  // A wild tile in front means that no natural card is present, and such a group is no sequence.
  if (t.front().wild()) return Walk::fail;
  int wild = 0;
  int gaps = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const Tile& b = t[i];
    if (b.wild()) {
      ++wild;
      continue;
    }
    const Tile& a = t[i - 1];
    if (a.lai != b.lai || a.point == b.point) return Walk::fail;
    // Adds the ranks missing between two naturals: 5 and 8 of one suit leave two, so one wild card
    // gives gap and two give ok. Spare wild cards are accepted.
    gaps += b.point - a.point - 1;
  }
  return wild < gaps ? Walk::gap : Walk::ok;
}

// Runs a walk and, when only a gap failed it, once more with the lowest Ace counted high.
bool withAceRetry(std::vector<Tile> t, Walk (*walk)(std::vector<Tile>&), bool* aceHigh) {
  if (aceHigh) *aceHigh = false;
  if (t.size() < 3) return false;
  const Walk first = walk(t);
  if (first == Walk::ok) return true;
  if (first == Walk::fail || t.front().point != 1) return false;
  t.front().point = kAceHigh;
  if (walk(t) != Walk::ok) return false;
  if (aceHigh) *aceHigh = true;
  return true;
}

}  // namespace

CardDeck::CardDeck() {
  for (int id = 1; id <= kCardCount; ++id) {
    Card& c = cards_[static_cast<std::size_t>(id - 1)];
    c.ID = id;
    // Folds both decks onto 1 to 54. Id 60 gives 6, hence suit 2 and point 2, named 2C; id 107
    // gives 53, a printed joker.
    const int inDeck = (id - 1) % kDeckSize + 1;
    if (inDeck > 52) {
      c.color = inDeck == 53 ? 5 : 6;
      c.point = inDeck == 53 ? 15 : 16;
      c.score = 0;
      c.pname = inDeck == 53 ? "SJ" : "BJ";
    } else {
      c.color = (inDeck - 1) % 4 + 1;
      c.point = (inDeck - 1) / 4 + 1;
      c.isAce = c.point == 1;
      c.score = c.point == 1 || c.point > 10 ? 10 : c.point;
      c.pname = std::string(kRankNames[c.point - 1]) + kSuitNames[c.color - 1];
    }
    c.laiColor = c.color;
  }
  // Per suit: 12 runs of three, 11 of four, 10 of five, Ace low or high.
  for (int suit = 1; suit <= 4; ++suit) {
    for (int len = 3; len <= 5; ++len) {
      for (int start = 1; start + len - 1 <= kAceHigh; ++start) {
        PureGroup g;
        g.count = len;
        // Position 14 maps back to the Ace's own id, so Q-K-A of suit 1 is stored as 45, 49, 1.
        for (int p = start; p < start + len; ++p) g.ids.push_back(getOrderCard(suit, p == kAceHigh ? 1 : p, 0));
        pureGroups_.push_back(std::move(g));
      }
    }
  }
}

Tile CardDeck::tile(int id) const {
  const Card& c = card(id);
  return Tile{c.ID, c.color, c.point, c.laiColor, c.score};
}

std::vector<Tile> CardDeck::tiles(const CardIds& ids) const {
  std::vector<Tile> out;
  out.reserve(ids.size());
  for (int id : ids) {
    if (has(id)) out.push_back(tile(id));
  }
  return out;
}

bool CardDeck::isPureSequence(const CardIds& cards, bool* aceHigh) const {
  return withAceRetry(tiles(cards), walkPureSequence, aceHigh);
}

bool CardDeck::isSequence(const CardIds& cards, bool* aceHigh) const {
  return withAceRetry(tiles(cards), walkSequence, aceHigh);
}

// Sorting by printed suit puts equal suits side by side, so comparing neighbours finds any
// repeated suit. A card that is wild by its rank counts here as its printed self.
bool CardDeck::isPureSet(const CardIds& cards) const {
  if (cards.size() < 3 || cards.size() > 4) return false;
  std::vector<Tile> t = tiles(cards);
  std::stable_sort(t.begin(), t.end(), bySuitPoint);
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i].color == t[i - 1].color || t[i].point != t[i - 1].point) return false;
  }
  return true;
}

bool CardDeck::isSet(const CardIds& cards) const {
  if (cards.size() < 3 || cards.size() > 4) return false;
  std::vector<Tile> t = tiles(cards);
  std::stable_sort(t.begin(), t.end(), byLaiPoint);
  if (t.front().wild()) return false;
  for (std::size_t i = 1; i < t.size(); ++i) {
    // Wild tiles sit at the end and fit any set; the naturals before them still need one point and
    // different suits.
    if (t[i].wild()) continue;
    if (t[i].lai == t[i - 1].lai || t[i].point != t[i - 1].point) return false;
  }
  return true;
}

// The order of the tests settles groups that fit two kinds: one natural card with two printed
// jokers passes both isSequence and isSet, and is labelled a sequence.
Group CardDeck::getGroupInfo(const CardIds& cards) const {
  Group g;
  g.cards = cards;
  bool high = false;
  if (isPureSequence(cards, &high)) {
    g.type = GroupType::pureSequence;
    g.aceHigh = high;
  } else if (isSequence(cards, &high)) {
    g.type = GroupType::sequence;
    g.aceHigh = high;
  } else if (isPureSet(cards)) {
    g.type = GroupType::pureSet;
  } else if (isSet(cards)) {
    g.type = GroupType::set;
  } else {
    g.type = GroupType::ungrouped;
  }
  g.score = std::min(calScore(cards, g.type), kMaxScore);
  return g;
}

// Impure sequences and sets still get a positive score here; applyHandScore clears it once the
// whole hand is valid.
int CardDeck::calScore(const CardIds& cards, int markedType) const {
  if (markedType == GroupType::pureSequence) return 0;
  int sum = 0;
  for (int id : cards) {
    if (has(id) && !card(id).isWild()) sum += card(id).score;
  }
  return sum;
}

void CardDeck::addCardIds(std::vector<Group>& groups, const CardIds& ids, int offset) const {
  CardIds cards;
  for (int id : ids) {
    if (has(id + offset)) cards.push_back(id + offset);
  }
  groups.push_back(getGroupInfo(cards));
}

// Scores are worked out from the cards each time because applyHandScore overwrites those of melds
// with 0. A hand that later loses its second sequence needs the real values again.
void CardDeck::judgeHand(CardGroups& hand) const {
  for (Group& g : hand.groups) {
    const Group info = getGroupInfo(g.cards);
    g.type = info.type;
    g.score = info.score;
    g.aceHigh = info.aceHigh;
  }
  applyHandScore(hand);
}

// Ids run by point and then suit, so suit must be 1 to 4: suit 5 with point 1 would give the same
// id as suit 1 with point 2.
int CardDeck::getOrderCard(int suit, int point, int offset) { return offset + 4 * (point - 1) + suit; }

// Uses the default offset, so the ids belong to the second deck: {1, 1} gives 55.
CardIds CardDeck::getOrderCards(const std::vector<std::pair<int, int>>& suitPoints) {
  CardIds out;
  for (const auto& [suit, point] : suitPoints) {
    const int id = getOrderCard(suit, point);
    if (has(id)) out.push_back(id);
  }
  return out;
}

CardIds CardDeck::getOrderCardsByIds(const CardIds& ids) {
  CardIds out;
  for (int id : ids) {
    if (has(id)) out.push_back(id);
  }
  return out;
}

// The order of the ids is kept: {55, 5} gives "1_5" but {5, 55} gives "5_1".
std::optional<std::string> CardDeck::getCardsKey(const CardIds& cards) {
  if (cards.empty()) return std::nullopt;
  std::string key;
  for (int id : cards) {
    if (!key.empty()) key += '_';
    key += std::to_string(id > kDeckSize ? id - kDeckSize : id);
  }
  return key;
}

std::string CardDeck::getCardsName(const CardIds& cards) const {
  std::string out;
  for (int id : cards) {
    if (!has(id)) continue;
    if (!out.empty()) out += ',';
    out += card(id).pname;
  }
  return out;
}

std::optional<int> CardDeck::getSequenceLack(const CardIds& cards) {
  if (cards.size() < 3) return -1;
  return std::nullopt;
}

void CardDeck::markWild(std::optional<int> turnedId) {
  const bool any = turnedId && has(*turnedId);
  // A turned printed joker makes the Aces wild. With nothing turned the value is 0, a point no
  // card has. Printed jokers keep colour 5 or 6 and so stay wild either way.
  const int wildPoint = !any ? 0 : isPrintedJoker(*turnedId) ? 1 : card(*turnedId).point;
  for (Card& c : cards_) {
    if (isPrintedJoker(c.ID)) {
      c.laiColor = c.color;
    } else {
      c.laiColor = any && c.point == wildPoint ? 5 : c.color;
    }
  }
}

// Reads the group labels as they stand, so they must be up to date. A pure sequence counts in both
// tallies, which lets two pure ones validate a hand.
void applyHandScore(CardGroups& hand) {
  int pure = 0;
  int sequences = 0;
  for (const Group& g : hand.groups) {
    if (g.type == GroupType::pureSequence) ++pure;
    if (g.type == GroupType::pureSequence || g.type == GroupType::sequence) ++sequences;
  }
  hand.pureSeqCount = pure;
  const bool valid = pure >= 1 && sequences >= 2;
  int sum = 0;
  for (Group& g : hand.groups) {
    if (valid && g.type != GroupType::ungrouped) g.score = 0;
    sum += g.score;
  }
  hand.gameScore = std::min(sum, kMaxScore);
}

bool isCanFinish(const CardDeck& deck, const CardGroups& hand) {
  if (hand.gameScore != 0) return false;
  int pure = 0;
  int sequences = 0;
  for (const Group& g : hand.groups) {
    // An empty group also comes back as ungrouped and blocks the finish.
    const int kind = deck.getGroupInfo(g.cards).type;
    if (kind == GroupType::ungrouped) return false;
    if (kind == GroupType::pureSequence) ++pure;
    if (kind == GroupType::pureSequence || kind == GroupType::sequence) ++sequences;
  }
  return pure >= 1 && sequences >= 2;
}

}  // namespace rummy
