/*
 * Draws the lobby from what ILobbySources answers and turns taps into dialogs, toasts and
 * statistics. Construction loads the layout, caches the nodes it needs and wires the taps;
 * reloadView then paints everything from the sources. After that, bus messages trigger either the
 * full redraw, a redraw of the red points alone, or a change to a single button. The red-packet
 * box and the wheel follow a separate path: they appear once the enter transition has finished and
 * then re-check their offer every second. The state shared between these paths is small: the
 * more-panel flag, the last drawn claim states and the wait for a video.
 */
#include "src/app/views/lobby/LobbyMainLayer.h"

#include <algorithm>

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/ModeSelectAlertLayer.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/views/public/RedPointNode.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// Tags of the layer's own timers.
constexpr int kTagBoxTick = 101;
constexpr int kTagDrawTick = 102;
// The gate is the timer that has to be found again: giveRdRoundBack and a new request stop it by
// this tag.
constexpr int kTagRdRoundGate = 103;

std::int64_t intOf(const json& record, const char* key, std::int64_t fallback = 0) {
  return fields::intOf(record, key, fallback);
}

// Reads a field as display text: a string comes back as it is and a number as its JSON form, so 7
// gives "7". A missing key, null, boolean, array or object gives an empty string.
std::string textOf(const json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return {};
}

// Null while there is no controller, so callers check the result before opening a dialog.
AlertRootLayer* alerts() {
  auto* controller = currentController();
  return controller ? controller->getAlertRootLayer() : nullptr;
}

void toast(std::string_view text) {
  toasts().showToast(text);
}

std::int64_t now() { return KVTime::shared().GetCurrentTime(); }

// An offer runs while its end is -1 (no end) or still ahead.
bool offerRuns(const json& state) {
  // A record without endTp reads as 0, which lies behind any positive clock, so that offer does
  // not run. An end equal to the current time is already over.
  const std::int64_t end = intOf(state, "endTp", 0);
  return end == -1 || end > now();
}

}  // namespace

// initLayout must come first: it finds the nodes and hides the conditional buttons that reloadView
// may then show.
LobbyMainLayer::LobbyMainLayer(const mvc::ViewArgs&) {
  showMore_ = false;
  initLayout();
  reloadView();
}

LobbyMainLayer::~LobbyMainLayer() = default;

// Attaches a tap handler to a named widget and does nothing when the layout or the widget is
// absent, so a layout may leave buttons out. The handler is moved into the widget's click callback
// and outlives this call, so it must not capture locals by reference.
void LobbyMainLayer::wire(std::string_view name, std::function<void()> handler, bool pressScale, bool sound) {
  if (!layout_) return;
  auto* widget = ex::findViewByName<engine::ui::Widget>(*layout_, name);
  if (!widget) return;
  // Images and icons are wired here as well as buttons, so touch is switched on explicitly instead
  // of relying on the layout.
  widget->setTouchEnabled(true);
  ex::setClickHandler(*widget, {{}, [handler = std::move(handler)](engine::ui::Widget*, engine::ui::TouchEventType) {
                                  handler();
                                }},
                      pressScale ? -0.05f : 0.0f, sound ? "click" : "");
}

