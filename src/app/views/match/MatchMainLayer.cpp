/*
 * Runs the match screen's life from layout to settlement. The constructor loads the layout, hands
 * its cells and two seat rings to the board view, and resumes a match already in play. After that,
 * messages drive it: board messages are forwarded to the board view, an open reply starts the game
 * for the current mode, and a completion reply leads after a delay to the result dialog. The game
 * manager is looked up at each use and may be absent, and the layout may have failed to load, so
 * methods test for both before touching them.
 */
#include "src/app/views/match/MatchMainLayer.h"

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/GameApp.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/views/match/MatchScreenServices.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/table/GameCountDown.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using namespace game::GameConst;
using json = nlohmann::ordered_json;

// A seat's ring as the board view drives it.
class SeatRing final : public CountDown, public game::GameUi::IGameRing {
 public:
  // Both overrides name CountDown explicitly; an unqualified stop(hide, notify) would resolve to
  // this class again and recurse without end.
  void start(double seconds) override { CountDown::start(static_cast<float>(seconds)); }
  void stop(bool hide, bool notify) override { CountDown::stop(hide, notify); }
};

// Factory that build() passes to init_head_countdown for both seats. The ring is fully built,
// expiry callback included, before it is returned as a plain node.
std::shared_ptr<engine::Node> makeSeatRing(const std::string& frame, double duration, double from, double to,
                                           std::function<void()> onExpiry) {
  auto ring = std::make_shared<SeatRing>();
  ring->build(frame, static_cast<float>(duration), static_cast<float>(from), static_cast<float>(to),
              std::move(onExpiry));
  return ring;
}

// Empty means not read yet. It lives outside the layer, so a second match screen reuses the first
// one's answer and a parameter changed meanwhile is not noticed.
std::optional<bool> gSkipAd;  // read once a run

// The integer test has to come first, because is_number() is also true for integers. Strings pass
// through as they are, and null or any other type gives "0".
std::string numberText(const json& value) {
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return std::to_string(fields::intValue(value, 0));
  if (value.is_string()) return value.get<std::string>();
  return "0";
}

}  // namespace

bool MatchMainLayer::skipAdForHelpAndRevote() {
  if (!gSkipAd) gSkipAd = gParamsManager().getBoolValue("skipAdForHelpAndRevote");
  return *gSkipAd;
}

void MatchMainLayer::resetRunFlagsForTest() { gSkipAd.reset(); }

// The arguments default to null, hence the object test before value(). Without a "gqIdx" the level
// falls back to 0, which stands for no endgame level.
MatchMainLayer::MatchMainLayer(const mvc::ViewArgs& args) {
  if (args.is_object()) finalPhaseLevel_ = fields::smallIntValue(args.value("gqIdx", json()), 0);
  build();
}

MatchMainLayer::~MatchMainLayer() = default;

// Null until the game module is registered, so each caller has to test the result. The pointer is
// fetched anew on each call and not kept in a member.
game::GameManager* MatchMainLayer::manager() const {
  return gMgr().hasModule(ManagerPath::kGame) ? gMgr().getGameManager() : nullptr;
}

game::GameData* MatchMainLayer::gameData() const {
  auto* m = manager();
  return m ? &m->getGameData() : nullptr;
}

// Folds three cases into one number: no manager, a count not yet set, and a real count. The first
// two give 0.
int MatchMainLayer::getMoveNum() const {
  auto* data = gameData();
  return data && data->moveNum ? *data->moveNum : 0;
}

// Status 2 counts as ended by itself. In status 1 the board decides, so play can be over here
// while the status still says 1. Without a manager the answer is false, which is why callers that
// need one test for it separately.
bool MatchMainLayer::isPlayEnded() const {
  auto* m = manager();
  if (!m) return false;
  return m->getGameStatus() == 2 || (m->getGameStatus() == 1 && m->get_game_chess_board().is_play_ended());
}

