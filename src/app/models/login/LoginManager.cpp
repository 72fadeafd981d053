#include "src/app/models/login/LoginManager.h"

#include <utility>

#include "engine/base/JsonLimits.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/login/LoginHandOver.h"
#include "src/app/models/login/LoginNotice.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/JsonFields.h"

namespace app {
namespace {

using Value = LoginManager::Value;
using fields::fieldOf;

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

void setReason(std::string* reason, std::string_view text) {
  if (reason) *reason = text;
}

// The factory binds the login flag before handing the manager out, so a manager made on first use
// already feeds its flag to the socket client.
ServiceSlot<LoginManager, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<LoginManager, WhenMissing::FirstUse> s("getLoginManager", [] {
    auto manager = std::make_unique<LoginManager>();
    manager->bindSocketLoginFlag();
    return manager;
  });
  return s;
}

UserDefaultManager& userStore() { return gMgr().getUserDefaultManager(); }

std::string storedText(std::string_view key) {
  const Value v = userStore().getValueForKey(key, "");
  return v.is_string() ? v.get<std::string>() : std::string();
}

// A stored value that is not an integer reads as 0, which is kDeviceLoginType.
int storedLoginType() {
  const Value v = userStore().getValueForKey(kLoginType, 0);
  return v.is_number_integer() ? v.get<int>() : 0;
}

// Text is returned as it is, because dump would put quotes round it; other values are written out
// as JSON, so the number 12 becomes "12". A missing or null field gives empty text.
std::string textOf(const Value& data, std::string_view key) {
  if (!data.is_object()) return {};
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

constexpr std::string_view kSvrTicket = "kSvrTicket";
constexpr engine::JsonLimits kNoticeLimits{std::size_t{1} << 20, 8};

}  // namespace

// The transport is judged by its send function: one without it is replaced whole, its cancel
// included.
LoginManager::LoginManager(SocketClient* socket, HttpClient* http, HttpTransport transport)
    : socket_(socket), http_(http), transport_(transport.send ? std::move(transport) : defaultHttpTransport()) {}

LoginManager::~LoginManager() {
  if (notice_ && transport_.cancel) transport_.cancel(*notice_);
  if (!engine::Director::isAlive()) return;
  scheduler().cancel(reconnectTimer_);
  scheduler().cancel(connectRetry_);
  scheduler().cancel(heartBeatHandle_);
  for (engine::TimerId id : fetchTimers_) scheduler().cancel(id);
}

// A null pointer is resolved at each call, not in the constructor, so building a manager does not
// touch the global clients.
SocketClient& LoginManager::socket() const { return socket_ ? *socket_ : gSocketClient(); }
HttpClient& LoginManager::http() const { return http_ ? *http_ : gHttpClient(); }

void LoginManager::bindSocketLoginFlag() {
  // Through the registry, so a replaced manager is never called.
  socket().setLoginFlagSource([] {
    auto* manager = slot().find();
    return manager && manager->getIsLogin();
  });
}

// The optional tells "not read yet" from "read and empty", so an empty ticket is not read from the
// store again. Code that changes the stored ticket must set svrTicket_ too, or the old one goes on
// being sent.
const std::string& LoginManager::getSvrTicket() {
  if (!svrTicket_) svrTicket_ = storedText(kSvrTicket);
  return *svrTicket_;
}

// ---- login ----

void LoginManager::closeConnect() {
  // The flags fall before the close, so a handler run by it already sees the session as ended.
  isLogin_ = false;
  isLogining_ = false;
  // A retry left pending would open a new connection up to 1.1 s after this close.
  scheduler().cancel(connectRetry_);
  connectRetry_ = engine::kInvalidTimer;
  socket().close(true);
  // A close handler may have started something; the session is over all the same.
  isLogin_ = false;
  isLogining_ = false;
}

std::string LoginManager::getLoginServerUrl() const {
  return loginServerUrl_.empty() ? launchGlobals().userUrl.value_or("") : loginServerUrl_;
}

// True means that a login was started, not that the socket is open: a refused connect still
// returns true and is left to the retry. On false the failure message has already been sent.
bool LoginManager::connectGateServer() {
  // This allowance of 2 lasts until the connection opens, when initReconnect sets it back to 0.
  setMaxReconnectCount(kLoginReconnectCount);
  socket().close(true);
  isLogining_ = false;
  isLogin_ = false;
  if (getLoginServerUrl().empty()) {
    // Nothing to connect to: the login fails at once, as a transport failure would.
    print_manager("connectGateServer: {}", kReasonNoServer);
    // Sent under the name of the "Auth" reply, so listeners handle a missing address like any
    // other failed login.
    sendMsg("responseAuth", Value{{"data", nullptr}, {"code", NetCode::kTransportFailure}});
    return false;
  }
  isLogining_ = true;
  scheduler().cancel(connectRetry_);
  connectRetry_ = engine::kInvalidTimer;
  connectLoginServer(true);
  return true;
}

// The flag says whether a refusal may still be retried. connectGateServer passes true; the timer
// passes false, so a second refusal is logged and no further timer is set. The address is read
// afresh on each attempt.
void LoginManager::connectLoginServer(bool retry) {
  const bool accepted = socket().connect(getLoginServerUrl(), [this] {
    scheduler().cancel(connectRetry_);
    connectRetry_ = engine::kInvalidTimer;
    requestAuth();
    initReconnect();
  });
  if (accepted) return;
  if (!retry) {
    // The login controller's own time limit ends this login.
    print_manager("connectGateServer: the connect was refused twice");
    return;
  }
  // Refused by the one-connect-a-second rule: once more when it has passed.
  connectRetry_ = scheduler().scheduleOnce(
      [this](float) {
        // The timer has fired, so its id is dropped before the next attempt and no later cancel
        // uses a spent id.
        connectRetry_ = engine::kInvalidTimer;
        connectLoginServer(false);
      },
      kConnectRetrySeconds);
}

bool LoginManager::requestAuth() {
  auto& host = gAppMiddleMgr();
  std::string version = host.getVersion();
  if (version.empty()) version = kNoUnknownVersion;
  const Value data{{"t", storedLoginType()},
                   {"svr_ticket", getSvrTicket()},
                   {"udid", host.device_getUDID()},
                   {"idfa", host.device_getIDFA()},
                   {"channel", host.device_getChannelId()},
                   {"ver", version},
                   {"isp", host.device_getOperator()},
                   {"phone", host.device_getDeviceInfo()},
                   {"net_state", host.app_getNetworkType()}};
  // Set before the send, so that a reply handler clearing the flag during the call is not
  // overwritten afterwards.
  isLogining_ = true;
  if (socket().sendGameServer(data, [this](RequestBase& r) { responseAuth(r); }, "Auth")) return true;
  isLogining_ = false;
  return false;
}

// On success "Switch" is sent before listeners get the "Auth" result. A reply without a text
// playerURL empties PlayerUrl instead of keeping the one from an earlier login.
void LoginManager::responseAuth(RequestBase& request) {
  const int code = request.getCode();
  const Value& data = request.getResponseModel();
  if (code == NetCode::OK) {
    const Value& url = fieldOf(data, "playerURL");
    PlayerUrl = url.is_string() ? url.get<std::string>() : std::string();
    KVTime::shared().InitCheckIsSameDay();
    socket().sendGameServer(Value::object(), [this](RequestBase& r) { responseSwitch(r); }, "Switch");
  } else {
    isLogin_ = false;
    isLogining_ = false;
  }
  sendMsg("responseAuth", Value{{"data", data}, {"code", code}});
}

// A failed "Switch" ends the chain here, since "FetchData" is sent on success alone; the message
// goes out in both cases.
void LoginManager::responseSwitch(RequestBase& request) {
  const int code = request.getCode();
  if (code == NetCode::OK) {
    socket().sendGameServer(Value::object(), [this](RequestBase& r) { responseFetchData(r); }, "FetchData");
  }
  sendMsg("responseSwitch", Value{{"data", request.getResponseModel()}, {"code", code}, {"needDownload", false}});
}

// The managers are filled and isLogining_ is cleared before the message, so a listener finds the
// new data in place and may call loginAgain unforced. The player is not yet marked logged in;
// didLoginSuccess does that.
void LoginManager::responseFetchData(RequestBase& request) {
  const int code = request.getCode();
  const Value& data = request.getResponseModel();
  bool needRestoreGame = false;
  if (code == NetCode::OK) needRestoreGame = handOverLoginData(data);
  isLogining_ = false;
  sendMsg("responseFetchData", Value{{"data", data}, {"code", code}, {"needRestoreGame", needRestoreGame}});
}

// The game manager comes first and alone decides the result, which is false when its module is
// absent. It gets an empty object when "match" is missing or not an object, so it need not deal
// with other types.
bool LoginManager::handOverLoginData(const Value& data) {
  bool needRestoreGame = false;
  game::GameManager* game = gMgr().hasModule(ManagerPath::kGame) ? gMgr().getGameManager() : nullptr;
  if (game) {
    const Value& match = fieldOf(data, "match");
    needRestoreGame = game->setMatchData(match.is_object() ? match : Value::object());
  }
  for (std::string_view path : kLoginDataOrder) {
    if (LoginDataTaker* taker = loginDataTaker(path)) taker->takeLoginData(data);
  }
  return needRestoreGame;
}

// switchSuccess_ and firstLoginDone_ are not reset by closeConnect, so a second login restarts the
// heartbeat but schedules no more fetches.
void LoginManager::didLoginSuccess() {
  switchSuccess_ = true;
  isLogin_ = true;
  socket().startSendHeadbeat();
  if (firstLoginDone_) return;
  firstLoginDone_ = true;
  scheduleFirstLoginFetches();
}

// The timers hold the path and look the taker up when they fire, so a manager replaced or removed
// in the meantime is not called through an old pointer. The table gives two timers at 2 s and one
// at 4 s.
void LoginManager::scheduleFirstLoginFetches() {
  for (const FirstLoginFetch& fetch : kFirstLoginFetches) {
    const std::string_view path = fetch.path;
    fetchTimers_.push_back(scheduler().scheduleOnce(
        [path](float) {
          if (LoginDataTaker* taker = loginDataTaker(path)) taker->fetchAfterFirstLogin();
        },
        fetch.seconds));
  }
}

// Works on the connection as it stands and opens none. The reason is written on refusal and left
// untouched on success.
bool LoginManager::loginAgain(bool force, std::string* reason) {
  if (!force && isLogining_) {
    setReason(reason, kReasonLogining);
    return false;
  }
  isLogining_ = true;
  if (requestAuth()) return true;
  isLogining_ = false;
  setReason(reason, kReasonNotSent);
  return false;
}

void LoginManager::startHeartBeatHandle() {
  if (heartBeatHandle_ != engine::kInvalidTimer && scheduler().isScheduled(heartBeatHandle_)) return;
  heartBeatHandle_ = scheduler().scheduleGlobal(
      [this](float) { socket().sendGameServer(Value::object(), nullptr, "ht"); }, kHeartBeatHandleSeconds, true);
}

// ---- reconnect ----

void LoginManager::initReconnect() {
  reconnectCount_ = 0;
  maxReconnectCount_ = 0;
  scheduler().cancel(reconnectTimer_);
  reconnectTimer_ = engine::kInvalidTimer;
}

// A kept id is not enough: the scheduler must also still know the timer.
bool LoginManager::isReconnectTimerRunning() const {
  return reconnectTimer_ != engine::kInvalidTimer && scheduler().isScheduled(reconnectTimer_);
}

bool LoginManager::autoLoginAgain(std::string* reason) {
  if (isLogining_) {
    setReason(reason, kReasonLogining);
    return false;
  }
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
  // A socket left over from the dropped connection (or one still open after a change of
  // network) would swallow the new connect.
  if (socket().hasSocket()) socket().close(true);
  if (!socket().connect(url, [this] { sendReconnect(); })) {
    setReason(reason, kReasonConnectRefused);
    return false;
  }
  ++reconnectCount_;
  if (!isReconnectTimerRunning()) {
    // One toast for one lost connection: the attempts after the first (the timer of the first
    // still runs) and the refusal at the limit would only stack the same words.
    toast(kAutoReconnectToast);
    reconnectTimer_ = scheduler().scheduleOnce([this](float) { reconnectTimeout(); }, kReconnectTimeoutSeconds);
  }
  return true;
}

// Without a saved session the request still goes out, with empty text as the session and 0 for a
// missing pid.
void LoginManager::sendReconnect() {
  const auto& session = socket().getHostSesstion();
  const Value data{{"session", session ? *session : Value("")}, {"pid", userStore().getValueForKey(kPid, 0)}};
  socket().sendGameServer(data, [this](RequestBase& r) { responseReconnect(r.getCode()); }, "Reconnect");
}

// The reset takes the limit to 0, so autoLoginAgain refuses further attempts until a new limit is
// set.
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
  if (code == NetCode::OK) {
    // The session is back: after a network-error alert (which ended the login) the player is
    // logged in again, and a match left unsettled while the server was away is settled.
    if (switchSuccess_) isLogin_ = true;
    if (gMgr().hasModule(ManagerPath::kGame))
      if (game::GameManager* game = gMgr().getGameManager()) game->didReconnectSocket();
  }
  sendMsg(kEventResponseReconnect, Value{{"code", code}});
}

