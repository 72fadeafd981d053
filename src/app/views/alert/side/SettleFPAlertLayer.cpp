/*
 * Shows the outcome of an endgame level and the video that goes with it. The record decides the
 * layout and, through positionFor, the ad position: a lost level offers a restart by video, a won
 * one a red packet until its reward is taken. Clicks are recorded first and then mostly hide the
 * dialog and pass the choice to the FinalPhaseTarget. Ad events are matched against position_, and
 * the amount of a won level is shown when responseRecPassFPAmountRw arrives.
 */
#include "src/app/views/alert/side/SettleFPAlertLayer.h"

#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/Routing.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/DialogStatistics.h"
#include "src/app/views/alert/side/EndgameRecord.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/alert/side/SideFlags.h"

namespace app::views {
namespace {

constexpr int kAnimTag = 1181;
constexpr int kResultLost = -1;
constexpr int kStatusTaken = 2;

}  // namespace

// A loss is tested first, so its status does not matter. A result of 1 with status 2 gives no
// position, and then there is no video to offer; the same result with status 0 gives the winning
// one.
std::optional<int> SettleFPAlertLayer::positionFor(const json& record) {
  if (red::intOf(record, "result") == kResultLost) return kAdPosSettleLoseFP;
  if (red::intOf(record, "status") != kStatusTaken) return kAdPosSettleWinFP;
  return std::nullopt;
}

SettleFPAlertLayer::SettleFPAlertLayer(const json& record) : record_(record.is_object() ? record : json::object()) {
  setName("SettleFPAlertLayer");
  lost_ = red::intOf(record_, "result") == kResultLost;
  status_ = static_cast<int>(red::intOf(record_, "status"));
  position_ = positionFor(record_);
  // The offer is recorded only when there is a position, so a level whose reward is already taken
  // is not counted.
  if (position_) gKVSTMgr().stLERmbFuncActived(std::to_string(*position_) + "_0", 1);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  loadSideSheets();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(lost_ ? kSettleLoseFPLayout : kSettleWinFPLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout_) {
    engine::Node& root = *layout_;
    using engine::ui::Button;
    btnVideo_ = ex::findViewByName<Button>(root, "btn_video");
    btnNext_ = ex::findViewByName<Button>(root, "btn_next");
    labAmount_ = ex::findViewByName<engine::ui::Text>(root, "lab_amount");
    labNotice_ = ex::findViewByName<engine::ui::Text>(root, "lab_notice");
    imgGot_ = ex::findViewByName(root, "img_got");
    imgRed_ = ex::findViewByName(root, "img_red");
    imgLight_ = ex::findViewByName(root, "img_hblight");
    imgAmount_ = ex::findViewByName(root, "img_amount");
    panelRed_ = ex::findViewByName(root, "Panel_hbani");
    // The got mark and the amount belong to the paid state, and handleReward brings them back.
    cashout::setVisible(imgGot_, false);
    cashout::setVisible(imgAmount_, false);
    cashout::onTap(ex::findViewByName<Button>(root, "btn_close"), [this] { closeOnClicked(); });
    cashout::onTap(ex::findViewByName<Button>(root, "btn_exit"), [this] { exitOnClicked(); });
    cashout::onTap(ex::findViewByName<Button>(root, "btn_restart"), [this] { restartOnClicked(); });
    cashout::onTap(btnNext_, [this] { nextGqOnClicked(); });
    cashout::onTap(btnVideo_, [this] { videoOnClicked(); });
  }
  // Runs after the lookups, since it shows or hides the widgets found above.
  reloadView();
}

SettleFPAlertLayer::~SettleFPAlertLayer() = default;

void SettleFPAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { handleAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { handleAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) { handleReward(e.msg()); }, "responseRecPassFPAmountRw");
}

// A won level shows the packet, its animation and the video button as long as the reward is not
// taken, and just the passed notice afterwards. A lost level has no packet but keeps the video
// button for the restart.
void SettleFPAlertLayer::reloadView() {
  if (!lost_) {
    const bool waits = status_ != kStatusTaken;
    cashout::setVisible(panelRed_, waits);
    cashout::setVisible(btnVideo_, waits);
    showRedPackAnimate(waits);
    cashout::setText(labNotice_, waits ? kOfferNotice : kPassedNotice);
    return;
  }
  cashout::setVisible(panelRed_, false);
  cashout::setVisible(btnVideo_, true);
  showRedPackAnimate(false);
  // The record's extra fields may be missing: no videos yet.
  cashout::setVisible(btnNext_, red::intOf(record_, "videoCount") >= kNextAfterVideos);
}

void SettleFPAlertLayer::showRedPackAnimate(bool on) {
  // animating_ remembers the current state, so a repeated call neither restarts the motion nor
  // stacks a second one.
  if (on == animating_) return;
  animating_ = on;
  // Stopping by tag leaves other actions on these images running.
  if (imgRed_) imgRed_->stopActionByTag(kAnimTag);
  if (imgLight_) imgLight_->stopActionByTag(kAnimTag);
  if (!on) return;
  if (imgRed_) {
    // The packet swings between 1.2 and 1.4, one beat taking 0.8 seconds. The starting scale is
    // set first so that the first beat matches the later ones.
    imgRed_->setScale(1.2f);
    auto pulse = engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.4f, 1.4f), engine::ScaleTo::create(0.4f, 1.2f)}));
    pulse->setTag(kAnimTag);
    imgRed_->runAction(pulse);
  }
  if (imgLight_) {
    // The light turns by 100 degrees each second without end.
    auto turn = engine::RepeatForever::create(engine::RotateBy::create(1, 100));
    turn->setTag(kAnimTag);
    imgLight_->runAction(turn);
  }
}

