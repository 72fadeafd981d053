// The WebSocket client. The public object only keeps state and callbacks; the connection object
// below owns the stream and buffers and outlives the public one until its handlers have drained,
// so dropping a socket with I/O in flight is safe. All of Beast's WebSocket code lives here.
#include "engine/net/WebSocket.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <type_traits>

#include "engine/net/NetContext.h"
#include "engine/net/Url.h"

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Headers = std::vector<std::pair<std::string, std::string>>;

namespace detail {

// The link between a connection and the WebSocket it reports to. A connection that was closed,
// replaced or abandoned is detached (owner == nullptr) and reports nothing more.
class WsConnection : public Abortable, public std::enable_shared_from_this<WsConnection> {
 public:
  // Not owned. WebSocket's destructor detaches the connection, so this pointer is cleared before
  // the socket it names is gone.
  WebSocket* owner = nullptr;

  virtual void start(std::optional<Url> url, std::string rawUrl, Headers headers, double timeoutSeconds) = 0;
  virtual void send(std::string text) = 0;
  // Sends what is queued and a close frame without anyone listening; bounded in time.
  virtual void closeInBackground() = 0;

  // From shutdown(): leaves the owner Closed without telling it.
  void abort() override {
    // Resetting conn_ may drop the last reference to this connection, and stop() still has to run
    // on it afterwards.
    auto self = shared_from_this();
    if (owner) {
      owner->state_ = WebSocket::State::Closed;
      owner->conn_.reset();
      owner = nullptr;
    }
    stop();
  }

 protected:
  virtual void stop() = 0;  // drops the stream at once

  // The socket is held by a strong reference during the callback, because onOpen may drop the last
  // outside one. The callback is copied first, so a handler that assigns a new onOpen does not
  // destroy the function it is running in.
  void reportOpen() {
    if (!owner) return;
    auto keep = owner->shared_from_this();
    owner->state_ = WebSocket::State::Open;
    auto callback = owner->onOpen;
    invokeGuarded("websocket open", callback);
  }

  void reportMessage(const std::string& text) {
    if (!owner) return;
    auto keep = owner->shared_from_this();
    auto callback = owner->onMessage;
    invokeGuarded("websocket message", callback, text);
  }

  // The end of the connection: an error (if any) and then the one close.
  void reportEnd(std::optional<std::string> error) {
    // The connection is unlinked and the state set to Closed before any callback runs. A close()
    // made from onError therefore returns at once, and onClose still comes once. A connect() made
    // from onClose starts from a socket that holds no connection.
    if (!owner) return;
    auto self = shared_from_this();
    auto keep = owner->shared_from_this();
    WebSocket* socket = owner;
    owner = nullptr;
    socket->conn_.reset();
    socket->state_ = WebSocket::State::Closed;
    if (error) {
      auto onError = socket->onError;
      invokeGuarded("websocket error", onError, *error);
    }
    // Read after onError has run, so a handler that onError installs is the one called.
    auto onClose = socket->onClose;
    invokeGuarded("websocket close", onClose);
  }
};

}  // namespace detail

namespace {

template <class D>
asio::steady_timer::duration toTimerDuration(D seconds) {
  // Fractional seconds do not convert to the timer's whole ticks implicitly; the cast cuts off
  // what is smaller than a tick.
  return std::chrono::duration_cast<asio::steady_timer::duration>(seconds);
}

// Covers the whole background close, the sending of queued messages included, since the timer
// starts before they drain.
constexpr auto kCloseHandshakeLimit = std::chrono::seconds(3);

// kTls picks the layer below the WebSocket stream: TLS over TCP, or TCP alone. The rest of the
// logic is shared, apart from the extra handshake in connectTcp().
template <bool kTls>
class WsConnectionImpl final : public detail::WsConnection {
  using Next = std::conditional_t<kTls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
  // Moves forward only, and stop() leads to Dead from any phase. A handler can run after the phase
  // has changed, so handlers compare the phase before they act on a result.
  enum class Phase { Connecting, Open, Closing, Dead };

 public:
  template <class... Args>
  explicit WsConnectionImpl(Args&&... args)
      : ws_(std::forward<Args>(args)...), resolver_(detail::io()), timer_(detail::io()) {}

  void start(std::optional<Url> url, std::string rawUrl, Headers headers, double timeoutSeconds) override {
    // Deferred so that even a bad URL is reported from poll(), never from inside connect().
    asio::post(detail::io(), [self = self(), url = std::move(url), rawUrl = std::move(rawUrl),
                              headers = std::move(headers), timeoutSeconds]() mutable {
      self->begin(std::move(url), rawUrl, std::move(headers), timeoutSeconds);
    });
  }

  void send(std::string text) override {
    // Appending to a deque leaves its existing elements where they are, so the message now being
    // written stays valid. The stream allows one write at a time; if one is running, its handler
    // picks up this message later.
    outbox_.push_back(std::move(text));
    if (!writing_) writeNext();
  }

