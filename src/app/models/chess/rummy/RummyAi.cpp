// The computer players of the rummy table: arranging a hand, the discard, taking the open
// card, finishing and declaring. The same steps play for the player on auto-play.
#include <algorithm>

#include "src/app/models/chess/rummy/RummyTable.h"

namespace rummy {

namespace {

// An ace counted above the king: queen 12, king 13, ace 14.
constexpr int kAceHigh = 14;
constexpr int kHoldBackRound = 8;

CardIds idsOf(const std::vector<Tile>& tiles) {
  CardIds out;
  out.reserve(tiles.size());
  for (const Tile& t : tiles) out.push_back(t.id);
  return out;
}

// Cards are matched by id and not by face, so a second card with the same suit and point stays in
// the hand.
void removeTiles(std::vector<Tile>& from, const CardIds& ids) {
  from.erase(std::remove_if(from.begin(), from.end(),
                            [&](const Tile& t) { return std::find(ids.begin(), ids.end(), t.id) != ids.end(); }),
             from.end());
}

bool isSequenceKind(int type) { return type == GroupType::sequence || type == GroupType::pureSequence; }
bool isSetKind(int type) { return type == GroupType::set || type == GroupType::pureSet; }

// A run of n cards of one suit, each at most (4 - n) points above the one before.
std::optional<CardIds> findRun(std::vector<Tile>& cards, int n) {
  // Sorting puts each suit's cards side by side in rising order, and it reorders the caller's
  // vector. With n = 3 neighbours may differ by 1; with n = 2 they may differ by 2, which leaves a
  // gap for one wild card.
  std::stable_sort(cards.begin(), cards.end(),
                   [](const Tile& a, const Tile& b) { return a.color != b.color ? a.color < b.color : a.point < b.point; });
  std::vector<Tile> run;
  for (const Tile& c : cards) {
    if (run.empty()) {
      run.push_back(c);
    } else if (c.color != run.back().color || c.point - run.back().point > 4 - n) {
      // A new suit or too wide a gap starts the run again from this card. A repeated point matches
      // neither branch and is skipped, so 5, 5, 6, 7 still gives 5, 6, 7.
      run.assign(1, c);
    } else if (c.point != run.back().point) {
      run.push_back(c);
    }
    if (static_cast<int>(run.size()) == n) return idsOf(run);
  }
  return std::nullopt;
}

std::optional<CardIds> findSameRank(std::vector<Tile>& cards, int n) {
  // Equal points end up together, ordered by suit, so a repeated suit always directly follows its
  // twin and can be skipped. Three sevens in only two suits therefore give no set of three.
  std::stable_sort(cards.begin(), cards.end(),
                   [](const Tile& a, const Tile& b) { return a.point != b.point ? a.point < b.point : a.color < b.color; });
  std::vector<Tile> run;
  for (const Tile& c : cards) {
    if (run.empty() || c.point != run.back().point) {
      run.assign(1, c);
    } else if (c.color != run.back().color) {
      run.push_back(c);
    }
    if (static_cast<int>(run.size()) == n) return idsOf(run);
  }
  return std::nullopt;
}

std::optional<std::size_t> lastWild(const std::vector<Tile>& cards) {
  // The index is tested before it is lowered, so the unsigned counter ends at 0 and an empty hand
  // runs no step.
  for (std::size_t i = cards.size(); i-- > 0;) {
    if (cards[i].wild()) return i;
  }
  return std::nullopt;
}

}  // namespace

// ---- Group finders ----

std::optional<Group> RummyTable::getPureSequence(std::vector<Tile>& cards, int n) const {
  if (static_cast<int>(cards.size()) < n) return std::nullopt;
  // Aces are tried low first, at point 1, which finds A, 2, 3. Only when no such run exists is
  // each ace tried in turn above the king.
  if (auto run = findRun(cards, n)) return Group{*run, GroupType::pureSequence, 0, false, false};
  CardIds aces;
  for (const Tile& t : cards) {
    if (t.point == 1) aces.push_back(t.id);
  }
  for (int id : aces) {
    // The ace is looked up by id each time, because findRun sorts the vector and moves the cards.
    auto it = std::find_if(cards.begin(), cards.end(), [id](const Tile& t) { return t.id == id; });
    it->point = kAceHigh;
    if (auto run = findRun(cards, n)) return Group{*run, GroupType::pureSequence, 0, false, true};
    it = std::find_if(cards.begin(), cards.end(), [id](const Tile& t) { return t.id == id; });
    // The ace goes back to 1 before the next is tried, so only one ace is high at a time. On
    // success it keeps 14 in the caller's vector.
    it->point = 1;
  }
  return std::nullopt;
}

std::optional<Group> RummyTable::getSequence(std::vector<Tile>& cards) const {
  const auto wild = lastWild(cards);
  if (!wild) return std::nullopt;
  const int wildId = cards[*wild].id;
  // The wild card is taken out of a copy, so it cannot also be one of the pair. The pair may be 5
  // and 6 or 5 and 7 of one suit, and the wild card fills the end or the gap. Any other wild card
  // stays in the copy and can serve at its own face value.
  std::vector<Tile> others = cards;
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(*wild));
  auto pair = getPureSequence(others, 2);
  if (!pair) return std::nullopt;
  pair->cards.push_back(wildId);
  pair->type = GroupType::sequence;
  return pair;
}

