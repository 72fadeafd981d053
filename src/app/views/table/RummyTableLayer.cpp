// The rummy table's play: the deal, the actions of every seat, the declarations, the count-down
// to the next deal, restoring a deal in progress, and the driver of automatic turns.
#include "src/app/views/table/RummyTableLayer.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Director.h"
#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/public/CardNode.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/alert/RummyTableServices.h"

namespace app::views {
namespace {

using engine::ui::Button;
using engine::ui::Text;
using rummy::GameActId;
using rummy::GameStatus;

// Tags for the delayed actions. armAutoStep and handleStartGame cancel the automatic step by its
// tag, which leaves other actions on the layer running.
constexpr int kAutoStepTag = 7501;
constexpr int kOpenMatchTag = 7502;
constexpr int kCountDownTag = 7503;
constexpr float kSlide = 0.2f;
constexpr float kFinishSlide = 0.4f;
constexpr float kLaiziShift = 24;
constexpr int kFapaiSoundSteps = 13;
constexpr float kHandPivotY = 300;

// Seats of the computers around the table, by how many there are.
const std::vector<std::vector<const char*>>& seatSlots() {
  static const std::vector<std::vector<const char*>> slots = {
      {},
      {"node_seat_top"},
      {"node_seat_topleft", "node_seat_topright"},
      {"node_seat_left", "node_seat_top", "node_seat_right"},
      {"node_seat_left", "node_seat_topleft", "node_seat_topright", "node_seat_right"},
      {"node_seat_left", "node_seat_topleft", "node_seat_top", "node_seat_topright", "node_seat_right"},
  };
  return slots;
}

std::int64_t userOf(const nlohmann::ordered_json& msg, const char* key) { return fields::intOf(msg, key); }

}  // namespace

RummyTableLayer::RummyTableLayer(bool ownMessages) : ownMessages_(ownMessages) { build(); }

// The order matters: the card sheet is loaded before any card is made, and the board and slot
// positions are found before createCard places cards by them. Without a layout it stops early with
// no cards or groups, which is why the other methods test their node pointers.
void RummyTableLayer::build() {
  setName("RummyTableLayer");
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  setContentSize(screen);
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kCardSheet);
  layout_ = ex::getCcsViewByName(kRummyTableLayout).root;
  if (!layout_) return;
  addChild(layout_);
  board_ = ex::findViewByName(*layout_, "pnl_board");
  hand_ = ex::findViewByName(*layout_, "pnl_hand");
  if (hand_) {
    // The hand shrinks about its own line when it grows wider than the screen.
    hand_->setAnchorPoint({0, kHandPivotY / std::max(1.0f, hand_->getContentSize().height)});
    // Anchor and position name the same line, so at scale 1 the panel's lower edge stays at 0 and
    // shrinking pulls toward that line. With a height of 600 the anchor is 300 / 600 = 0.5; the
    // max guards against dividing by zero.
    hand_->setPosition({10, kHandPivotY});
  }
  nodeNotice_ = ex::findViewByName(*layout_, "node_notice");
  labNotice_ = ex::findViewByName<Text>(*layout_, "lab_notice");
  imgNoticeBg_ = ex::findViewByName(*layout_, "img_notice_bg");
  labAutoPlay_ = ex::findViewByName<Text>(*layout_, "lab_auto");
  labDebug_ = ex::findViewByName<Text>(*layout_, "lab_debug");
  imgCdGlow_ = ex::findViewByName(*layout_, "img_cd_glow");
  imgOdGlow_ = ex::findViewByName(*layout_, "img_od_glow");
  pnlBack_ = ex::findViewByName(*layout_, "pnl_back");
  nodeTimeout_ = ex::findViewByName(*layout_, "node_timeout");
  pnlCardsMask_ = ex::findViewByName(*layout_, "pnl_cards_mask");
  const std::pair<Button* RummyTableLayer::*, const char*> buttons[] = {
      {&RummyTableLayer::btnStart_, "btn_start"},     {&RummyTableLayer::btnMenu_, "btn_menu"},
      {&RummyTableLayer::btnFinish_, "btn_finish"},   {&RummyTableLayer::btnDisCard_, "btn_discard"},
      {&RummyTableLayer::btnDrop_, "btn_drop"},       {&RummyTableLayer::btnSort_, "btn_sort"},
      {&RummyTableLayer::btnGroup_, "btn_group"},     {&RummyTableLayer::btnAutoPlay_, "btn_auto"},
      {&RummyTableLayer::btnDeclare_, "btn_declare"},
  };
  for (const auto& [field, name] : buttons) this->*field = button(name);
  closedPos_ = inBoard("img_closed");
  openPos_ = inBoard("img_open");
  finishPos_ = inBoard("img_finish");
  myCardPos_ = 0;
  if constexpr (!kIsRelease) {
    // A stored value that is not a boolean counts as off, so closed cards stay face down by
    // default.
    const auto on = UserDefaultManager::shared().getValueForKey(kConfigShowClosedCard, false);
    showClosedCard_ = on.is_boolean() && on.get<bool>();
  }
  isStressTesting_ = rummyui::table().isStressTesting();

