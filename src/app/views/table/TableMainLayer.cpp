/*
 * Builds the table from the match screen's layout and feeds it from two sides: bus messages, sent
 * to member handlers through a routing table, and touches, offered to the chess board before the
 * card half. The constructor makes the node tree and the optional card half, while the pieces are
 * created and placed once the enter transition has finished. Chess state is read live through a
 * pointer into the manager's record, so handlers see the manager's changes without being handed
 * them. The layout, its named nodes and the card half may each be absent, so code that uses them
 * tests for null first. Leaving drops the listeners before it stops the layer's actions.
 */
#include "src/app/views/table/TableMainLayer.h"

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/GameApp.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/utils/MsgManager.h"

namespace app::views {

// Returned by reference, so assigning to the result installs the maker. The constructor reads it
// once, so a change affects only layers made afterwards.
TableRummyHalfMaker& tableRummyHalfMaker() {
  static TableRummyHalfMaker maker;
  return maker;
}

namespace {

// The match screen's own widgets, which have no part at the table.
constexpr const char* kMatchOnlyWidgets[] = {
    "img_qipan",          "lab_step",           "img_rmb",            "lab_rmb",           "btn_cashout",
    "btn_more",           "pnl_more",           "btn_daily_task",     "btn_match_task",    "btn_rdround",
    "btn_start",          "btn_import",         "btn_setFlag",        "game_tips",         "game_member_head1",
    "game_member_head2",  "game_member_name1",  "game_member_name2",  "game_member_title1", "game_member_title2",
    "fight_small_bg1",    "fight_small_bg2",    "game_member_line1",  "game_member_line2",
};

// Moves a widget of the layout under another parent, keeping it alive.
void moveTo(engine::Node* widget, engine::Node* parent, engine::Vec2 at) {
  // Missing widgets and repeated moves are ignored, so callers can pass lookup results unchecked.
  if (!widget || !parent || widget->getParent() == parent) return;
  // Without this extra owner, removing the widget from its parent could destroy it before it is
  // added to the new one.
  auto keep = widget->shared_from_this();
  widget->removeFromParent();
  widget->setPosition(at);
  parent->addChild(keep);
}

}  // namespace

// The order matters: the player's side must be known before setUpBoard chooses the board's
// orientation, and the layout must exist before the maker runs, because the card half receives
// this layer and may look into it.
TableMainLayer::TableMainLayer(const mvc::ViewArgs&) {
  ChessManager& m = manager();
  // This keeps a pointer to the manager's own record, so later reads see the current turn, status
  // and winner. The player's side below is copied once and stays fixed for the layer's life.
  gameData_ = &m.getGameData();
  m_iMyQi = m.getMyQi();
  setUpBoard();
  build();
  if (const auto& maker = tableRummyHalfMaker()) rummy_ = maker(*this);
  setViewTouchEnabled(true);
}

TableMainLayer::~TableMainLayer() = default;

ChessManager& TableMainLayer::manager() const { return getChessManager(); }

void TableMainLayer::build() {
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  setContentSize(screen);
  layout_ = ex::getCcsViewByName(kLayout).root;
  // Without a layout the layer still constructs, but board_, hints_ and tips_ stay null, no button
  // is bound, and pieces, hints and tips are skipped.
  if (!layout_) return;
  engine::fitToSize(*layout_, screen);
  engine::doLayout(*layout_, screen);
  addChild(layout_);

  board_ = ex::findViewByName(*layout_, "pnl_game");
  hints_ = ex::findViewByName(*layout_, "node_center");
  tips_ = ex::findViewByName(*layout_, "node_tips");
  // This may move btn_drop and btn_return to other parents, but those parents are also under
  // layout_, so the name lookups below still find both buttons.
  dressTable();

  bindButton("btn_drop", &TableMainLayer::restartOnClicked);
  bindButton("btn_return", &TableMainLayer::returnOnClicked);
  bindButton("btn_revote", &TableMainLayer::revoteOnClicked);
  bindButton("btn_level", &TableMainLayer::levelOnClicked);

  setShown("img_from", false);
  setShown("img_to", false);
  if (tips_) {
    tips_->setVisible(false);
    tips_->setLocalZOrder(kTipsZOrder);
  }
  if (hints_) hints_->setLocalZOrder(kHintsZOrder);
}

// The layout is the match screen's: the table shows its own board, controls and turn markers in
// place of the match screen's widgets, and keeps restart and return at hand instead of in the
// match screen's panel of further buttons.
void TableMainLayer::dressTable() {
  for (const char* name : kMatchOnlyWidgets) setShown(name, false);
  for (const char* name : {"node_xq_table", "img_xq_board", "node_center"}) setShown(name, true);
  if (auto* room = ex::findViewByName<engine::ui::Text>(*layout_, "lab_room")) room->setString("中国象棋");
  auto* controls = ex::findViewByName(*layout_, "node_xq_table");
  auto* drop = ex::findViewByName<engine::ui::Button>(*layout_, "btn_drop");
  // A hidden panel hides its children too, so the button has to leave the panel of further
  // buttons; showing it by name alone would not bring it onto the screen.
  moveTo(drop, controls, {75, 62});
  if (drop) {
    // The size of its neighbours in the row.
    drop->setContentSize({110, 64});
    drop->setTitleText("新局");
  }
  moveTo(ex::findViewByName(*layout_, "btn_return"), ex::findViewByName(*layout_, "pnl_top"), {62, 40});
  setShown("btn_drop", true);
  setShown("btn_return", true);
  setShown("btn_revote", true);
}

void TableMainLayer::bindButton(const char* name, void (TableMainLayer::*handler)()) {
  auto* widget = layout_ ? ex::findViewByName<engine::ui::Widget>(*layout_, name) : nullptr;
  if (!widget) return;
  widget->setTouchEnabled(true);
  ex::setClickHandler(*widget, {{}, [this, handler](engine::ui::Widget*, engine::ui::TouchEventType) { (this->*handler)(); }});
}

// A name the layout lacks is skipped silently, which lets callers run through fixed lists of
// names.
void TableMainLayer::setShown(const char* name, bool shown) {
  if (auto* node = layout_ ? ex::findViewByName(*layout_, name) : nullptr) node->setVisible(shown);
}

// Every listener is registered with this layer as its owner, which is what lets a single
// unregAllMsg call remove them all on exit. Note that event_game_ready goes to
// handleFinishConfirm, although the names differ.
void TableMainLayer::registerMessages() {
  struct Route {
    const char* name;
    void (TableMainLayer::*handler)(const Value&);
  };
  static constexpr Route routes[] = {
      {"event_move_chess", &TableMainLayer::handleRspMoveChess},
      {"event_revote_chess", &TableMainLayer::handleRspRevoteChess},
      {"event_game_ready", &TableMainLayer::handleFinishConfirm},
      {"event_game_action", &TableMainLayer::handleGameAction},
      {"event_start_game", &TableMainLayer::handleStartGame},
      {"event_confirm_first", &TableMainLayer::handleConfirmFirst},
      {"event_back_game", &TableMainLayer::handleBackGame},
      {"responseCompleteMatch", &TableMainLayer::handleResponseCompleteMatch},
      {"responseReconnect", &TableMainLayer::handleResponseReconnect},
  };
  for (const Route& r : routes) {
    // The member pointer is copied so that the stored callback holds the value itself and not the
    // loop's reference.
    auto handler = r.handler;
    regMsg(*this, [this, handler](const MsgEvent& e) { (this->*handler)(e.msg()); }, r.name);
  }
}

void TableMainLayer::onEnterTransitionDidFinish() {
  mvc::LayerBase::onEnterTransitionDidFinish();
  // Pieces must exist before reloadView, which places only those already in qizi. The card half
  // comes last because it expects a laid-out board.
  createPieces();
  reloadView();
  onRotation();
  if (rummy_) rummy_->didEnter();
}

void TableMainLayer::onExitTransitionDidStart() {
  // Listeners go first, so that no message can start a new action after the actions have been
  // stopped.
  unregAllMsg(*this);
  stopAllActions();
  if (auto* bg = tips_ ? ex::findViewByName(*tips_, "img_tips_bg") : nullptr) bg->stopAllActions();
  if (rummy_) rummy_->willExit();
  mvc::LayerBase::onExitTransitionDidStart();
}

void TableMainLayer::showToast(const std::string& text) {
  if (!tips_) return;
  auto* label = ex::findViewByName<engine::ui::Text>(*tips_, "lab_tips");
  if (label) label->setString(text);
  if (auto* bg = ex::findViewByName<engine::ui::ImageView>(*tips_, "img_tips_bg"); bg && label) {
    bg->setScale9Enabled(true);
    // The text is set before this, because the strip's width follows the label: a label 200 wide
    // gives a background of 260 by 60.
    bg->setContentSize({label->getContentSize().width + 60, 60});
  }
  // A tip still fading would fight the new one over the opacity. One tip runs 0.02 + 1.4 + 0.5 =
  // 1.92 seconds, after which the strip is transparent but still marked visible.
  tips_->stopAllActions();
  tips_->setVisible(true);
  tips_->setOpacity(0);
  tips_->runAction(engine::Sequence::create(engine::FadeIn::create(kTipFadeIn), engine::DelayTime::create(kTipStay),
                                            engine::FadeOut::create(kTipFadeOut)));
}

void TableMainLayer::stopAllHandlers() {
  if (rummy_) rummy_->stopAllHandlers();
  // This also cancels a computer move that is still waiting out its delay.
  stopAllActions();
}

void TableMainLayer::returnOnClicked() {
  if (auto* app = currentApp()) app->enterScene("LobbyScene", nullptr, std::nullopt, 0.0f);
}

// ---- the card table's messages go to its half ----

void TableMainLayer::handleFinishConfirm(const Value& e) {
  // With no card half installed, this message and the ones below are dropped.
  if (rummy_) rummy_->handleFinishConfirm(e);
}
void TableMainLayer::handleGameAction(const Value& e) {
  if (rummy_) rummy_->handleGameAction(e);
}
void TableMainLayer::handleStartGame(const Value& e) {
  if (rummy_) rummy_->handleStartGame(e);
}
void TableMainLayer::handleConfirmFirst(const Value& e) {
  if (rummy_) rummy_->handleConfirmFirst(e);
}
void TableMainLayer::handleBackGame(const Value& e) {
  if (rummy_) rummy_->handleBackGame(e);
}
void TableMainLayer::handleResponseCompleteMatch(const Value& e) {
  if (rummy_) rummy_->handleResponseCompleteMatch(e);
}

// ---- touches: the chess board first, then the card table ----

bool TableMainLayer::onTouchBegan(const engine::Touch& touch) {
  // One touch is followed at a time; a second finger is refused until the first has ended or been
  // cancelled.
  if (touching_) return false;
  const auto& g = *gameData_;
  // The board takes touches only in a running game, outside a take-back, and not while the
  // computer is to move. In mode 1 with the other side to move this is false, so the card half is
  // offered the touch; in other modes both sides are played by tapping here.
  const bool boardTakes = !revoting_ && g.status == 1 && curQi_ != 0 && !(curQi_ != m_iMyQi && g.mode == 1);
  if (boardTakes && board_) {
    // The tap is handled entirely on touch-down. The board claims the touch even when it hits no
    // cell, so the card half does not see it.
    onClicked(board_->convertToNodeSpace(touch.getLocation()));
    touching_ = true;
    rummyTouch_ = false;
    return true;
  }
  if (rummy_ && rummy_->touchBegan(touch.getLocation())) {
    touching_ = true;
    rummyTouch_ = true;
    return true;
  }
  return false;
}

void TableMainLayer::onTouchMoved(const engine::Touch& touch) {
  if (rummyTouch_ && rummy_) rummy_->touchMoved(touch.getLocation());
}

void TableMainLayer::onTouchEnded(const engine::Touch& touch) {
  if (rummyTouch_ && rummy_) rummy_->touchEnded(touch.getLocation());
  touching_ = false;
  rummyTouch_ = false;
}

// A cancelled touch also reaches the card half as an ended one, and both flags are cleared so the
// next touch can begin.
void TableMainLayer::onTouchCancelled(const engine::Touch& touch) { onTouchEnded(touch); }

}  // namespace app::views