std::optional<Group> RummyTable::getPureSet(std::vector<Tile>& cards, int n) const {
  if (static_cast<int>(cards.size()) < n) return std::nullopt;
  if (auto run = findSameRank(cards, n)) return Group{*run, GroupType::pureSet, 0, false, false};
  return std::nullopt;
}

std::optional<Group> RummyTable::getSet(std::vector<Tile>& cards) const {
  const auto wild = lastWild(cards);
  if (!wild) return std::nullopt;
  const int wildId = cards[*wild].id;
  // The pair is of natural cards: two cards of one point are wild together or not at all, and
  // two wild cards with a third are no set.
  std::vector<Tile> others;
  for (const Tile& t : cards) {
    if (!t.wild()) others.push_back(t);
  }
  // The pair must be of different suits, as findSameRank skips repeats; two nines of one suit and
  // a wild card are not taken.
  auto pair = getPureSet(others, 2);
  if (!pair) return std::nullopt;
  pair->cards.push_back(wildId);
  pair->type = GroupType::set;
  return pair;
}

std::optional<Group> RummyTable::getGroup(std::vector<Tile>& cards) const {
  // A run without help is tried first, so that a wild card is not spent while one exists. A
  // sequence with a wild card comes before a natural set. When all four finders fail, the caller's
  // loop over the hand ends.
  std::optional<Group> g = getPureSequence(cards, 3);
  if (!g) g = getSequence(cards);
  if (!g) g = getPureSet(cards, 3);
  if (!g) g = getSet(cards);
  if (!g) return std::nullopt;
  // The group carries the kind and score its cards have, not the finder's label.
  Group judged = deck_.getGroupInfo(g->cards);
  // A refusal by the deck counts as no group at all, which also ends the caller's loop; the other
  // finders are not tried again.
  if (judged.type == GroupType::ungrouped) return std::nullopt;
  return judged;
}

// ---- Growing groups ----

int RummyTable::isBiggerGroup(const Group& group, int card) const {
  // The result is 1 when the card does not fit and above 1 when it does. Sequences take up to five
  // cards and sets up to four, so a full group gives 1 whatever the card is.
  const bool seq = isSequenceKind(group.type) && group.cards.size() < 5;
  const bool set = isSetKind(group.type) && group.cards.size() < 4;
  if (!seq && !set) return 1;
  CardIds with = group.cards;
  with.push_back(card);
  if (seq) {
    if (deck_.isPureSequence(with)) return 5;
    if (deck_.isSequence(with)) return 4;
  }
  if (set) {
    if (deck_.isPureSet(with)) return 3;
    if (deck_.isSet(with)) return 4;
  }
  return 1;
}

bool RummyTable::canBeBigGroup(const std::vector<Group>& groups, int card) const {
  // Relies on isBiggerGroup giving 1 for no fit. An empty list of groups gives false.
  return std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return isBiggerGroup(g, card) > 1; });
}

