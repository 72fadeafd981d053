/*
 * Offers to take moves back after a match, in exchange for a rewarded video, or to accept the
 * result. The video button stays locked from the tap until the ad fails or is broken off. After a
 * full view the dialog waits for event_revote_chess and hides on its success. Accepting hides the
 * dialog and settles the result that was handed to the constructor.
 */
#include "src/app/views/alert/side/RevoteBoxAlertLayer.h"

#include "engine/ui/Button.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/side/EndgameRecord.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/alert/side/SideFlags.h"

namespace app::views {
namespace {

// Filters the shared ad events down to this dialog's position; a message without a position reads
// -1.
bool atPosition(const nlohmann::ordered_json& msg) { return red::intOf(msg, "positionId", -1) == kAdPosRevote; }

}  // namespace

RevoteBoxAlertLayer::RevoteBoxAlertLayer(const json& resultData)
    : resultData_(resultData.is_object() ? resultData : json::object()) {
  setName("RevoteBoxAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(false);
  loadSideSheets();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kRevoteLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (!layout_) return;
  engine::Node& root = *layout_;
  btnVideo_ = ex::findViewByName<engine::ui::Button>(root, "btn_video");
  cashout::onTap(btnVideo_, [this] { revoteOnClicked(); });
  cashout::onTap(ex::findViewByName<engine::ui::Button>(root, "btn_calc"), [this] { resultOnClicked(); });
  auto* btnClose = ex::findViewByName<engine::ui::Button>(root, "btnClose");
  // The layout's close button is hidden, which leaves the video and the result button as the
  // choices on screen.
  cashout::setVisible(btnClose, false);
  cashout::onTap(btnClose, [this] { closeOnClicked(); });
}

RevoteBoxAlertLayer::~RevoteBoxAlertLayer() = default;

void RevoteBoxAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { handleAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { handleAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) { handleRspRevoteChess(e.msg()); }, "event_revote_chess");
}

void RevoteBoxAlertLayer::revoteOnClicked() {
  if (!btnVideo_ || videoPending_) return;
  btnVideo_->setEnabled(false);
  videoPending_ = true;
  // The match screen takes the moves back on the rewarded close; nothing is requested here.
  if (!side::videoAds().showVideoAd(kAdPosRevote, json::object())) {
    videoPending_ = false;
    btnVideo_->setEnabled(true);
  }
}

void RevoteBoxAlertLayer::handleAdClosed(const json& msg) {
  // A view to the end returns here with the button still locked, because the take-back is
  // confirmed by its own event. Other closes make the offer available again.
  if (!atPosition(msg) || side::flagOf(msg, "adPlayEnd")) return;
  videoPending_ = false;
  if (btnVideo_) btnVideo_->setEnabled(true);
}

void RevoteBoxAlertLayer::handleAdShowed(const json& msg) {
  // A missing code counts as a successful start.
  if (!atPosition(msg) || red::intOf(msg, "code", 200) == 200) return;
  videoPending_ = false;
  if (btnVideo_) btnVideo_->setEnabled(true);
}

void RevoteBoxAlertLayer::handleRspRevoteChess(const json& msg) {
  if (red::intOf(msg, "code") == 200) hide(true);
}

void RevoteBoxAlertLayer::resultOnClicked() {
  // Two quick taps would otherwise settle the same match twice.
  if (getHiding()) return;
  hide(true);
  side::endgameRecord().settleGame(static_cast<int>(red::intOf(resultData_, "result")), static_cast<int>(red::intOf(resultData_, "status")));
}

void RevoteBoxAlertLayer::closeOnClicked() { hide(true); }

}  // namespace app::views
