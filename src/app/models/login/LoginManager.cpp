#include "src/app/models/login/LoginManager.h"

#include <utility>

#include "engine/scene/Director.h"
#include "src/app/AppHooks.h"
#include "src/app/AppToLaunch.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {
namespace {

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

void setReason(std::string* reason, std::string_view text) {
  if (reason) *reason = text;
}

ServiceSlot<LoginManager, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<LoginManager, WhenMissing::FirstUse> s("getLoginManager", [] {
    auto manager = std::make_unique<LoginManager>();
    manager->bindSocketLoginFlag();
    return manager;
  });
  return s;
}

}  // namespace

LoginManager::LoginManager(SocketClient* socket) : socket_(socket) {}

LoginManager::~LoginManager() {
  if (!engine::Director::isAlive()) return;
  scheduler().cancel(reconnectTimer_);
  scheduler().cancel(connectRetry_);
}

SocketClient& LoginManager::socket() const { return socket_ ? *socket_ : gSocketClient(); }

void LoginManager::bindSocketLoginFlag() {
  // Through the registry, so a replaced manager is never called.
  socket().setLoginFlagSource([] {
    auto* manager = slot().find();
    return manager && manager->getIsLogin();
  });
}

void LoginManager::clearUserCache() {
  UserDefaultManager& store = UserDefaultManager::shared();
  store.setValueForKey("kIsGuidedSecondWeekSign", false);
  store.setValueForKey("rechargeCarnivalInfo", nullptr);
  TodayManager::shared().setValueForKey("didViewMoneyPool", false);
}

void LoginManager::closeConnect() {
  isLogin_ = false;
  isLogining_ = false;
  scheduler().cancel(connectRetry_);
  connectRetry_ = engine::kInvalidTimer;
  socket().close(true);
}

std::string LoginManager::getLoginServerUrl() const {
  return loginServerUrl_.empty() ? launchGlobals().userUrl.value_or("") : loginServerUrl_;
}

bool LoginManager::connectGateServer() {
  setMaxReconnectCount(kLoginReconnectCount);
  socket().close(true);
  isLogin_ = false;
  if (getLoginServerUrl().empty()) {
    // Nothing to connect to: the login fails at once, as a transport failure would.
    print_manager("connectGateServer: {}", kReasonNoServer);
    isLogining_ = false;
    sendMsg("responseAuth", Value{{"code", NetCode::kTransportFailure}, {"data", nullptr}});
    return false;
  }
  isLogining_ = true;
  connectLoginServer(true);
  return true;
}

void LoginManager::connectLoginServer(bool retry) {
  const bool accepted = socket().connect(getLoginServerUrl(), [this] {
    if (!sendAuth()) isLogining_ = false;
    initReconnect();
  });
  if (accepted || !retry) {
    if (!accepted) isLogining_ = false;
    return;
  }
  // Refused by the one-connect-a-second rule: once more when it has passed.
  scheduler().cancel(connectRetry_);
  connectRetry_ = scheduler().scheduleOnce(
      [this](float) {
        connectRetry_ = engine::kInvalidTimer;
        connectLoginServer(false);
      },
      kConnectRetrySeconds);
}

void LoginManager::didLoginSuccess() {
  isLogin_ = true;
  isLogining_ = false;
  switchSuccess_ = true;
  socket().startSendHeadbeat();
}

bool LoginManager::loginAgain(bool force, std::string* reason) {
  if (!force && isLogining_) {
    setReason(reason, kReasonLogining);
    return false;
  }
  isLogining_ = true;
  if (sendAuth()) return true;
  isLogining_ = false;
  setReason(reason, kReasonNotSent);
  return false;
}

void LoginManager::initReconnect() {
  reconnectCount_ = 0;
  maxReconnectCount_ = 0;
  scheduler().cancel(reconnectTimer_);
  reconnectTimer_ = engine::kInvalidTimer;
}

bool LoginManager::isReconnectTimerRunning() const {
  return reconnectTimer_ != engine::kInvalidTimer && scheduler().isScheduled(reconnectTimer_);
}

bool LoginManager::autoLoginAgain(std::string* reason) {
  if (isLogining_) {
    setReason(reason, kReasonLogining);
    return false;
  }
  toast(kAutoReconnectToast);
  if (reconnectCount_ >= maxReconnectCount_) {
    const bool hadAttempts = maxReconnectCount_ > 0;
    initReconnect();
    setReason(reason, hadAttempts ? kReasonLimit : kReasonNotReconnect);
    return false;
  }
  const std::string url = getLoginServerUrl();
  if (url.empty()) {
    setReason(reason, kReasonNoServer);
    return false;
  }
  // A socket left over from the dropped connection would swallow the new connect.
  if (socket().hasSocket() && !socket().isOpen()) socket().close(true);
  if (!socket().connect(url, [this] { sendReconnect(); })) {
    setReason(reason, kReasonConnectRefused);
    return false;
  }
  ++reconnectCount_;
  if (!isReconnectTimerRunning()) {
    reconnectTimer_ = scheduler().scheduleOnce([this](float) { reconnectTimeout(); },
                                               kReconnectTimeoutSeconds);
  }
  return true;
}

void LoginManager::reconnectTimeout() {
  reconnectTimer_ = engine::kInvalidTimer;
  initReconnect();
  sendMsg(kEventReconnectTimeout);
}

void LoginManager::responseReconnect(int code) {
  scheduler().cancel(reconnectTimer_);
  reconnectTimer_ = engine::kInvalidTimer;
  if (code != NetCode::OK && code != NetCode::kTransportFailure) {
    toast(std::string(kReconnectReplyToast) + std::to_string(code));
  }
  sendMsg(kEventResponseReconnect, Value{{"code", code}});
}

void LoginManager::requestUpdNotice() {
  print_manager("requestUpdNotice: no notice service in this build");
}

void LoginManager::requestSdkAuthLogin(const Value& authData) {
  print_manager("requestSdkAuthLogin: no authorisation server in this build");
  sendMsg("responseSdkAuthLogin", Value{{"data", authData}, {"code", NetCode::UNKNOWN}});
}

bool LoginManager::sendAuth() {
  print_manager("sendAuth: no login exchange in this build");
  return false;
}

void LoginManager::sendReconnect() {
  print_manager("sendReconnect: no login exchange in this build");
}

void LoginManager::toast(std::string_view text) {
  if (const auto& addToast = appHooks().addToast) {
    addToast(text);
  } else {
    print_manager("toast: {}", std::string(text));
  }
}

LoginManager& getLoginManager() { return slot().get(); }

void installService(LoginManager* manager) { slot().install(manager); }

void setLoginManagerForTest(std::unique_ptr<LoginManager> manager) {
  slot().replace(std::move(manager));
  if (auto* current = slot().find()) current->bindSocketLoginFlag();
}

}  // namespace app
