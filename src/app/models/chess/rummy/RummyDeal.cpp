// One deal at the card table: the shuffle and the deal, the turns of draw and discard, the
// finish and the declarations, drops, the settlement and the hand the server can have prepared.
#include <algorithm>
#include <map>

#include "src/app/models/chess/rummy/RummyTable.h"

namespace rummy {

namespace {

constexpr int kFalseDeclarationScore = 80;
constexpr int kNextTableDelay = 10;
constexpr int kStressNextTableDelay = 1;
// Owner mark of cards held back for the prepared hand. It differs from 0, the mark of a card
// nobody holds, until exchangeCards gives the cards a real owner.
constexpr int kOwnerSetAside = -9;

Json cardJson(std::optional<int> card) { return card ? Json(*card) : Json(nullptr); }

// User id 0 stands for nobody and is sent as null, so the key is still present in the event.
Json userJson(std::int64_t userId) { return userId ? Json(userId) : Json(nullptr); }

bool contains(const CardIds& ids, int card) { return std::find(ids.begin(), ids.end(), card) != ids.end(); }

}  // namespace

// ---- The deal ----

void RummyTable::xipai() {
  // The wild marks of the last deal are cleared here and stay clear until startGame calls
  // markWild. One number is drawn per card in deck order, so the same random sequence gives the
  // same shuffle.
  for (Card& c : deck_.cards()) {
    c.laiColor = 0;
    c.owner = 0;
    c.status = 0;
    c.rndNum = random_.uniform(1, 10000);
  }
  tableData_.closedDeck.clear();
  for (const Card& c : deck_.cards()) tableData_.closedDeck.push_back(c.ID);
  // Two cards can draw the same number from 1 to 10000. The stable sort then keeps them in id
  // order, so the result depends on the drawn numbers alone.
  std::stable_sort(tableData_.closedDeck.begin(), tableData_.closedDeck.end(),
                   [this](int a, int b) { return deck_.card(a).rndNum < deck_.card(b).rndNum; });
}

// Takes up to 13 cards in a row from the front of the pile, a whole hand at a time rather than one
// card per player in turn. A pile that runs out leaves a shorter hand.
void RummyTable::fapai(Player& p) {
  p.cards.clear();
  for (int i = 0; i < kHandSize && !tableData_.closedDeck.empty(); ++i) {
    const int id = tableData_.closedDeck.front();
    tableData_.closedDeck.erase(tableData_.closedDeck.begin());
    Card& c = deck_.card(id);
    c.owner = p.userId;
    c.status = 1;
    p.cards.push_back(id);
  }
}

// Takes the front card of the pile and marks its owner; adding it to the hand is left to the
// caller. Nothing is returned only when the pile is empty and at most one discard lies open,
// because the top discard is never shuffled back.
std::optional<int> RummyTable::mopai(std::int64_t owner) {
  // Discards laid since the pile last ran out refill it before the draw.
  if (tableData_.closedDeck.empty() && tableData_.openDeck.size() > 1) resetOpenCards();
  if (tableData_.closedDeck.empty()) return std::nullopt;
  const int id = tableData_.closedDeck.front();
  tableData_.closedDeck.erase(tableData_.closedDeck.begin());
  Card& c = deck_.card(id);
  c.owner = owner;
  c.status = 1;
  // Refills as soon as the last card is taken. If fewer than two discards lie open nothing moves,
  // and the check at the top of the next draw tries again.
  if (tableData_.closedDeck.empty()) resetOpenCards();
  return id;
}

// Shuffles all discards but the top one into the draw pile, so the next player can still take the
// top card. With 5, 9 and 30 laid in that order, 5 and 9 go back and 30 stays open. The event is
// sent even when no card moved.
void RummyTable::resetOpenCards() {
  CardIds rest;
  if (tableData_.openDeck.size() > 1) {
    rest.assign(tableData_.openDeck.begin(), tableData_.openDeck.end() - 1);
    tableData_.openDeck.erase(tableData_.openDeck.begin(), tableData_.openDeck.end() - 1);
  }
  for (int id : rest) {
    Card& c = deck_.card(id);
    c.owner = 0;
    c.status = 0;
    c.rndNum = random_.uniform(1, 10000);
  }
  std::stable_sort(rest.begin(), rest.end(),
                   [this](int a, int b) { return deck_.card(a).rndNum < deck_.card(b).rndNum; });
  tableData_.closedDeck.insert(tableData_.closedDeck.end(), rest.begin(), rest.end());
  host_.send("event_reset_opencards", Json::object());
}

// Sets up a deal in a fixed order: clear the table, shuffle, set the prepared hand aside, deal,
// open the first discard, turn the wild card, mark the wild cards, arrange the hands. Each step
// takes its cards from what the earlier ones left in the pile.
void RummyTable::startGame() {
  if (tableData_.players.empty()) {
    refuse("start game", myUserId_);
    return;
  }
  const std::size_t n = tableData_.players.size();
  const Player& first = tableData_.players[static_cast<std::size_t>(random_.uniform(0, static_cast<int>(n) - 1))];
  TableData& t = tableData_;
  t.gameStatus = GameStatus::playing;
  t.curUserId = 0;
  t.curAct = GameActId::empty;
  t.curRound = 0;
  t.winnerUid = 0;
  t.finishCard.reset();
  t.fstUserId = first.userId;
  t.waitUserId = first.userId;
  t.waitAct = GameActId::mopai;
  t.openDeck.clear();
  t.closedDeck.clear();
  t.laizi.reset();
  if (Player* me = player(myUserId_)) me->autoPlay = stress_;
  xipai();
  t.matchStatus = 1;

  // The server may order a computer player to win a round, but never at a cash table.
  const bool rigged = matchInt("win_rt_round") > 0 && !fairPlay();
  t.winCardGroups_.reset();
  if (rigged) {
    t.winCardGroups_ = getWinGroups();
    // The prepared cards leave the pile before anything is dealt, so none of them can reach a
    // hand, the first discard or the turned card. If no hand could be built, the deal goes on as
    // an ordinary one.
    if (t.winCardGroups_) getTakeOffCards(*t.winCardGroups_);
  }
  for (std::size_t i = 0; i < n; ++i) {
    Player& p = t.players[i];
    fapai(p);
    p.cardGroups = CardGroups{};
    p.matchTimeout = kMatchTimeout;
    p.forceRefresh = p.finished = p.finishErr = p.forceWin = p.declared = p.dropped = false;
    p.dropScore = 0;
    p.ready = true;
    p.firster = p.userId == t.fstUserId;
    // The ids form a ring, the last player pointing to the first, and nextActive follows it to
    // pass the turn.
    p.nxtUid = t.players[(i + 1) % n].userId;
  }
  // Runs after the dealing loop because that loop clears forceWin for every player. One computer
  // player is picked at random.
  if (rigged && t.winCardGroups_) {
    std::vector<Player*> computers;
    for (Player& p : t.players) {
      if (isComputer(p)) computers.push_back(&p);
    }
    if (!computers.empty()) computers[static_cast<std::size_t>(random_.uniform(0, static_cast<int>(computers.size()) - 1))]->forceWin = true;
  }
  if (!t.closedDeck.empty()) {
    const int open = t.closedDeck.front();
    t.closedDeck.erase(t.closedDeck.begin());
    deck_.card(open).status = 2;
    t.openDeck.push_back(open);
  }
  if (!t.closedDeck.empty()) {
    const int turned = t.closedDeck.front();
    t.closedDeck.erase(t.closedDeck.begin());
    // The turned card goes to neither pile nor hand, so it cannot be drawn during the deal.
    deck_.card(turned).status = 9;
    t.laizi = turned;
  }
  // The wild marks must be set before the hands are arranged, since the kind and score of a group
  // depend on which cards are wild.
  deck_.markWild(t.laizi);
  for (Player& p : t.players) dealWithCards(p.userId, false);
  host_.send("event_start_game", Json{{"waitUserId", userJson(t.waitUserId)}});
  saveGame();
}

// Takes the card out of both the hand list and the groups. The two must hold the same cards,
// because setCardGroups checks a new arrangement against the hand list.
void RummyTable::removeFromHand(Player& p, int card) {
  p.cards.erase(std::remove(p.cards.begin(), p.cards.end(), card), p.cards.end());
  bool changed = false;
  for (Group& g : p.cardGroups.groups) {
    const auto before = g.cards.size();
    g.cards.erase(std::remove(g.cards.begin(), g.cards.end(), card), g.cards.end());
    changed = changed || g.cards.size() != before;
  }
  // A group that lost a card is judged again, and so the hand's score.
  if (changed) deck_.judgeHand(p.cardGroups);
}

// Draws for the player whose turn it is, from the discards or the pile, and passes on to the
// discard step. It returns true also when no card was left and the deal ended as drawn.
bool RummyTable::doMopai(std::int64_t userId, int source) {
  Player* p = player(userId);
  if (!p || p->dropped || tableData_.gameStatus != GameStatus::playing || tableData_.waitAct != GameActId::mopai ||
      tableData_.waitUserId != userId) {
    refuse("draw", userId);
    return false;
  }
  // A round begins when the first player of the deal draws, so the count is 0 before the first
  // draw and 1 from then on. The drop penalty depends on it.
  if (userId == tableData_.fstUserId) ++tableData_.curRound;
  // In the round chosen by the server, the marked player draws from the pile whatever source was
  // asked for.
  if (p->forceWin && tableData_.curRound == matchInt("win_rt_round")) source = kDrawPile;
  std::optional<int> card;
  int used = kDrawPile;
  // With no discard to take, the draw falls back to the pile, and the used variable reports where
  // the card really came from.
  if (source == kDiscardPile && !tableData_.openDeck.empty()) {
    card = tableData_.openDeck.back();
    tableData_.openDeck.pop_back();
    deck_.card(*card).owner = userId;
    deck_.card(*card).status = 1;
    used = kDiscardPile;
  } else {
    card = mopai(userId);
  }
  if (!card) {
    // The draw pile is spent and the discards cannot refill it: the deal is drawn.
    endDrawnDeal(userId);
    return true;
  }
  p->cards.push_back(*card);
  // The new card joins the last group, so a hand without groups first needs an empty one; calling
  // back() on an empty list would be undefined.
  if (p->cardGroups.groups.empty()) p->cardGroups.groups.push_back(Group{});
  p->cardGroups.groups.back().cards.push_back(*card);
  if (isComputer(*p)) {
    dealWithCards(userId, true);
  } else {
    // The player's own arrangement stays; the group that took the card is judged again.
    deck_.judgeHand(p->cardGroups);
  }
  onGameAction(userId, GameActId::mopai, used, card);
  return true;
}

bool RummyTable::doDisCard(std::int64_t userId, int card) {
  Player* p = player(userId);
  if (!p || tableData_.gameStatus != GameStatus::playing || tableData_.waitAct != GameActId::discard ||
      tableData_.waitUserId != userId || !contains(p->cards, card)) {
    refuse("discard", userId);
    return false;
  }
  removeFromHand(*p, card);
  // The end of the open deck is its top: doMopai takes from there and resetOpenCards leaves that
  // card in place.
  tableData_.openDeck.push_back(card);
  onGameAction(userId, GameActId::discard, 0, card);
  return true;
}

bool RummyTable::doFinish(std::int64_t userId, int card) {
  Player* p = player(userId);
  // After a prepared hand was handed over, the finish card is only shown: it left the hand.
  const bool shownOnly = p && p->forceRefresh && !contains(p->cards, card) && CardDeck::has(card);
  if (!p || tableData_.gameStatus != GameStatus::playing || tableData_.waitAct != GameActId::discard ||
      tableData_.waitUserId != userId || (!contains(p->cards, card) && !shownOnly)) {
    refuse("finish", userId);
    return false;
  }
  removeFromHand(*p, card);
  // The finish card is kept apart from the discards, so a refill of the pile cannot bring it back
  // into play.
  tableData_.finishCard = card;
  p->finished = true;
  p->declared = false;
  tableData_.winnerUid = userId;
  finishGame();
  onGameAction(userId, GameActId::finish, 0, card);
  return true;
}

// Walks the ring past dropped players, at most one step per seat so it ends in any case. With
// seats 1, 2, 3 and player 2 dropped, player 1 is followed by 3. An unknown user or a broken ring
// gives back the id passed in.
std::int64_t RummyTable::nextActive(std::int64_t userId) const {
  const Player* p = player(userId);
  for (std::size_t i = 0; p && i < tableData_.players.size(); ++i) {
    const Player* next = player(p->nxtUid);
    if (!next) break;
    if (!next->dropped) return next->userId;
    p = next;
  }
  return userId;
}

// Decides who must act next, then announces the action and saves the table. Callers run it last,
// so that the event and the save show the finished change.
void RummyTable::onGameAction(std::int64_t userId, int act, int actType, std::optional<int> card) {
  TableData& t = tableData_;
  switch (act) {
    case GameActId::mopai:
      t.waitUserId = userId;
      t.waitAct = GameActId::discard;
      break;
    case GameActId::discard:
      t.waitUserId = nextActive(userId);
      t.waitAct = GameActId::mopai;
      break;
    case GameActId::finish:
      t.waitUserId = userId;
      t.waitAct = GameActId::declare;
      break;
    case GameActId::declare:
      // Nobody in particular is awaited after a declaration: the others may declare in any order,
      // and doDeclare checks only the awaited act, not the user.
      t.waitUserId = 0;
      t.waitAct = GameActId::declare;
      break;
    case GameActId::drop:
      // The turn moves only if the dropping player held it during play. A drop out of turn leaves
      // the waiting player alone, and one during the declarations keeps the declare step open.
      if (t.gameStatus == GameStatus::playing && t.waitUserId == userId) {
        t.waitUserId = nextActive(userId);
        t.waitAct = GameActId::mopai;
      }
      break;
    default:
      t.waitUserId = 0;
      t.waitAct = GameActId::empty;
      break;
  }
  t.curAct = act;
  t.curUserId = userId;
  host_.send("event_game_action", Json{{"curUserId", userJson(t.curUserId)},
                                       {"curAct", t.curAct},
                                       {"actType", actType},
                                       {"card", cardJson(card)},
                                       {"waitUserId", userJson(t.waitUserId)},
                                       {"waitAct", t.waitAct}});
  saveGame();
}

// Adds up the points the others owe the winner. Players who have neither dropped nor declared
// count nothing yet, so the sum can grow: a drop of 20 and a declared hand of 35 give 55 while a
// third player is still to declare.
int RummyTable::finisherPoints() const {
  int sum = 0;
  for (const Player& p : tableData_.players) {
    if (p.userId == tableData_.winnerUid) continue;
    if (p.dropped) sum += p.dropScore;
    else if (p.declared) sum += p.cardGroups.gameScore;
  }
  return sum;
}

bool RummyTable::doDeclare(std::int64_t userId) {
  Player* p = player(userId);
  if (!p || p->dropped || tableData_.gameStatus != GameStatus::finishing || tableData_.waitAct != GameActId::declare) {
    refuse("declare", userId);
    return false;
  }
  if (p->declared) {
    refuse("second declaration", userId);
    return false;
  }
  // Must be set before allDeclared and finisherPoints run, as both read it.
  p->declared = true;
  Player* finisher = player(tableData_.winnerUid);
  const auto allDeclared = [this] {
    return std::all_of(tableData_.players.begin(), tableData_.players.end(),
                       [](const Player& q) { return q.dropped || q.declared; });
  };
  bool over = false;
  int myWin = 0;
  // Only the finisher's hand is tested for validity; for the others a declaration just fixes the
  // points they lose.
  if (userId == tableData_.winnerUid && !rummy::isCanFinish(deck_, p->cardGroups)) {
    // A false declaration ends the deal: the declarer pays, the others share the pot.
    p->finishErr = true;
    p->dropped = true;
    p->finished = false;
    p->cardGroups.gameScore = kFalseDeclarationScore;
    p->dropScore = kFalseDeclarationScore;
    p->cardGroups.totalScore = -kFalseDeclarationScore * tableData_.base;
    int pot = 0;
    int winners = 0;
    for (Player& q : tableData_.players) {
      q.declared = true;
      if (q.userId != userId && !q.dropped) {
        q.finished = true;
        ++winners;
      }
      // The declarer was marked dropped above, so the 80 points join those of earlier drops. With
      // four players and one earlier drop of 20, the pot is 100 and the two others get 50 each.
      if (q.dropped) pot += q.dropScore;
    }
    // Whole-number division leaves the remainder unpaid: 100 among three gives 33. With no winner
    // the share is 0, which avoids dividing by zero.
    const int share = winners ? pot / winners : 0;
    for (Player& q : tableData_.players) {
      if (!q.finished) continue;
      q.cardGroups.totalScore = gain(share);
      q.cardGroups.gameScore = 0;
    }
    host_.toast("You made on invalid declaration.");
    over = true;
    myWin = share;
  } else {
    // Points become money through the table's base: 35 points at base 10 give -350.
    if (userId != tableData_.winnerUid) p->cardGroups.totalScore = -p->cardGroups.gameScore * tableData_.base;
    // Worked out anew from the whole sum after each declaration, so the finisher's total is
    // replaced rather than added to.
    if (finisher) finisher->cardGroups.totalScore = gain(finisherPoints());
    over = allDeclared();
    myWin = finisherPoints();
  }
  if (over) {
    endDeal(myWin);
  } else if (userId == myUserId_ && !p->finished) {
    // The player's own loss is already fixed and is reported at once, while the others may still
    // be declaring. When the deal is over, endDeal does the settling instead.
    requestCompleteMatch(0, p->cardGroups.gameScore, SettleReason::lostDeclaration);
  }
  onGameAction(userId, GameActId::declare, over ? 1 : 0, std::nullopt);
  return true;
}

bool RummyTable::didUserDrop(std::int64_t userId) {
  Player* p = player(userId);
  const int status = tableData_.gameStatus;
  if (!p || p->dropped || p->declared || userId == tableData_.winnerUid ||
      (status != GameStatus::playing && status != GameStatus::finishing)) {
    refuse("drop", userId);
    return false;
  }
  // Turns the lost cash back into points: at base 10 in the first round, 200 / 10 gives 20. The
  // lower bound of 1 prevents a division by zero.
  const int points = static_cast<int>(getDropLostCash() / std::max<std::int64_t>(tableData_.base, 1));
  p->dropped = true;
  p->dropScore = points;
  p->cardGroups.gameScore = points;
  p->cardGroups.totalScore = -points * tableData_.base;
  if (userId == myUserId_) requestCompleteMatch(0, points, SettleReason::dropped);

  bool over = false;
  int myWin = 0;
  std::vector<Player*> active;
  for (Player& q : tableData_.players) {
    if (!q.dropped) active.push_back(&q);
  }
  if (status == GameStatus::playing && active.size() == 1) {
    // The last player still in takes the pot of the drops.
    Player& last = *active.front();
    last.finished = true;
    tableData_.winnerUid = last.userId;
    myWin = finisherPoints();
    last.cardGroups.totalScore = gain(myWin);
    over = true;
  } else if (status == GameStatus::finishing) {
    Player* finisher = player(tableData_.winnerUid);
    // The dropped player's points are already stored, so they are part of the finisher's new sum.
    myWin = finisherPoints();
    if (finisher) finisher->cardGroups.totalScore = gain(myWin);
    over = std::all_of(tableData_.players.begin(), tableData_.players.end(),
                       [](const Player& q) { return q.dropped || q.declared; });
  }
  // Ends the deal before the action is announced. The status is then no longer playing, so
  // onGameAction does not pass the turn to anyone.
  if (over) endDeal(myWin);
  onGameAction(userId, GameActId::drop, over ? 1 : 0, std::nullopt);
  return true;
}

// Closes the deal, credits computer players still in and sets the time of the next deal. The
// totals must be final before this call, because they are what gets credited.
void RummyTable::endDeal(int myWinPoints) {
  tableData_.gameStatus = GameStatus::over;
  for (Player& p : tableData_.players) {
    p.firster = false;
    // The player's balance changes only through the server's reply.
    if (!p.dropped && isComputer(p)) host_.creditComputer(p.userId, p.cardGroups.totalScore, tableData_.betType == kBetCash);
  }
  tableData_.startTp = clock_.now() + (stress_ ? kStressNextTableDelay : kNextTableDelay);
  settleAtDealEnd(myWinPoints);
}

// Reports the player's own result: a finished player wins the points passed in, any other loses
// the score of the own hand. The flag finished, not winnerUid, decides, as several players can win
// after a false declaration.
void RummyTable::settleAtDealEnd(int myWinPoints) {
  if (tableData_.matchStatus == 2) return;
  const Player* me = player(myUserId_);
  if (!me) return;
  if (me->finished) requestCompleteMatch(1, myWinPoints, SettleReason::settled);
  else requestCompleteMatch(0, me->cardGroups.gameScore, SettleReason::settled);
}

void RummyTable::endDrawnDeal(std::int64_t userId) {
  tableData_.gameStatus = GameStatus::over;
  for (Player& p : tableData_.players) {
    p.firster = false;
    p.cardGroups.totalScore = 0;
  }
  tableData_.startTp = clock_.now() + (stress_ ? kStressNextTableDelay : kNextTableDelay);
  if (tableData_.matchStatus != 2) requestCompleteMatch(0, 0, SettleReason::drawnDeal);
  // The empty act leaves nobody waiting, and the action type 1 tells that the deal is over, as it
  // does for declarations and drops.
  onGameAction(userId, GameActId::empty, 1, std::nullopt);
}

// The price of dropping now: 20 points until the second round starts, 40 from then on, 80 once
// someone has finished, and 0 outside a running deal. At base 5 in round 2 that is 200.
std::int64_t RummyTable::getDropLostCash() const {
  if (tableData_.gameStatus == GameStatus::finishing) return 80 * tableData_.base;
  if (tableData_.gameStatus == GameStatus::playing) return (tableData_.curRound <= 1 ? 20 : 40) * tableData_.base;
  return 0;
}

// Accepts an arrangement only if it holds exactly the cards of the hand. Comparing the sorted
// lists catches a missing, foreign or repeated card. Kinds and scores are then judged here, not
// taken from the caller.
bool RummyTable::setCardGroups(std::int64_t userId, const std::vector<CardIds>& groups) {
  Player* p = player(userId);
  if (!p) return false;
  CardIds all;
  for (const CardIds& g : groups) all.insert(all.end(), g.begin(), g.end());
  CardIds hand = p->cards;
  std::sort(all.begin(), all.end());
  std::sort(hand.begin(), hand.end());
  if (all != hand) {
    refuse("grouping", userId);
    return false;
  }
  CardGroups arranged;
  for (const CardIds& g : groups) arranged.groups.push_back(Group{g});
  // A new arrangement starts with a total of 0, so the player's total is carried over.
  arranged.totalScore = p->cardGroups.totalScore;
  deck_.judgeHand(arranged);
  p->cardGroups = std::move(arranged);
  return true;
}

// ---- The prepared hand ----

std::optional<CardGroups> RummyTable::getWinGroups() {
  // Builds a hand of pure sequences from the catalogue: two at random, then one or two more to
  // reach 13 cards. Nothing is returned when no fitting entry is left.
  const auto& catalogue = deck_.pureGroups();
  const int size = static_cast<int>(catalogue.size());
  if (size == 0) return std::nullopt;
  const PureGroup& a = catalogue[static_cast<std::size_t>(random_.uniform(1, size) - 1)];
  const PureGroup& b = catalogue[static_cast<std::size_t>(random_.uniform(1, size) - 1)];
  CardGroups hand;
  // This group comes from the second deck, id 5 becoming 59, so it may repeat a sequence of the
  // other groups without using the same card twice.
  deck_.addCardIds(hand.groups, a.ids, kDeckSize);
  deck_.addCardIds(hand.groups, b.ids, 0);
  const auto shares = [](const PureGroup& x, const PureGroup& y) {
    return std::any_of(x.ids.begin(), x.ids.end(), [&](int id) { return contains(y.ids, id); });
  };
  std::map<int, std::vector<const PureGroup*>> byLength;
  for (const PureGroup& g : catalogue) {
    // Only b is compared, because the later groups share the first deck with it but not with a.
    if (!shares(g, b)) byLength[g.count].push_back(&g);
  }
  const auto pick = [this](std::vector<const PureGroup*>& list) -> const PureGroup* {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(random_.uniform(0, static_cast<int>(list.size()) - 1))];
  };
  // Two groups of 3 leave 7 cards, filled as 3 + 4; a 3 and a 4 leave 6, filled as 3 + 3; two
  // groups of 4 leave 5, filled by a single group.
  const int remaining = kHandSize - a.count - b.count;
  if (remaining >= 6) {
    const PureGroup* three = pick(byLength[3]);
    if (!three) return std::nullopt;
    // Removes entries that overlap the chosen three, itself included, from every length, so the
    // last group cannot use one of its cards again.
    for (auto& [len, list] : byLength) {
      list.erase(std::remove_if(list.begin(), list.end(), [&](const PureGroup* g) { return shares(*g, *three); }),
                 list.end());
    }
    const PureGroup* more = pick(byLength[remaining == 7 ? 4 : 3]);
    if (!more) return std::nullopt;
    deck_.addCardIds(hand.groups, three->ids, 0);
    deck_.addCardIds(hand.groups, more->ids, 0);
  } else {
    // A length without entries gives an empty list, for which pick returns null, and the hand is
    // given up.
    const PureGroup* one = pick(byLength[remaining]);
    if (!one) return std::nullopt;
    deck_.addCardIds(hand.groups, one->ids, 0);
  }
  applyHandScore(hand);
  return hand;
}