  // Card ids start at 1. The views are made once and reused for every deal: cardNodes_ owns them,
  // while the dictionary keeps plain pointers for look-up by id.
  for (int id = 1; id <= rummy::kCardCount; ++id) {
    auto card = createCard(json{{"scale", 1}});
    card->resetData(rummyui::table().deck().card(id));
    cardNodeDict_[id] = card.get();
    cardNodes_.push_back(card);
  }
  for (int i = 1; i <= kGroupViewCount; ++i) {
    auto group = std::make_shared<GroupNode>(i);
    group->setTarget(this);
    if (hand_) hand_->addChild(group, 0);
    group->reset();
    groupNodes_.push_back(group);
  }
  wireButtons();
  clearDesk();
  setViewTouchEnabled(true);
}

void RummyTableLayer::onEnterTransitionDidFinish() {
  LayerBase::onEnterTransitionDidFinish();
  // The group views learn their target once the layer is owned.
  for (auto& g : groupNodes_) g->setTarget(this);
  for (auto& u : userNodes_) u->setTarget(this);
}

void RummyTableLayer::registerMessages() {
  // The table frame hands on the table's other messages; these two it does not know.
  regMsg(*this, [this](const MsgEvent& e) {
    setVisible(true);
    handleStartTable(e.msg());
  }, "event_start_table");
  regMsg(*this, [this](const MsgEvent& e) { handleResponseCompleteMatch(e.msg()); }, "responseRummyCompleteMatch");
  // When the frame hands messages on, it calls these handlers directly. Subscribing as well would
  // run each one twice.
  if (!ownMessages_) return;
  regMsg(*this, [this](const MsgEvent& e) { handleStartGame(e.msg()); }, "event_start_game");
  regMsg(*this, [this](const MsgEvent& e) { handleGameAction(e.msg()); }, "event_game_action");
  regMsg(*this, [this](const MsgEvent& e) { handleConfirmFirst(e.msg()); }, "event_confirm_first");
  regMsg(*this, [this](const MsgEvent& e) { handleBackGame(e.msg()); }, "event_back_game");
  regMsg(*this, [this](const MsgEvent& e) { handleFinishConfirm(e.msg()); }, "event_game_ready");
}

// ---- helpers ----

engine::Vec2 RummyTableLayer::inBoard(const std::string& widgetName) const {
  engine::Node* w = layout_ ? ex::findViewByName(*layout_, widgetName) : nullptr;
  if (!w || !board_) return {};
  // The widget may sit in a nested holder, so its place goes through world space into the board's
  // own coordinates, which the card slides use. A missing widget or board gives the origin.
  const engine::Vec2 world = w->getParent()->convertToWorldSpace(w->getPosition());
  return board_->convertToNodeSpace(world);
}

engine::ui::Button* RummyTableLayer::button(const std::string& name) const {
  return layout_ ? ex::findViewByName<Button>(*layout_, name) : nullptr;
}

engine::Node* RummyTableLayer::widget(const std::string& name) const {
  return layout_ ? ex::findViewByName(*layout_, name) : nullptr;
}

void RummyTableLayer::showButton(Button* button, bool on) {
  if (button) button->setVisible(on);
}

std::string RummyTableLayer::noticeText() const { return labNotice_ ? labNotice_->getString() : std::string(); }

bool RummyTableLayer::isNoticeShown() const { return nodeNotice_ && nodeNotice_->isVisible(); }

CardNode* RummyTableLayer::cardNode(int id) {
  auto it = cardNodeDict_.find(id);
  return it == cardNodeDict_.end() ? nullptr : it->second;
}

RummyUserNode* RummyTableLayer::userNode(std::int64_t userId) const {
  auto it = userNodeDict_.find(userId);
  return it == userNodeDict_.end() ? nullptr : it->second;
}

// The finishing phase counts as play, because players may still regroup their cards before they
// declare.
bool RummyTableLayer::inPlay() const {
  const int status = rummyui::table().getTableData().gameStatus;
  return status == GameStatus::playing || status == GameStatus::finishing;
}

bool RummyTableLayer::awaitedToDraw() const { return waitUserId_ == myUserId_ && waitAct_ == GameActId::mopai; }

bool RummyTableLayer::awaitedToDiscard() const { return waitUserId_ == myUserId_ && waitAct_ == GameActId::discard; }

void RummyTableLayer::playEffect(const char* name) const {
  gAudioMgr().playEffect(std::string("sound/") + name + "." + gAudioMgr().audioFileSuffix());
}

void RummyTableLayer::vibrate() const {
  const auto on = UserDefaultManager::shared().getValueForKey(kVibrationState, true);
  // Only a stored false switches vibration off; a value of another type counts as on.
  if (!on.is_boolean() || on.get<bool>()) gAppMiddleMgr().device_vibrate(1);
}

// The drop button follows the two pile glows, so dropping is offered only while a draw is awaited.
void RummyTableLayer::showDrawInvites(bool on) {
  if (imgCdGlow_) imgCdGlow_->setVisible(on);
  if (imgOdGlow_) imgOdGlow_->setVisible(on);
  showButton(btnDrop_, on);
}

