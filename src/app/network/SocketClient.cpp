/*
 * Keeps one socket to the game server and pairs each reply with the request that caused it.
 * sendGameServer numbers a request, files it in pending_ and sends a signed frame; the reply comes
 * back through webSocketMsg to responseFromServer, which takes the entry out and runs its handler,
 * possibly delayed. A request needs an open socket, so connect comes first and requests go out
 * from its onOpen callback or later. A close drops the pending entries and restarts the counter
 * but keeps hostSession_, which goes into later signatures.
 */
#include "src/app/network/SocketClient.h"

#include <utility>

#include "engine/base/JsonLimits.h"
#include "engine/crypto/Md5.h"
#include "engine/net/WebSocket.h"
#include "engine/scene/Director.h"
#include "src/app/configs/Keys.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

// Invalid UTF-8 is replaced while dumping; the library's default strict mode would throw instead.
constexpr auto kDumpMode = NetPayload::error_handler_t::replace;
// Replies nest a few levels (a list of mails with their attachments); nothing honest is deeper.
constexpr engine::JsonLimits kFrameLimits{std::size_t{16} << 20, 8};
// The body arrives as a string inside the frame and is parsed separately, so its nesting is
// counted afresh and has its own, larger limit.
constexpr engine::JsonLimits kBodyLimits{std::size_t{16} << 20, 32};

class EngineChannel final : public SocketChannel {
 public:
  EngineChannel() : ws_(engine::net::WebSocket::create()) {
    ws_->onOpen = [this] { if (onOpen) onOpen(); };
    ws_->onMessage = [this](const std::string& text) { if (onMessage) onMessage(text); };
    ws_->onError = [this](const std::string& error) { if (onError) onError(error); };
    ws_->onClose = [this] { if (onClose) onClose(); };
  }
  ~EngineChannel() override {
    // The wrappers capture this, so they go before close(), which could otherwise call into a
    // channel being destroyed.
    ws_->onOpen = nullptr;
    ws_->onMessage = nullptr;
    ws_->onError = nullptr;
    ws_->onClose = nullptr;
    ws_->close();
  }
  void connect(const std::string& url) override { ws_->connect(url); }
  bool sendText(std::string text) override { return ws_->sendText(std::move(text)); }
  void close() override { ws_->close(); }
  State state() const override {
    switch (ws_->getState()) {
      case engine::net::WebSocket::State::Connecting: return State::Connecting;
      case engine::net::WebSocket::State::Open: return State::Open;
      case engine::net::WebSocket::State::Closing: return State::Closing;
      case engine::net::WebSocket::State::Closed: break;
    }
    return State::Closed;
  }

 private:
  std::shared_ptr<engine::net::WebSocket> ws_;
};

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// A request counter as the server wrote it; missing or not a number counts as 0.
std::int64_t readCounter(const NetPayload& frame) {
  auto it = frame.find("proId");
  if (it == frame.end()) return 0;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_float()) {
    double v = it->get<double>();
    // The bounds stay inside the int64 range of about 9.22e18, since casting a double beyond it is
    // undefined; NaN fails them too.
    if (v > -9.0e18 && v < 9.0e18) return static_cast<std::int64_t>(v);
  }
  return 0;
}

bool isReplySuccess(const NetPayload& reply) {
  auto e = reply.find("E");
  return e != reply.end() && e->is_number() && (e->get<double>() == 0 || e->get<double>() == NetCode::OK);
}

}  // namespace

SocketFactory engineSocketFactory() {
  return [] { return std::make_unique<EngineChannel>(); };
}

namespace {
ServiceSlot<SocketClient, WhenMissing::FirstUse>& clientSlot() {
  static ServiceSlot<SocketClient, WhenMissing::FirstUse> slot("gSocketClient");
  return slot;
}
}  // namespace

SocketClient& SocketClient::getInstance() { return clientSlot().get(); }
void installService(SocketClient* client) { clientSlot().install(client); }

SocketClient::SocketClient(SocketFactory factory, const Keys* keys)
    : factory_(factory ? std::move(factory) : engineSocketFactory()), keys_(keys ? keys : &Keys::shared()) {}

SocketClient::~SocketClient() {
  if (engine::Director::isAlive()) {
    for (engine::TimerId id : {heartbeat_, connectLimit_}) scheduler().cancel(id);
    for (engine::TimerId id : localReplies_) scheduler().cancel(id);
  }
  if (socket_) {
    // The handlers capture this client, and socket_ is destroyed only after this body, so they are
    // detached first.
    socket_->onOpen = nullptr;
    socket_->onMessage = nullptr;
    socket_->onError = nullptr;
    socket_->onClose = nullptr;
  }
}

bool SocketClient::timerRuns(engine::TimerId id) const { return id != 0 && scheduler().isScheduled(id); }

bool SocketClient::isOpen() const { return socket_ && socket_->state() == SocketChannel::State::Open; }

