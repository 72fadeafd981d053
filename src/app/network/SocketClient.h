#pragma once
// The one connection to the game server: signed request frames, replies matched to requests by a
// counter that belongs to the connection, the host session handed out at login, a "ping"
// heartbeat, and a bus message for every close or error that the game did not ask for.
// Everything runs on the game thread: socket events inside engine::net::poll(), timers on the
// director's scheduler.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/NetLoop.h"
#include "engine/scene/Scheduler.h"
#include "src/app/network/NetDelay.h"
#include "src/app/network/RequestBase.h"

namespace app {

class Keys;

// The socket under the client. Its guarantees: close() on an open or connecting socket reports
// onClose inside close() and nothing after; every onError is followed by one onClose.
class SocketChannel {
 public:
  enum class State { Connecting, Open, Closing, Closed };
  virtual ~SocketChannel() = default;
  virtual void connect(const std::string& url) = 0;
  virtual bool sendText(std::string text) = 0;
  virtual void close() = 0;
  virtual State state() const = 0;

  std::function<void()> onOpen;
  std::function<void(const std::string&)> onMessage;
  std::function<void(const std::string& error)> onError;
  std::function<void()> onClose;
};
using SocketFactory = std::function<std::unique_ptr<SocketChannel>()>;
// Channels over engine::net::WebSocket.
SocketFactory engineSocketFactory();

class SocketClient {
 public:
  using Callback = RequestBase::Callback;

  static constexpr std::string_view kEventSocketClose = "didSocketClose";
  static constexpr std::string_view kEventSocketConnectFail = "didSocketConnectError";
  static constexpr std::string_view kNilData = "请求的数据是nil类型";
  static constexpr std::string_view kNotConnected = "网络未连接无法请求";
  static constexpr float kHeartbeatSeconds = 10;
  static constexpr float kConnectLimitSeconds = 1;
  static constexpr float kLocalReplySeconds = 0.1f;

  // The one app_main builds (AppServices), or, asked for before that, one made on this first
  // call and kept for the run.
  static SocketClient& getInstance();

  // Null keys: Keys::shared(). Empty factory: engineSocketFactory().
  explicit SocketClient(SocketFactory factory = {}, const Keys* keys = nullptr);
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  // False (and nothing changes) within 1 s of the last accepted connect. An existing socket is
  // kept: a connecting one calls the newest callback when it opens, an open one calls nothing.
  bool connect(const std::string& url, std::function<void()> onOpen);
  // False when refused, with the reason in `reason`: data null or name empty, or no open socket.
  // A refused request never reaches its callback.
  bool sendGameServer(const NetPayload& data, Callback callback, std::string_view name,
                      std::string* reason = nullptr);
  // Local tests: sends nothing and hands `reply` {E, F, D} to a new request 0.1 s later.
  void sendLocalServer(const NetPayload& data, NetPayload reply, Callback callback, std::string_view name);
  // Closes an open or connecting socket; its close is handled before this returns. Silent: no
  // bus message.
  void close(bool silent);

  void startSendHeadbeat();
  void stopSendHeadbeat();
  bool isHeartbeatRunning() const;

  const std::optional<NetPayload>& getHostSesstion() const { return hostSession_; }
  // The frame text {tp, sign, session?, proId, body}.
  std::string create_package(std::string_view name, const NetPayload& data, std::int64_t counter) const;

  // --- hooks
  // The login manager's logged-in flag, sent with the bus messages; false when unset.
  void setLoginFlagSource(std::function<bool()> isLogin) { isLogin_ = std::move(isLogin); }
  // Server-corrected seconds; KVTime by default.
  void setTimeSource(std::function<std::int64_t()> now) { now_ = std::move(now); }
  // Development builds: seconds to hold back each reply's handler (the session is taken at once).
  void setReplyDelaySource(NetDelaySource delay) { delayed_.setSource(std::move(delay)); }

  // --- state
  bool hasSocket() const { return socket_ != nullptr; }
  bool isOpen() const;
  std::int64_t counter() const { return counter_; }
  std::size_t pendingCount() const { return pending_.size(); }

  // The value of a session as it enters a signature: a text as it is, anything else as JSON.
  static std::string sessionText(const NetPayload& session);

 private:
  struct Pending {
    std::shared_ptr<RequestBase> request;
    std::string name;
    // A run on simulated time holds its time while a reply is awaited.
    engine::net::NetWait wait;
  };

  void webSocketOpen(SocketChannel* from);
  void webSocketMsg(SocketChannel* from, const std::string& text);
  void webSocketClose(SocketChannel* from);
  void webSocketError(SocketChannel* from, const std::string& error);
  void responseFromServer(std::int64_t proId, const NetPayload* body);
  void heartbeatTick();
  bool sendPing();
  void broadcast(std::string_view name);
  std::int64_t now() const;
  bool timerRuns(engine::TimerId id) const;

  SocketFactory factory_;
  const Keys* keys_;
  std::unique_ptr<SocketChannel> socket_;
  // Sockets whose close came in; freed once no socket callback is running.
  std::vector<std::unique_ptr<SocketChannel>> retired_;
  int inSocketEvent_ = 0;
  std::map<std::int64_t, Pending> pending_;
  std::int64_t counter_ = 0;
  std::optional<NetPayload> hostSession_;
  std::function<void()> onOpen_;
  std::optional<engine::net::NetWait> connecting_;
  bool silent_ = false;
  engine::TimerId heartbeat_ = 0;
  engine::TimerId connectLimit_ = 0;
  std::vector<engine::TimerId> localReplies_;
  std::function<bool()> isLogin_;
  std::function<std::int64_t()> now_;
  DelayedReplies delayed_;
};

inline SocketClient& gSocketClient() { return SocketClient::getInstance(); }
void installService(SocketClient* client);

}  // namespace app
