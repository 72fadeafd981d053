/*
 * Shows one seat at the rummy table: its labels, its turn countdown and the flights of its cards.
 * What a player holds is read from the shared table, while the card and group nodes come from the
 * target, so card work needs that target set first. On the player's own seat, changes to the hand
 * end in refreshGroups, which lays out and scores the groups and writes the arrangement back to
 * the table. Cards of other seats just fly to the seat and vanish. The countdown runs on a
 * scheduled tick that stops itself at zero and then tells the target.
 */
#include "src/app/views/table/RummyUserNode.h"

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/views/public/CardNode.h"
#include "src/app/views/public/GroupNode.h"
#include "src/app/views/alert/RummyTableServices.h"

namespace app::views {
namespace {

using engine::ui::Text;

constexpr float kTick = 0.1f;
constexpr float kPileScale = 0.6f;
constexpr float kGroupGap = 8;
constexpr const char* kTurnKey = "rummy_turn";
// Shared by the card flights here, so that a later placement can stop one still under way.
constexpr int kFlyTag = 7401;

void setText(Text* label, const std::string& text) {
  if (label) label->setString(text);
}

// Moves a node under another parent where it is on screen now.
void reparent(engine::Node& node, engine::Node& parent) {
  engine::Node* old = node.getParent();
  if (old == &parent) return;
  const engine::Vec2 world = old ? old->convertToWorldSpace(node.getPosition()) : node.getPosition();
  // Holds the node while it has no parent, since removing it may drop the last other reference.
  auto keep = node.shared_from_this();
  if (old) node.removeFromParentAndCleanup(false);
  parent.addChild(keep, node.getLocalZOrder());
  node.setPosition(parent.convertToNodeSpace(world));
}

}  // namespace

RummyUserNode::RummyUserNode(std::int64_t userId, bool mine, RummyHandFrame hand)
    : userId_(userId), mine_(mine), hand_(hand) {
  setName("RummyUserNode");
  auto root = ex::getCcsViewByName(kRummyUserLayout).root;
  // Without a layout the labels and the ring stay unset, so later code tests each before use.
  if (!root) return;
  addChild(root);
  labName_ = ex::findViewByName<Text>(*root, "lab_name");
  labGold_ = ex::findViewByName<Text>(*root, "lab_gold");
  labScore_ = ex::findViewByName<Text>(*root, "lab_score");
  labState_ = ex::findViewByName<Text>(*root, "lab_state");
  labTimer_ = ex::findViewByName<Text>(*root, "lab_timer");
  if (auto* holder = ex::findViewByName(*root, "node_timer")) {
    ring_ = engine::ui::ProgressTimer::create(engine::Sprite::create("#rummy_timer.png"));
    ring_->setType(engine::ui::ProgressTimer::Type::Radial);
    ring_->setReverseDirection(true);
    ring_->setPercentage(100);
    ring_->setVisible(false);
    holder->addChild(ring_, 10);
  }
}

// Null when no target is set or it is of another type; callers have to check.
RummySeatTarget* RummyUserNode::seatTarget() const { return dynamic_cast<RummySeatTarget*>(getTarget()); }

engine::Vec2 RummyUserNode::homeIn(engine::Node& parent) const {
  return parent.convertToNodeSpace(getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition());
}

// ---- cards ----

void RummyUserNode::flyHome(CardNode& card, float delay) {
  engine::Node* parent = card.getParent();
  if (!parent) return;
  // An earlier flight would compete for the position and could hide the card too soon.
  card.stopActionByTag(kFlyTag);
  card.showBack();
  card.setVisible(true);
  // The destination is worked out now, so a seat that moves during the delay or flight is not
  // followed.
  auto fly = engine::Sequence::create(engine::DelayTime::create(delay),
                                      engine::Spawn::create(engine::MoveTo::create(kFly, homeIn(*parent)),
                                                            engine::ScaleTo::create(kFly, 0.3f)),
                                      engine::Hide::create());
  fly->setTag(kFlyTag);
  card.runAction(fly);
}

void RummyUserNode::placeInHand(CardNode& card) {
  if (hand_.parent) reparent(card, *hand_.parent);
  // A flight home still running would shrink the card and hide it after it was put in the hand.
  card.stopActionByTag(kFlyTag);
  // Undoes what the table did to the card elsewhere, such as the 0.3 scale a flight home leaves.
  // The position is left to the group that takes the card.
  card.setScale(card.getConstructionScale());
  card.setRotation(0);
  card.returnBack();
  card.showFront();
  card.showLaiFlag();
  card.setVisible(true);
}

void RummyUserNode::fapai(engine::Vec2 fromWorld, std::function<void()> done) {
  RummySeatTarget* target = seatTarget();
  const rummy::Player* p = rummyui::table().player(userId_);
  float last = 0;
  if (target && p) {
    if (mine_) {
      for (const auto& g : target->handGroups()) g->reset();
      // Lays the hand out at rest first, so that each card's position can be read below as its
      // flight's destination.
      refreshCards();
      // Every card starts on the closed pile face down and flies to its place in the hand.
      int i = 0;
      for (CardNode* card : getCardNodes()) {
        const engine::Vec2 to = card->getPosition();
        card->setPosition(card->getParent()->convertToNodeSpace(fromWorld));
        card->showBack();
        // Card i starts i steps after the first, so with 13 cards the last one leaves after 12
        // steps.
        const float delay = static_cast<float>(i++) * kDealStep;
        auto fly = engine::Sequence::create(engine::DelayTime::create(delay), engine::MoveTo::create(kFly, to),
                                            engine::CallFunc::create([card] { card->showFront(); }));
        fly->setTag(kFlyTag);
        card->runAction(fly);
        last = delay;
      }
    } else {
      int i = 0;
      for (int id : p->cards) {
        CardNode* card = target->cardNode(id);
        // Skipped before the counter moves on, so a missing card leaves no pause in the deal.
        if (!card || !card->getParent()) continue;
        card->setPosition(card->getParent()->convertToNodeSpace(fromWorld));
        card->setScale(kPileScale);
        last = static_cast<float>(i++) * kDealStep;
        flyHome(*card, last);
      }
    }
  }
  reloadView();
  // Waits for the last card's start delay plus its flight and a small margin. With no target or
  // player the delay part is 0 and the callback still runs.
  if (done) ex::performWithDelay(*this, std::move(done), last + kFly + 0.05f);
}

// Puts the seat's cards straight to where the table's data says they belong, without animation.
void RummyUserNode::refreshCards() {
  RummySeatTarget* target = seatTarget();
  const rummy::Player* p = rummyui::table().player(userId_);
  if (!target || !p) return;
  if (!mine_) {
    for (int id : p->cards)
      if (CardNode* card = target->cardNode(id); card && card->getParent()) {
        card->stopActionByTag(kFlyTag);
        card->setPosition(homeIn(*card->getParent()));
        card->setVisible(false);
      }
    reloadView();
    return;
  }
  const auto& groups = target->handGroups();
  for (const auto& g : groups) g->reset();
  std::size_t gi = 0;
  for (const rummy::Group& g : p->cardGroups.groups) {
    // Empty groups use up no view: groups A, empty, B land in views 0 and 1.
    if (g.cards.empty()) continue;
    if (gi >= groups.size()) break;
    std::vector<CardNode*> cards;
    for (int id : g.cards)
      if (CardNode* card = target->cardNode(id)) {
        placeInHand(*card);
        cards.push_back(card);
      }
    groups[gi++]->addCards(cards);
  }
  // Cards the arrangement does not name (there should be none) go into a group of their own.
  std::vector<CardNode*> loose;
  for (int id : p->cards) {
    CardNode* card = target->cardNode(id);
    if (card && !card->getGroup()) {
      placeInHand(*card);
      loose.push_back(card);
    }
  }
  // The index now points at the first unused view.
  if (!loose.empty() && gi < groups.size()) groups[gi]->addCards(loose);
  refreshGroups();
  reloadView();
}

void RummyUserNode::onMopai(CardNode& card) {
  RummySeatTarget* target = seatTarget();
  if (!mine_ || !target) {
    flyHome(card, 0);
    return;
  }
  // The table puts a drawn card into the hand's last group.
  const engine::Vec2 world = card.getParent() ? card.getParent()->convertToWorldSpace(card.getPosition()) : engine::Vec2{};
  // The screen position had to be read before this, because joining the hand changes the card's
  // parent, scale and place.
  placeInHand(card);
  GroupNode* last = nullptr;
  for (const auto& g : target->handGroups())
    if (g->getCardCount() > 0) last = g.get();
  if (!last && !target->handGroups().empty()) last = target->handGroups().front().get();
  if (last) last->addCard(card);
  // Must come before the destination is read, as it can move the groups and rescale the whole
  // hand.
  refreshGroups();
  const engine::Vec2 to = card.getPosition();
  // Back to where the card was on screen, now in its new parent's coordinates, to fly from there.
  card.setPosition(card.getParent()->convertToNodeSpace(world));
  auto fly = engine::MoveTo::create(kFly, to);
  fly->setTag(kFlyTag);
  card.runAction(fly);
}

void RummyUserNode::onDiscard(CardNode& card) {
  if (!mine_) return;
  if (GroupNode* g = card.getGroup()) g->delCard(card);
  card.returnBack();
  refreshGroups();
}

void RummyUserNode::onFinish(CardNode& card) { onDiscard(card); }

// Goes through the target's groups, which are the player's own hand whichever seat asks, so
// callers here check mine_ first.
std::vector<CardNode*> RummyUserNode::getCardNodes() const {
  std::vector<CardNode*> out;
  if (RummySeatTarget* target = seatTarget())
    for (const auto& g : target->handGroups())
      for (CardNode* c : g->getCardNodes()) out.push_back(c);
  return out;
}

float RummyUserNode::handScale() const { return hand_.parent ? hand_.parent->getScale() : 1.0f; }

void RummyUserNode::didAddCards(int groupId) {
  RummySeatTarget* target = seatTarget();
  if (!mine_ || !target) return;
  GroupNode* into = nullptr;
  for (const auto& g : target->handGroups())
    if (g->getId() == groupId) into = g.get();
  if (!into) return;
  std::vector<CardNode*> moving;
  for (CardNode* c : getCardNodes())
    if (c->getSelected() && c->getGroup() != into) moving.push_back(c);
  // With nothing to move, the selection is left as it is.
  if (moving.empty()) return;
  for (CardNode* c : moving) {
    if (GroupNode* g = c->getGroup()) g->delCard(*c);
    c->returnBack();
  }
  into->addCards(moving);
  // Also lowers selected cards that were already in the receiving group.
  for (CardNode* c : getCardNodes()) c->returnBack();
  refreshGroups();
}

int RummyUserNode::refreshGroups() {
  RummySeatTarget* target = seatTarget();
  if (!mine_ || !target) return 0;
  rummy::RummyTable& t = rummyui::table();
  float x = hand_.startX;
  rummy::CardGroups hand;
  std::vector<rummy::CardIds> arrangement;
  for (const auto& g : target->handGroups()) {
    g->setPositionY(hand_.groupY);
    // Empty groups take no width and are left out of the scoring lists.
    if (g->getCardCount() == 0) {
      g->reloadView();
      continue;
    }
    g->moveToX(x);
    rummy::CardIds ids;
    for (CardNode* c : g->getCardNodes()) ids.push_back(c->getId());
    rummy::Group info = t.deck().getGroupInfo(ids);
    hand.groups.push_back(info);
    arrangement.push_back(ids);
    x += g->getContentSize().width + kGroupGap;
  }
  // Needs the complete hand, which is why the groups get their final type and score in a second
  // pass.
  rummy::applyHandScore(hand);
  // Judged once more with the hand rule: melds of a valid hand count nothing.
  std::size_t k = 0;
  for (const auto& g : target->handGroups()) {
    if (g->getCardCount() == 0) continue;
    // The index k counts filled groups only: if views 0 and 2 hold cards, they take entries 0 and
    // 1.
    g->resetGroupInfo(hand.groups[k].type, hand.groups[k].score);
    ++k;
  }
  t.setCardGroups(userId_, arrangement);
  if (hand_.parent) {
    // Takes off the gap added after the last group. Widths 200 and 100 give 308; with a limit of
    // 280 the hand is scaled to about 0.91. An empty hand gives -8 and keeps scale 1.
    const float width = x - hand_.startX - kGroupGap;
    hand_.parent->setScale(width > hand_.maxWidth ? hand_.maxWidth / width : 1.0f);
  }
  handScore_ = hand.gameScore;
  setScore(hand.gameScore);
  return hand.gameScore;
}

// ---- turn timer ----

void RummyUserNode::startWaiting(int act, std::int64_t deadline) {
  waitAct_ = act;
  deadline_ = deadline;
  timedOut_ = false;
  // Replaces any running countdown, so a seat never ticks twice.
  unschedule(kTurnKey);
  schedule([this](float) { tick(); }, kTick, kTurnKey);
  // Shows the time at once. If the deadline has already passed, the time-out is reported before
  // this returns.
  tick();
}

// Changes the awaited action but keeps the deadline, so the next step of a turn uses up the time
// that is left. With no countdown running, only the action is noted.
void RummyUserNode::continueWaiting(int act) {
  waitAct_ = act;
  if (!deadline_) return;
  unschedule(kTurnKey);
  schedule([this](float) { tick(); }, kTick, kTurnKey);
  tick();
}

void RummyUserNode::stopWaiting() {
  unschedule(kTurnKey);
  // Zero means that no turn is running; tick and continueWaiting test for it.
  deadline_ = 0;
  waitAct_ = 0;
  if (ring_) ring_->setVisible(false);
  if (labTimer_) labTimer_->setVisible(false);
}

void RummyUserNode::tick() {
  if (!deadline_) return;
  const std::int64_t remaining = std::max<std::int64_t>(0, deadline_ - rummyui::serverNow());
  if (ring_) {
    ring_->setVisible(true);
    // In a turn of 30 seconds, 12 left fill 40 percent of the ring.
    ring_->setPercentage(static_cast<float>(remaining) * 100.0f / kTurnSeconds);
  }
  if (labTimer_) {
    labTimer_->setVisible(true);
    labTimer_->setString(std::to_string(remaining));
  }
  if (remaining > 0 || timedOut_) return;
  timedOut_ = true;
  const std::int64_t id = userId_;
  RummySeatTarget* target = seatTarget();
  // Stopped before the target is told, so that a new wait started by its handler is not wiped out
  // afterwards.
  stopWaiting();
  if (target) target->onUserTimeOut(id);
}

// ---- labels ----

void RummyUserNode::reloadGold() {
  const rummy::TableData& t = rummyui::table().getTableData();
  const bool cash = t.betType == rummy::kBetCash;
  if (mine_) {
    setText(labGold_, cash ? "₹" + ex::getCurrencyStr(getUserManager().getUserData().amount, "") : std::string());
    return;
  }
  const std::int64_t amount = getChessManager().computerAmount(userId_);
  setText(labGold_, cash ? "₹" + ex::getCurrencyStr(amount, "") : ex::getNumberStr(static_cast<double>(amount)) + " chips");
}

void RummyUserNode::reloadView() {
  const rummy::Player* p = rummyui::table().player(userId_);
  setText(labName_, p ? (mine_ ? "You" : p->name) : std::string());
  std::string state;
  // The first match wins: a player who timed out and then dropped reads "Dropped".
  if (p && p->dropped) state = "Dropped";
  else if (p && p->declared) state = "Declared";
  else if (p && p->finished) state = "Finished";
  else if (p && p->timeout) state = "Away";
  setText(labState_, state);
  // On the player's own seat this label holds the hand score, which setScore writes.
  if (!mine_) setText(labScore_, p ? std::to_string(p->cards.size()) + " cards" : std::string());
  reloadGold();
}

void RummyUserNode::resetData() {
  stopWaiting();
  // The groups belong to the player's hand, so another seat's reset must not empty them.
  if (RummySeatTarget* target = seatTarget(); target && mine_)
    for (const auto& g : target->handGroups()) g->reset();
  setText(labState_, "");
  setText(labScore_, "");
}

void RummyUserNode::resetDropped() { reloadView(); }

void RummyUserNode::setScore(int score) {
  if (mine_) setText(labScore_, "Score " + std::to_string(score));
}

}  // namespace app::views