// The mark is made visible but fully transparent at five times its size. After half a second it
// turns opaque and shrinks to normal within 0.4 seconds, like a stamp coming down.
void SettleFPAlertLayer::showAlreadyGotAnimate() {
  if (!imgGot_) return;
  imgGot_->stopAllActions();
  imgGot_->setVisible(true);
  imgGot_->setOpacity(0);
  imgGot_->setScale(5);
  imgGot_->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f),
                                               engine::CallFunc::create([node = imgGot_] { node->setOpacity(255); }),
                                               engine::ScaleTo::create(0.4f, 1)}));
}

// Gives null when the dialog's target does not take part in endgame play, so callers test it
// before use.
FinalPhaseTarget* SettleFPAlertLayer::target() const { return dynamic_cast<FinalPhaseTarget*>(getTarget()); }

void SettleFPAlertLayer::clicked(const char* label) { dialogStatistics().recordStat("stLEFPSettleClicked", record_.value("result", json()), label); }

void SettleFPAlertLayer::closeOnClicked() {
  clicked("查看棋局");
  hide(true);
}

void SettleFPAlertLayer::exitOnClicked() {
  clicked("返回");
  hide(true);
  routing().enterScene("LobbyScene", json{{"gameMode", 9}}, std::string());
}

void SettleFPAlertLayer::restartOnClicked() {
  clicked("再来一局");
  // The target is fetched before hiding, while the dialog is sure to be still attached to it. The
  // argument false marks a plain restart; the one earned by a video passes true.
  FinalPhaseTarget* t = target();
  hide(true);
  if (t) t->didRestartFinalPhase(false);
}

void SettleFPAlertLayer::nextGqOnClicked() {
  clicked("下一关");
  FinalPhaseTarget* t = target();
  hide(true);
  if (t) t->didNextFinalPhase();
  // Moving on from a lost level is also entered in the endgame record, with the lost result. For a
  // won level only the target is told.
  if (lost_) side::endgameRecord().passFinalPhase(static_cast<int>(red::intOf(record_, "gqIdx")), kResultLost);
}

void SettleFPAlertLayer::videoOnClicked() {
  // The click is recorded before the checks below. Any position other than the winning one,
  // including none, is recorded under the restart label.
  clicked(position_ == kAdPosSettleWinFP ? "领奖" : "视频开局");
  if (!btnVideo_ || !position_) return;
  btnVideo_->setEnabled(false);
  // The level, result and reason travel with the ad request; a field missing from the record is
  // sent as null.
  const json award{{"gqIdx", record_.value("gqIdx", json())},
                   {"result", record_.value("result", json())},
                   {"reason", record_.value("reason", json())}};
  // A video that cannot start gives the button back at once.
  if (!side::videoAds().showVideoAd(*position_, award)) btnVideo_->setEnabled(true);
}

void SettleFPAlertLayer::handleAdClosed(const json& msg) {
  if (!position_ || red::intOf(msg, "positionId", -1) != *position_) return;
  // A video broken off early earns nothing, and the button is given back for another try.
  if (!side::flagOf(msg, "adPlayEnd")) {
    if (btnVideo_) btnVideo_->setEnabled(true);
    return;
  }
  // A full view after a loss restarts the level right away. After a win nothing happens here, as
  // the amount comes with the reward reply.
  if (*position_ == kAdPosSettleLoseFP) {
    FinalPhaseTarget* t = target();
    hide(true);
    if (t) t->didRestartFinalPhase(true);
  }
}

void SettleFPAlertLayer::handleAdShowed(const json& msg) {
  if (!position_ || red::intOf(msg, "positionId", -1) != *position_) return;
  // A missing code counts as a successful start, so the button stays locked while the video runs.
  if (red::intOf(msg, "code", 200) != 200 && btnVideo_) btnVideo_->setEnabled(true);
}

void SettleFPAlertLayer::handleReward(const json& msg) {
  const json data = msg.is_object() ? msg.value("data", json()) : json();
  // Without a numeric `add_amount` there is nothing to show, so the dialog is left as it was.
  if (red::intOf(msg, "code") != 200 || !red::hasNumber(data, "add_amount")) return;
  cashout::setVisible(panelRed_, false);
  // The packet's motion is stopped together with hiding its panel, so it does not go on running
  // unseen.
  showRedPackAnimate(false);
  cashout::setVisible(imgAmount_, true);
  if (labAmount_) {
    std::string amount = "+";
    amount += ex::getCurrencyStr(red::intOf(data, "add_amount"));
    labAmount_->setString(amount);
    ex::scaleAndReverse(*labAmount_);
  }
  cashout::setVisible(btnVideo_, false);
  showAlreadyGotAnimate();
  gAudioMgr().playEffect(gAudioMgr().effectPath("gaizhang"));
}

}  // namespace app::views