std::int64_t SocketClient::now() const { return now_ ? now_() : KVTime::shared().GetCurrentTime(); }

bool SocketClient::connect(const std::string& url, std::function<void()> onOpen) {
  // The running timer is the gate: with calls at 0 s and 0.6 s the second returns false and the
  // first onOpen stays.
  if (timerRuns(connectLimit_)) return false;
  connectLimit_ = scheduler().scheduleOnce([this](float) { connectLimit_ = 0; }, kConnectLimitSeconds);
  onOpen_ = std::move(onOpen);
  // Inside a socket event a retired channel's own callback may still be on the stack, so channels
  // are freed only by a connect made outside one.
  if (inSocketEvent_ == 0) retired_.clear();
  if (!socket_) {
    socket_ = factory_();
    // Each handler carries its channel's address, so an event from a channel that is no longer
    // socket_ can be recognised and ignored.
    SocketChannel* raw = socket_.get();
    raw->onOpen = [this, raw] { webSocketOpen(raw); };
    raw->onMessage = [this, raw](const std::string& text) { webSocketMsg(raw, text); };
    raw->onError = [this, raw](const std::string& error) { webSocketError(raw, error); };
    raw->onClose = [this, raw] { webSocketClose(raw); };
    print_socket("connecting");
    // Set before connect, so an error raised inside that call already counts as a failed connect.
    connecting_.emplace();
    raw->connect(url);
  }
  return true;
}

std::string SocketClient::sessionText(const NetPayload& session) {
  return session.is_string() ? session.get<std::string>() : session.dump(-1, ' ', false, kDumpMode);
}

std::string SocketClient::create_package(std::string_view name, const NetPayload& data,
                                         std::int64_t counter) const {
  NetPayload inner = NetPayload::object();
  inner["D"] = data;
  inner["F"] = std::string(name);
  std::string body = inner.dump(-1, ' ', false, kDumpMode);
  std::int64_t tp = now();

  // The order is body, tp, counter, session, key, joined without separators: tp 1700000000 and
  // counter 3 add "17000000003" after the body. The frame later carries this same body text, so
  // the text that was signed is the text that is sent.
  std::string signedText = body + std::to_string(tp) + std::to_string(counter);
  if (hostSession_) signedText += sessionText(*hostSession_);
  signedText += keys_->socketSignKey();

  NetPayload frame = NetPayload::object();
  frame["tp"] = tp;
  frame["sign"] = engine::md5Hex(signedText);
  if (hostSession_) frame["session"] = *hostSession_;
  frame["proId"] = counter;
  frame["body"] = std::move(body);
  return frame.dump(-1, ' ', false, kDumpMode);
}

bool SocketClient::sendGameServer(const NetPayload& data, Callback callback, std::string_view name,
                                  std::string* reason) {
  auto request = std::make_shared<RequestBase>(data, std::move(callback), std::string(name));
  if (data.is_null() || name.empty()) {
    if (reason) *reason = kNilData;
    print_socket("refused {}: no data or name", std::string(name));
    return false;
  }
  if (!isOpen()) {
    if (reason) *reason = kNotConnected;
    print_socket("refused {}: not connected", std::string(name));
    return false;
  }
  // The first request on a connection gets 1, as responseFromServer treats 0 and below as pushes.
  // The entry is filed before sending, so a reply finds it however early it comes.
  const std::int64_t counter = ++counter_;
  pending_.emplace(counter, Pending{std::move(request), std::string(name), {}});
  socket_->sendText(create_package(name, data, counter));
  print_socket("sent {} as {}", std::string(name), counter);
  return true;
}

void SocketClient::sendLocalServer(const NetPayload& data, NetPayload reply, Callback callback,
                                   std::string_view name) {
  auto request = std::make_shared<RequestBase>(data, std::move(callback), std::string(name));
  auto id = std::make_shared<engine::TimerId>(0);
  *id = scheduler().scheduleOnce(
      [this, request, reply = std::move(reply), id](float) {
        std::erase(localReplies_, *id);
        request->handleResponse(reply);
      },
      kLocalReplySeconds);
  localReplies_.push_back(*id);
}

void SocketClient::close(bool silent) {
  onOpen_ = nullptr;  // a socket still connecting must not log in after the session ended
  if (!socket_) return;
  auto state = socket_->state();
  if (state != SocketChannel::State::Open && state != SocketChannel::State::Connecting) return;
  // The flag is needed only during the call, because a channel reports onClose inside close();
  // later closes are announced again.
  silent_ = silent;
  socket_->close();
  silent_ = false;
}

void SocketClient::webSocketOpen(SocketChannel* from) {
  if (from != socket_.get()) return;
  print_socket("open");
  connecting_.reset();
  // Counts nesting, so a callback that closes the socket, and so enters webSocketClose, does not
  // end the outer event early.
  ++inSocketEvent_;
  if (onOpen_) {
    auto callback = onOpen_;  // the callback may replace the kept one
    callback();
  }
  --inSocketEvent_;
}