// Moves a card to the board at the place where it now stands. Its scale is multiplied by its
// direct parent's: 0.9 under a parent at 0.8 becomes 0.72. A card already on the board is left as
// it is.
void RummyTableLayer::toBoard(CardNode& card) {
  if (!board_ || card.getParent() == board_) return;
  engine::Node* old = card.getParent();
  const engine::Vec2 world = old ? old->convertToWorldSpace(card.getPosition()) : card.getPosition();
  const float scale = card.getScale() * (old ? old->getScale() : 1.0f);
  // The strong reference keeps the card alive between leaving the old parent and joining the
  // board.
  auto keep = std::static_pointer_cast<CardNode>(card.shared_from_this());
  if (old) card.removeFromParentAndCleanup(false);
  board_->addChild(keep);
  card.setPosition(board_->convertToNodeSpace(world));
  card.setScale(scale);
  if (GroupNode* g = card.getGroup()) g->delCard(card);
}

std::shared_ptr<CardNode> RummyTableLayer::createCard(const json& params) {
  auto card = std::make_shared<CardNode>(params);
  engine::Node* parent = board_ ? board_ : static_cast<engine::Node*>(this);
  if (params.is_object() && params.contains("parent")) {
    // A named parent takes the card at the finish slot's place on screen.
    if (auto* named = widget(params.value("parent", std::string()))) parent = named;
  }
  // The finish slot is known in board coordinates, so it goes through world space to land at the
  // same spot under any parent.
  const engine::Vec2 world = board_ ? board_->convertToWorldSpace(finishPos_) : finishPos_;
  parent->addChild(card, 1);
  card->setPosition(parent->convertToNodeSpace(world));
  return card;
}

void RummyTableLayer::showCardNode(CardNode& card, engine::Vec2 pos, int depth, bool faceUp) {
  // The card joins the board first, because pos is in board coordinates and toBoard sets a
  // position of its own.
  toBoard(card);
  card.setPosition(pos);
  card.setLocalZOrder(depth);
  card.setVisible(true);
  if (faceUp) card.showFront();
  else card.showBack();
}

void RummyTableLayer::showNotice(const std::string& text, bool shifted) {
  if (!nodeNotice_ || !labNotice_) return;
  nodeNotice_->setVisible(true);
  labNotice_->setString(text);
  // Measured after the text is set, so the strip fits the new words. A shifted text 600 wide moves
  // to 200 - 300 - 80 = -180, while one up to 240 wide stays at 0.
  const float width = labNotice_->getContentSize().width;
  // The holder centres the strip; a long shifted text slides left so that it stays on screen.
  nodeNotice_->setPositionX(shifted ? std::min(0.0f, 200 - width / 2 - 80) : 0);
  if (imgNoticeBg_) imgNoticeBg_->setContentSize({width + 60, 50});
}

void RummyTableLayer::playFapaiSound(int step) {
  if (!nodeNotice_ || step >= kFapaiSoundSteps) return;
  ex::performWithDelay(*nodeNotice_, [this, step] { playFapaiSound(step + 1); }, 0.02f);
}

void RummyTableLayer::showDebugInfo() {
  if constexpr (kIsRelease) return;
  if (!labDebug_) return;
  const rummy::TableData& t = rummyui::table().getTableData();
  labDebug_->setString("RtType=" + std::to_string(fields::intOf(t.matchData, "rt_type")) + "\nWinRound=" +
                       std::to_string(fields::intOf(t.matchData, "win_rt_round")) + "\nCurRound=" +
                       std::to_string(t.curRound));
}

// Release builds leave here without showing the button, so callers need no check of their own.
void RummyTableLayer::showAutoPlayButton() {
  if constexpr (kIsRelease) return;
  showButton(btnAutoPlay_, true);
  if (labAutoPlay_) labAutoPlay_->setString(autoFlag_ ? "Stop Auto" : "Auto Play");
}

// ---- the desk ----

void RummyTableLayer::clearDesk() {
  for (Button* b : {btnFinish_, btnDisCard_, btnDrop_, btnSort_, btnGroup_, btnAutoPlay_, btnDeclare_})
    showButton(b, false);
  if (nodeNotice_) nodeNotice_->setVisible(false);
  if (imgCdGlow_) imgCdGlow_->setVisible(false);
  if (imgOdGlow_) imgOdGlow_->setVisible(false);
  if (pnlBack_) pnlBack_->setVisible(false);
  if (nodeTimeout_) nodeTimeout_->setVisible(false);
  if (pnlCardsMask_) pnlCardsMask_->setVisible(false);
  // The groups let go of their cards first; the loop below then brings every card back to the
  // board, hidden and face down at the finish slot.
  for (auto& g : groupNodes_) g->delAllCards();
  for (auto& card : cardNodes_) {
    toBoard(*card);
    // A slide still running would move the card again after it has been put away.
    card->stopAllActions();
    card->returnBack();
    card->setPosition(finishPos_);
    card->showBack();
    card->setScale(kPileScale);
    card->setLocalZOrder(1);
    card->setRotation(0);
    card->setVisible(false);
  }
  touching_ = {};
}

