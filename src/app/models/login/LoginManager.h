#pragma once
// The login manager: the player's session with the game server. It opens the socket and runs
// the login chain "Auth" → "Switch" → "FetchData", hands the last reply to the player's managers
// (LoginHandOver.h), keeps the login flags, reconnects after a lost connection under a limit and
// a 15 s timer, completes the partner platform's authorisation with the SDK-authorisation server
// and asks the resource server for a maintenance notice when the socket fails.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/network/HttpClient.h"

namespace app {

class RequestBase;
class SocketClient;

class LoginManager {
 public:
  using Value = nlohmann::ordered_json;

  static constexpr float kReconnectTimeoutSeconds = 15;
  static constexpr float kConnectRetrySeconds = 1.1f;
  static constexpr int kLoginReconnectCount = 2;
  static constexpr float kHeartBeatHandleSeconds = 120;
  static constexpr int kSdkLoginType = 3;
  static constexpr int kPhoneLoginType = 1;
  static constexpr int kDeviceLoginType = 0;

  static constexpr std::string_view kReasonLogining = "is logining......";
  static constexpr std::string_view kReasonLimit = "重连次数超出限制";
  static constexpr std::string_view kReasonNotReconnect = "非重连逻辑";
  static constexpr std::string_view kReasonNoServer = "没有登录服务器地址";
  static constexpr std::string_view kReasonConnectRefused = "连接被拒绝";
  static constexpr std::string_view kReasonNotSent = "请求未发出";
  static constexpr std::string_view kAutoReconnectToast = "自动重连中......";
  static constexpr std::string_view kReconnectReplyToast = "重连返回, code = ";
  static constexpr std::string_view kSdkLoginFailedToast = "授权登录验证失败(code=";
  static constexpr std::string_view kEventReconnectTimeout = "reconnectTimeout";
  static constexpr std::string_view kEventResponseReconnect = "responseReconnect";
  static constexpr std::string_view kNoticeFile = "/login_block_notice.json";
  static constexpr std::string_view kNoUnknownVersion = "unkown";

  // Null socket: gSocketClient(). Null HTTP client: gHttpClient(). An empty transport (for the
  // notice): the engine's.
  explicit LoginManager(SocketClient* socket = nullptr, HttpClient* http = nullptr, HttpTransport transport = {});
  virtual ~LoginManager();
  LoginManager(const LoginManager&) = delete;
  LoginManager& operator=(const LoginManager&) = delete;

  // ---- flags ----
  virtual bool getIsLogin() const { return isLogin_; }
  virtual void setIsLogin(bool value) { isLogin_ = value; }
  // True from the first completed login of the run on.
  virtual bool isSwitchSuccess() const { return switchSuccess_; }
  virtual bool getIsLogining() const { return isLogining_; }

  // ---- login ----
  // Clears both flags and closes the socket silently (no "didSocketClose").
  virtual void closeConnect();
  // Starts a login on a fresh connection to the game server: "Auth" on open, then "Switch" and
  // "FetchData". A connect the socket client refuses is tried once more 1.1 s later.
  virtual bool connectGateServer();
  // Sends "Auth" on the current connection; false when it did not go out.
  virtual bool requestAuth();
  // Marks the player logged in and starts the heartbeat; the first call of the run also
  // schedules the extra fetches of the player's managers.
  virtual void didLoginSuccess();
  // Unless forced, refused with kReasonLogining while a login is under way; else requestAuth.
  virtual bool loginAgain(bool force = false, std::string* reason = nullptr);
  // The request "ht" {} every 120 s from now on; nothing in the game starts it (the socket's
  // own ping keeps the connection).
  void startHeartBeatHandle();

  // ---- reconnect ----
  int getReconnectCount() const { return reconnectCount_; }
  int getMaxReconnectCount() const { return maxReconnectCount_; }
  void setMaxReconnectCount(int count) { maxReconnectCount_ = count; }
  // Zero attempts made and allowed, reconnect timer cancelled.
  virtual void initReconnect();
  // One automatic reconnect attempt; false with the reason when none was started.
  virtual bool autoLoginAgain(std::string* reason = nullptr);
  // The game server's reply to "Reconnect".
  virtual void responseReconnect(int code);
  bool isReconnectTimerRunning() const;

  // ---- authorisation and notice ----
  // The host's authorisation data {authType, loginType 3, ticket, platform}: the SDK login.
  virtual void requestSdkAuthLogin(const Value& authData);
  // An authorisation without the partner platform: login type 0, and a server ticket of an
  // earlier partner login is forgotten, so it never goes out with a device login.
  virtual void useDeviceLogin();
  // Asks the resource server for "login_block_notice.json"; a notice with content is shown.
  virtual void requestUpdNotice();
  const std::string& getSvrTicket();

  // ---- phone login (no screen reaches it) ----
  void requestPhoneCode(std::string_view phone);
  void requestLoginByPhone(std::string_view phone, std::string_view code);
  void requestBindPhone(std::string_view phone);

  // ---- registration ----
  std::optional<std::int64_t> getRegisterTime() const;
  // Days since registration at UTC+8, the registration day being 1 (1 when unknown).
  std::int64_t getRegisterDay() const;
  std::int64_t getDaysOfRegisterAfter() const;
  bool isFirstDayOfRegister() const;
  // A new player on this device: the caches of the previous one go.
  void clearUserCache();

  // ---- configuration ----
  // The game server's address: the one the launcher chose (LaunchUserUrl), read at each
  // connect, unless one was set here.
  void setLoginServerUrl(std::string url) { loginServerUrl_ = std::move(url); }
  std::string getLoginServerUrl() const;
  // Makes the socket client's bus messages carry the registered manager's login flag.
  void bindSocketLoginFlag();

 protected:
  // Shows a toast on the current controller.
  virtual void toast(std::string_view text);
  SocketClient& socket() const;
  HttpClient& http() const;

 private:
  void connectLoginServer(bool retry);
  void sendReconnect();
  void reconnectTimeout();
  void responseAuth(RequestBase& request);
  void responseSwitch(RequestBase& request);
  void responseFetchData(RequestBase& request);
  bool handOverLoginData(const Value& data);
  void scheduleFirstLoginFetches();
  void responseSdkAuthLogin(const Value& reply);
  void noticeArrived(const engine::net::HttpResponse& response);
  void phoneRequest(std::string_view name, Value data, std::string_view failText);
  void storeAccount(const Value& data, int loginType);

  SocketClient* socket_;
  HttpClient* http_;
  HttpTransport transport_;
  std::string loginServerUrl_;
  std::optional<std::string> svrTicket_;
  bool isLogin_ = false;
  bool switchSuccess_ = false;
  bool isLogining_ = false;
  bool firstLoginDone_ = false;
  int reconnectCount_ = 0;
  int maxReconnectCount_ = 0;
  engine::TimerId reconnectTimer_ = engine::kInvalidTimer;
  engine::TimerId connectRetry_ = engine::kInvalidTimer;
  std::vector<engine::TimerId> fetchTimers_;
  engine::TimerId heartBeatHandle_ = engine::kInvalidTimer;
  std::optional<engine::net::HttpRequestId> notice_;
};

// The one login manager: the one app_main builds (AppServices), or, asked for before that, a
// plain one made on this first use.
LoginManager& getLoginManager();
void installService(LoginManager* manager);
// A manager of the test's own in front of the installed one (null: back to it). Tests.
void setLoginManagerForTest(std::unique_ptr<LoginManager> manager);

}  // namespace app
