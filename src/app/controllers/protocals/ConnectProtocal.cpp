/*
 * Turns socket, HTTP and network events into a renewed login attempt or a visible failure on the
 * running scene. Closed sockets, failed connects and network changes lead to autoConnectAgain,
 * which asks the login manager for another attempt if the scene allows it. Failures end in
 * showConnectFailed, which resets the login manager's reconnect state, takes the loading cover
 * down and raises the network-error alert. The attempt counts live in the login manager, and the
 * handlers set its maximum before they ask for a retry.
 */
#include "src/app/controllers/protocals/ConnectProtocal.h"

#include <string>

#include "engine/scene/WeakRef.h"

#include "src/app/configs/AlertIdConfig.h"
#include "src/app/configs/UmengConfig.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/views/public/LoadingLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace app {
namespace {

// A missing or non-boolean "isLogin" counts as not logged in; the type check keeps get<bool>()
// from throwing.
bool isLoggedIn(const nlohmann::ordered_json& event) {
  const auto it = event.find("isLogin");
  return it != event.end() && it->is_boolean() && it->get<bool>();
}

void toastOn(views::SceneController& controller, std::string_view text) {
  if (auto* toasts = controller.getToastRootLayer()) toasts->addToast(text);
}

}  // namespace

// The scene may have changed since this object was made, so the running controller comes first and
// target_ serves only when there is none.
views::SceneController& ConnectProtocal::current() const {
  views::SceneController* controller = views::currentController();
  return controller ? *controller : target_;
}

void ConnectProtocal::hideLoading() const {
  if (auto* loading = current().getLoadingRootLayer()) loading->hideLoading();
}

bool ConnectProtocal::getIsLogin() const { return getLoginManager().getIsLogin(); }

// On false the failure alert has already been requested, so the caller needs no message of its
// own.
bool ConnectProtocal::checkConnectStatus() {
  if (gNetworkManager().getNetStatus() == 0) {
    showConnectFailed(kReasonNoNetwork);
    return false;
  }
  return true;
}

void ConnectProtocal::connectAgain() {
  auto& login = getLoginManager();
  if (login.loginAgain(false) && login.getIsLogining()) showConnecting(kConnectingSeconds);
}

void ConnectProtocal::autoConnectAgain() {
  views::SceneController& controller = current();
  // A scene with automatic login off goes straight to the alert; the login manager is not asked
  // for an attempt.
  if (!controller.getEnableAutoLogin()) {
    showConnectFailed(kReasonSceneNoAuto);
    return;
  }
  std::string reason;
  if (!getLoginManager().autoLoginAgain(&reason)) {
    // A connect the socket refused (one a second) is no failure yet: the timer of the earlier
    // attempt, or the next connection event, ends it.
    if (!reason.empty() && reason != LoginManager::kReasonConnectRefused) showConnectFailed(reason);
    return;
  }
  auto* alerts = controller.getAlertRootLayer();
  // The cover replaces an alert that is already open; without that alert the retry runs with no
  // cover from here.
  if (alerts && alerts->getAlertLayerWithId(AlertId::kNetworkError)) {
    alerts->popAllAlertLayer();
    showConnecting(kConnectingSeconds);
  }
}

// False also when a reconnect has just been started: the caller must not go on as if connected.
// During a running login it only toasts, leaving the attempt maximum alone.
bool ConnectProtocal::checkServerConnection() {
  auto& login = getLoginManager();
  if (login.getIsLogin()) return true;
  const bool single = gParamsManager().getBoolValue(kConfigSingleOpen);
  toastOn(current(), single ? kNoNetworkSingleToast : kNoNetworkToast);
  if (login.getIsLogining()) return false;
  login.setMaxReconnectCount(kAllowedAttempts);
  autoConnectAgain();
  return false;
}

void ConnectProtocal::socketClosed(const json& event) {
  hideLoading();
  // Only a connection lost while logged in renews the allowance; a close during a login attempt
  // keeps the current maximum.
  if (isLoggedIn(event)) getLoginManager().setMaxReconnectCount(kAllowedAttempts);
  autoConnectAgain();
}

void ConnectProtocal::socketConnectFailed(const json&) {
  hideLoading();
  auto& login = getLoginManager();
  // The comparison is strict: with a maximum of 3, a count of 2 tries again and a count of 3
  // raises the alert.
  if (login.getMaxReconnectCount() > login.getReconnectCount()) {
    autoConnectAgain();
  } else {
    showConnectFailed(kReasonConnectFailed);
  }
}

void ConnectProtocal::socketReconnectFailed() {
  hideLoading();
  showConnectFailed(kReasonReconnectFailed);
}

void ConnectProtocal::socketReconnectSucceeded() {
  views::SceneController& controller = current();
  if (auto* loading = controller.getLoadingRootLayer()) loading->hideLoading();
  if (auto* alerts = controller.getAlertRootLayer()) alerts->removeAlertLayerWithId(AlertId::kNetworkError);
  // The heartbeat stopped with the dropped socket; the socket client restarts it on the reply
  // itself, and starting a running one changes nothing.
  gSocketClient().startSendHeadbeat();
}

void ConnectProtocal::httpRequestFailed(const json&) {
  hideLoading();
  showConnectFailed(kReasonHttpFailed);
}

void ConnectProtocal::reconnectTimeout() { showConnectFailed(kReasonTimeout); }

// The status is only logged; whatever its value, the allowance is renewed and a login attempted.
void ConnectProtocal::networkStatusChanged(int status) {
  printInfo("ConnectProtocal:networkStatusChanged {}", status);
  getLoginManager().setMaxReconnectCount(kAllowedAttempts);
  autoConnectAgain();
}

void ConnectProtocal::showConnecting(float seconds) {
  views::SceneController& controller = current();
  auto* loading = controller.getLoadingRootLayer();
  if (!loading) return;
  views::LoadingOptions options;
  options.delayShowTime = 0;
  options.needBlock = false;
  options.text = std::string(kConnectingText);
  options.delayTime = seconds;
  // The cover's time-out ends in the failure on the controller that shows it.
  options.callBack = [owner = views::controllerRef(&controller)](views::LoadingLayer&) {
    // The callback holds a reference to the controller instead of this object, which may be gone
    // by then; if the controller is gone too, the time-out does nothing.
    if (auto* shown = views::controllerOf(owner)) ConnectProtocal(*shown).showConnectFailed(kReasonTimeout);
  };
  loading->showLoading(options);
}

void ConnectProtocal::showConnectSuccessful() { toastOn(current(), kConnectSuccessfulToast); }

void ConnectProtocal::showConnectFailed(std::string_view reason) {
  printInfo("ConnectProtocal:showConnectFailed {}", std::string(reason));
  getLoginManager().initReconnect();
  views::SceneController& controller = current();
  if (auto* loading = controller.getLoadingRootLayer()) loading->hideLoading();
  if (auto* alerts = controller.getAlertRootLayer()) alerts->showNetworkError(std::string(reason));
}

// The milder form of showConnectFailed: same reset and cover removal, but a toast in place of the
// alert.
void ConnectProtocal::showConnectFailedToast() {
  getLoginManager().initReconnect();
  views::SceneController& controller = current();
  if (auto* loading = controller.getLoadingRootLayer()) loading->hideLoading();
  const bool single = gParamsManager().getBoolValue(kConfigSingleOpen);
  toastOn(controller, single ? kNoNetworkSingleToast : kNoNetworkToast);
}

}  // namespace app