void RummyTable::createBiggerGroup(std::vector<Tile>& rest, CardGroups& hand, bool holds14) const {
  for (;;) {
    // A hand that must still discard keeps its last loose card. Joining that one too would leave
    // nothing to let go.
    if (rest.empty() || (rest.size() == 1 && holds14)) return;
    // Each pass adds one card at most and then counts again, because a join can fill a group or
    // turn a pure sequence into an ordinary one.
    hand.pureSeqCount = 0;
    for (Group& g : hand.groups) {
      g.full = (isSequenceKind(g.type) && g.cards.size() >= 5) || (isSetKind(g.type) && g.cards.size() >= 4);
      if (g.type == GroupType::pureSequence) ++hand.pureSeqCount;
    }
    const auto tryJoin = [&](int card) {
      // The grown group takes the kind and score of its cards.
      const auto joined = [&](Group& g) {
        g.cards.push_back(card);
        const Group info = deck_.getGroupInfo(g.cards);
        g.type = info.type;
        g.score = info.score;
        g.aceHigh = info.aceHigh;
        return true;
      };
      // The order protects the better groups: a pure extension of a pure sequence comes first,
      // then sequences, then pure sets, then sets that may include a wild card.
      for (Group& g : hand.groups) {
        if (g.type != GroupType::pureSequence || g.full) continue;
        CardIds with = g.cards;
        with.push_back(card);
        if (deck_.isPureSequence(with)) return joined(g);
      }
      for (Group& g : hand.groups) {
        // A pure sequence may take a wild card only while another pure one remains. With two, one
        // may be changed; the next pass counts 1 and leaves the last one pure.
        const bool open = g.type == GroupType::sequence || (g.type == GroupType::pureSequence && hand.pureSeqCount > 1);
        if (!open || g.full) continue;
        CardIds with = g.cards;
        with.push_back(card);
        if (deck_.isSequence(with)) return joined(g);
      }
      for (Group& g : hand.groups) {
        if (g.type != GroupType::pureSet || g.full) continue;
        CardIds with = g.cards;
        with.push_back(card);
        if (deck_.isPureSet(with)) return joined(g);
      }
      for (Group& g : hand.groups) {
        if (!isSetKind(g.type) || g.full) continue;
        CardIds with = g.cards;
        with.push_back(card);
        if (deck_.isSet(with)) return joined(g);
      }
      return false;
    };
    bool any = false;
    // The search runs from the back, so wild cards appended after the natural ones are tried
    // first. After a join the loop starts afresh with new counts.
    for (std::size_t i = rest.size(); i-- > 0;) {
      if (tryJoin(rest[i].id)) {
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        any = true;
        break;
      }
    }
    // A pass that joins nothing ends the loop. Any other pass shortens the loose cards by one, so
    // it cannot run for ever.
    if (!any) return;
  }
}

// ---- Arranging a hand ----