void LobbyMainLayer::initLayout() {
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  setContentSize(screen);
  layout_ = ex::getCcsViewByName(kLayout).root;
  // Without a layout the screen stays empty: the cached node pointers remain null and the drawing
  // methods return early.
  if (!layout_) return;
  // The layout is fitted and laid out before any size or position is read from it below.
  engine::fitToSize(*layout_, screen);
  engine::doLayout(*layout_, screen);
  addChild(layout_);
  ex::adjustWideScreenUI(*layout_, "pnl_top");

  if (auto* rmb = ex::findViewByName(*layout_, "lab_rmb")) {
    ex::KVLabelOptions bold;
    bold.bold = true;
    // Only a raw pointer is kept, so the label has to stay in the node tree for as long as
    // rmbLabel_ is used.
    if (auto label = ex::convertToKVLabel(*rmb, bold)) rmbLabel_ = label.get();
  }

  // The sign-in bubble: a text badge at the top right of the sign-in button.
  if (auto* sign = ex::findViewByName(*layout_, "btn_sign")) {
    signBadge_ = std::make_shared<RedPointNode>(json{{"content", ""}});
    const engine::Size size = sign->getContentSize();
    // Measured from the button's far corner: on a 100 by 80 button the badge sits at (90, 76).
    signBadge_->setPosition(size.width - 10, size.height - 4);
    sign->addChild(signBadge_, 20);
  }

  wire("btn_profile", [this] { menuOnClicked(kMenuProfile); });
  wire("btn_sign", [this] { menuOnClicked(kMenuSign); });
  wire("btn_invite", [this] { menuOnClicked(kMenuInvite); });
  wire("btn_shiming", [this] { menuOnClicked(kMenuShiming); });
  wire("btn_mail", [this] { menuOnClicked(kMenuMail); });
  wire("btn_setting", [this] { menuOnClicked(kMenuSetting); });
  wire("btn_rdround", [this] { menuOnClicked(kMenuRdRound); });
  wire("btn_cashout", [this] { menuOnClicked(kMenuCashout); });
  // The balance picture is a second way into the cash-out entry, without the press effect.
  wire("img_rmb", [this] { menuOnClicked(kMenuCashout); }, false);
  wire("btn_task", [this] { menuOnClicked(kMenuTask); });
  wire("btn_rdbox", [this] { menuOnClicked(kMenuRdBox); });
  wire("btn_draw", [this] { menuOnClicked(kMenuDraw); });
  wire("btn_call", [this] { menuOnClicked(kMenuCall); });
  // Copied into strings that the handlers capture by value, since the taps come long after this
  // function has returned.
  const std::string flip(game::GameConst::FANFAN_MODE), anqi(game::GameConst::ANQI_MODE);
  for (const char* name : {"btn_start", "icon_start_1", "icon_start_2"})
    wire(name, [this, flip] { duizhanOnClicked(flip); });
  wire("btn_start_1", [this, anqi] { duizhanOnClicked(anqi); });
  wire("btn_activity", [this] { wumkOnClicked(); });
  wire("btn_more", [this] { moreOnClicked(); });
  // A tap on the background only closes the more panel, so it gives neither press effect nor
  // sound.
  wire("img_bg", [this] { nodeUiOnClicked(); }, false, false);

  timed_[kBox].button = ex::findViewByName<engine::ui::Button>(*layout_, "btn_rdbox");
  timed_[kDraw].button = ex::findViewByName<engine::ui::Button>(*layout_, "btn_draw");
  rdRound_ = ex::findViewByName<engine::ui::Button>(*layout_, "btn_rdround");
  // The tip's resting place is noted before any animation moves it; refreshRdRoundButton returns
  // the tip there before each new bob.
  if (rdRound_)
    if (auto* tips = ex::findViewByName(*rdRound_, "Image_tips")) tipsPos_ = tips->getPosition();
  // These start hidden until data calls for them. For the box and the wheel this is also required,
  // because showRdBoxAndDraw skips a button that is already visible and would never start its
  // timer.
  for (const char* name : {"btn_draw", "btn_rdbox", "btn_rdround", "btn_activity"})
    if (auto* node = ex::findViewByName(*layout_, name)) node->setVisible(false);
}

// ---- drawing ----

