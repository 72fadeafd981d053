// The controls of the match screen: the more panel, resign, draw, leave, settings, undo by
// video, import, guess marks, cash-out, tasks, the match-count red packet, red points, balance
// and the tip bubble.
#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/Routing.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/configs/TaskIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchScreenServices.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/utils/Toasts.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;
using namespace game::GameConst;

// Tints for setMoreStateShow(): white leaves a button's colours as they are, and 140 of 255 dims
// them to about 55 percent.
constexpr engine::Color3B kEnabledTint{255, 255, 255};
constexpr engine::Color3B kDisabledTint{140, 140, 140};

IMatchStatistics& stats() { return matchStatistics(); }

// Null while there is no root controller. Callers then skip their dialog silently and carry on
// with the rest of the click.
AlertRootLayer* alerts() {
  auto* controller = currentController();
  return controller ? controller->getAlertRootLayer() : nullptr;
}

// Goes to the toasts() service, unlike the member showToast(), which writes into the bubble of
// this screen's own layout.
void toast(std::string_view text) {
  toasts().showToast(text);
}

int intOf(const json& record, const char* key, int fallback = 0) {
  return fields::smallIntOf(record, key, fallback);
}

}  // namespace

// Goes with the scene button statistics: 1 for a click during a match, 0 otherwise.
int MatchMainLayer::extraOfPlay() const {
  auto* m = manager();
  return m && m->is_play_game() ? 1 : 0;
}

// Ties widget names to click handlers through one table, so a new control needs just a new row. It
// dereferences layout_ and must not run before the layout is loaded. Widgets the layout lacks are
// skipped.
void MatchMainLayer::wireControls() {
  struct Wire {
    const char* name;
    void (MatchMainLayer::*handler)();
    bool pressScale = true;
  };
  const Wire wires[] = {
      {"btn_more", &MatchMainLayer::moreOnClicked},       {"btn_drop", &MatchMainLayer::dropOnClicked},
      {"btn_draw", &MatchMainLayer::drawOnClicked},       {"btn_return", &MatchMainLayer::returnOnClicked},
      {"btn_setting", &MatchMainLayer::settingOnClicked}, {"btn_revote", &MatchMainLayer::revoteOnClicked},
      {"btn_start", &MatchMainLayer::startNewOnClicked},  {"btn_import", &MatchMainLayer::importOnClicked},
      {"btn_setFlag", &MatchMainLayer::setFlagOnClick},   {"img_rmb", &MatchMainLayer::cwdOnClicked, false},
      {"btn_cashout", &MatchMainLayer::cwdOnClicked},     {"btn_match_task", &MatchMainLayer::matchTaskOnClicked},
      {"btn_daily_task", &MatchMainLayer::dailyTaskOnClicked}, {"btn_rdround", &MatchMainLayer::roundTaskOnClicked},
  };
  for (const Wire& w : wires) {
    auto* widget = ex::findViewByName<engine::ui::Widget>(*layout_, w.name);
    if (!widget) continue;
    widget->setTouchEnabled(true);
    // The handler is copied because the table is local and gone by the time a click arrives;
    // capturing the row by reference would dangle.
    auto handler = w.handler;
    ex::setClickHandler(*widget, {{}, [this, handler](engine::ui::Widget*, engine::ui::TouchEventType) { (this->*handler)(); }},
                        w.pressScale ? -0.05f : 0.0f);
  }
}

// ---- more panel ----

void MatchMainLayer::setMoreStateShow() {
  auto* m = manager();
  const bool inPlay = m && m->is_play_game();
  for (const char* name : {"btn_drop", "btn_draw"}) {
    auto* button = ex::findViewByName<engine::ui::Widget>(*layout_, name);
    if (!button) continue;
    // Touch and tint change together, so a greyed resign or draw button also ignores presses.
    // Whoever shows the panel calls this first, as the match may have started or ended since.
    button->setTouchEnabled(inPlay);
    button->setColor(inPlay ? kEnabledTint : kDisabledTint);
  }
}

void MatchMainLayer::moreOnClicked() {
  moreShown_ = !moreShown_;
  setMoreStateShow();
  setShown("pnl_more", moreShown_);
}

void MatchMainLayer::hideMorePanel() {
  moreShown_ = false;
  setShown("pnl_more", false);
}

void MatchMainLayer::dropOnClicked() {
  stats().stLEMatchButtonClicked("认输");
  auto* m = manager();
  if (m && m->getGameStatus() == 1 && !isPlayEnded()) {
    // Resigning needs 20 moves: at 19 the player gets the toast, at 20 the confirmation dialog.
    // Outside a running match neither appears and the click just closes the panel.
    if (getMoveNum() < kDropMinMoves) {
      toast(kNoDropToast);
      return;  // the panel stays open
    }
    if (auto* a = alerts()) a->addAlertLayerWithConfig(AlertId::kDropLoseConfirm);
  }
  hideMorePanel();
}