std::optional<int> RummyTable::dealWithCards(std::int64_t userId, bool keepDiscard) {
  Player* p = player(userId);
  if (!p) return std::nullopt;
  std::vector<Tile> work = deck_.tiles(p->cards);
  CardGroups hand;
  // The cards of a found group leave the working copy before the next search, so no card is used
  // twice and the loop must end.
  while (auto g = getGroup(work)) {
    removeTiles(work, g->cards);
    hand.groups.push_back(*g);
  }
  std::vector<Tile> wilds;
  std::vector<Tile> rest;
  // Wild cards are set aside so that natural cards get the first chance to extend the groups.
  for (const Tile& t : work) (t.wild() ? wilds : rest).push_back(t);
  std::stable_sort(rest.begin(), rest.end(),
                   [](const Tile& a, const Tile& b) { return a.color != b.color ? a.color > b.color : a.point > b.point; });
  const bool holds14 = p->cards.size() > static_cast<std::size_t>(kHandSize);
  createBiggerGroup(rest, hand, holds14);
  // With exactly one natural card left and a discard due, that card is not tied up here. The wild
  // cards go to the growing step instead, which leaves one loose card to let go.
  if (wilds.size() == 2 && (rest.size() > 1 || (!rest.empty() && !holds14))) {
    // Two wild cards and a natural one are always a sequence.
    hand.groups.push_back(deck_.getGroupInfo({wilds[0].id, wilds[1].id, rest.front().id}));
    rest.erase(rest.begin());
  } else if (!wilds.empty()) {
    rest.insert(rest.end(), wilds.begin(), wilds.end());
    createBiggerGroup(rest, hand, holds14);
  }
  // Discard priority: high scores first, but a card near another of its suit is worth keeping.
  for (Tile& t : rest) deck_.card(t.id).tmpScore = t.wild() ? 0 : 3 * t.score;
  if (rest.size() >= 2) {
    std::vector<Tile> sorted = rest;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Tile& a, const Tile& b) { return a.lai != b.lai ? a.lai < b.lai : a.point < b.point; });
    // Neighbours in the sorted list lower each other's priority to their score plus the distance.
    // A card of score 8 starts at 24, and with a neighbour one point away falls to 9, so an
    // isolated card goes before it. For a score of 2 and a distance of 5 the minimum stays 6: a
    // distant neighbour does not help.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      const Tile& a = sorted[i - 1];
      const Tile& b = sorted[i];
      if (a.lai != b.lai || a.point == b.point) continue;
      const int d = b.point - a.point;
      Card& ca = deck_.card(a.id);
      Card& cb = deck_.card(b.id);
      ca.tmpScore = std::min(ca.tmpScore, a.score + d);
      cb.tmpScore = std::min(cb.tmpScore, b.score + d);
    }
  }
  std::stable_sort(rest.begin(), rest.end(), [this](const Tile& a, const Tile& b) {
    const int pa = deck_.card(a.id).tmpScore;
    const int pb = deck_.card(b.id).tmpScore;
    // On equal priority the higher score goes first, which leaves fewer points in the hand.
    return pa != pb ? pa > pb : a.score > b.score;
  });
  std::optional<int> discard;
  if (holds14 && !rest.empty()) {
    discard = rest.front().id;
    rest.erase(rest.begin());
  }
  // The card was removed above to separate it from the rest, and goes back at the end of the heap
  // when the caller wants the full hand.
  if (keepDiscard && discard) rest.push_back(deck_.tile(*discard));
  if (!rest.empty()) {
    Group heap;
    heap.cards = idsOf(rest);
    // The loose cards go in as the last group. doAiMopai reads the last group as the heap, so this
    // order matters.
    hand.groups.push_back(heap);
  }
  // The new arrangement starts from an empty object, so the running total has to be carried over
  // from the old one.
  hand.totalScore = p->cardGroups.totalScore;
  // What is settled and what may finish is what the groups' cards are, the heap included.
  deck_.judgeHand(hand);
  p->cardGroups = std::move(hand);
  return discard;
}

// Sorts a hand for display without choosing a discard. Groups are taken out as in dealWithCards,
// but wild cards are not set aside and no group is grown beyond what getGroup finds.
void RummyTable::userSortCards(std::int64_t userId) {
  Player* p = player(userId);
  if (!p) return;
  std::vector<Tile> work = deck_.tiles(p->cards);
  CardGroups hand;
  while (auto g = getGroup(work)) {
    removeTiles(work, g->cards);
    hand.groups.push_back(*g);
  }
  std::stable_sort(work.begin(), work.end(),
                   [](const Tile& a, const Tile& b) { return a.color != b.color ? a.color < b.color : a.point < b.point; });
  CardIds heap;
  for (std::size_t i = 0; i < work.size();) {
    std::size_t j = i;
    while (j < work.size() && work[j].color == work[i].color) ++j;
    CardIds run;
    for (std::size_t k = i; k < j; ++k) run.push_back(work[k].id);
    // Three or more loose cards of one suit get a group of their own, and smaller lots share one
    // heap at the end. Suits with 4, 2 and 1 cards left give a group of 4 and a heap of 3.
    if (run.size() >= 3) hand.groups.push_back(deck_.getGroupInfo(run));
    else heap.insert(heap.end(), run.begin(), run.end());
    i = j;
  }
  if (!heap.empty()) hand.groups.push_back(deck_.getGroupInfo(heap));
  hand.totalScore = p->cardGroups.totalScore;
  deck_.judgeHand(hand);
  p->cardGroups = std::move(hand);
}

// ---- Turns ----

void RummyTable::setAutoPlay(std::int64_t userId, bool on) {
  Player* p = player(userId);
  if (!p) return;
  p->autoPlay = on;
  // Outside the player's own turn only the flag changes, and stepAutoPlayers reads it later.
  if (tableData_.gameStatus != GameStatus::playing || tableData_.waitUserId != userId) return;
  if (tableData_.waitAct == GameActId::mopai) doAiMopai(userId);
  else if (tableData_.waitAct == GameActId::discard) doAiDiscard(userId);
}

