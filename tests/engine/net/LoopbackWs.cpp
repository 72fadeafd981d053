// The WebSocket loopback server: a reading coroutine per session and a queue for what it sends.
#include "tests/engine/net/LoopbackSupport.h"

#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

namespace testnet {

namespace websocket = beast::websocket;

namespace {

// Common face of the plain and TLS sessions, so that State can keep both kinds in one list
// although WsSession is a template.
class WsSessionBase {
 public:
  virtual ~WsSessionBase() = default;
  virtual void send(std::string text, bool binary) = 0;
  virtual void close() = 0;
  virtual void drop() = 0;
  // wsSession sets this once the upgrade is accepted and nothing clears it. sendToAll and closeAll
  // pass over sessions without it, and wsSession reads it at its end to know whether the session
  // was counted.
  bool open = false;
};

// Completion handlers capture shared_from_this, which keeps the session alive while an operation
// is pending, even after wsSession has taken it off the list. It must therefore be owned by a
// shared_ptr.
template <bool kTls>
class WsSession final : public WsSessionBase, public std::enable_shared_from_this<WsSession<kTls>> {
 public:
  WsSession(tcp::socket socket, asio::ssl::context* tls) : ws(makeNext(std::move(socket), tls)) {}

  // Beast allows one write at a time on a stream, so a frame is only queued while another is in
  // flight. Of three quick sends the first starts pump, and the write handler then sends the other
  // two in order.
  void send(std::string text, bool binary) override {
    out.emplace_back(std::move(text), binary);
    if (!writing) pump();
  }
  void close() override {
    ws.async_close(websocket::close_code::normal, [self = this->shared_from_this()](boost::system::error_code) {});
  }
  // Closes the TCP socket beneath TLS and WebSocket, so the peer gets no close frame and sees a
  // lost connection.
  void drop() override { beast::get_lowest_layer(ws).close(); }

  websocket::stream<ServerStream<kTls>> ws;