void LobbyMainLayer::reloadView() {
  // The full redraw. It leaves the visibility of the box and wheel buttons alone, as their own
  // timer decides that, and only restacks the column at the end.
  if (!layout_) return;
  ILobbySources& sources = lobbySources();
  const json user = sources.getUserData();
  const int level = fields::smallIntOf(user, "level", 0);
  const std::optional<json> row = sources.getLevelData(level);
  const auto dw = user.find("dw");
  // A missing or non-numeric dw is passed on as "no value" rather than as 0, leaving the choice of
  // background to getLevelBg.
  const std::string tier = UserManager::getLevelBg(
      dw != user.end() && dw->is_number() ? std::optional<int>(fields::smallIntValue(*dw, 0)) : std::nullopt);

  if (auto* more = ex::findViewByName(*layout_, "pnl_more")) more->setVisible(showMore_);
  if (auto* name = ex::findViewByName<engine::ui::Text>(*layout_, "lab_name")) name->setString(textOf(user, "name"));
  auto* levelLabel = ex::findViewByName<engine::ui::Text>(*layout_, "lab_level");
  // A level without a table row clears the title, so the one of an earlier level does not linger.
  if (levelLabel) levelLabel->setString(row ? textOf(*row, "title") : std::string());
  // A record without headId shows picture 1.
  if (auto* head = ex::findViewByName<engine::ui::ImageView>(*layout_, "img_head"))
    head->loadTexture("icon_head_" + std::to_string(intOf(user, "headId", 1)) + ".png", engine::ui::TextureResType::Plist);
  if (auto* lv = ex::findViewByName<engine::ui::ImageView>(*layout_, "img_lv"))
    lv->loadTexture("icon_dw_" + std::to_string(level) + ".png", engine::ui::TextureResType::Plist);
  auto* lvBg = ex::findViewByName<engine::ui::ImageView>(*layout_, "img_lv_bg");
  if (lvBg) lvBg->loadTexture("icon_dwbg_" + tier + ".png", engine::ui::TextureResType::Plist);
  if (rmbLabel_) rmbLabel_->setString(ex::getCurrencyStr(intOf(user, "amount", 0)));

  reloadRedPoints();

  // Runs after the title is set because it measures the new text. A title 80 wide asks for a 110
  // plate and widens it; one 60 wide asks for 90, which is under the limit, and the plate is not
  // resized.
  if (levelLabel && lvBg) {
    const float w = levelLabel->getContentSize().width + 30;
    if (w > 100) {
      // Must precede setContentSize, so that the explicit size counts and not the picture's own.
      lvBg->ignoreContentAdaptWithSize(false);
      lvBg->setContentSize({w, 38});
    }
  }
  if (auto* activity = ex::findViewByName(*layout_, "btn_activity"))
    activity->setVisible(sources.getLeftTimeOfActivity() > 0);
  if (rdRound_) rdRound_->setVisible(sources.getBoolFetchTaskFinish());
  // Comes last, since stacking depends on which buttons the lines above have shown or hidden.
  refreshRightBtns();
}

// Closes gaps in the right column by numbering only the visible buttons from the top; x is left as
// it is. With the wheel hidden, the box sits at -78 and the match-count packet at -206; with all
// three shown the last is at -334. Call it after changing the visibility of one of them if the
// column should close up.
void LobbyMainLayer::refreshRightBtns() {
  if (!layout_) return;
  int n = 0;
  for (const char* name : {"btn_draw", "btn_rdbox", "btn_rdround"}) {
    auto* button = ex::findViewByName(*layout_, name);
    if (!button || !button->isVisible()) continue;
    ++n;
    button->setPosition(button->getPosition().x, kColumnTop - kColumnStep * static_cast<float>(n - 1));
  }
}

// A button without an icon_redpoint child is passed over silently.
void LobbyMainLayer::setRedPoint(std::string_view button, bool shown) {
  if (!layout_) return;
  if (auto* b = ex::findViewByName(*layout_, button))
    if (auto* point = ex::findViewByName(*b, "icon_redpoint")) point->setVisible(shown);
}

// Answers from the drawn node, not from the sources, so a statistic reports the dot the player
// actually saw.
bool LobbyMainLayer::redPointShown(std::string_view button) const {
  if (!layout_) return false;
  auto* b = ex::findViewByName(*layout_, button);
  auto* point = b ? ex::findViewByName(*b, "icon_redpoint") : nullptr;
  return point && point->isVisible();
}

void LobbyMainLayer::reloadRedPoints() {
  ILobbySources& sources = lobbySources();
  setRedPoint("btn_sign", sources.getSignUnreadNum() > 0);
  setRedPoint("btn_task", sources.getDailyTaskUnreadNum() > 0);
  setRedPoint("btn_invite", sources.getInviteUnreadNum() > 0);
  const bool mail = sources.getMailUnreadNum() > 0;
  setRedPoint("btn_mail", mail);
  // The more button repeats the mail dot, so unread mail is noticeable while the panel is closed.
  setRedPoint("btn_more", mail);
  // The activity is lit on the first lobby of the day until its dialog has been opened.
  setRedPoint("btn_activity", !sources.getWdAmountActShowed() || sources.getWumkSecondRdUnreadNum() > 0);
  // No bubble and an empty bubble text are treated alike: the badge hides.
  if (signBadge_) {
    const std::optional<std::string> bubble = sources.getSignBubble();
    if (bubble && !bubble->empty()) {
      signBadge_->setContent(*bubble);
      signBadge_->show();
    } else {
      signBadge_->hide();
    }
  }
  // Every refresh of the red points therefore also redraws the match-count packet and restarts its
  // animation.
  refreshRdRoundButton();
}