bool RummyTable::doAiMopai(std::int64_t userId) {
  Player* p = player(userId);
  if (!p) return false;
  int source = kDrawPile;
  if (!tableData_.openDeck.empty()) {
    const int top = tableData_.openDeck.back();
    std::vector<Tile> probe;
    // Only the last group, normally the heap, is tested with the open card. Before the hand was
    // first arranged there are no groups, and the open card is tested alone.
    if (!p->cardGroups.groups.empty()) probe = deck_.tiles(p->cardGroups.groups.back().cards);
    probe.push_back(deck_.tile(top));
    const auto g = getGroup(probe);
    // The group found must contain the open card. One made of cards already in hand would be no
    // reason to take it.
    const bool makesGroup = g && std::find(g->cards.begin(), g->cards.end(), top) != g->cards.end();
    if (makesGroup || canBeBigGroup(p->cardGroups.groups, top)) source = kDiscardPile;
  }
  return doMopai(userId, source);
}

bool RummyTable::doAiDiscard(std::int64_t userId) {
  Player* p = player(userId);
  if (!p || tableData_.gameStatus != GameStatus::playing || tableData_.waitAct != GameActId::discard ||
      tableData_.waitUserId != userId) {
    refuse("computer discard", userId);
    return false;
  }
  // The discard is left out of the groups, so the finish test below judges the hand as it would be
  // after letting that card go.
  const std::optional<int> discard = dealWithCards(userId, false);
  if (p->forceWin && tableData_.curRound == matchInt("win_rt_round")) exchangeCards(*p);
  const bool canFinish = rummy::isCanFinish(deck_, p->cardGroups);
  // Held back before round 8 on the server's order; never at a cash table.
  const bool holdBack = canFinish && isComputer(*p) && !fairPlay() && matchInt("rt_type") == 2 &&
                        matchInt("win_rt_round") >= kHoldBackRound && tableData_.curRound < kHoldBackRound;
  // Finishing also needs a card to lay off, so a hand without a discard cannot take this way.
  if (canFinish && !holdBack && discard) return doAiFinish(userId, *discard);
  std::optional<int> card = discard;
  if (holdBack) {
    // Arranged again with the card it would have let go, so that the groups hold the hand
    // whichever card goes.
    dealWithCards(userId, true);
    CardIds natural;
    for (int id : p->cards) {
      if (!deck_.card(id).isWild()) natural.push_back(id);
    }
    // Both bounds of uniform are included, hence the size minus 1: 11 natural cards give an index
    // from 0 to 10. Wild cards are not drawn, and with no natural card the earlier choice stands.
    if (!natural.empty()) card = natural[static_cast<std::size_t>(random_.uniform(0, static_cast<int>(natural.size()) - 1))];
  }
  // Nothing to discard means the hand had no extra card or all its cards were grouped. The turn is
  // refused, and no card is made up.
  if (!card) {
    refuse("computer discard without a card", userId);
    return false;
  }
  return doDisCard(userId, *card);
}

bool RummyTable::doAiFinish(std::int64_t userId, int card) { return doFinish(userId, card); }

bool RummyTable::doAiDeclare(std::int64_t userId) {
  const Player* p = player(userId);
  // A player who has already declared is passed over, so a repeated call does not declare twice.
  if (!p || p->declared) return false;
  return doDeclare(userId);
}

// Plays one action at most per call and returns that action's result, or false when no auto-player
// is due. The caller has to call again for the next step.
bool RummyTable::stepAutoPlayers() {
  if (tableData_.gameStatus == GameStatus::playing) {
    Player* p = player(tableData_.waitUserId);
    // While a player who acts by hand is awaited, nobody else moves.
    if (!p || !p->autoPlay || p->dropped) return false;
    if (tableData_.waitAct == GameActId::mopai) return doAiMopai(p->userId);
    if (tableData_.waitAct == GameActId::discard) return doAiDiscard(p->userId);
    return false;
  }
  if (tableData_.gameStatus == GameStatus::finishing) {
    // The finisher lays down first, then the others in seat order.
    Player* finisher = player(tableData_.winnerUid);
    // Once the finisher has declared, or when the finisher is not on auto-play, the others follow
    // one per call.
    if (finisher && finisher->autoPlay && !finisher->declared && !finisher->dropped) return doAiDeclare(finisher->userId);
    for (Player& p : tableData_.players) {
      if (p.autoPlay && !p.declared && !p.dropped) return doAiDeclare(p.userId);
    }
  }
  return false;
}

}  // namespace rummy