void RummyTableLayer::reloadView() {
  rummy::RummyTable& table = rummyui::table();
  const rummy::TableData& t = table.getTableData();
  myUserId_ = table.myUserId();
  // The deal's wild marks live on the records: the views take fresh copies.
  for (auto& card : cardNodes_) {
    // The scale is carried over the data reset, so a card keeps its present size in a pile or in
    // the hand.
    const float scale = card->getScale();
    card->resetData(table.deck().card(card->getId()));
    card->setScale(scale);
  }
  // Seats are kept when the same players sit in the same order. A change in number, identity or
  // order, such as 1, 2 becoming 2, 1, rebuilds them all.
  bool same = userNodes_.size() == t.players.size();
  for (std::size_t i = 0; same && i < t.players.size(); ++i) same = userNodes_[i]->getUserId() == t.players[i].userId;
  if (!same && layout_) {
    for (auto& u : userNodes_) u->removeFromParent();
    userNodes_.clear();
    userNodeDict_.clear();
    myUserNode_.reset();
    const std::size_t others = t.players.empty() ? 0 : t.players.size() - 1;
    // The row is chosen by the number of opponents and capped at the last one, which has five
    // places. With six opponents one finds no holder and gets no seat, so userNode may return null
    // for a listed player.
    const auto& slots = seatSlots()[std::min(others, seatSlots().size() - 1)];
    std::size_t slot = 0;
    for (const rummy::Player& p : t.players) {
      const bool mine = p.userId == myUserId_;
      const char* place = mine ? "node_seat_me" : slot < slots.size() ? slots[slot++] : nullptr;
      engine::Node* holder = place ? ex::findViewByName(*layout_, place) : nullptr;
      if (!holder) continue;
      RummyHandFrame frame;
      frame.parent = hand_;
      frame.startX = myCardPos_;
      auto seat = std::make_shared<RummyUserNode>(p.userId, mine, frame);
      seat->setTarget(this);
      holder->addChild(seat);
      userNodeDict_[p.userId] = seat.get();
      if (mine) myUserNode_ = seat;
      userNodes_.push_back(seat);
    }
  }
  for (auto& u : userNodes_) {
    u->setTarget(this);
    u->reloadView();
  }
}

// ---- matches ----

void RummyTableLayer::openMatch() {
  showButton(btnStart_, false);
  if (nodeNotice_) {
    nodeNotice_->stopAllActions();
    nodeNotice_->setVisible(false);
  }
  // Drops any earlier pending request or automatic step before a new request is scheduled.
  stopAllActions();
  clearDesk();
  // With the status reset, inPlay turns false, so hand taps and automatic steps stay off until the
  // next deal sets it.
  rummyui::table().getTableData().gameStatus = GameStatus::none;
  SceneController* controller = currentController();
  // Without a network the method ends here: the desk is cleared but no request is scheduled.
  if (controller && !controller->checkNetword()) return;
  auto open = engine::Sequence::create(engine::DelayTime::create(kOpenMatchDelay),
                                       engine::CallFunc::create([] { rummyui::table().requestOpenMatch(); }));
  open->setTag(kOpenMatchTag);
  runAction(open);
}

void RummyTableLayer::handleStartTable(const json&) {
  reloadView();
  clearDesk();
  for (auto& u : userNodes_) u->stopWaiting();
  if (nodeNotice_) {
    nodeNotice_->stopAllActions();
    nodeNotice_->setVisible(false);
  }
  showButton(btnStart_, false);
  if (!nodeNotice_) return;
  // The delay runs on the notice node, so stopping that node's actions cancels it. A player marked
  // as timed out is left with the start button instead of being entered into another match.
  ex::performWithDelay(*nodeNotice_, [this] {
    const rummy::Player* me = rummyui::table().player(myUserId_);
    if (me && me->timeout) leaveAloneAtTable();
    else openMatch();
  }, kStartTableDelay);
}

void RummyTableLayer::handleSwitchTable() {
  waitAct_ = 0;
  waitUserId_ = 0;
  for (Button* b : {btnDrop_, btnDisCard_, btnFinish_}) showButton(b, false);
  if (nodeTimeout_) nodeTimeout_->setVisible(false);
  if (pnlBack_) pnlBack_->setVisible(false);
  stopAllActions();
  for (auto& u : userNodes_) u->resetData();
  clearDesk();
}

void RummyTableLayer::handleConfirmFirst(const json&) {
  if (nodeNotice_) {
    nodeNotice_->stopAllActions();
    nodeNotice_->setVisible(false);
  }
  showButton(btnStart_, false);
  openMatch();
}

// Reached both from the player's own finish and from the ready message. Clearing the wait makes a
// repeated finish or discard fail its check.
void RummyTableLayer::handleFinishConfirm(const json&) {
  showButton(btnFinish_, false);
  showButton(btnDisCard_, false);
  waitUserId_ = 0;
  waitAct_ = 0;
}

void RummyTableLayer::handleResponseCompleteMatch(const json& msg) {
  if (fields::intOf(msg, "code") == 200 && myUserNode_) myUserNode_->reloadGold();
}

