/*
 * Drives one login attempt from the opening progress bar to the next scene or a failure alert.
 * init starts the first stage, and onEnterTransitionDidFinish starts the gate connection once the
 * screen is in. Replies then arrive through handleAuth, handleSwitch and handleFetchData, which
 * write loginStatus_ and act at once only when fstPercent_ is set; otherwise firstStageDone reads
 * the status and decides. Auth and switch replies can only fail the login; success comes from the
 * fetched data alone. Both outcomes stop the controller's pending actions first, so the time-out
 * cannot follow a result.
 */
#include "src/app/controllers/LoginController.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/InstantActions.h"
#include "src/app/AppToLaunch.h"
#include "src/app/GameApp.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/configs/UmengConfig.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/login/LoginSceneRootLayer.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app {

namespace {

// A missing or non-numeric code reads as 0, which equals kStatusRunning: recorded during the first
// stage, it leaves the login waiting instead of failing it.
int codeOf(const nlohmann::ordered_json& event) {
  const auto it = event.find("code");
  return it != event.end() && it->is_number() ? it->get<int>() : 0;
}

// The store hands back a JSON value, so the type is checked before the conversion; anything but a
// string gives an empty id.
std::string storedPhUuid() {
  const auto v = gMgr().getUserDefaultManager().getValueForKey(kPhUuid, "");
  return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

LoginController::LoginController(const mvc::ViewArgs& params) : ControllerBase(params) {}

void LoginController::init(mvc::ViewArgs params) {
  ControllerBase::init(std::move(params));
  // ConnectProtocal::autoConnectAgain consults this setting: with it off, a lost connection is
  // reported as a failure and no new login is tried.
  setEnableAutoLogin(false);
  loginStatus_ = kStatusRunning;
  fstPercent_ = false;
  setMinEnabled(false);
  setProgress(0.25f, kFirstStageSeconds);
  delay(kFirstStageSeconds, [this] { firstStageDone(); });
}

void LoginController::initSceneRootLayer() {
  addPlist("texture/launch.plist");  // the bar of the loading background
  auto layer = addRootLayer("login.LoginSceneRootLayer", kSceneRootZOrder);
  setSceneRootLayer(layer);
}

void LoginController::initEventListener() {
  ControllerBase::initEventListener();
  regMsg(*this, [this](const MsgEvent& e) { handleAuth(e.msg()); }, "responseAuth");
  regMsg(*this, [this](const MsgEvent& e) { handleSwitch(e.msg()); }, "responseSwitch");
  regMsg(*this, [this](const MsgEvent& e) { handleFetchData(e.msg()); }, "responseFetchData");
}

views::LoginSceneRootLayer* LoginController::getLoginRootLayer() const {
  return dynamic_cast<views::LoginSceneRootLayer*>(getSceneRootLayer());
}

void LoginController::setProgress(float fraction, float seconds) {
  if (auto* root = getLoginRootLayer()) root->setProgressValueTo(fraction, seconds);
}

// The stages are actions of the controller: stopping its actions cancels whatever is pending.
void LoginController::delay(float seconds, std::function<void()> then) {
  runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(then))));
}

void LoginController::onEnterTransitionDidFinish() {
  ControllerBase::onEnterTransitionDidFinish();
  loginEnterTime_ = engine::Director::getInstance().now();
  getLoginManager().connectGateServer();
}

void LoginController::firstStageDone() {
  stopAllActions();
  // Set before the status is examined; from here on the reply handlers act themselves. A 200 from
  // handleFetchData at 0.3 s is therefore acted on here at 0.5 s, while one at 2 s goes straight
  // to didLoginSuccessful.
  fstPercent_ = true;
  if (loginStatus_ == kCodeOk) {
    didLoginSuccessful();
  } else if (loginStatus_ > 0) {
    didLoginFailed(loginStatus_);
  } else {
    setProgress(0.9f, kSecondStageSeconds);
    delay(kSecondStageSeconds, [this] {
      isTimeout_ = true;
      didLoginFailed(kCodeTimeout);
    });
  }
}