void MatchMainLayer::drawOnClicked() {
  stats().stLEMatchButtonClicked("求和");
  // No request is sent once play has ended, but the panel closes in either case.
  if (auto* m = manager(); m && !isPlayEnded()) m->tieRequest();
  hideMorePanel();
}

void MatchMainLayer::returnOnClicked() {
  stats().stLEMatchButtonClicked("离开");
  hideMorePanel();
  auto* m = manager();
  // During a running match the click only opens the confirmation and this method changes no scene.
  // With the play already ended, or no match running, it goes straight to the lobby.
  if (m && m->getGameStatus() == 1 && !isPlayEnded()) {
    if (auto* a = alerts()) a->addAlertLayerWithConfig(AlertId::kLeaveLoseTable);
    return;
  }
  // The match is closed before the scene changes.
  if (m) m->exitGame();
  routing().enterScene("LobbyScene");
}

void MatchMainLayer::settingOnClicked() {
  stats().stLEMatchButtonClicked("设置");
  if (auto* a = alerts()) a->showSettingAlert();
  hideMorePanel();
}

// ---- undo by video ----

void MatchMainLayer::revoteOnClicked() {
  auto* m = manager();
  if (!m || isPlayEnded()) return;
  // Two moves are too few for an undo; from the third on it is allowed.
  if (getMoveNum() < kRevoteMinMoves) {
    showToast(std::string(kNoRevoteYet));
    return;
  }
  // An undo is taken only while the NPC side is to move, that is before it has answered the
  // player.
  if (m->get_game_chess_board().get_cur_side() != NPC_SIDE) {
    showToast(std::string(kNoRevoteOwnTurn));
    return;
  }
  // The board is held from here on. It is released either by taking the last action back or by
  // restore_next(), in this method or later in onAdMessage(), unless play has ended by then.
  game::GameUi::pause_next();
  if (skipAdForHelpAndRevote()) {
    game::GameUi::regret_last_action(*this);
    return;
  }
  // Keeps a second press from asking for another video while one is pending; onAdMessage() enables
  // the button again.
  if (revoteBtn_) revoteBtn_->setEnabled(false);
  if (!matchAds().showVideoAd(kAdPosRevote, json::object())) {
    // No video will answer: the board goes on at once.
    if (revoteBtn_) revoteBtn_->setEnabled(true);
    if (!isPlayEnded()) game::GameUi::restore_next();
  }
}

// Handles the end of a video for both places that show one, and also a video that failed to start.
// A message without "positionId" gets -1 and is meant to match neither place.
void MatchMainLayer::onAdMessage(const json& msg, bool closed) {
  const int position = intOf(msg, "positionId", -1);
  // A "showed" event with another code, say 500, falls through and is treated like a video that
  // was not watched: the undo button comes back and the board goes on.
  if (!closed && intOf(msg, "code", 200) == 200) return;  // a video that started
  if (position == kAdPosRevote) {
    if (revoteBtn_) revoteBtn_->setEnabled(true);
    const auto end = msg.find("adPlayEnd");
    // The undo is earned only by a closed video whose "adPlayEnd" is a true boolean. Closing it
    // early, or a missing field, just resumes the board.
    const bool watched = closed && end != msg.end() && end->is_boolean() && end->get<bool>();
    // Play may have ended while the video was up. The button is already enabled by then, but the
    // board must be neither taken back nor resumed.
    if (isPlayEnded()) return;
    if (watched) game::GameUi::regret_last_action(*this);
    else game::GameUi::restore_next();
  } else if (position == kAdPosDailyTask) {
    // Only the button is released here; its count and light change through
    // refreshRoundButtonProgress().
    if (roundBtn_) roundBtn_->setEnabled(true);
  }
}

// ---- hidden-piece mode ----

void MatchMainLayer::startNewOnClicked() {
  auto* m = manager();
  // In the hidden-piece mode Start stays visible until onOpenMatch() hides it on the reply. Any
  // other case hides it right away through didStartNewMatch().
  if (m && m->getGameMode() == ANQI_MODE) m->requestOpenMatch();
  else didStartNewMatch();
}

void MatchMainLayer::importOnClicked() {
  if (auto* a = alerts()) a->showImportMapLayer();
}