void RummyTableLayer::handleBackGame(const json&) {
  if (myUserNode_) myUserNode_->resetDropped();
  // Coming back takes up the turn where the table now stands.
  copyActions();
  if (inPlay()) {
    if (awaitedToDraw()) showDrawInvites(true);
    // The returning player gets a full new turn of kTurnSeconds counted from now.
    if (waitUserId_ == myUserId_ && myUserNode_) myUserNode_->startWaiting(waitAct_, rummyui::serverNow() + static_cast<std::int64_t>(kTurnSeconds));
    showButton(btnSort_, true);
    showAutoPlayButton();
  }
  if (pnlCardsMask_) pnlCardsMask_->setVisible(false);
  if (nodeTimeout_) nodeTimeout_->setVisible(false);
  armAutoStep();
}

void RummyTableLayer::leaveAloneAtTable() {
  rummy::RummyTable& table = rummyui::table();
  rummy::TableData& t = table.getTableData();
  rummy::Player* me = table.player(myUserId_);
  if (!me) return;
  me->cards.clear();
  me->cardGroups = rummy::CardGroups{};
  // The record is copied before the list is replaced, because me may point into that very list.
  const rummy::Player alone = *me;
  t.players = {alone};
  showButton(btnStart_, true);
  reloadView();
}

// Takes the turn from the table's own data, for the moments when no action message brings it:
// after the deal, on return and on restore.
void RummyTableLayer::copyActions() {
  const rummy::TableData& t = rummyui::table().getTableData();
  curUserId_ = t.curUserId;
  curAct_ = t.curAct;
  waitUserId_ = t.waitUserId;
  waitAct_ = t.waitAct;
}

// ---- the deal ----

void RummyTableLayer::handleStartGame(const json&) {
  if (auto* alerts = rummyui::alerts()) alerts->popAllAlertLayer();
  if (btnMenu_) btnMenu_->setEnabled(false);
  stopActionByTag(kAutoStepTag);
  reloadView();
  clearDesk();
  // Nobody is awaited during the deal animation. Together with dealing_ this holds back touches
  // and automatic steps until startPlayingProgress.
  waitUserId_ = 0;
  waitAct_ = 0;
  dealing_ = true;
  if (myUserNode_) myUserNode_->setScore(rummy::kMaxScore);

  const rummy::TableData& t = rummyui::table().getTableData();
  firstCard_ = t.openDeck.empty() ? nullptr : cardNode(t.openDeck.front());
  laiziCard_ = t.laizi ? cardNode(*t.laizi) : nullptr;
  // The closed pile's top card is the front of its list, while the open pile grows at the back. At
  // the deal the front of the open pile is its first card.
  closedCard_ = t.closedDeck.empty() ? nullptr : cardNode(t.closedDeck.front());

  const engine::Vec2 pileWorld = board_ ? board_->convertToWorldSpace(closedPos_) : closedPos_;
  for (auto& u : userNodes_) {
    // Only the player's own seat reports the end of the deal, so play starts once and not once per
    // seat. Without such a seat a one-second delay below takes its place.
    if (u.get() == myUserNode_.get()) u->fapai(pileWorld, [this] { startPlayingProgress(); });
    else u->fapai(pileWorld);
  }
  if (!myUserNode_) ex::performWithDelay(*this, [this] { startPlayingProgress(); }, 1.0f);
  playEffect("getcard");

  // The three animations are staggered by their delays: the first open card slides from 0.2 to 0.4
  // seconds, the wild card arrives at 0.6 and has turned by 0.8, and the closed pile's top appears
  // at 0.6 and lands at 0.8.
  if (firstCard_) {
    showCardNode(*firstCard_, closedPos_, 0, false);
    firstCard_->setVisible(true);
    CardNode* c = firstCard_;
    c->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([c] { c->showFront(); }),
                                          engine::MoveTo::create(kSlide, openPos_)));
  }
  placeLaizi(true, 0.4f);
  if (closedCard_) {
    showCardNode(*closedCard_, finishPos_, 1, false);
    closedCard_->setVisible(false);
    CardNode* c = closedCard_;
    c->runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::Show::create(),
                                          engine::MoveTo::create(kSlide, closedPos_)));
  }
}

void RummyTableLayer::placeLaizi(bool animated, float delay) {
  if (!laiziCard_) return;
  CardNode* c = laiziCard_;
  // Depth 0 puts the wild card under the closed pile's top, which is placed at depth 1, so only
  // its turned part shows.
  showCardNode(*c, closedPos_, 0, !animated);
  c->showLaiFlag();
  const engine::Vec2 offset = c->getOffsetPos();
  const engine::Vec2 shift{offset.x * kPileScale - kLaiziShift, offset.y * kPileScale};
  // The quarter turn and the shift run together. The card's offset is scaled to pile size first:
  // an offset of 10 at a pile scale of 0.5 would shift x by 5 - 24 = -19.
  auto turn = engine::Spawn::create(engine::RotateTo::create(kSlide, -90), engine::MoveBy::create(kSlide, shift));
  if (!animated) {
    c->runAction(turn);
    return;
  }
  // The animated card starts at the finish slot and slides to the pile before turning. A restored
  // one already lies at the pile and just turns.
  c->setPosition(finishPos_);
  c->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([c] { c->showFront(); }),
                                        engine::MoveTo::create(kSlide, closedPos_), turn));
}