void MatchMainLayer::build() {
  // Called for its side effect: the switch is read and cached now, not at the first undo.
  skipAdForHelpAndRevote();
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  setContentSize(screen);
  auto* m = manager();
  // With no match in play the count restarts from 0 before reloadView() prints it. During play it
  // must survive, since the restore step below depends on it.
  if (m && !m->is_play_game()) m->getGameData().moveNum = 0;

  layout_ = ex::getCcsViewByName(kLayout).root;
  // Leaves the screen without wired controls or touch. reloadView() and reloadRedPoints() repeat
  // this test because messages can still reach them.
  if (!layout_) return;
  engine::fitToSize(*layout_, screen);
  engine::doLayout(*layout_, screen);
  addChild(layout_);
  ex::adjustWideScreenUI(*layout_, "pnl_top");

  stepLabel_ = ex::findViewByName<engine::ui::Text>(*layout_, "lab_step");
  startBtn_ = ex::findViewByName<engine::ui::Button>(*layout_, "btn_start");
  revoteBtn_ = ex::findViewByName<engine::ui::Button>(*layout_, "btn_revote");
  roundBtn_ = ex::findViewByName<engine::ui::Button>(*layout_, "btn_rdround");
  // Remembers where the titles rest, as landing points for playColorAct(). This has to follow the
  // layout pass above, which settles the positions for this screen size.
  for (int i = 0; i < 2; ++i)
    if (auto* title = findViewByName("game_member_title" + std::to_string(i + 1))) titlePos_[i] = title->getPosition();
  if (auto* rmb = ex::findViewByName<engine::ui::Text>(*layout_, "lab_rmb")) {
    ex::KVLabelOptions bold;
    bold.bold = true;
    // Only a raw pointer is kept, so the label's life depends on the node tree. Later balance
    // texts must go to rmbLabel_, not to "lab_rmb".
    rmbLabel_ = ex::convertToKVLabel(*rmb, bold).get();
  }
  wireControls();

  // Everything that depends on mode or on a later event starts hidden; Start, undo and import are
  // decided again below.
  for (const char* name : {"node_tips", "btn_start", "btn_revote", "btn_import", "btn_setFlag", "game_tips"})
    setShown(name, false);
  if (auto* task = findViewByName("btn_match_task"))
    if (auto* light = ex::findViewByName(*task, "icon_djhb_light")) light->setVisible(false);
  setMoreStateShow();
  setShown("pnl_more", moreShown_);

  // Start, undo and import by mode and status.
  const bool anqi = m && m->getGameMode() == ANQI_MODE;
  const bool inPlay = m && m->is_play_game();
  // In the hidden-piece mode before play, Start and import show and undo is hidden. Once in play,
  // or in another mode, it is the reverse: undo alone shows.
  setStartShown(anqi && !inPlay);
  setShown("btn_revote", !anqi || inPlay);
  setShown("btn_import", anqi && !inPlay);

  reloadView();

  game::GameUi::init_chessboard_list(*layout_, cells, chooses, hongbaos, signs);
  // Head 1 belongs to the NPC side and head 2 to the player, the same numbering refreshSeat() gets
  // from reloadView().
  game::GameUi::init_head_countdown(*this, "game_member_head1", NPC_SIDE, rings, makeSeatRing);
  game::GameUi::init_head_countdown(*this, "game_member_head2", PLAYER_SIDE, rings, makeSeatRing);

  // Resuming makes sense only once a move has been made. The end of play is tested inside the
  // callback, not here, because it may come during the 0.2 second delay.
  if (inPlay && getMoveNum() > 0) {
    runAction(engine::Sequence::create(engine::DelayTime::create(kRestoreDelay), engine::CallFunc::create([this] {
                                         game::GameUi::refresh_all_small_chess_state();
                                         if (!isPlayEnded()) game::GameUi::restore_next(true);
                                       })));
  }
  setViewTouchEnabled(true);
}

bool MatchMainLayer::onTouchBegan(const engine::Touch&) {
  // Reached only where no control or cell took the touch.
  if (moreShown_) hideMorePanel();
  return false;
}