void MatchMainLayer::onChooseBackface(const json& msg) {
  const int col = intOf(msg, "col"), row = intOf(msg, "row");
  auto* cell = get_chessboard_widget(game::GameOperator::get_grid_pos(col, row));
  auto* button = findViewByName("btn_setFlag");
  // Tested before flagCell_ is set, so a choice that has no cell widget leaves the previous target
  // untouched.
  if (!cell || !button || !button->getParent() || !cell->getParent()) return;
  flagCell_ = game::GameOperator::get_grid_pos(col, row);
  // Cell and button may have different parents, so the position travels through world space. With
  // unscaled parents, a cell at (100, 50) under a parent at (20, 30) is at (120, 80) in the world,
  // and a button parent at (10, 10) makes that (110, 70).
  const engine::Vec2 world = cell->getParent()->convertToWorldSpace(cell->getPosition());
  button->setPosition(button->getParent()->convertToNodeSpace(world));
  button->setVisible(true);
}

void MatchMainLayer::setFlagOnClick() {
  // Only the button goes; flagCell_ keeps its value because onSetNpcFlag() needs it to know which
  // cell to mark.
  setShown("btn_setFlag", false);
  if (auto* a = alerts()) a->showGameSetFlagLayer();
}

void MatchMainLayer::onSetNpcFlag(const json& msg) {
  auto* m = manager();
  // 0 means that no cell has been chosen yet, so there is nothing to mark.
  if (!m || flagCell_ == 0) return;
  const int kind = intOf(msg, "chess_type");
  auto& board = m->get_game_chess_board();
  // Kind 0 takes the mark off by putting kClearedMark in its place. Other kinds get the picture
  // for the NPC's colour, since the guess is about an enemy piece.
  const std::string image =
      kind == 0 ? std::string(kClearedMark) : game::GameOperator::get_chess_flag_image(kind, board.get_npc_color());
  const auto pos = game::GameOperator::get_grid_col_row(flagCell_);
  // The mark is stored in the board data as well as drawn on the cell below; the texture alone
  // would leave the board without a record of it.
  board.set_chess_flag_image(pos.col, pos.row, image);
  if (auto* cell = get_chessboard_widget(flagCell_)) cell->loadTexture(image, engine::ui::TextureResType::Plist);
}

// ---- cash-out and tasks ----

void MatchMainLayer::cwdOnClicked() {
  if (auto* a = alerts()) a->showHongzuanAlert();
  stats().stLESceneButtonClicked("提现", false, extraOfPlay());
}

void MatchMainLayer::matchTaskOnClicked() {
  if (auto* a = alerts()) a->showTaskAlert({{"id", AlertId::kMatchTask}});
}

void MatchMainLayer::dailyTaskOnClicked() {
  if (auto* a = alerts()) a->showTaskAlert({{"id", AlertId::kDailyTask}});
  // Reported as false when the button or its dot is not in the layout.
  bool red = false;
  if (auto* task = findViewByName("btn_daily_task"))
    if (auto* point = ex::findViewByName(*task, "icon_redpoint")) red = point->isVisible();
  stats().stLESceneButtonClicked("每日任务", red, extraOfPlay());
}

void MatchMainLayer::spinLight(engine::Node* light, bool shown) {
  if (!light) return;
  // Refreshes come often, and without this each one would add another rotation and the light would
  // spin faster. At 100 degrees per second a full turn takes 3.6 seconds.
  light->stopAllActions();
  light->setVisible(shown);
  if (shown) light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, kLightDegreesPerSecond)));
}

void MatchMainLayer::reloadRedPoints() {
  if (!layout_) return;
  const json record = matchUser().getUserData();
  const auto amount = record.find("amount");
  // A missing or non-numeric amount shows as 0, and a fractional one loses its fraction.
  const std::int64_t fen = amount != record.end() && amount->is_number() ? amount->get<std::int64_t>() : 0;
  const int daily = matchTasks().getDailyTaskUnreadNum();
  const int match = matchTasks().getMatchTaskUnreadNum();
  if (auto* task = findViewByName("btn_match_task")) spinLight(ex::findViewByName(*task, "icon_djhb_light"), match > 0);
  if (auto* task = findViewByName("btn_daily_task"))
    if (auto* point = ex::findViewByName(*task, "icon_redpoint")) point->setVisible(daily > 0);
  if (rmbLabel_) rmbLabel_->setString(ex::getCurrencyStr(fen));
  refreshRoundButtonProgress();
}