// Swings the scale between 1.05 and 0.95 without end, 0.8 seconds per round. Callers stop the
// node's earlier actions first; otherwise several pulses would run on it at once.
void LobbyMainLayer::pulse(engine::Node& node) {
  node.runAction(engine::RepeatForever::create(engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, 1.05f),
                                                                        engine::ScaleTo::create(kPulseSeconds, 0.95f))));
}

void LobbyMainLayer::refreshRdRoundButton() {
  if (!rdRound_) return;
  const std::optional<json> group = lobbySources().getDailyTaskData(kTaskCompMatch);
  // Without a task group the button keeps its last drawing.
  if (!group || !group->is_object()) return;
  // This ends an earlier pulse and also a fade-in still under way, either of which can leave the
  // button half transparent or off scale; hence the resets of opacity and scale that follow.
  rdRound_->stopAllActions();
  rdRound_->setOpacity(255);
  rdRound_->setScale(1);

  const std::int64_t progress = intOf(*group, "progress"), most = intOf(*group, "maxProgress");
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. Progress
  // 12 of 10 is shown as 10/10.
  const std::int64_t p = std::clamp<std::int64_t>(progress, 0, std::max<std::int64_t>(most, 0));
  if (auto* value = ex::findViewByName<engine::ui::Text>(*rdRound_, "Text_value"))
    value->setString(std::to_string(p) + "/" + std::to_string(most));
  // Whole per cent in integers, so 29 of 100 reads 29; a zero target counts as reached.
  if (auto* bar = ex::findViewByName<engine::ui::LoadingBar>(*rdRound_, "LoadingBar_ce"))
    bar->setPercent(most > 0 ? static_cast<float>(p * 100 / most) : 100.0f);
  // The tip names the matches still to play: 7 of 10 leaves 3.
  auto* tips = ex::findViewByName(*rdRound_, "Image_tips");
  if (tips)
    if (auto* desc = ex::findViewByName<engine::ui::Text>(*tips, "Text_desc"))
      desc->setString("再玩" + std::to_string(std::max<std::int64_t>(most - p, 0)) + "局可领红包");
  auto* tvb = ex::findViewByName(*rdRound_, "Image_tvb");

  // Target reached: the tip goes, and unless the reward was taken the button pulses with its video
  // mark.
  if (progress >= most) {
    if (tips) {
      tips->stopAllActions();
      tips->setVisible(false);
    }
    // A taken reward leaves the button still; its video mark stays as it was drawn.
    if (intOf(*group, "status") == 2) return;
    // The redraw runs on many messages, so the flag limits this statistic to one per layer. Its
    // key here is "90_3".
    if (!rdRoundStatSent_) {
      rdRoundStatSent_ = true;
      lobbySources().stLERmbFuncActived(std::to_string(kAdPosDailyTask) + "_" + std::to_string(kTaskCompMatch), 1);
    }
    if (tvb) tvb->setVisible(true);
    pulse(*rdRound_);
    return;
  }
  if (tvb) tvb->setVisible(false);
  if (!tips) return;
  tips->setVisible(true);
  tips->stopAllActions();
  // MoveBy is relative, so a bob stopped halfway would leave the tip shifted and the shifts would
  // add up over redraws.
  tips->setPosition(tipsPos_);
  tips->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::MoveBy::create(kPulseSeconds, {0, kTipBob}),
                                                                         engine::MoveBy::create(kPulseSeconds, {0, -kTipBob}))));
}

// ---- the timed buttons ----

std::optional<json> LobbyMainLayer::timedState(Timed which) const {
  return which == kBox ? lobbySources().getRdBoxData() : lobbySources().getRdDrawData();
}

// Brings up the offers that are running. A visible button is skipped because its chain of ticks
// already exists; starting another would double the timer.
void LobbyMainLayer::showRdBoxAndDraw() {
  for (Timed which : {kBox, kDraw}) {
    TimedButton& t = timed_[which];
    if (!t.button || t.button->isVisible()) continue;
    const std::optional<json> state = timedState(which);
    // A button with no record or an ended offer simply stays hidden.
    if (!state || !state->is_object() || !offerRuns(*state)) continue;
    t.button->setVisible(true);
    t.ticking = true;
    updateRemainTime(which);
  }
  refreshRightBtns();
}