// ---- authorisation ----

void LoginManager::useDeviceLogin() {
  auto& store = userStore();
  store.setValueForKey(kLoginType, kDeviceLoginType);
  store.setValueForKey(kSvrTicket, nullptr);
  // Set to empty text, not reset, so getSvrTicket answers from memory without going back to the
  // store.
  svrTicket_ = std::string();
}

// Data that is not an object is replaced by an empty one, since setting a key on text or an array
// would throw. The ticket and app id overwrite fields of the same name in the host's data.
void LoginManager::requestSdkAuthLogin(const Value& authData) {
  Value data = authData.is_object() ? authData : Value::object();
  data["svrTicket"] = getSvrTicket();
  data["appId"] = std::string(Keys::shared().partnerAppId());
  const bool sent = http().sendSdkAuthServer(data, [this](const HttpPayload& reply) { responseSdkAuthLogin(reply); },
                                             "SdkAuthLogin");
  // An unsent request is answered with a reply built here, so it ends in the same toast and
  // message as a failed one.
  if (!sent) responseSdkAuthLogin(HttpPayload{{"E", NetCode::kTransportFailure}, {"D", HttpPayload::object()}});
}

// The uuid goes both to the user store and to the launcher's data, and the two must stay equal. A
// reply without a uuid stores empty text in both.
void LoginManager::storeAccount(const Value& data, int loginType) {
  auto& store = userStore();
  const std::string uuid = textOf(data, "uuid");
  store.setValueForKey(kLoginType, loginType);
  store.setValueForKey(kPhUuid, uuid);
  appToLaunch().setValueForKey(kUuid, uuid);
}