  void closeInBackground() override {
    // Before the handshake is done there is no WebSocket session to close politely, so the stream
    // is simply dropped.
    if (phase_ != Phase::Open) return stop();
    phase_ = Phase::Closing;
    timer_.expires_after(kCloseHandshakeLimit);
    // The phase is checked as well as the error, because a handler that was already queued when
    // the timer was cancelled still arrives without one.
    timer_.async_wait([self = self()](error_code ec) {
      if (!ec && self->phase_ == Phase::Closing) self->stop();
    });
    // With a write in progress the close frame has to wait; writeNext()'s handler sends it once
    // the queue is empty.
    if (!writing_ && outbox_.empty()) sendCloseFrame();
  }

 private:
  // Handlers capture this strong reference, which keeps the stream, the buffers and the timer
  // alive until the last pending operation has completed.
  std::shared_ptr<WsConnectionImpl> self() {
    return std::static_pointer_cast<WsConnectionImpl>(shared_from_this());
  }

  void stop() override {
    // The cancelled operations still call their handlers later. They find Dead and return without
    // reporting.
    phase_ = Phase::Dead;
    timer_.cancel();
    resolver_.cancel();
    beast::get_lowest_layer(ws_).close();
  }

  void fail(std::string_view stage, error_code ec) {
    // When the time limit closes the stream, the pending step ends with a cancellation error,
    // which would tell the user nothing; the flag replaces its text.
    std::string error = timedOut_ ? "timed out" : std::string(stage) + ": " + ec.message();
    failWith(std::move(error));
  }

  // The stream is stopped before the report, so callbacks run when this connection can no longer
  // produce events.
  void failWith(std::string error) {
    auto keep = self();
    stop();
    reportEnd(std::move(error));
  }

  void begin(std::optional<Url> url, const std::string& rawUrl, Headers headers, double timeoutSeconds) {
    // begin() runs from the queue, so the socket may have been closed or reconnected since
    // start(); the phase is then Dead.
    if (phase_ != Phase::Connecting) return;
    if (!url || (url->scheme != "ws" && url->scheme != "wss")) return failWith("bad url: " + rawUrl);
    for (const auto& [name, value] : headers) {
      // A line break in a value would end the header and begin another one. The explicit length 3
      // keeps the NUL in the searched set, which a plain literal would lose.
      if (!isHttpToken(name) || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return failWith("bad header: " + name);
      }
    }
    url_ = std::move(*url);
    // Runs when the handshake request is built. set() replaces a field of the same name, so a
    // header listed twice keeps its last value.
    ws_.set_option(websocket::stream_base::decorator([headers = std::move(headers)](websocket::request_type& req) {
      for (const auto& [name, value] : headers) req.set(name, value);
    }));
    // One timer spans every step up to the end of the WebSocket handshake. The clamp to one day
    // keeps the conversion in range; a negative limit becomes 0 and expires at once.
    timer_.expires_after(toTimerDuration(std::chrono::duration<double>(std::clamp(timeoutSeconds, 0.0, 86400.0))));
    timer_.async_wait([self = self()](error_code ec) {
      // Nothing is reported here. Closing the stream makes the pending step fail, and that step's
      // handler reports through fail(), so there is a single report.
      if (ec || self->phase_ != Phase::Connecting) return;
      self->timedOut_ = true;
      self->resolver_.cancel();
      beast::get_lowest_layer(self->ws_).close();
    });
    resolver_.async_resolve(url_.host, std::to_string(url_.port),
                            [self = self()](error_code ec, tcp::resolver::results_type results) {
                              // Checked before the error, since a stopped connection gets a
                              // cancellation error here that nobody should hear of.
                              if (self->phase_ != Phase::Connecting) return;
                              if (ec) return self->fail("resolve", ec);
                              self->connectTcp(results);
                            });
  }

  void connectTcp(const tcp::resolver::results_type& endpoints) {
    // Tries the resolved endpoints in turn until one accepts.
    beast::get_lowest_layer(ws_).async_connect(endpoints, [self = self()](error_code ec, const tcp::endpoint&) {
      if (self->phase_ != Phase::Connecting) return;
      if (ec) return self->fail("connect", ec);
      if constexpr (kTls) {
        // Parsing tells an address from a name: "::1" leaves no error and is passed on as an
        // address, while "example.org" sets one and is passed as a name.
        error_code addressError;
        asio::ip::make_address(self->url_.host, addressError);
        if (!detail::prepareTlsPeer(self->ws_.next_layer().native_handle(), self->url_.host, !addressError)) {
          return self->failWith("tls: cannot set the peer name");
        }
        self->ws_.next_layer().async_handshake(asio::ssl::stream_base::client, [self](error_code ec) {
          if (self->phase_ != Phase::Connecting) return;
          if (ec) return self->fail("tls", ec);
          self->handshake();
        });
      } else {
        self->handshake();
      }
    });
  }

