/*
 * Keeps one position's ad on screen while the layer is in the scene. Entering subscribes to the
 * alert messages and calls checkAndShowAd, which loads the ad and, for reloading positions, arms a
 * one-shot timer that calls it again. Alert messages change adVisible_, which both setAdVisible
 * and the next load pass on to the ad panels. stopAd_ marks a stopped layer, and a later
 * successful check lifts it.
 */
#include "src/app/views/advertisement/side/ADAlertLayer.h"

#include "engine/scene/actions/Actions.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/alert/side/SideFlags.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {
namespace {

constexpr int kPlacedAd = 2;
constexpr int kShowTag = 1192;

bool hasAlerts() {
  // Without a controller or an alert root, no dialog counts as open.
  AlertRootLayer* alerts = alertRootOf(currentController());
  return alerts && alerts->getAlertCount() > 0;
}

bool guideShown() {
  GuideRootLayer* guide = guideRootOf(currentController());
  return guide && guide->getGuideLayer();
}

}  // namespace

ADNormalLayer::ADNormalLayer(const json& params) {
  setName("ADNormalLayer");
  positionId_ = static_cast<int>(red::intOf(params, "positionId"));
  adType_ = static_cast<int>(red::intOf(params, "adType"));
  // Both conditions must hold: position 5 with type 1 reloads every 30 s, position 5 with type 2
  // gets a refresh time of 0 and no timer.
  const bool reloads = (positionId_ == 5 || positionId_ == 6) && (adType_ == 1 || adType_ == 4);
  refreshTime_ = reloads ? kReloadSeconds : 0;
  // The ads at positions 10 and 12 stay visible while dialogs are open.
  needHideWhenAlertPush_ = positionId_ != 10 && positionId_ != 12;
  const json given = params.is_object() ? params.value("adPanelInfo", json()) : json();
  // Without a usable panel description the ad is a 540 x 90 strip at the origin.
  adPanelInfo_ = given.is_object() ? given : json{{"adPos", {0, 0}}, {"adSize", {540, 90}}};
  engine::Size size{540, 90};
  if (const auto it = adPanelInfo_.find("adSize"); it != adPanelInfo_.end() && it->is_array() && it->size() >= 2 &&
                                                   (*it)[0].is_number() && (*it)[1].is_number())
    size = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  setContentSize(size);
  // Dialogs opened before this layer subscribes send it no "didPushAlert", so they are looked up
  // here.
  if (needHideWhenAlertPush_ && hasAlerts() && !side::flagOf(params, "isTest")) adVisible_ = false;
}

ADNormalLayer::~ADNormalLayer() = default;

void ADNormalLayer::onEnter() {
  LayerBase::onEnter();
  regMsg(*this, [this](const MsgEvent& e) {
    const json& msg = e.msg();
    if (needHideWhenAlertPush_ && msg.is_object() && msg.contains("layer") && !msg["layer"].is_null()) setAdVisible(false);
  }, "didPushAlert");
  regMsg(*this, [this](const MsgEvent&) {
    // The last dialog may close while a guide is still up; the ad then stays hidden.
    if (guideShown()) return;
    if (needHideWhenAlertPush_) setAdVisible(true);
  }, "didCloseAllAlert");
  checkAndShowAd();
}

void ADNormalLayer::onExit() {
  unregAllMsg(*this);
  stopTimer();
  LayerBase::onExit();
}

void ADNormalLayer::checkAndShowAd() {
  // A refusal also ends the reload cycle: no timer is left to ask again, so it takes another call,
  // such as the one in onEnter.
  if (!side::videoAds().checkAdAllowShowByPositionId(positionId_, kPlacedAd)) {
    stopTimer();
    return;
  }
  // Visibility goes first, so that an ad reloaded under a dialog is already marked hidden when it
  // loads.
  side::adPanels().setAdVisible(positionId_, adType_, adVisible_);
  side::adPanels().loadAndShowAd(positionId_, adType_, adPanelInfo_);
  stopAd_ = false;
  if (refreshTime_ > 0) startTimer();
}

void ADNormalLayer::startTimer() {
  // Leaves a single timer running. This also drops a pending delayed show, which checkAndShowAd
  // has made needless by passing on adVisible_ just before.
  stopAllActions();
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(refreshTime_), engine::CallFunc::create([this] { checkAndShowAd(); })}));
}

void ADNormalLayer::stopTimer() {
  stopAd_ = true;
  stopAllActions();
}

void ADNormalLayer::setAdVisible(bool visible) {
  // Stored even when stopped, so the next checkAndShowAd starts from the latest wish.
  adVisible_ = visible;
  if (stopAd_) return;
  if (!visible) {
    stopActionByTag(kShowTag);
    side::adPanels().setAdVisible(positionId_, adType_, false);
    return;
  }
  // Hiding is immediate but showing waits 0.5 s. If a dialog closes and another opens 0.3 s later,
  // the hide cancels the pending show and the ad does not flash between them.
  auto later = engine::Sequence::create({engine::DelayTime::create(kShowDelay), engine::CallFunc::create([this] {
                                           if (adVisible_ && !stopAd_) side::adPanels().setAdVisible(positionId_, adType_, true);
                                         })});
  later->setTag(kShowTag);
  runAction(later);
}

}  // namespace app::views