// One step of a self-renewing timer: it redraws the claim state and, while the offer runs, queues
// itself again one second later. When the offer has ended nothing is queued, so the chain stops by
// itself.
void LobbyMainLayer::updateRemainTime(Timed which) {
  TimedButton& t = timed_[which];
  if (!t.button) return;
  t.button->stopAllActions();
  auto* picture = ex::findViewByName(*t.button, "img_act");
  const std::optional<json> state = timedState(which);
  if (state && state->is_object() && offerRuns(*state)) {
    // Claimable once the waiting time is strictly past and a claim is left. With rcEndTp 100 and
    // count 2, time 100 gives 0 and time 101 gives 1; with count 0 it stays 0.
    const int open = intOf(*state, "rcEndTp") < now() && intOf(*state, "count") > 0 ? 1 : 0;
    // Acting on a change alone lets the pulse run on; restarting it at each tick would make the
    // picture jump every second.
    if (open != t.adStatus) {
      t.adStatus = open;
      if (picture) {
        picture->stopAllActions();
        picture->setScale(1);
        if (open) pulse(*picture);
      }
    }
    auto tick = engine::Sequence::create(engine::DelayTime::create(kTickSeconds),
                                         engine::CallFunc::create([this, which] { updateRemainTime(which); }));
    tick->setTag(which == kBox ? kTagBoxTick : kTagDrawTick);
    // The tick runs on the layer, not on the button, whose actions are all stopped at the start of
    // each step.
    runAction(tick);
    return;
  }
  // The offer ended: the button goes until the next lobby; the column keeps its places.
  t.adStatus = 0;
  t.ticking = false;
  if (picture) picture->stopAllActions();
  t.button->setVisible(false);
}

// ---- taps ----

void LobbyMainLayer::menuOnClicked(int index) {
  ILobbySources& sources = lobbySources();
  AlertRootLayer* stack = alerts();
  // Filled by the entry and sent after the switch; an entry that leaves it empty, such as
  // kMenuCall, sends no statistic.
  std::optional<std::pair<const char*, bool>> stat;
  switch (index) {
    case kMenuProfile:
      if (stack) stack->showProfileAlert();
      stat = {{"个人信息", false}};
      break;
    case kMenuSign:
      // The dot is read before the dialog opens, so the statistic holds its state at the tap even
      // if opening the dialog clears it. The other entries with a dot keep the same order.
      stat = {{"签到", redPointShown("btn_sign")}};
      if (stack) stack->showSignAlertLayer(json::object());
      break;
    case kMenuInvite:
      stat = {{"邀请", redPointShown("btn_invite")}};
      if (stack) stack->showShareAlert();
      break;
    case kMenuShiming:
      // A verified player gets just the toast. The statistic below is sent in either case.
      if (sources.hasPlayerIDCard()) toast(kToastIdDone);
      else if (stack) stack->showAttestAlert(1);
      stat = {{"实名认证", false}};
      break;
    case kMenuMail:
      stat = {{"邮件", redPointShown("btn_mail")}};
      if (stack) stack->showMailAlert();
      break;
    case kMenuSetting:
      if (stack) stack->showSettingAlert();
      stat = {{"设置", false}};
      break;
    case kMenuRdRound: {
      // Without the task group nothing happens at all: the panel stays, no statistic.
      const std::optional<json> group = sources.getDailyTaskData(kTaskCompMatch);
      if (!group || !group->is_object()) return;
      rdRoundOnClicked();
      stat = {{"对局红包", false}};
      break;
    }
    case kMenuCashout:
      if (stack) stack->showHongzuanAlert();
      stat = {{"提现", false}};
      break;
    case kMenuTask:
      stat = {{"每日任务", redPointShown("btn_task")}};
      if (stack) stack->showTaskAlert(json{{"id", AlertId::kDailyTask}});
      break;
    case kMenuRdBox:
      // The box has its claim state in place of a red point: the flag is true when it was last
      // drawn as open.
      stat = {{"红包宝箱", timed_[kBox].adStatus == 1}};
      // Without box data the dialog is given an empty object.
      if (stack) stack->showHongzuanBoxAlert(sources.getRdBoxData().value_or(json::object()));
      break;
    case kMenuDraw:
      stat = {{"红包抽奖", timed_[kDraw].adStatus == 1}};
      if (stack) stack->showHongzuanDrawAlert();
      break;
    case kMenuCall:
      // The host's answer is not read: the host tells the player itself when it has no service.
      gAppMiddleMgr().device_callService(0, "");
      break;
    default:
      // An unknown index changes nothing, not even the more panel.
      return;
  }
  // Every entry that got this far closes the more panel, including those that only showed a toast.
  nodeUiOnClicked();
  if (stat) sources.stLESceneButtonClicked(stat->first, stat->second);
}