void RummyTableLayer::startPlayingProgress() {
  // Must come before armAutoStep at the end, which does nothing while a deal is running.
  dealing_ = false;
  copyActions();
  // A stress test keeps its automatic play from deal to deal; otherwise each deal starts under the
  // player's control.
  if (!isStressTesting_) {
    autoFlag_ = false;
    if (labAutoPlay_) labAutoPlay_->setString("Auto Play");
  }
  showDrawInvites(awaitedToDraw());
  if (RummyUserNode* seat = userNode(waitUserId_))
    seat->startWaiting(waitAct_, rummyui::serverNow() + static_cast<std::int64_t>(kTurnSeconds));
  showAutoPlayButton();
  showButton(btnSort_, true);
  if (btnMenu_) btnMenu_->setEnabled(true);
  if (myUserNode_) gameScore_ = myUserNode_->refreshGroups();
  alertsOfNewTurn();
  armAutoStep();
}

void RummyTableLayer::alertsOfNewTurn() {
  // The second test covers a layer without a user id yet: 0 would otherwise match an awaited id of
  // 0 and sound the alert.
  if (waitUserId_ != myUserId_ || !myUserId_) return;
  vibrate();
  playEffect("turnon");
}

// ---- actions ----

void RummyTableLayer::handleGameAction(const json& msg) {
  // Applies one reported action in a fixed order: store the turn, show the action, move the
  // timers, handle a drop, then offer the next input. The methods it calls read the stored fields,
  // so these are set first.
  curUserId_ = userOf(msg, "curUserId");
  curAct_ = static_cast<int>(fields::intOf(msg, "curAct"));
  actType_ = static_cast<int>(fields::intOf(msg, "actType"));
  // Cleared first, so a message without a card number cannot act on the card of the one before.
  actCard_.reset();
  if (red::hasNumber(msg, "card")) actCard_ = static_cast<int>(fields::intOf(msg, "card"));
  waitUserId_ = userOf(msg, "waitUserId");
  waitAct_ = static_cast<int>(fields::intOf(msg, "waitAct"));

  switch (curAct_) {
    case GameActId::mopai:
      if (actCard_) onMopai(curUserId_, *actCard_, actType_);
      break;
    case GameActId::discard:
      if (actCard_) onDiscard(curUserId_, *actCard_);
      break;
    case GameActId::finish:
      if (actCard_) onFinish(curUserId_, *actCard_);
      break;
    case GameActId::declare:
      onDeclare(curUserId_, actType_);
      break;
    case GameActId::empty:
      if (actType_ == 1) onDrawnDeal();
      // An empty action has no turn to pass on, so the timers and the automatic step below are
      // skipped.
      return;
    default:
      break;
  }
  const std::int64_t deadline = rummyui::serverNow() + static_cast<std::int64_t>(kTurnSeconds);
  const rummy::TableData& t = rummyui::table().getTableData();
  if (t.gameStatus != GameStatus::over) {
    // A new clock starts when the turn passes to another player. Drawing leaves the same player
    // awaited for the discard, so the running clock goes on. A finish is the exception: the same
    // player gets a fresh one for laying down the cards.
    if (curUserId_ != waitUserId_ || curAct_ == GameActId::finish) {
      if (RummyUserNode* acting = userNode(curUserId_)) acting->stopWaiting();
      if (RummyUserNode* next = userNode(waitUserId_)) next->startWaiting(waitAct_, deadline);
      alertsOfNewTurn();
    } else if (RummyUserNode* same = userNode(waitUserId_)) {
      same->continueWaiting(waitAct_);
    }
    // The others' time to lay down starts with the finisher's own declaration; later
    // declarations restart nobody's.
    const rummy::Player* declarer = rummyui::table().player(curUserId_);
    if (curAct_ == GameActId::declare && declarer && declarer->finished) startTimersForUndeclared(deadline);
  }
  if (curAct_ == GameActId::drop) {
    if (RummyUserNode* acting = userNode(curUserId_)) {
      acting->stopWaiting();
      acting->reloadView();
    }
    if (curUserId_ == myUserId_) {
      showDrawInvites(false);
      for (Button* b : {btnFinish_, btnDisCard_, btnGroup_, btnDeclare_, btnSort_, btnAutoPlay_})
        showButton(b, false);
    }
    // A drop of type 1 also ends the deal, so it goes through the closing steps that onDeclare
    // runs for that type.
    if (actType_ == 1) onDeclare(curUserId_, actType_);
  }
  const rummy::Player* me = rummyui::table().player(myUserId_);
  if (awaitedToDraw() && me && !me->autoPlay) showDrawInvites(true);
  armAutoStep();
}

void RummyTableLayer::onMopai(std::int64_t userId, int card, int how) {
  CardNode* view = cardNode(card);
  if (view) {
    view->stopAllActions();
    view->setScale(kPileScale);
    // A card from the open pile leaves it face up and one from the closed pile face down. Depth 14
    // keeps it above both piles before the seat takes it over.
    showCardNode(*view, how == rummy::kDiscardPile ? openPos_ : closedPos_, 14, how == rummy::kDiscardPile);
    if (RummyUserNode* seat = userNode(userId)) seat->onMopai(*view);
  }
  playEffect("getcard");
  const rummy::TableData& t = rummyui::table().getTableData();
  // The table's data is already past the draw, so the front of the closed pile is the card now on
  // top and needs its view laid out.
  if (!t.closedDeck.empty())
    if (CardNode* top = cardNode(t.closedDeck.front())) {
      top->setScale(kPileScale);
      showCardNode(*top, closedPos_, 1, showClosedCard_);
    }
  if (userId == myUserId_ && myUserNode_) gameScore_ = myUserNode_->refreshGroups();
  showDebugInfo();
}