void LoginManager::responseSdkAuthLogin(const Value& reply) {
  // The HTTP reply goes through the rules every reply follows (0 is 200, 300 toasts, 52 ends).
  RequestBase request(Value::object(), nullptr, "SdkAuthLogin");
  request.handleResponse(reply);
  const int code = request.getCode();
  const Value& data = request.getResponseModel();
  // The ticket is replaced in memory and in the store together. On failure the saved account,
  // login type and ticket all stay as they were.
  if (code == NetCode::OK) {
    const std::string ticket = textOf(data, "svr_ticket");
    svrTicket_ = ticket;
    storeAccount(data, kSdkLoginType);
    userStore().setValueForKey(kSvrTicket, ticket);
  } else {
    toast(std::string(kSdkLoginFailedToast) + std::to_string(code) + ")");
  }
  sendMsg("responseSdkAuthLogin", Value{{"data", data}, {"code", code}});
}

// ---- maintenance notice ----

void LoginManager::requestUpdNotice() {
  const std::string& base = launchGlobals().paramHttpUrl;
  if (base.empty()) return;
  auto request = createHTTPRequest(base + std::string(kNoticeFile), "GET");
  if (!request) return;
  // One notice request is kept at a time: a new one cancels the one still running.
  if (notice_ && transport_.cancel) transport_.cancel(*notice_);
  notice_ = transport_.send(std::move(*request), [this](const engine::net::HttpResponse& r) {
    // Cleared first, so neither the destructor nor a later request tries to cancel a finished one.
    notice_.reset();
    noticeArrived(r);
  });
}