  void handshake() {
    ws_.async_handshake(url_.hostHeader(), url_.target, [self = self()](error_code ec) {
      if (self->phase_ != Phase::Connecting) return;
      if (ec) return self->fail("handshake", ec);
      // Ends the connect limit; the same timer later serves the closing limit.
      self->timer_.cancel();
      self->phase_ = Phase::Open;
      self->ws_.text(true);
      self->reportOpen();
      // onOpen may have closed or reconnected the socket, in which case this connection must not
      // start reading.
      if (self->phase_ == Phase::Open && self->owner) self->readNext();
    });
  }

  // Keeps one read pending while the connection is open: each handler starts the next read after
  // its report. A read completes with a whole message, however many frames it came in.
  void readNext() {
    ws_.async_read(inbox_, [self = self()](error_code ec, std::size_t) {
      if (self->phase_ != Phase::Open) return;  // closing in the background: nobody listens
      // The peer's orderly close is a normal end, so onClose comes without onError.
      if (ec == websocket::error::closed) {
        self->stop();
        return self->reportEnd(std::nullopt);
      }
      if (ec) return self->fail("connection lost", ec);
      // The text is copied out and the buffer emptied before the callback, because the next read
      // appends to what the buffer holds.
      const std::string text = beast::buffers_to_string(self->inbox_.data());
      self->inbox_.consume(self->inbox_.size());
      self->reportMessage(text);
      if (self->phase_ == Phase::Open && self->owner) self->readNext();
    });
  }

  void writeNext() {
    writing_ = true;
    // The buffer only refers to the string's bytes, so the message stays at the front of the queue
    // until the handler has run.
    ws_.async_write(asio::buffer(outbox_.front()), [self = self()](error_code ec, std::size_t) {
      self->writing_ = false;
      // A lost connection can fail both the read and the write. Whichever handler comes first
      // makes the phase Dead, and the other ends here.
      if (self->phase_ == Phase::Dead) return;
      if (ec) {
        // While closing there is no owner left to tell, so a failed write just drops the stream.
        if (self->phase_ == Phase::Open) return self->fail("send", ec);
        return self->stop();
      }
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) return self->writeNext();
      if (self->phase_ == Phase::Closing) self->sendCloseFrame();
    });
  }

  void sendCloseFrame() {
    // Whatever the outcome, the stream is dropped, which also cancels the closing limit.
    ws_.async_close(websocket::close_code::normal, [self = self()](error_code) { self->stop(); });
  }

  websocket::stream<Next> ws_;
  tcp::resolver resolver_;
  asio::steady_timer timer_;  // the connect limit, then the close handshake limit
  Url url_;
  beast::flat_buffer inbox_;
  std::deque<std::string> outbox_;
  Phase phase_ = Phase::Connecting;
  bool writing_ = false;
  bool timedOut_ = false;
};

}  // namespace

// The private constructor is out of make_shared's reach. A shared_ptr is required because close()
// and the reports call shared_from_this().
std::shared_ptr<WebSocket> WebSocket::create() { return std::shared_ptr<WebSocket>(new WebSocket()); }

WebSocket::~WebSocket() { detachConnection(); }

// The owner is cleared first, so neither branch can report and abort() leaves state_ alone; the
// callers set the state they need. An open connection still sends its queue and a close frame, a
// connecting one is dropped.
void WebSocket::detachConnection() {
  if (!conn_) return;
  auto conn = std::move(conn_);
  conn->owner = nullptr;
  if (state_ == State::Open) {
    conn->closeInBackground();
  } else {
    conn->abort();
  }
}

void WebSocket::connect(const std::string& url, Headers headers, double connectTimeoutSeconds) {
  detachConnection();
  std::optional<Url> parsed = parseUrl(url);
  // A URL that failed to parse or has another scheme also gets a plain connection, whose begin()
  // then reports it through onError.
  if (parsed && parsed->scheme == "wss") {
    conn_ = std::make_shared<WsConnectionImpl<true>>(detail::io(), detail::tls());
  } else {
    conn_ = std::make_shared<WsConnectionImpl<false>>(detail::io());
  }
  conn_->owner = this;
  state_ = State::Connecting;
  detail::track(conn_);
  conn_->start(std::move(parsed), url, std::move(headers), connectTimeoutSeconds);
}

// True means the text was queued, not that it was delivered.
bool WebSocket::sendText(std::string text) {
  if (state_ != State::Open || !conn_) return false;
  conn_->send(std::move(text));
  return true;
}

void WebSocket::close() {
  if (state_ != State::Open && state_ != State::Connecting) return;
  // onClose may drop the last reference to this socket.
  auto keep = shared_from_this();
  detachConnection();
  // Set before the callback, so that a connect() made inside onClose is not overwritten.
  state_ = State::Closed;
  auto callback = onClose;
  detail::invokeGuarded("websocket close", callback);
}

}  // namespace engine::net
