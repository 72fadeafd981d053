/*
 * Runs the life of one ad dialog. The constructor looks up the position's ad record and builds the
 * numbered panel hidden. registerMessages then subscribes to the ad messages and asks for the ad
 * with the panel's area, which the constructor stored in panelInfo_. The panel appears at once for
 * a video, otherwise on "e_middle_ad_showed" or after a delay. Ad messages and the panel's buttons
 * lead to close(), which clears the ad before the dialog goes.
 */
#include "src/app/views/advertisement/side/ADAlertLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/alert/side/SideFlags.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {
namespace {

using json = ADAlertLayer::json;

constexpr int kSignPosition = 4;
// Lets showPanel cancel the delayed reveal without touching the layer's other actions.
constexpr int kFallbackTag = 1191;

const mvc::AppBase& factory() {
  static const mvc::AppBase views;
  return views;
}

}  // namespace

ADAlertLayer::ADAlertLayer(const json& params) {
  setName("ADAlertLayer");
  setId(AlertId::kAdAlertLayer);
  setEnableOutside(false);
  setEnableBackKeyToClose(false);
  positionId_ = static_cast<int>(red::intOf(params, "positionId"));
  uiId_ = static_cast<int>(red::intOf(params, "uiId", 1));
  if (side::flagOf(params, "hasBlock")) addBlockLayer(kAlertBgColor);
  auto root = engine::Node::create();
  root->setContentSize(engine::Director::getInstance().getVisibleSize());
  addChild(root, 1);
  setRootNode(root);
  ex::setBlock(*root, true);
  adInfo_ = side::videoAds().getAdInfoByPositionId(positionId_);
  if (adInfo_) {
    adType_ = static_cast<int>(red::intOf(*adInfo_, "adType"));
    // Giving up the ad needs a confirmation just on panel 1: the same rewarding ad on panel 2
    // closes directly.
    confirm_ = side::flagOf(*adInfo_, "awardFlag") && uiId_ == 1;
  }
  // The id forms the view name: uiId 3 gives "advertisement.ADUiBg3Layer". If no view comes back,
  // panel_ stays null and panelInfo_ stays an empty object.
  panel_ = factory().createView<ADUiBgLayer>("advertisement.ADUiBg" + std::to_string(uiId_) + "Layer",
                                             json{{"positionId", positionId_}, {"adType", adType_}});
  if (panel_) {
    panel_->setVisible(false);
    panel_->setTarget(this);
    panelInfo_ = panel_->getAdPanelInfo();
    root->addChild(panel_);
  }
  // Without a record there is nothing to reveal; show and registerMessages do the closing.
  if (!adInfo_) return;
  if (adType_ == kVideoType) {
    showPanel();
  } else {
    // If no "e_middle_ad_showed" arrives, the panel still appears after 2 s, so the player is not
    // left facing a blocking root with no close button.
    auto fallback = engine::Sequence::create(
        {engine::DelayTime::create(kPanelFallbackDelay), engine::CallFunc::create([this] { showPanel(); })});
    fallback->setTag(kFallbackTag);
    runAction(fallback);
  }
}

ADAlertLayer::~ADAlertLayer() = default;

bool ADAlertLayer::isPanelShown() const { return panel_ && panel_->isVisible(); }

void ADAlertLayer::showPanel() {
  stopActionByTag(kFallbackTag);
  if (panel_) panel_->setVisible(true);
}

void ADAlertLayer::show(bool animated, float delay) {
  if (!adInfo_) {
    close();
    return;
  }
  AlertLayerBase::show(animated, delay);
}

void ADAlertLayer::registerMessages() {
  for (const char* name : {"abandonAdChance", "e_middle_ad_showed", "e_middle_ad_clicked", "e_middle_ad_closed",
                           "e_middle_ad_play_end"})
    regMsg(*this, [this, name](const MsgEvent& e) { handleAdMessage(name, e.msg()); }, name);
  if (!adInfo_) {
    close();
    return;
  }
  // Asked for after the subscriptions, so that a message sent during the call is not missed. A
  // video waits for the panel's button instead, and position 0 requests nothing here.
  if (positionId_ != 0 && adType_ != kVideoType) side::adPanels().loadAndShowAd(positionId_, adType_, panelInfo_);
}

void ADAlertLayer::handleAdMessage(std::string_view name, const json& msg) {
  if (getHiding()) return;
  if (name == "abandonAdChance") {
    // A message without a numeric position addresses whichever ad dialog is open.
    if (!red::hasNumber(msg, "positionId") || red::intOf(msg, "positionId") == positionId_) close();
    return;
  }
  // The default of -1 keeps a message without a position from matching position 0.
  if (red::intOf(msg, "positionId", -1) != positionId_) return;
  const bool ok = red::intOf(msg, "code") == 200;
  const bool video = adType_ == kVideoType;
  if (name == "e_middle_ad_showed") {
    if (ok) {
      showPanel();
      adMsg_ = red::textOf(msg, "msg");
    } else if (!video) {
      // A failed native ad leaves an empty panel, so the dialog goes; a failed video leaves its
      // button for another try.
      close();
    }
  } else if (name == "e_middle_ad_clicked" || name == "e_middle_ad_closed") {
    // For a video these two are ignored, and "e_middle_ad_play_end" closes the dialog.
    if (ok && !video) close();
  } else if (name == "e_middle_ad_play_end") {
    if (ok) close();
  }
}

void ADAlertLayer::closeOnClicked(ADUiBgLayer&) {
  if (confirm_) {
    // The sign-in variant of the warning has no alert of its own, so both positions share one.
    (void)kSignPosition;
    // This dialog stays open under the warning; an "abandonAdChance" message can close it later.
    if (AlertRootLayer* root = cashout::alertRoot(*this)) root->addAlertLayerWithConfig(AlertId::kADDidClosedWarming);
    return;
  }
  // Reported while the ad still stands, since close() clears it.
  side::adPanels().didAdCloseSuccess(positionId_, adType_, adMsg_);
  close();
}

void ADAlertLayer::videoOnClicked(ADUiBgLayer&) {
  // No rectangle: the rewarded video of the position.
  side::adPanels().loadAndShowAd(positionId_, adType_, json::object());
}

void ADAlertLayer::close() {
  // Several messages may ask for the close; once the dialog is hiding, the ad is not cleared
  // again.
  if (getHiding()) return;
  side::adPanels().clearAd(positionId_, adType_);
  cashout::closeThroughTarget(*this);
}

}  // namespace app::views