// A name the layout does not have is ignored, so callers need no test of their own.
void MatchMainLayer::setShown(std::string_view name, bool shown) {
  if (auto* node = findViewByName(name)) node->setVisible(shown);
}

// Enabled defaults to true, so setStartShown(false) hides the button but leaves it enabled.
// didStartNewMatch() passes false twice, and showSettlement() turns both back on.
void MatchMainLayer::setStartShown(bool shown, bool enabled) {
  if (!startBtn_) return;
  startBtn_->setVisible(shown);
  startBtn_->setEnabled(enabled);
}

// The flip mode sends its open request from here. The hidden-piece mode only deals the default map
// and waits for Start, and it skips even that during play, so a resumed board keeps its pieces.
void MatchMainLayer::onEnterTransitionDidFinish() {
  LayerBase::onEnterTransitionDidFinish();
  auto* m = manager();
  if (m && m->getGameMode() == FANFAN_MODE) {
    m->requestOpenMatch();
  } else if (m && m->getGameMode() == ANQI_MODE && !m->is_play_game()) {
    game::GameOperator::load_anqi_board(m->get_game_chess_board(), COMPLACE_DEFAULT_MAP_INDEX);
  }
  reloadView();
}

void MatchMainLayer::onExitTransitionDidStart() {
  game::GameUi::did_screen_exit();
  LayerBase::onExitTransitionDidStart();
}

void MatchMainLayer::registerMessages() {
  for (std::string_view name : game::GameUi::kBoardMessages) {
    // The lambda needs its own copy of the name, since it runs long after this loop and passes the
    // name on with each message.
    std::string key(name);
    regMsg(*this, [this, key](const MsgEvent& e) {
      game::GameUi::on_board_message(*this, key, e.msg());
      // Choosing a piece also withdraws the guess-mark button, after the board view has handled
      // the message.
      if (key == "choose_chess") setShown("btn_setFlag", false);
    }, name);
  }
  regMsg(*this, [this](const MsgEvent& e) { onOpenMatch(e.msg()); }, "responseOpenMatch");
  regMsg(*this, [this](const MsgEvent& e) { onCompleteMatch(e.msg()); }, "responseCompleteMatch");
  // Both video events share one handler; the flag tells a closed video from one that was reported
  // as shown.
  regMsg(*this, [this](const MsgEvent& e) { onAdMessage(e.msg(), true); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdMessage(e.msg(), false); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) {
    const json& msg = e.msg();
    auto* m = manager();
    // A choice that arrives once a match is in play must not deal the board again.
    if (!m || m->is_play_game() || !msg.contains("map_index") || !msg["map_index"].is_number_integer()) return;
    game::GameOperator::load_anqi_board(m->get_game_chess_board(), msg["map_index"].get<int>());
  }, "import_complace");
  regMsg(*this, [this](const MsgEvent& e) { onChooseBackface(e.msg()); }, "anqi_choose_backface_chess");
  regMsg(*this, [this](const MsgEvent&) { setShown("btn_setFlag", false); }, "anqi_try_click_chessboard");
  regMsg(*this, [this](const MsgEvent& e) { onSetNpcFlag(e.msg()); }, "anqi_set_npc_flag");
  // The contents of these messages are ignored. Each one just makes reloadRedPoints() read the
  // balance and the unread counts again.
  for (std::string_view name : {"responseRecMatchDelayAmount", "responseRecAmountChessRw", "responseRecvTaskRw",
                                "responseRecMatchTaskAmount", "event_daily_task_increased", "event_match_task_increased",
                                "responseRcCompleteMatchReward", "responseVemoCashout", "responseVemoCashout200"})
    regMsg(*this, [this](const MsgEvent&) { reloadRedPoints(); }, name);
}

// ---- view ----

void MatchMainLayer::refreshStepLabel() {
  if (stepLabel_) stepLabel_->setString(std::string(kStepPrefix) + std::to_string(getMoveNum()));
}