void RummyTableLayer::onDiscard(std::int64_t userId, int card) {
  CardNode* view = cardNode(card);
  if (!view) return;
  const rummy::TableData& t = rummyui::table().getTableData();
  toBoard(*view);
  // The new card is already last in the open pile, so the one it covers is second from the end.
  // That one goes down to depth 1 and the new card to 2.
  if (t.openDeck.size() >= 2) {
    if (CardNode* under = cardNode(t.openDeck[t.openDeck.size() - 2])) under->setLocalZOrder(1);
    view->setLocalZOrder(2);
  } else {
    view->setLocalZOrder(3);
  }
  view->setVisible(true);
  view->showFront();
  // Earlier slides are stopped first, as they would pull the card away from the open pile.
  view->stopAllActions();
  view->setRotation(0);
  view->runAction(engine::Spawn::create(engine::MoveTo::create(kSlide, openPos_), engine::ScaleTo::create(kSlide, kPileScale)));
  playEffect("getcard");
  if (RummyUserNode* seat = userNode(userId)) seat->onDiscard(*view);
  if (userId == myUserId_) {
    for (Button* b : {btnFinish_, btnDisCard_, btnGroup_}) showButton(b, false);
    if (myUserNode_) gameScore_ = myUserNode_->refreshGroups();
  }
}

void RummyTableLayer::onFinish(std::int64_t userId, int card) {
  CardNode* view = cardNode(card);
  if (view) {
    toBoard(*view);
    view->setLocalZOrder(14);
    view->stopAllActions();
    view->setVisible(true);
    view->showFront();
    view->runAction(
        engine::Spawn::create(engine::MoveTo::create(kFinishSlide, finishPos_), engine::ScaleTo::create(kFinishSlide, kPileScale)));
  }
  const rummy::Player* me = rummyui::table().player(myUserId_);
  // Asked of the finisher only when playing by hand; a player on automatic play is declared for by
  // stepAutoPlayers.
  if (userId == myUserId_ && !autoFlag_ && me && !me->autoPlay && !me->dropped) {
    showButton(btnDeclare_, true);
    showNotice(kGroupAndDeclareNotice, true);
  }
  showDrawInvites(false);
  if (RummyUserNode* seat = userNode(userId); seat && view) seat->onFinish(*view);
  if (userId == myUserId_ && myUserNode_) gameScore_ = myUserNode_->refreshGroups();
}

void RummyTableLayer::startTimersForUndeclared(std::int64_t deadline) {
  // Players who have declared or dropped have nothing left to lay down and get no clock.
  for (const rummy::Player& p : rummyui::table().getTableData().players)
    if (!p.declared && !p.dropped)
      if (RummyUserNode* seat = userNode(p.userId)) seat->startWaiting(GameActId::declare, deadline);
}

void RummyTableLayer::onDeclare(std::int64_t userId, int actType) {
  rummy::RummyTable& table = rummyui::table();
  const rummy::Player* me = table.player(myUserId_);
  if (RummyUserNode* seat = userNode(userId)) {
    seat->stopWaiting();
    seat->reloadView();
  }
  // The score board opens for those with no more part in the deal: the one who just declared, or a
  // player who dropped earlier.
  if (userId == myUserId_ || (me && me->dropped)) {
    auto* alerts = rummyui::alerts();
    // One board at a time: later declarations refresh the open one.
    if (!isStressTesting_ && alerts && !alerts->getAlertLayerWithId(AlertId::kScoreWindow)) alerts->showScoreAlert();
    for (Button* b : {btnStart_, btnSort_, btnAutoPlay_}) showButton(b, false);
  }
  if (RummyUserNode* winner = userNode(table.getTableData().winnerUid)) winner->reloadGold();
  if (RummyUserNode* declarer = userNode(userId)) declarer->reloadGold();
  // Type 1 marks the end of the deal: the cards are cleared, the clocks stopped and the count-down
  // to the next deal begins. The prompts further down are for deals still going on.
  if (actType == 1) {
    clearDesk();
    for (auto& u : userNodes_) {
      u->stopWaiting();
      u->reloadView();
    }
    updateRemTime(table.getTableData().startTp);
    return;
  }
  if (me && me->declared) {
    showButton(btnDeclare_, false);
    showNotice(kWaitDeclareNotice, true);
    return;
  }
  const rummy::Player* declarer = table.player(userId);
  // The player is asked to declare only once the finisher has done so, not after any other
  // player's declaration.
  if (me && !autoFlag_ && !me->autoPlay && !me->dropped && declarer && declarer->finished) {
    showButton(btnDeclare_, true);
    showNotice((declarer->name) + kOthersDeclaredNotice, true);
  }
}