void LoginManager::noticeArrived(const engine::net::HttpResponse& response) {
  if (response.status < 200 || response.status > 206) return;
  const Value notice = engine::parseBoundedJson<Value>(response.body, kNoticeLimits);
  const Value& content = fieldOf(notice, "content");
  if (!content.is_string() || content.get<std::string>().empty()) return;
  loginNotice().showLoginBlockNotice(content.get<std::string>());
}

// ---- phone login ----

void LoginManager::phoneRequest(std::string_view name, Value data, std::string_view failText) {
  const std::string event = "response" + std::string(name == "PhoneLogin" ? "LoginByPhone" : name);
  // The name and the failure text are copied into the handler, because the views passed in may no
  // longer be valid when the reply comes.
  auto answer = [this, event, failText = std::string(failText), name = std::string(name)](const HttpPayload& reply) {
    RequestBase request(Value::object(), nullptr, name);
    request.handleResponse(reply);
    const int code = request.getCode();
    // A successful "PhoneLogin" alone saves an account; the code and bind requests change nothing
    // in the store.
    if (code == NetCode::OK && name == "PhoneLogin") {
      storeAccount(request.getResponseModel(), kPhoneLoginType);
    } else if (code != NetCode::OK) {
      toast(failText + std::to_string(code) + ")");
    }
    sendMsg(event, Value{{"data", request.getResponseModel()}, {"code", code}});
  };
  if (!http().sendSmsAuthServer(data, answer, name)) {
    // No SMS address here: the transport failure, at once.
    answer(HttpPayload{{"E", NetCode::kTransportFailure}, {"D", HttpPayload::object()}});
  }
}