void MatchMainLayer::refreshRoundButtonProgress() {
  if (!roundBtn_) return;
  const auto group = matchTasks().getDailyTaskData(TaskId::kCompMatch);
  // Without task data the button keeps its last state.
  if (!group || !group->is_object()) return;
  const int progress = intOf(*group, "progress"), most = intOf(*group, "maxProgress");
  // Progress is capped for display, so 7 of 5 reads "5/5". The completion test further down uses
  // the uncapped value.
  const int shown = std::min(progress, most);
  if (auto* value = ex::findViewByName<engine::ui::Text>(*roundBtn_, "Text_value"))
    value->setString(std::to_string(shown) + "/" + std::to_string(most));
  if (auto* bar = ex::findViewByName<engine::ui::LoadingBar>(*roundBtn_, "LoadingBar_ce"))
    bar->setPercent(most <= 0 ? 100.0f : static_cast<float>(std::max(shown, 0) * 100 / most));  // a zero maximum is full
  auto* tip = ex::findViewByName(*roundBtn_, "Image_tips");
  if (tip)
    if (auto* desc = ex::findViewByName<engine::ui::Text>(*tip, "Text_desc"))
      desc->setString("再玩" + std::to_string(most - shown) + "局可领红包");
  auto* tvb = ex::findViewByName(*roundBtn_, "Image_tvb");
  if (tvb) tvb->setVisible(false);
  auto* light = ex::findViewByName(*roundBtn_, "icon_djhb_light");
  // Light and "Image_tvb" are switched off first and come back only for a reward that can be
  // claimed, so the early returns below cannot leave them on from an earlier state.
  spinLight(light, false);
  if (progress >= most) {
    if (tip) tip->setVisible(false);
    // Status 2 is the case roundTaskOnClicked() answers with kRoundUsedUp: the count is full but
    // nothing is left to claim, so the light stays off.
    if (intOf(*group, "status") == 2) return;
    if (!roundReadyStatSent_) {
      // Sent once per screen, however often the button is refreshed while the reward waits; the
      // flag is never cleared.
      roundReadyStatSent_ = true;
      stats().stLERmbFuncActived(std::to_string(kAdPosDailyTask) + "_" + std::to_string(TaskId::kCompMatch), 1, "",
                                 "");
    }
    if (tvb) tvb->setVisible(true);
    spinLight(light, true);
    return;
  }
  if (!tip) return;
  tip->setVisible(true);
  // Drops the bobbing of an earlier refresh before starting a new one. The tip moves between
  // heights 110 and 105, 0.4 seconds each way.
  tip->stopAllActions();
  tip->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::MoveTo::create(0.4f, {15, 110}),
                                                                        engine::MoveTo::create(0.4f, {15, 105}))));
}

void MatchMainLayer::roundTaskOnClicked() {
  // The task is read again on each click, so the decision does not depend on what the button last
  // displayed.
  const auto group = matchTasks().getDailyTaskData(TaskId::kCompMatch);
  if (!group || !group->is_object()) return;
  if (intOf(*group, "progress") < intOf(*group, "maxProgress")) {
    toast(kRoundTooFew);
    return;
  }
  if (intOf(*group, "status") == 2) {
    toast(kRoundUsedUp);
    return;
  }
  // Disabled while the video is pending. onAdMessage() releases it, or the branch below does if no
  // video could be shown.
  if (roundBtn_) roundBtn_->setEnabled(false);
  if (!matchAds().showVideoAd(kAdPosDailyTask, *group, TaskId::kCompMatch)) {
    if (roundBtn_) roundBtn_->setEnabled(true);
  }
  // Reached only by clicks that passed both tests, whether or not the video then appeared.
  stats().stLESceneButtonClicked("对局红包", false, extraOfPlay());
}

// ---- tip bubble ----

void MatchMainLayer::showToast(const std::string& text) {
  auto* holder = findViewByName("node_tips");
  if (!holder) return;
  auto* label = ex::findViewByName<engine::ui::Text>(*holder, "lab_tips");
  if (label) label->setString(text);
  if (auto* bg = ex::findViewByName<engine::ui::ImageView>(*holder, "img_tips_bg"); bg && label) {
    bg->setScale9Enabled(true);
    // The background is 60 wider than the text, so a label 200 wide gets 260 by 60. The text has
    // to be set first, as its width is measured here.
    bg->setContentSize({label->getContentSize().width + 60, 60});
  }
  // A new text replaces a bubble still fading: its actions stop and the opacity starts from 0
  // again. The whole run takes 0.02 + 1.4 + 0.5 = 1.92 seconds, after which the node is still
  // visible but fully transparent.
  holder->stopAllActions();
  holder->setVisible(true);
  holder->setOpacity(0);
  holder->runAction(engine::Sequence::create(engine::FadeIn::create(0.02f), engine::DelayTime::create(1.4f),
                                             engine::FadeOut::create(0.5f)));
}

}  // namespace app::views
