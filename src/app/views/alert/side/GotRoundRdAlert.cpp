/*
 * Holds a red packet closed until a rewarded video has been watched and its reward reply has come.
 * A tap starts the video and marks it pending; the ad messages then either give the button back
 * or, after a full play, turn the pending video into an awaited reward. Only in that state does
 * the reward reply uncover the amount and show the sure button. Closing by either the sure or the
 * give-up button carries out the jump asked for in the parameters.
 */
#include "src/app/views/alert/side/GotRoundRdAlert.h"

#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/Routing.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/alert/side/SideFlags.h"

namespace app::views {
namespace {

// Names the delayed appearance of the give-up button, so that a video tap can cancel it.
constexpr int kGiveUpTag = 1151;

// A message without a position is read as -1. Both ad handlers use this to pass over videos of
// other placements.
bool atPosition(const nlohmann::ordered_json& msg) { return red::intOf(msg, "positionId", -1) == kAdPosDailyTask; }

}  // namespace

GotRoundRdAlert::GotRoundRdAlert(const json& params) {
  setName("GotRoundRdAlert");
  m_close_jump = red::textOf(params, "jump_act");
  setEnableOutside(false);
  setEnableBackKeyToClose(false);
  loadSideSheets();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kRoundForceLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // Without a layout the widget pointers stay null, which is why the handlers test them before
  // use.
  if (!layout_) return;
  engine::Node& root = *layout_;
  btnVideo_ = ex::findViewByName<engine::ui::Button>(root, "btnVideo");
  btnGiveUp_ = ex::findViewByName<engine::ui::Button>(root, "btnGiveUp");
  btnSure_ = ex::findViewByName<engine::ui::Button>(root, "btnClose");
  nodeCover_ = ex::findViewByName(root, "nodeCover");
  iconTitle_ = ex::findViewByName<engine::ui::ImageView>(root, "imgTitle");
  labAmount_ = ex::findViewByName<engine::ui::Text>(root, "labAmount");
  if (btnVideo_) {
    btnVideo_->setVisible(true);
    btnVideo_->setEnabled(true);
  }
  cashout::setVisible(btnSure_, false);
  cashout::setVisible(nodeCover_, true);
  cashout::setVisible(iconTitle_, false);
  cashout::setVisible(labAmount_, false);
  cashout::onTap(btnVideo_, [this] { videoOnClicked(); });
  cashout::onTap(btnSure_, [this] { close(); });
  cashout::onTap(btnGiveUp_, [this] { close(); });
  if (btnGiveUp_) {
    btnGiveUp_->setVisible(false);
    // Opacity starts at 0 so that Show, which comes after the delay, does not flash the button at
    // full strength before the fade to 41.
    btnGiveUp_->setOpacity(0);
    auto appear = engine::Sequence::create({engine::DelayTime::create(kGiveUpDelay), engine::Show::create(),
                                            engine::FadeTo::create(kGiveUpFade, kGiveUpFaintOpacity)});
    appear->setTag(kGiveUpTag);
    btnGiveUp_->runAction(appear);
  }
}

GotRoundRdAlert::~GotRoundRdAlert() = default;

void GotRoundRdAlert::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { handleAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { handleAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) { handleRecvTaskRw(e.msg()); }, "responseRecvTaskRw");
}

// Ignores taps while a video is pending or its reward is awaited.
void GotRoundRdAlert::videoOnClicked() {
  if (!btnVideo_ || awaitingReward_ || videoPending_) return;
  btnVideo_->setEnabled(false);
  if (btnGiveUp_) {
    // Without this stop, the delayed action could still run and fade the now solid button back
    // down to its faint opacity.
    btnGiveUp_->stopActionByTag(kGiveUpTag);
    btnGiveUp_->setVisible(true);
    btnGiveUp_->setOpacity(255);
  }
  // Stays set when the video fails to start; close() is what clears it.
  getTaskManager().setInRoundForceAlter(true);
  const json* task = getTaskManager().getDailyTaskData(kTaskGroup);
  // No task, or a video that cannot start: nothing will answer, so the button comes back now.
  // The outcome may be told during the call, so the video counts as pending before it.
  videoPending_ = task != nullptr;
  if (!task || !side::videoAds().showVideoAd(kAdPosDailyTask, *task)) {
    videoPending_ = false;
    btnVideo_->setEnabled(true);
  }
}

// A pending video is settled once: the first closing or failure message clears the mark, and later
// ones find nothing to do.
void GotRoundRdAlert::handleAdClosed(const json& msg) {
  if (!atPosition(msg) || !videoPending_) return;
  videoPending_ = false;
  if (side::flagOf(msg, "adPlayEnd")) {
    // The reward request is on its way: the button waits for its reply.
    awaitingReward_ = true;
    return;
  }
  if (btnVideo_) btnVideo_->setEnabled(true);
}

void GotRoundRdAlert::handleAdShowed(const json& msg) {
  // A missing code counts as 200. A successful showing changes nothing here, and the video stays
  // pending until it is closed.
  if (!atPosition(msg) || !videoPending_ || red::intOf(msg, "code", 200) == 200) return;
  videoPending_ = false;
  if (btnVideo_) btnVideo_->setEnabled(true);
}

void GotRoundRdAlert::handleRecvTaskRw(const json& msg) {
  // Another dialog's reward is not this packet's.
  if (!awaitingReward_) return;
  awaitingReward_ = false;
  // value() throws on anything but an object, so the type is tested first; a malformed reply then
  // ends in the failure branch.
  const json data = msg.is_object() ? msg.value("data", json()) : json();
  if (red::intOf(msg, "code") != 200 || !data.is_object()) {
    // A failed reply also ends the wait, so the next try starts with a new video.
    if (btnVideo_) btnVideo_->setEnabled(true);
    return;
  }
  // The video button is left disabled from here on; that, and not this flag, keeps another video
  // from being started after the reveal.
  revealed_ = true;
  cashout::setVisible(nodeCover_, false);
  const json items = data.value("items", json());
  // Only the first item is shown; a missing or empty list shows an amount of 0.
  const std::int64_t fen = items.is_array() && !items.empty() ? red::intOf(items.front(), "count") : 0;
  if (labAmount_) {
    labAmount_->setVisible(true);
    labAmount_->setString(ex::getCurrencyStr(fen));
    ex::scaleAndReverse(*labAmount_);
  }
  cashout::setVisible(iconTitle_, true);
  cashout::setVisible(btnSure_, true);
}

// The jump runs once, since a call during hiding returns at once. Any other jump value just hides
// the dialog, and the forced-round mark is cleared in each case.
void GotRoundRdAlert::close() {
  if (getHiding()) return;
  if (m_close_jump == "open_next_round") app::sendMsg("event_new_game", json::object());
  else if (m_close_jump == "back_to_main") routing().enterScene("LobbyScene", nullptr, std::string());
  getTaskManager().setInRoundForceAlter(false);
  hide(true);
}

}  // namespace app::views
