#pragma once
// The login manager: the login flags, the reconnect state the controllers count attempts in, and
// the entry points of the login exchange. This build holds the state and the reconnect rules;
// the exchange itself ("Auth", "Switch", "FetchData", the notice and SDK requests) is a set of
// virtuals whose defaults do what can be done without it, so the full login only overrides them.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"

namespace app {

class SocketClient;

class LoginManager {
 public:
  using Value = nlohmann::ordered_json;

  static constexpr float kReconnectTimeoutSeconds = 15;
  static constexpr float kConnectRetrySeconds = 1.1f;
  static constexpr int kLoginReconnectCount = 2;

  static constexpr std::string_view kReasonLogining = "is logining......";
  static constexpr std::string_view kReasonLimit = "重连次数超出限制";
  static constexpr std::string_view kReasonNotReconnect = "非重连逻辑";
  static constexpr std::string_view kReasonNoServer = "没有登录服务器地址";
  static constexpr std::string_view kReasonConnectRefused = "连接被拒绝";
  static constexpr std::string_view kReasonNotSent = "请求未发出";
  static constexpr std::string_view kAutoReconnectToast = "自动重连中......";
  static constexpr std::string_view kReconnectReplyToast = "重连返回, code = ";
  static constexpr std::string_view kEventReconnectTimeout = "reconnectTimeout";
  static constexpr std::string_view kEventResponseReconnect = "responseReconnect";

  // Null socket: gSocketClient().
  explicit LoginManager(SocketClient* socket = nullptr);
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
  // Starts a login on a fresh connection to the login server. Without the login exchange the
  // open handler only runs initReconnect; the retry of a refused connect happens 1.1 s later.
  virtual bool connectGateServer();
  // Marks the player logged in and starts the heartbeat; the first call of the run also marks
  // the switch done.
  virtual void didLoginSuccess();
  // Unless forced, refused with kReasonLogining while a login is under way. Otherwise marks a
  // login under way and sends "Auth" (sendAuth); the mark is cleared when nothing was sent.
  virtual bool loginAgain(bool force = false, std::string* reason = nullptr);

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

  // Another player logged in on the device: forgets the previous player's guide and activity
  // marks.
  virtual void clearUserCache();

  // ---- requests of the login exchange ----
  // Default: logs that there is no notice service here, shows nothing.
  virtual void requestUpdNotice();
  // Default: answers "responseSdkAuthLogin" with a failure code (no SDK server here).
  virtual void requestSdkAuthLogin(const Value& authData);

  // ---- configuration ----
  // The login server's WebSocket address; empty (the default) means none is configured and
  // every connect fails with kReasonNoServer.
  // The game server's address: the one the launcher chose (LaunchUserUrl), read at each
  // connect, unless one was set here.
  void setLoginServerUrl(std::string url) { loginServerUrl_ = std::move(url); }
  std::string getLoginServerUrl() const;
  // Makes the socket client's bus messages carry the registered manager's login flag.
  void bindSocketLoginFlag();

 protected:
  // Sends "Auth" on the current connection; false when not sent. Default: nothing to send.
  virtual bool sendAuth();
  // Sends "Reconnect" {session, pid} once an automatic reconnect's socket opened. Default: logs.
  virtual void sendReconnect();
  // Shows a toast on the current controller.
  virtual void toast(std::string_view text);
  SocketClient& socket() const;

 private:
  void connectLoginServer(bool retry);
  void reconnectTimeout();

  SocketClient* socket_;
  std::string loginServerUrl_;
  bool isLogin_ = false;
  bool switchSuccess_ = false;
  bool isLogining_ = false;
  int reconnectCount_ = 0;
  int maxReconnectCount_ = 0;
  engine::TimerId reconnectTimer_ = engine::kInvalidTimer;
  engine::TimerId connectRetry_ = engine::kInvalidTimer;
};

// The one login manager: the one app_main builds (AppServices), or, asked for before that, a
// plain one made on this first use.
LoginManager& getLoginManager();
void installService(LoginManager* manager);
// A manager of the test's own in front of the installed one (null: back to it). Tests.
void setLoginManagerForTest(std::unique_ptr<LoginManager> manager);

}  // namespace app