void RummyTableLayer::onDrawnDeal() {
  clearDesk();
  for (auto& u : userNodes_) {
    u->stopWaiting();
    u->reloadView();
  }
  updateRemTime(rummyui::table().getTableData().startTp);
  if (labNotice_ && rummyui::table().getTableData().startTp > rummyui::serverNow())
    labNotice_->setString(std::string(kDrawnDealNotice) + " " + labNotice_->getString());
}

// ---- the count-down to the next deal ----

void RummyTableLayer::updateRemTime(std::int64_t startTime) {
  if (!nodeNotice_) return;
  // Worked out from the fixed start time at each tick, so delays do not add up: a start at 1000
  // read at 997 shows 3 seconds, and at 1000 or later the next match is opened.
  const std::int64_t remaining = startTime - rummyui::serverNow();
  // Each call leaves at most one tick pending, even when a new start time comes in during a
  // count-down.
  nodeNotice_->stopAllActions();
  if (remaining > 0) {
    showNotice("The game will start in " + std::to_string(remaining) + " second(s)", false);
    auto step = engine::Sequence::create(engine::DelayTime::create(1.0f),
                                         engine::CallFunc::create([this, startTime] { updateRemTime(startTime); }));
    step->setTag(kCountDownTag);
    nodeNotice_->runAction(step);
    return;
  }
  if (labNotice_) labNotice_->setString("");
  nodeNotice_->setVisible(false);
  showButton(btnStart_, false);
  const rummy::Player* me = rummyui::table().player(myUserId_);
  if (me && me->timeout) leaveAloneAtTable();
  else openMatch();
}

// Both nodes must be stopped: the count-down and the start delay run on the notice, the match
// request and the automatic step on the layer.
void RummyTableLayer::stopAllHandlers() {
  if (nodeNotice_) nodeNotice_->stopAllActions();
  stopAllActions();
}

// ---- restoring a deal in progress ----

void RummyTableLayer::restoreGame() {
  reloadView();
  clearDesk();
  copyActions();
  const rummy::TableData& t = rummyui::table().getTableData();
  laiziCard_ = t.laizi ? cardNode(*t.laizi) : nullptr;
  placeLaizi(false, 0);
  if (!t.closedDeck.empty())
    if (CardNode* top = cardNode(t.closedDeck.front())) showCardNode(*top, closedPos_, 1, false);
  if (!t.openDeck.empty())
    if (CardNode* top = cardNode(t.openDeck.back())) showCardNode(*top, openPos_, 0, true);
  for (auto& u : userNodes_) u->refreshCards();
  // The time already used is not taken into account here, so a restored turn starts with the full
  // kTurnSeconds.
  const std::int64_t deadline = rummyui::serverNow() + static_cast<std::int64_t>(kTurnSeconds);
  const rummy::Player* me = rummyui::table().player(myUserId_);
  if (t.gameStatus == GameStatus::finishing) {
    const rummy::Player* winner = rummyui::table().player(t.winnerUid);
    // Before the winner has declared only that seat is timed. Afterwards the clock runs for each
    // player who has neither declared nor dropped, as in handleGameAction.
    if (winner && winner->declared) startTimersForUndeclared(deadline);
    else if (RummyUserNode* seat = userNode(t.winnerUid)) seat->startWaiting(GameActId::declare, deadline);
    if (me && me->declared) {
      showNotice(kWaitDeclareNotice, true);
    } else if (me && !me->dropped) {
      showButton(btnDeclare_, true);
      showNotice(kGroupAndDeclareNotice, true);
    }
  } else if (waitUserId_) {
    if (RummyUserNode* seat = userNode(waitUserId_)) seat->startWaiting(waitAct_, deadline);
    alertsOfNewTurn();
  }
  if (awaitedToDraw() && me && !me->autoPlay) showDrawInvites(true);
  showAutoPlayButton();
  showButton(btnSort_, true);
  if (myUserNode_) gameScore_ = myUserNode_->refreshGroups();
  armAutoStep();
}

// ---- automatic turns ----

void RummyTableLayer::armAutoStep() {
  // Removing the pending step first means at most one is waiting, so this may be called after any
  // change of state.
  stopActionByTag(kAutoStepTag);
  if (dealing_ || !inPlay()) return;
  const rummy::TableData& t = rummyui::table().getTableData();
  bool due = false;
  // In normal play only the awaited player can be due. In the finishing phase several may declare
  // at the same time, so one automatic player who has neither declared nor dropped is enough.
  if (t.gameStatus == GameStatus::playing) {
    const rummy::Player* p = rummyui::table().player(t.waitUserId);
    due = p && p->autoPlay && !p->dropped;
  } else {
    due = std::any_of(t.players.begin(), t.players.end(), [](const rummy::Player& p) {
      return p.autoPlay && !p.declared && !p.dropped;
    });
  }
  if (!due) return;
  // A stress test steps every 0.05 seconds instead of waiting for the thinking delay.
  auto step = engine::Sequence::create(engine::DelayTime::create(isStressTesting_ ? 0.05f : kThinkDelay),
                                       engine::CallFunc::create([this] { stepAutoPlayers(); }));
  step->setTag(kAutoStepTag);
  runAction(step);
}

void RummyTableLayer::stepAutoPlayers() {
  // The step's own report arms the next one; a step that plays nothing ends the run.
  rummyui::table().stepAutoPlayers();
}

}  // namespace app::views