void MatchMainLayer::refreshSeat(int seat, const json& record) {
  if (!record.is_object() || record.empty()) return;  // no record: the layout's seat stays
  const std::string n = std::to_string(seat);
  if (auto* head = ex::findViewByName<engine::ui::ImageView>(*layout_, "game_member_head" + n)) {
    // A missing "headId" is passed on as null, which numberText() turns into "0", so the picture
    // becomes icon_head_0.png.
    const auto id = record.find("headId");
    head->loadTexture("icon_head_" + numberText(id == record.end() ? json() : *id) + ".png",
                      engine::ui::TextureResType::Plist);
  }
  // The label shows the title of the player's level in brackets. When the level is missing or not
  // a number, or has no row, the title stays empty and the label reads "[]".
  if (auto* name = ex::findViewByName<engine::ui::Text>(*layout_, "game_member_name" + n)) {
    std::string title;
    const auto level = record.find("level");
    if (level != record.end() && level->is_number())
      if (auto row = matchUser().getLevelData(fields::smallIntValue(*level, 0)); row && row->is_object())
        title = row->value("title", std::string());
    name->setString("[" + title + "]");
  }
}

void MatchMainLayer::reloadView() {
  if (!layout_) return;
  setMoreStateShow();
  setShown("pnl_more", moreShown_);
  refreshStepLabel();
  auto* m = manager();
  if (auto* room = ex::findViewByName<engine::ui::Text>(*layout_, "lab_room"); room && m) {
    const auto& modes = ROOM_MODE_NAME();
    const auto& levels = ROOM_DIFFCUITY_NAME();
    const auto mode = modes.find(m->getGameMode());
    // An unset or unknown difficulty ends up at levels.end() and prints as empty text. With the
    // mode unknown too, the label is just "--".
    const auto level = m->getGameDiffcultyLevel() ? levels.find(*m->getGameDiffcultyLevel()) : levels.end();
    room->setString((mode == modes.end() ? std::string() : mode->second) + "--" +
                    (level == levels.end() ? std::string() : level->second));
  }
  reloadRedPoints();
  refreshSeat(2, matchUser().getUserData());
  // The opponent's seat is filled only during play and from a non-empty record; otherwise it keeps
  // what it showed before.
  if (m && m->is_play_game() && m->get_enemy_user_data().is_object() && !m->get_enemy_user_data().empty())
    refreshSeat(1, m->get_enemy_user_data());
}

// ---- opening and settlement ----

void MatchMainLayer::onOpenMatch(const json& msg) {
  auto* m = manager();
  if (!m) return;
  setStartShown(false);
  setShown("btn_revote", true);
  // The refresh comes 1.5 seconds later, by which time the opponent record stored just below is in
  // place and seat 1 can be filled from it.
  runAction(engine::Sequence::create(engine::DelayTime::create(kOpenRefreshDelay),
                                     engine::CallFunc::create([this] { reloadView(); })));
  const auto data = msg.find("data");
  if (data != msg.end() && data->is_object() && data->contains("robot_data")) m->set_enemy_user_data((*data)["robot_data"]);
  // An unset difficulty opens the match at level 1.
  const int level = m->getGameDiffcultyLevel().value_or(1);
  auto& board = m->get_game_chess_board();
  if (m->getGameMode() == ANQI_MODE) {
    game::GameOperator::start_anqi_game(board, level);
    setShown("btn_import", false);
  } else {
    game::GameOperator::start_fanfanqi_game(board, level);
  }
}

void MatchMainLayer::onCompleteMatch(const json& msg) {
  // A reply without a code counts as 0 and is dropped like a failed one.
  if (msg.value("code", 0) != 200) return;
  const auto found = msg.find("data");
  // A copy, because the delayed callback uses it after the message is gone. A missing or malformed
  // "data" becomes an empty object, so showSettlement() can read it without further tests.
  const json data = found != msg.end() && found->is_object() ? *found : json::object();
  const auto reason = data.find("reason");
  // Leaving the table ends the match without a dialog, so nothing on this screen changes for that
  // reason.
  if (reason != data.end() && reason->is_number() && reason->get<double>() == game::SettleReason::kLeaveTable) return;
  reloadView();
  setShown("btn_revote", false);
  runAction(engine::Sequence::create(engine::DelayTime::create(kSettleDelay),
                                     engine::CallFunc::create([this, data] { showSettlement(data); })));
}