 private:
  static ServerStream<kTls> makeNext(tcp::socket socket, asio::ssl::context* tls) {
    if constexpr (kTls) {
      return ServerStream<kTls>(std::move(socket), *tls);
    } else {
      return ServerStream<kTls>(std::move(socket));
    }
  }
  void pump() {
    writing = true;
    // The text or binary choice is a setting of the stream, so it is made again before each write.
    ws.binary(out.front().second);
    // The buffer only points into the front string. The entry therefore stays queued until the
    // handler pops it, and appending to a deque does not move it meanwhile.
    ws.async_write(asio::buffer(out.front().first),
                   [self = this->shared_from_this()](boost::system::error_code ec, std::size_t) {
                     self->writing = false;
                     if (ec) return;
                     self->out.pop_front();
                     if (!self->out.empty()) self->pump();
                   });
  }
  std::deque<std::pair<std::string, bool>> out;
  bool writing = false;
};

}  // namespace

// Shared by the server object and its coroutines. Each coroutine holds a shared_ptr, so the state
// outlives a destroyed WsServer until the last of them ends.
struct WsServer::State {
  tcp::acceptor acceptor{io()};
  std::unique_ptr<asio::ssl::context> tls;
  bool echo = true;
  bool stallHandshake = false;
  bool stopped = false;
  std::vector<Fields> handshakes;
  std::vector<std::string> received;
  int connections = 0;
  int openSessions = 0;
  int closeFrames = 0;
  std::vector<std::shared_ptr<WsSessionBase>> sessions;
};

namespace {

template <bool kTls>
asio::awaitable<void> wsSession(std::shared_ptr<WsServer::State> st, tcp::socket socket) {
  auto session = std::make_shared<WsSession<kTls>>(std::move(socket), st->tls.get());
  // Listed before any handshake, so that dropAll and the destructor also reach a connection that
  // is stalled.
  st->sessions.push_back(session);
  try {
    if constexpr (kTls) {
      co_await session->ws.next_layer().async_handshake(asio::ssl::stream_base::server, use_awaitable);
    }
    beast::flat_buffer buffer;
    http::request<http::string_body> upgrade;
    // The upgrade is read here rather than by async_accept, so that its headers can be recorded or
    // its answer withheld.
    co_await http::async_read(session->ws.next_layer(), buffer, upgrade, use_awaitable);
    if (st->stallHandshake) {
      // Nothing is committed to the buffer, so the same space is reused. The loop ends by the
      // exception a closed connection raises.
      for (;;) co_await session->ws.next_layer().async_read_some(buffer.prepare(512), use_awaitable);
    }
    st->handshakes.push_back(fieldsOf(upgrade.base()));
    co_await session->ws.async_accept(upgrade, use_awaitable);
    session->open = true;
    ++st->openSessions;
    for (;;) {
      beast::flat_buffer message;
      co_await session->ws.async_read(message, use_awaitable);
      if (st->stopped) break;
      std::string text = beast::buffers_to_string(message.data());
      st->received.push_back(text);
      if (st->echo) session->send(std::move(text), false);
    }
  } catch (const boost::system::system_error& e) {
    // A finished close handshake also surfaces as an exception from async_read; this code tells it
    // from a lost connection.
    if (e.code() == websocket::error::closed) ++st->closeFrames;
    if (!st->stopped) noteUnexpected(e);
  } catch (const std::exception& e) {
    if (!st->stopped) noteUnexpected(e);
  }
  if (session->open) --st->openSessions;
  std::erase(st->sessions, std::shared_ptr<WsSessionBase>(session));
}

// Each connection gets its own coroutine, so a stalled one does not hold up the next. Closing the
// acceptor makes async_accept throw, which ends the loop quietly.
template <bool kTls>
asio::awaitable<void> wsAccept(std::shared_ptr<WsServer::State> st) {
  try {
    for (;;) {
      tcp::socket socket = co_await st->acceptor.async_accept(use_awaitable);
      if (st->stopped) co_return;
      ++st->connections;
      asio::co_spawn(io(), wsSession<kTls>(st, std::move(socket)), asio::detached);
    }
  } catch (...) {
  }
}

}  // namespace

WsServer::WsServer(const Certificate* tls) : state_(std::make_shared<State>()) {
  state_->tls = serverTls(tls);
  listen(state_->acceptor);
  if (tls) {
    asio::co_spawn(io(), wsAccept<true>(state_), asio::detached);
  } else {
    asio::co_spawn(io(), wsAccept<false>(state_), asio::detached);
  }
}

WsServer::~WsServer() {
  // Set before anything is closed, so that the coroutines end without printing the errors this
  // causes.
  state_->stopped = true;
  boost::system::error_code ec;
  state_->acceptor.close(ec);
  for (auto& s : std::vector(state_->sessions)) s->drop();
}

uint16_t WsServer::port() const { return state_->acceptor.local_endpoint().port(); }
void WsServer::setEcho(bool on) { state_->echo = on; }
void WsServer::setStallHandshake(bool on) { state_->stallHandshake = on; }
const std::vector<Fields>& WsServer::handshakes() const { return state_->handshakes; }
const std::vector<std::string>& WsServer::received() const { return state_->received; }
int WsServer::connections() const { return state_->connections; }
int WsServer::openSessions() const { return state_->openSessions; }
int WsServer::closeFramesReceived() const { return state_->closeFrames; }

void WsServer::sendToAll(const std::string& text, bool binary) {
  for (auto& s : state_->sessions) {
    if (s->open) s->send(text, binary);
  }
}
void WsServer::closeAll() {
  for (auto& s : std::vector(state_->sessions)) {
    if (s->open) s->close();
  }
}
void WsServer::dropAll() {
  for (auto& s : std::vector(state_->sessions)) s->drop();
}


}  // namespace testnet