// Removes the prepared cards from the pile without changing the order of the rest. A card that is
// no longer in the pile is skipped and keeps its marks.
void RummyTable::getTakeOffCards(const CardGroups& hand) {
  for (const Group& g : hand.groups) {
    for (int id : g.cards) {
      auto it = std::find(tableData_.closedDeck.begin(), tableData_.closedDeck.end(), id);
      if (it == tableData_.closedDeck.end()) continue;
      tableData_.closedDeck.erase(it);
      Card& c = deck_.card(id);
      c.status = 1;
      c.owner = kOwnerSetAside;
    }
  }
}

void RummyTable::exchangeCards(Player& p) {
  if (!tableData_.winCardGroups_) {
    host_.log("程序错误，指定的牌为空");
    return;
  }
  for (int id : p.cards) deck_.card(id).owner = 0;
  p.cards.clear();
  for (const Group& g : tableData_.winCardGroups_->groups) {
    for (int id : g.cards) {
      deck_.card(id).owner = p.userId;
      deck_.card(id).status = 1;
      p.cards.push_back(id);
    }
  }
  // The prepared groups bring their own total, so the player's is saved before the copy and put
  // back after it.
  const std::int64_t total = p.cardGroups.totalScore;
  p.cardGroups = *tableData_.winCardGroups_;
  p.cardGroups.totalScore = total;
  // Lets doFinish accept a finish card that is not in the new hand.
  p.forceRefresh = true;
  // The prepared hand can be handed over once per deal; a second call finds nothing and only logs.
  tableData_.winCardGroups_.reset();
}

}  // namespace rummy