// Starts the video for the match-count packet. Only one request can be under way: the button is
// disabled and rdRoundWaiting_ set until giveRdRoundBack undoes both.
void LobbyMainLayer::rdRoundOnClicked() {
  const std::optional<json> group = lobbySources().getDailyTaskData(kTaskCompMatch);
  if (!group || !rdRound_) return;
  bool refused = false;
  if (intOf(*group, "progress") < intOf(*group, "maxProgress")) {
    toast(kToastRoundTooFew);
    refused = true;
  }
  // Checked independently of the progress, so a record that fails both tests shows both toasts.
  if (intOf(*group, "status") == 2) {
    toast(kToastRoundUsedUp);
    refused = true;
  }
  if (refused || rdRoundWaiting_) return;
  // Set before the request goes out, so that a refusal or an ad message always finds the waiting
  // state in place to undo.
  rdRound_->setEnabled(false);
  rdRoundWaiting_ = true;
  // A refused request is not followed by an ad message, so the button comes back here without
  // waiting for the gate.
  if (!lobbySources().showVideoAd(kAdPosDailyTask, *group, kTaskCompMatch)) {
    giveRdRoundBack();
    return;
  }
  // No answer within the reconnect window gives the button back, so it never stays dead.
  stopActionByTag(kTagRdRoundGate);
  auto gate = engine::Sequence::create(engine::DelayTime::create(kVideoGateSeconds),
                                       engine::CallFunc::create([this] { giveRdRoundBack(); }));
  gate->setTag(kTagRdRoundGate);
  runAction(gate);
}

// The one way out of waiting, reached from a refused request, an ad message, the gate timer or a
// lost connection. It may be called repeatedly. Stopping the gate matters: a leftover timer would
// re-enable the button in the middle of a later request.
void LobbyMainLayer::giveRdRoundBack() {
  stopActionByTag(kTagRdRoundGate);
  rdRoundWaiting_ = false;
  if (rdRound_) rdRound_->setEnabled(true);
}

// Ads for other positions are ignored, and a message without positionId reads as -1 and matches
// none.
void LobbyMainLayer::onAdMessage(const json& msg, bool closed) {
  if (!msg.is_object() || intOf(msg, "positionId", -1) != kAdPosDailyTask) return;
  // A closed ad always ends the wait. A showed message ends it only when its code is not 200, and
  // a missing code counts as 0; with 200 the button waits for the close or the gate.
  if (closed || intOf(msg, "code", 0) != 200) giveRdRoundBack();
}

void LobbyMainLayer::duizhanOnClicked(const std::string& mode) {
  AlertRootLayer* stack = alerts();
  // Keeps a quick second tap from stacking another mode dialog on the first.
  if (!stack || stack->getAlertLayerWithId(AlertId::kModeSelect)) return;
  auto* dialog = stack->showModeAlert();
  if (!dialog) return;
  dialog->show();  // the builder pushes it without showing it
  // The chosen mode is handed over after show; a dialog of another type stays open without it.
  if (auto* modes = dynamic_cast<ModeSelectAlertLayer*>(dialog)) modes->initModel(mode);
  nodeUiOnClicked();
}

void LobbyMainLayer::wumkOnClicked() {
  ILobbySources& sources = lobbySources();
  // The time can run out while the lobby is open, so it is asked again at the tap and a button
  // left over is hidden.
  if (sources.getLeftTimeOfActivity() <= 0) {
    toast(kToastWumkFinished);
    if (auto* activity = layout_ ? ex::findViewByName(*layout_, "btn_activity") : nullptr) activity->setVisible(false);
    return;
  }
  // Read before the dialog opens, for the same reason as in menuOnClicked.
  const bool lit = redPointShown("btn_activity");
  if (auto* stack = alerts()) stack->showHongBaoWumkNewAlert(json::object());
  sources.stLESceneButtonClicked("无门槛红包2", lit);
}