void SocketClient::webSocketMsg(SocketChannel* from, const std::string& text) {
  if (from != socket_.get()) return;
  if (text == "pong") return;
  NetPayload frame = engine::parseBoundedJson<NetPayload>(text, kFrameLimits);
  if (frame.is_discarded() || !frame.is_object()) {
    print_socket("dropped an undecodable frame");
    return;
  }
  NetPayload body;
  auto it = frame.find("body");
  if (it != frame.end() && it->is_string()) body = engine::parseBoundedJson<NetPayload>(it->get<std::string>(), kBodyLimits);
  // A missing, non-string or undecodable body passes null on, so the waiting request gets code 300
  // instead of silence.
  bool decoded = !body.is_discarded() && body.is_object();
  ++inSocketEvent_;
  responseFromServer(readCounter(frame), decoded ? &body : nullptr);
  --inSocketEvent_;
}

void SocketClient::responseFromServer(std::int64_t proId, const NetPayload* body) {
  if (proId <= 0) return;  // pushes from the server reach nothing
  auto it = pending_.find(proId);
  if (it == pending_.end()) {
    print_socket("dropped a reply to {}", proId);
    return;
  }
  // Taken out before the handler runs, because the handler may send or close and so change
  // pending_.
  Pending entry = std::move(it->second);
  pending_.erase(it);

  // A reply that does not decode is a transport failure, so the request still hears once.
  NetPayload reply = body ? *body
                          : NetPayload{{"E", NetCode::kTransportFailure}, {"F", entry.name}, {"D", NetPayload::object()}};
  const bool isLoginReply = entry.name == "Auth" || entry.name == "Reconnect";
  if (isLoginReply) {
    auto d = reply.find("D");
    // Stored before any delay, so requests sent while the handler is held back are already signed
    // with the new session.
    if (d != reply.end() && d->is_object() && d->contains("session")) hostSession_ = (*d)["session"];
  }
  print_socket("reply {} to {}", entry.name, proId);
  const bool reconnected = entry.name == "Reconnect" && isReplySuccess(reply);
  delayed_.run([this, request = std::move(entry.request), reply = std::move(reply), reconnected] {
    // The handler runs first and may close the socket, so isOpen is asked after it.
    request->handleResponse(reply);
    // A resumed connection needs its heartbeat as much as a fresh login.
    if (reconnected && isOpen()) startSendHeadbeat();
  });
}

void SocketClient::webSocketClose(SocketChannel* from) {
  if (from != socket_.get()) return;
  print_socket(silent_ ? "closed on request" : "closed");
  ++inSocketEvent_;
  // Kept alive because its onClose is still running. With socket_ now empty, a later connect makes
  // a new channel instead of reusing the closed one.
  retired_.push_back(std::move(socket_));
  connecting_.reset();
  // Waiting requests are dropped without a callback. This and the counter reset precede the
  // broadcast, so a listener that reconnects does not have its new state wiped.
  pending_.clear();
  counter_ = 0;
  onOpen_ = nullptr;
  if (!silent_) broadcast(kEventSocketClose);
  stopSendHeadbeat();
  --inSocketEvent_;
}

void SocketClient::webSocketError(SocketChannel* from, const std::string& error) {
  if (from != socket_.get()) return;
  print_socket("error: {}", error);
  ++inSocketEvent_;
  // A connection lost after it had opened is reported by its close alone: "didSocketConnectError"
  // is for connects that fail, and a lost connection of a logged-in player is to be reconnected.
  if (!silent_ && connecting_) broadcast(kEventSocketConnectFail);
  --inSocketEvent_;
}

void SocketClient::broadcast(std::string_view name) {
  NetPayload payload = {{"isLogin", isLogin_ ? isLogin_() : false}};
  sendMsg(name, payload);
}

bool SocketClient::sendPing() {
  if (!isOpen()) return false;
  socket_->sendText("ping");
  return true;
}

void SocketClient::startSendHeadbeat() {
  // A running heartbeat is kept. Otherwise the first ping goes out now; if no socket is open by
  // the first tick, that tick stops the timer again.
  if (timerRuns(heartbeat_)) return;
  sendPing();
  heartbeat_ = scheduler().scheduleGlobal([this](float) { heartbeatTick(); }, kHeartbeatSeconds, true);
}

void SocketClient::heartbeatTick() {
  if (!sendPing()) stopSendHeadbeat();
}

void SocketClient::stopSendHeadbeat() {
  if (heartbeat_ != 0) scheduler().cancel(heartbeat_);
  heartbeat_ = 0;
}

bool SocketClient::isHeartbeatRunning() const { return timerRuns(heartbeat_); }

}  // namespace app