void MatchMainLayer::showSettlement(const json& data) {
  const bool finalPhase = fields::smallIntValue(data.value("gameMode", json()), 0) == kFinalPhaseMode;
  // The present level is the fallback, so a settlement without "gqIdx" does not lose the level
  // that the restart and next buttons need.
  if (finalPhase) finalPhaseLevel_ = fields::smallIntValue(data.value("gqIdx", json()), finalPhaseLevel_);
  // The dialog gets this layer as its target, and its choices come back through
  // didStartNewMatch(), didRestartFinalPhase() or didNextFinalPhase(). The steps after this block
  // run even if no dialog could be opened.
  if (auto* controller = currentController())
    if (auto* alerts = controller->getAlertRootLayer())
      if (auto* alert = finalPhase ? alerts->showSettleFPAlert(data) : alerts->showSettleAlert(data))
        alert->setTarget(this);
  setStartShown(true, true);
  if (auto* m = manager()) m->get_game_chess_board().set_game_state(STOP_ROUND);
  game::GameUi::admit_defeat();
}

// Start goes away before the request is sent, so it cannot be pressed again while the reply is
// awaited; onOpenMatch() takes over from there.
void MatchMainLayer::didStartNewMatch() {
  setStartShown(false, false);
  if (auto* m = manager()) m->requestOpenMatch();
  refreshStepLabel();
}

// The flag is ignored: the same level is entered with or without a video. With finalPhaseLevel_ 5
// the new scene gets gqIdx 5, while didNextFinalPhase() would pass 6.
void MatchMainLayer::didRestartFinalPhase(bool) {
  if (auto* game = currentApp())
    game->enterScene("MatchScene", json{{"gameMode", kFinalPhaseMode}, {"gqIdx", finalPhaseLevel_}}, std::string(), 0.0f);
}

void MatchMainLayer::didNextFinalPhase() {
  if (auto* game = currentApp())
    game->enterScene("MatchScene", json{{"gameMode", kFinalPhaseMode}, {"gqIdx", finalPhaseLevel_ + 1}}, std::string(),
                     0.0f);
}

void MatchMainLayer::regret_chess() {
  // getMoveNum() turns an unset count into 0, so there is always a number to subtract from. The
  // result is not clamped here; revoteOnClicked() refuses an undo below three moves.
  if (auto* data = gameData()) data->moveNum = getMoveNum() - REGRET_CHESS_COUNT;
  refreshStepLabel();
}

// ---- colour titles ----

void MatchMainLayer::playColorAct() {
  // Each title jumps to a fixed starting point at four times its size, then shrinks to normal
  // while moving to the place build() recorded. Both actions last one second, so they finish
  // together.
  auto fly = [this] {
    const engine::Vec2 from[2] = {{195, -305}, {200, 490}};
    for (int i = 0; i < 2; ++i) {
      auto* title = findViewByName("game_member_title" + std::to_string(i + 1));
      if (!title) continue;
      // A flight still running from an earlier call would go on moving the title against the new
      // one.
      title->stopAllActions();
      title->setPosition(from[i]);
      title->setVisible(true);
      title->setScale(kTitleStartScale);
      title->runAction(engine::Spawn::create(engine::ScaleTo::create(kTitleFlySeconds, 1),
                                             engine::MoveTo::create(kTitleFlySeconds, titlePos_[i])));
    }
  };
  // The hidden-piece mode holds the titles back for MATCHINGN_WAIT_TIME; any other mode, or no
  // manager, starts them at once.
  auto* m = manager();
  if (m && m->getGameMode() == ANQI_MODE) {
    runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(MATCHINGN_WAIT_TIME)),
                                       engine::CallFunc::create(fly)));
  } else {
    fly();
  }
}

}  // namespace app::views