void LobbyMainLayer::moreOnClicked() {
  // The flag, not the node, holds the state: reloadView sets the panel from it on each redraw.
  showMore_ = !showMore_;
  if (auto* more = layout_ ? ex::findViewByName(*layout_, "pnl_more") : nullptr) more->setVisible(showMore_);
}

void LobbyMainLayer::nodeUiOnClicked() {
  // Returning early when the panel is closed lets the tap handlers call this unconditionally.
  if (!showMore_) return;
  showMore_ = false;
  if (auto* more = layout_ ? ex::findViewByName(*layout_, "pnl_more") : nullptr) more->setVisible(false);
}

// ---- lifecycle and messages ----

void LobbyMainLayer::fadeIn(engine::Node& node) {
  // The fade has to start from fully transparent, whatever the node showed before.
  node.setOpacity(0);
  node.runAction(engine::FadeIn::create(kFadeSeconds));
}

void LobbyMainLayer::onFetchTaskData() {
  if (!lobbySources().getBoolFetchTaskFinish() || !rdRound_) return;
  rdRound_->setVisible(true);
  // Must come before fadeIn: it reaches refreshRdRoundButton, which stops the button's actions and
  // sets full opacity, and would cancel the fade.
  reloadRedPoints();
  fadeIn(*rdRound_);
  // The button has just become visible, so the column needs stacking again.
  refreshRightBtns();
}

void LobbyMainLayer::onEnterTransitionDidFinish() {
  LayerBase::onEnterTransitionDidFinish();  // registers the listeners first
  showRdBoxAndDraw();
}

void LobbyMainLayer::registerMessages() {
  // Replies in this group lead to the full redraw, which reads the sources afresh; the message
  // itself is not looked at.
  for (std::string_view name :
       {"responseRecRdBoxRw", "responseRecRdDrawRw", "responseFetchData", "responseCompleteMatch", "responseRecvRegRw",
        "responseRecMatchDelayAmount", "responseRecAmountChessRw", "responseRcCompleteMatchAmount",
        "responseRecPassFPAmountRw", "responseAliCashout", "responseWxCashout", "responseVemoCashout",
        "responseVemoCashout200", "responseRecvTaskRw", "responseChangeName", "responseRCMailAttachment",
        "responseGetSignDrawAward", "responseRecSignActReward", "responseRecInviteAchieve"})
    regMsg(*this, [this](const MsgEvent&) { reloadView(); }, name);
  // These affect just the dots, the sign-in bubble and the match-count packet, so the cheaper
  // redraw is enough.
  for (std::string_view name : {"event_refresh_redpoint", "responsePullMails", "event_daily_task_increased",
                                "responseGetInviteData", "responseGetInviteTaskData"})
    regMsg(*this, [this](const MsgEvent&) { reloadRedPoints(); }, name);
  regMsg(*this, [this](const MsgEvent&) { onFetchTaskData(); }, "responseFetchTaskData");
  regMsg(*this, [this](const MsgEvent&) {
    if (auto* activity = layout_ ? ex::findViewByName(*layout_, "btn_activity") : nullptr) {
      // The reply alone shows the button here; the next reloadView decides again by the time left.
      activity->setVisible(true);
      fadeIn(*activity);
    }
  }, "responseFetchWumkSecondTask");
  regMsg(*this, [this](const MsgEvent&) {
    toast(kToastWumkFinished);
    if (auto* activity = layout_ ? ex::findViewByName(*layout_, "btn_activity") : nullptr) activity->setVisible(false);
  }, "event_wumk_finish");
  // Both ad events share one handler; the flag tells it whether the video is over or has only been
  // reported as showing.
  regMsg(*this, [this](const MsgEvent& e) { onAdMessage(e.msg(), true); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdMessage(e.msg(), false); }, "event_mgr_ad_showed");
  // A lost connection ends any video on its way.
  regMsg(*this, [this](const MsgEvent&) {
    // Does nothing unless a request is waiting, so an ordinary disconnect leaves the button as it
    // is.
    if (rdRoundWaiting_) giveRdRoundBack();
  }, "didSocketClose");
}

}  // namespace app::views