void LoginManager::requestPhoneCode(std::string_view phone) {
  // The open bracket is closed by the reply handler after the code: code 500 shows "Get mobile
  // verify code error! (500)".
  phoneRequest("PhoneCode", Value{{"mt", "get_code"}, {"phone", phone}}, "Get mobile verify code error! (");
}

void LoginManager::requestLoginByPhone(std::string_view phone, std::string_view code) {
  phoneRequest("PhoneLogin", Value{{"mt", "check_code"}, {"phone", phone}, {"code", code}},
               "Check mobile verify code error! (");
}

void LoginManager::requestBindPhone(std::string_view phone) {
  phoneRequest("BindPhone", Value{{"mt", "bind"}, {"phone", phone}}, "Bind mobile number error! (");
}

// ---- registration ----

std::optional<std::int64_t> LoginManager::getRegisterTime() const {
  const Value v = userStore().getValueForKey(kRegisterTime, nullptr);
  return fields::asInt(v);
}

// An unknown registration time is replaced by the current one, so the difference is 0 days and the
// result 1. A player registered yesterday gets 1 + 1 = 2.
std::int64_t LoginManager::getRegisterDay() const {
  const std::int64_t now = KVTime::shared().GetCurrentTime();
  return KVTime::getDeltaDay(now, getRegisterTime().value_or(now)) + 1;
}

std::int64_t LoginManager::getDaysOfRegisterAfter() const {
  const auto registered = getRegisterTime();
  if (!registered) return 1;
  return KVTime::getDeltaDay(KVTime::shared().GetCurrentTime(), *registered) + 1;
}

// With no registration time, now is compared with itself, so an unknown player counts as on the
// first day.
bool LoginManager::isFirstDayOfRegister() const {
  const std::int64_t now = KVTime::shared().GetCurrentTime();
  return KVTime::isSameDay(getRegisterTime().value_or(now), now);
}

// Resets these three values and nothing else; the login type, ticket and uuid stay.
void LoginManager::clearUserCache() {
  auto& store = userStore();
  store.setValueForKey("kIsGuidedSecondWeekSign", false);
  store.setValueForKey("rechargeCarnivalInfo", nullptr);
  gMgr().getTodayManager().setValueForKey("didViewMoneyPool", false);
}

void LoginManager::toast(std::string_view text) {
  toasts().showToast(text);
}

LoginManager& getLoginManager() { return slot().get(); }

void installService(LoginManager* manager) { slot().install(manager); }

// The flag source is bound again because the manager now in front may use another socket client;
// after null this is the installed manager, if there is one.
void setLoginManagerForTest(std::unique_ptr<LoginManager> manager) {
  slot().replace(std::move(manager));
  if (auto* current = slot().find()) current->bindSocketLoginFlag();
}

// Null also when the module exists but its manager does not implement LoginDataTaker, so callers
// need a single null test for both cases.
LoginDataTaker* loginDataTaker(std::string_view path) {
  if (!gMgr().hasModule(path)) return nullptr;
  return dynamic_cast<LoginDataTaker*>(gMgr().getManagerBase(path));
}

}  // namespace app
