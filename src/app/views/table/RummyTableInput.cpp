// The player's inputs at the rummy table: the buttons, taps on the piles and on hand cards,
// grouping, sorting, automatic play, the time-out and coming back.
#include <algorithm>

#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/views/public/CardNode.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/table/RummyTableLayer.h"
#include "src/app/views/alert/RummyTableServices.h"

namespace app::views {
namespace {

using engine::ui::Button;
using rummy::GameActId;
using rummy::GameStatus;

constexpr float kMaskHeight = 180;

}  // namespace

// Ties layout button names to member functions through one table. A name the layout lacks is
// skipped, so a layout may leave buttons out. The member pointer is copied into each closure,
// which calls it on this layer when the touch ends.
void RummyTableLayer::wireButtons() {
  struct Wire {
    const char* name;
    void (RummyTableLayer::*fn)();
  };
  static constexpr Wire kWires[] = {
      {"btn_start", &RummyTableLayer::openMatch},          {"btn_menu", &RummyTableLayer::menuOnClicked},
      {"btn_finish", &RummyTableLayer::finishOnClicked},   {"btn_discard", &RummyTableLayer::disCardOnClicked},
      {"btn_drop", &RummyTableLayer::dropOnClicked},       {"btn_sort", &RummyTableLayer::sortOnClicked},
      {"btn_group", &RummyTableLayer::groupOnClicked},     {"btn_auto", &RummyTableLayer::autoPlayOnClicked},
      {"btn_declare", &RummyTableLayer::declareOnClicked}, {"btn_back", &RummyTableLayer::backOnClicked},
  };
  for (const Wire& w : kWires)
    if (Button* b = button(w.name)) {
      auto fn = w.fn;
      ex::setClickHandler(*b, {.touchBegan = {}, .touchEnded = [this, fn](engine::ui::Widget*, engine::ui::TouchEventType) {
                                 (this->*fn)();
                               }});
    }
}

// ---- touches ----

CardNode* RummyTableLayer::getTouchingCard(engine::Vec2 world) const {
  for (const auto& g : groupNodes_) {
    const std::vector<CardNode*> cards = g->getCardNodes();
    // Cards in a group overlap, so the walk runs from the last card back and the later one wins
    // where two cover the point. Hidden cards are passed over.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it)
      if ((*it)->isVisible() && ex::containsWorldPoint(**it, world)) return *it;
  }
  return nullptr;
}

// Returning true claims the touch even when nothing is hit. Hand cards are tried before the piles,
// and a pile acts at once on touch down while a card waits for the touch to end.
bool RummyTableLayer::onTouchBegan(const engine::Touch& touch) {
  if (!isVisible()) return false;
  // While shown the card table covers the screen: nothing under it takes a touch.
  if (dealing_ || (pnlBack_ && pnlBack_->isVisible())) return true;
  const engine::Vec2 p = touch.getLocation();
  if (inPlay()) {
    if (CardNode* card = getTouchingCard(p)) {
      touching_ = engine::WeakRef<CardNode>(card);
      return true;
    }
  }
  for (const char* pile : {"img_closed", "img_open"}) {
    engine::Node* w = widget(pile);
    if (w && awaitedToDraw() && ex::containsWorldPoint(*w, p)) {
      touching_ = {};
      // Index 4 is the first letter after "img_": 'c' in img_closed, 'o' in img_open. A new pile
      // name must keep that letter distinct.
      if (pile[4] == 'c') closedDeckOnClicked();
      else openDeckOnClicked();
      return true;
    }
  }
  touching_ = {};
  return true;
}

// A tap counts only when the touch ends on the card where it began, so sliding off a card selects
// nothing. The weak reference also yields null if the card went away in between.
void RummyTableLayer::onTouchEnded(const engine::Touch& touch) {
  CardNode* card = touching_.get();
  touching_ = {};
  if (card && getTouchingCard(touch.getLocation()) == card) tapCard(*card);
}

void RummyTableLayer::onTouchCancelled(const engine::Touch&) { touching_ = {}; }

void RummyTableLayer::tapCard(CardNode& card) {
  if (!inPlay() || !card.getGroup()) return;
  card.onClicked();
  card.getGroup()->reloadView();
  showHandButtons();
}

// Derives the buttons from the selection: one card while a discard is awaited offers discard and
// finish, two or more offer grouping. A player who has dropped or sits behind the back panel gets
// none, and the groups are told a count of 0.
void RummyTableLayer::showHandButtons() {
  const int count = getSelectedCount();
  const rummy::Player* me = rummyui::table().player(myUserId_);
  const bool away = (pnlBack_ && pnlBack_->isVisible()) || (me && me->dropped);
  showButton(btnDisCard_, !away && count == 1 && awaitedToDiscard());
  showButton(btnFinish_, !away && count == 1 && awaitedToDiscard());
  showButton(btnGroup_, !away && count >= 2);
  for (auto& g : groupNodes_) g->resetAddStatus(away ? 0 : count);
}

// Outside play the count is 0 whatever the cards say, which also makes singleSelected return null
// and blocks grouping.
int RummyTableLayer::getSelectedCount() const {
  if (!inPlay() || !myUserNode_) return 0;
  const std::vector<CardNode*> cards = myUserNode_->getCardNodes();
  return static_cast<int>(std::count_if(cards.begin(), cards.end(), [](CardNode* c) { return c->getSelected(); }));
}

CardNode* RummyTableLayer::singleSelected() const {
  if (!myUserNode_ || getSelectedCount() != 1) return nullptr;
  for (CardNode* c : myUserNode_->getCardNodes())
    if (c->getSelected()) return c;
  return nullptr;
}

void RummyTableLayer::clearTouchInfo() {
  touching_ = {};
  if (myUserNode_)
    for (CardNode* c : myUserNode_->getCardNodes()) c->returnBack();
  for (auto& g : groupNodes_) {
    g->reloadView();
    g->setAddVisible(false);
  }
}

// ---- drawing, discarding, finishing, declaring, dropping ----

void RummyTableLayer::closedDeckOnClicked() {
  if (!awaitedToDraw()) return;
  // Clearing the awaited action before the request makes a second tap fail awaitedToDraw until a
  // new state is copied in. Doing it after the call could wipe a state that a report set during
  // the call.
  waitAct_ = 0;
  showDrawInvites(false);
  rummyui::table().doMopai(myUserId_, rummy::kDrawPile);
}

void RummyTableLayer::openDeckOnClicked() {
  if (!awaitedToDraw()) return;
  waitAct_ = 0;
  showDrawInvites(false);
  rummyui::table().doMopai(myUserId_, rummy::kDiscardPile);
}

void RummyTableLayer::disCardOnClicked() {
  showButton(btnDisCard_, false);
  showButton(btnFinish_, false);
  CardNode* card = singleSelected();
  if (!awaitedToDiscard() || !card) return;
  waitAct_ = 0;
  rummyui::table().doDisCard(myUserId_, card->getId());
}

void RummyTableLayer::finishOnClicked() {
  CardNode* card = singleSelected();
  if (!awaitedToDiscard() || !card) return;
  GroupNode* group = card->getGroup();
  // The score is read afresh because regrouping may have changed it. Finishing goes straight
  // through when the chosen card stands alone and its group accounts for the whole hand score: 10
  // of 10 passes, 10 of 25 asks first.
  gameScore_ = myUserNode_ ? myUserNode_->handScore() : gameScore_;
  if (group && group->getCardCount() == 1 && group->getScore() == gameScore_) {
    handleFinishConfirm();
    rummyui::table().doFinish(myUserId_, card->getId());
    return;
  }
  // The hand is not ready: finishing now is a false declaration unless the player regroups.
  auto* alerts = rummyui::alerts();
  if (!alerts) return;
  const json record{{"msg", kFinishConfirmText},  {"alignment", "居中"},     {"leftBtnIcon", "Cancel"},
                    {"rightBtnIcon", "Finish"},   {"needCloseBtn", false},  {"enableBack", true},
                    {"enableOutside", false}};
  if (NormalAlertLayer* alert = alerts->addAlertLayer(record)) {
    alert->setTarget(this);
    // The dialog and the card id are kept for the later answer. The weak reference does not hold
    // the dialog open, and the id means a changed selection cannot alter which card is finished.
    finishConfirm_ = engine::WeakRef<engine::Node>(alert);
    finishCard_ = card->getId();
  }
}

void RummyTableLayer::alertDidClickedRight(AlertLayerBase& alert, engine::Node*) {
  // Compared before hiding, since hiding may release the dialog and empty the weak reference. Any
  // other alert is just closed.
  const bool mine = finishConfirm_.get() == &alert;
  alert.hide(true);
  if (!mine) return;
  finishConfirm_ = {};
  // The turn may have ended while the dialog was open, for example by a time-out, so the wait is
  // tested again before finishing.
  if (!awaitedToDiscard()) return;
  handleFinishConfirm();
  rummyui::table().doFinish(myUserId_, finishCard_);
}

void RummyTableLayer::declareOnClicked() {
  showButton(btnDeclare_, false);
  if (nodeNotice_) nodeNotice_->setVisible(false);
  if (myUserNode_) gameScore_ = myUserNode_->refreshGroups();
  rummyui::table().doDeclare(myUserId_);
}

// Nothing is dropped here: the handler works out the cost and opens the confirmation dialog with
// it.
void RummyTableLayer::dropOnClicked() {
  const rummy::TableData& t = rummyui::table().getTableData();
  const std::string cash = rummyui::cashText(rummyui::table().getDropLostCash(), t.betType);
  if (auto* alerts = rummyui::alerts()) alerts->addAlertLayerWithConfig(AlertId::kDropLoseConfirm, {{"cash", cash}});
}

// ---- grouping and sorting ----

void RummyTableLayer::groupOnClicked() {
  showButton(btnGroup_, false);
  if (!myUserNode_ || getSelectedCount() < 2) return;
  std::vector<CardNode*> selected;
  for (CardNode* c : myUserNode_->getCardNodes())
    if (c->getSelected()) selected.push_back(c);
  // The former groups are noted before the cards leave them, index for index with the selection,
  // so a failed grouping can put each card back.
  std::vector<GroupNode*> was;
  for (CardNode* c : selected) was.push_back(c->getGroup());
  for (CardNode* c : selected)
    if (GroupNode* g = c->getGroup()) g->delCard(*c);

  GroupNode* target = nullptr;
  std::vector<GroupNode*> small;
  // An empty group is the first choice, and one emptied just now by taking the selection out
  // counts too. Until one is found, groups with one or two cards are collected as candidates for
  // merging.
  for (const auto& g : groupNodes_) {
    if (g->getCardCount() == 0) {
      target = g.get();
      break;
    }
    if (g->getCardCount() < 3) small.push_back(g.get());
  }
  if (!target && small.size() >= 2) {
    // Two small groups are joined to free a place: with sizes 4, 2, 3, 1 the single card joins the
    // pair, and the fourth group takes the selection.
    small[0]->addCards(small[1]->delAllCards());
    target = small[1];
  }
  if (!target) {
    // No group can take them: they stay where they were.
    for (std::size_t i = 0; i < selected.size(); ++i)
      if (was[i]) was[i]->addCard(*selected[i]);
    clearTouchInfo();
    refreshGroups();
    rummyui::toast(kNoFreeGroupToast);
    return;
  }
  for (CardNode* c : selected) c->returnBack();
  target->addCards(selected);
  refreshGroups();
}

void RummyTableLayer::sortOnClicked() {
  if (!inPlay() || !myUserNode_) return;
  rummy::RummyTable& table = rummyui::table();
  table.userSortCards(myUserId_);
  // Every group is emptied before any is filled, so a card that changes group is not held by two
  // at once.
  for (auto& g : groupNodes_) {
    g->delAllCards();
    g->moveToX(myCardPos_);
  }
  const rummy::Player* me = table.player(myUserId_);
  if (!me) return;
  std::size_t i = 0;
  for (const rummy::Group& g : me->cardGroups.groups) {
    // The view index advances only for groups that have cards, so model groups of 3, 0 and 4 cards
    // fill the first two views without a gap.
    if (g.cards.empty() || i >= groupNodes_.size()) continue;
    std::vector<CardNode*> cards;
    for (int id : g.cards)
      if (CardNode* c = cardNode(id)) {
        c->returnBack();
        cards.push_back(c);
      }
    groupNodes_[i++]->addCards(cards);
  }
  refreshGroups();
}

// Called after any change to the groups: it hides the buttons that depend on a selection and
// recomputes the score that finishOnClicked and the turn handlers work with.
void RummyTableLayer::refreshGroups() {
  for (Button* b : {btnFinish_, btnGroup_, btnDisCard_}) showButton(b, false);
  if (myUserNode_) gameScore_ = myUserNode_->refreshGroups();
  for (auto& g : groupNodes_) g->resetAddStatus(getSelectedCount());
}

void RummyTableLayer::didAddCards(int groupId) {
  if (myUserNode_) myUserNode_->didAddCards(groupId);
  refreshGroups();
}

// ---- automatic play, time-out, coming back ----

void RummyTableLayer::autoPlayOnClicked() {
  if (!inPlay()) return;
  autoFlag_ = !autoFlag_;
  if (labAutoPlay_) labAutoPlay_->setString(autoFlag_ ? "Stop Auto" : "Auto Play");
  if (autoFlag_) showDrawInvites(false);
  rummy::RummyTable& table = rummyui::table();
  table.setAutoPlay(myUserId_, autoFlag_);
  // Switching automatic play off during a stress test ends the whole test. The flag is cleared
  // before armAutoStep below, so a step armed then uses the normal thinking delay.
  if (isStressTesting_ && !autoFlag_) {
    table.didUserDrop(myUserId_);
    table.exitGame();
    for (auto& u : userNodes_) u->stopWaiting();
    table.stopStressTesting();
    isStressTesting_ = false;
  }
  armAutoStep();
}

void RummyTableLayer::onUserTimeOut(std::int64_t userId) {
  if (userId != myUserId_ || !inPlay()) return;
  if (nodeTimeout_) nodeTimeout_->setVisible(true);
  if (pnlBack_) pnlBack_->setVisible(true);
  // The hand's width is summed before the table and the seat are told of the time-out, so the mask
  // later covers the groups as they stood.
  float width = 0;
  for (auto& g : groupNodes_) width += g->getContentSize().width;
  rummyui::table().timeOut();
  if (myUserNode_) myUserNode_->resetDropped();
  // With nobody awaited, awaitedToDraw and awaitedToDiscard fail for a logged-in player until
  // handleBackGame copies the table's state again.
  waitUserId_ = 0;
  showDrawInvites(false);
  for (Button* b : {btnAutoPlay_, btnSort_, btnDeclare_, btnDisCard_, btnGroup_, btnDrop_})
    showButton(b, false);
  refreshGroups();
  clearTouchInfo();
  if (pnlCardsMask_) {
    const float scale = hand_ ? hand_->getScale() : 1.0f;
    // The group widths are unscaled, so the hand's scale is applied here: groups of 200 and 150 at
    // scale 0.8 give a mask 280 wide.
    pnlCardsMask_->setContentSize({width * scale, kMaskHeight});
    pnlCardsMask_->setVisible(true);
  }
  armAutoStep();
}

// Only the panel is hidden here. The time-out notice, the mask and the turn state are put right in
// handleBackGame.
void RummyTableLayer::backOnClicked() {
  rummyui::table().backGame();
  if (pnlBack_) pnlBack_->setVisible(false);
}

// ---- menu and other dialogs ----

void RummyTableLayer::menuOnClicked() {
  auto* alerts = rummyui::alerts();
  if (AlertLayerBase* menu = alerts ? alerts->showMenuAlert() : nullptr) menu->setTarget(this);
}

void RummyTableLayer::switchOnClicked() {
  // The local turn state, timers and cards are cleared before the switch is requested, so nothing
  // pending from this table acts afterwards.
  handleSwitchTable();
  rummyui::switchTable();
}

void RummyTableLayer::settingOnClicked() {
  if (auto* alerts = rummyui::alerts()) alerts->showSettingAlert();
}

void RummyTableLayer::helpOnClicked() {
  if (auto* alerts = rummyui::alerts()) alerts->showHelpAlert();
}

}  // namespace app::views