void LoginController::handleAuth(const json& event) {
  const int code = codeOf(event);
  // An accepted authorization is only an intermediate step, so the status stays as it was until
  // the data reply arrives.
  if (code == kCodeOk) return;
  loginStatus_ = code;
  // Nothing in this class clears the mark again, so each later failure of this controller also
  // ends in the refusal alert.
  if (code == kCodeRefused) refuseLogin_ = true;
  if (fstPercent_) didLoginFailed(code);
}

void LoginController::handleSwitch(const json& event) {
  const int code = codeOf(event);
  if (code == kCodeOk) return;
  loginStatus_ = code;
  if (fstPercent_) didLoginFailed(code);
}

void LoginController::handleFetchData(const json& event) {
  const int code = codeOf(event);
  if (code == kCodeOk) {
    loginStatus_ = kCodeOk;
    const auto restore = event.find("needRestoreGame");
    // Only a real boolean true asks for the open match; a missing field, a number or a string
    // leads to the lobby.
    needRestore_ = restore != event.end() && restore->is_boolean() && restore->get<bool>();
  } else {
    loginStatus_ = code;
  }
  if (!fstPercent_) return;
  if (loginStatus_ == kCodeOk) {
    didLoginSuccessful();
  } else {
    didLoginFailed(code);
  }
}

// Unlike the reply handlers, this one and handleNetworkChange do not wait for the first stage: the
// failure shows at once and the pending stage is cancelled.
void LoginController::handleHttpRequestFail(const json&) { didLoginFailed(kCodeHttpFailed); }

void LoginController::handleNetworkChange(const json&) { didLoginFailed(kCodeNetworkChanged); }

void LoginController::didLoginFailed(int code) {
  stopAllActions();
  if (auto* root = getLoginRootLayer()) {
    // The bar stops where the failure found it.
    root->stopProgress();
    root->onLoginFailed();
  }
  auto* alerts = getAlertRootLayer();
  if (!alerts) return;
  if (refuseLogin_) {
    // One refusal alert is enough; a later failure must not stack a second one.
    if (!alerts->getAlertLayerWithId(AlertId::kLoginRefuse)) alerts->addAlertLayerWithConfig(AlertId::kLoginRefuse);
    return;
  }
  alerts->showNetworkError("code=" + std::to_string(code));
}

void LoginController::didLoginSuccessful() {
  // The mark lives in the launch globals and not in the controller, so a later login in the same
  // run does not report role_loaded again.
  auto& reported = launchGlobals().reportState;
  if (!reported.role_loaded) {
    gAppMiddleMgr().report_vemo_info("role_loaded", storedPhUuid());
    reported.role_loaded = true;
  }
  // Has to come before the delay below, which is itself an action of this controller and would be
  // cancelled too.
  stopAllActions();
  setProgress(1.0f, kLastStageSeconds);
  getLoginManager().didLoginSuccess();
  // At 0.61 s the switch falls just after the bar's 0.6 s run to the end, so the full bar is seen.
  delay(kSceneSwitchDelay, [this] {
    auto* app = currentApp();
    if (!app) return;
    if (needRestore_) {
      app->enterScene("MatchScene", json{{"restoreGame", true}});
    } else {
      app->enterScene("LobbyScene");
    }
  });
}

bool LoginController::isNeedAgreePrivacyPolicy() const {
  if (!gMgr().getOnlineParamManager().getBoolValue(kConfigPrivacyPolicyOpen)) return false;
  // An absent or non-boolean entry counts as not agreed.
  const auto agreed = gMgr().getUserDefaultManager().getValueForKey("isAgreePrivacyPolicy", false);
  return !(agreed.is_boolean() && agreed.get<bool>());
}

void LoginController::onExitTransitionDidStart() {
  // The pending callbacks capture this controller; stopping them keeps a time-out or scene switch
  // from firing while the scene leaves.
  stopAllActions();
  // Empty when the enter transition never finished, and then no loading time is reported. Entering
  // at 100.00 and leaving at 103.456 gives "3.46".
  if (loginEnterTime_) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.02f", engine::Director::getInstance().now() - *loginEnterTime_);
    gKVSTMgr().stLELoadingTime(text);
  }
  ControllerBase::onExitTransitionDidStart();
}

}  // namespace app
