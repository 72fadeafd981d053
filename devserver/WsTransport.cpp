// The game server's connections: one WebSocket each, text frames in, replies out in order,
// with the fault modes (delayed replies, dropping after N frames) applied here.
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <memory>

#include "devserver/GameService.h"
#include "devserver/Hub.h"

namespace devserver {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// 1 MiB for one whole message. A longer one fails the read with an error, and that ends the
// connection through drop().
constexpr size_t kMaxFrameBytes = 1u << 20;
// Replies wait here while the client is slow to read; a client that lets them pile up is closed.
constexpr size_t kMaxQueuedReplies = 64;
// 4 MiB of reply text. The reply being written still counts, since it leaves the queue only once
// its write has finished.
constexpr size_t kMaxQueuedBytes = 4u << 20;

// Owned by its own pending operations: each handler holds a shared_ptr to the connection, so the
// object lives while a read, write, timer or close is outstanding and is freed after the last one.
// No member has a lock, so handlers of one connection must not run at the same time.
class WsConnection : public std::enable_shared_from_this<WsConnection> {
 public:
  WsConnection(tcp::socket socket, std::weak_ptr<Hub> hub) : ws_(std::move(socket)), hub_(std::move(hub)) {}

  // Needs an owning shared_ptr already in place for shared_from_this(), so it cannot be folded
  // into the constructor.
  void start() {
    auto hub = hub_.lock();
    if (!hub) return;
    std::weak_ptr<WsConnection> self = shared_from_this();
    // The closer holds a weak pointer. A strong one would sit in the hub's list and keep every
    // ended connection alive.
    hub->track(self, [self] {
      if (auto c = self.lock()) c->drop();
    });
    dropAfter_ = hub->options.dropAfterFrames;
    delay_ = std::chrono::milliseconds(hub->options.delayMs);
    ws_.read_message_max(kMaxFrameBytes);
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->drop();
      self->read();
    });
  }

  // Ends the connection at once, without a closing handshake: what a lost network looks like.
  void drop() {
    // Closing the socket makes the pending read and write fail, and their handlers call drop()
    // again; the flag turns those calls into nothing.
    if (dropped_) return;
    dropped_ = true;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).close();
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->drop();
      // Binary messages end the connection with close code 1003 (unsupported data).
      if (!self->ws_.got_text()) return self->refuse(websocket::close_code::unknown_data);
      self->onFrame();
    });
  }

  void onFrame() {
    auto hub = hub_.lock();
    // The hub may be gone, or the connection dropped, between the read finishing and this handler
    // running.
    if (!hub || dropped_) return drop();
    // Read where it lies: a flat buffer holds the message in one piece.
    const auto data = buffer_.data();
    // This view points into buffer_, so the reply must be complete before consume() below releases
    // the bytes.
    std::string_view text(static_cast<const char*>(data.data()), data.size());
    std::string reply = hub->game.onText(state_, text);
    buffer_.consume(buffer_.size());
    ++frames_;
    // With dropAfter_ at 3, the third frame is still answered, no fourth is read, and the
    // connection drops once that reply is written. 0 turns this off.
    bool last = dropAfter_ > 0 && frames_ >= dropAfter_;
    if (delay_.count() > 0) {
      // Each delayed reply has its own timer, captured by its own handler because nothing else
      // keeps it alive. Reading goes on meanwhile, so the delay adds to each reply's latency
      // without holding back the next request.
      auto timer = std::make_shared<boost::asio::steady_timer>(ws_.get_executor(), delay_);
      timer->async_wait([self = shared_from_this(), timer, reply = std::move(reply), last](beast::error_code ec) {
        if (!ec) self->queue(reply, last);
      });
    } else {
      queue(std::move(reply), last);
    }
    // The next read does not wait for the reply to go out, so a client may send several requests
    // ahead; the limits in queue() bound what that piles up.
    if (!last) read();
  }

  // Ends the connection with a closing handshake that says why.
  void refuse(websocket::close_code why) {
    if (dropped_) return;
    ws_.async_close(why, [self = shared_from_this()](beast::error_code) { self->drop(); });
  }

  void queue(std::string text, bool closeAfter) {
    if (dropped_) return;
    if (outbox_.size() >= kMaxQueuedReplies || queuedBytes_ + text.size() > kMaxQueuedBytes) return drop();
    queuedBytes_ += text.size();
    outbox_.push_back({std::move(text), closeAfter});
    // A size of 1 means no write was running. Otherwise the running write's handler moves on to
    // this entry; a websocket stream allows one async_write at a time.
    if (outbox_.size() == 1) writeNext();
  }

  void writeNext() {
    ws_.text(true);
    // The buffer refers to the queued string without copying it, so the entry stays at the front
    // until the handler runs. Adding to the back of a deque does not move it.
    ws_.async_write(boost::asio::buffer(outbox_.front().text), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->drop();
      bool closeAfter = self->outbox_.front().closeAfter;
      self->queuedBytes_ -= self->outbox_.front().text.size();
      self->outbox_.pop_front();
      if (closeAfter) return self->drop();
      if (!self->outbox_.empty()) self->writeNext();
    });
  }

  struct Outgoing {
    std::string text;
    bool closeAfter;
  };

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::weak_ptr<Hub> hub_;
  ConnectionState state_;
  std::deque<Outgoing> outbox_;
  size_t queuedBytes_ = 0;
  int frames_ = 0;
  int dropAfter_ = 0;
  std::chrono::milliseconds delay_{0};
  bool dropped_ = false;
};

}  // namespace

// Accepts one connection, starts it and calls itself for the next. The pending accept holds the
// hub weakly, and the loop ends when the hub is gone or its acceptor closed.
void acceptWs(const std::shared_ptr<Hub>& hub) {
  std::weak_ptr<Hub> weak = hub;
  hub->wsAcceptor.async_accept([weak](beast::error_code ec, tcp::socket socket) {
    auto hub = weak.lock();
    if (!hub || !hub->wsAcceptor.is_open()) return;
    // Waits before trying again, since an error that persists, such as running out of descriptors,
    // would otherwise make this loop spin.
    if (ec) return hub->acceptLater(hub->wsPause, acceptWs);
    std::make_shared<WsConnection>(std::move(socket), weak)->start();
    acceptWs(hub);
  });
}

// Setting the expiry cancels a wait already pending on this timer; that handler gets an error and
// starts no second accept loop.
void Hub::acceptLater(boost::asio::steady_timer& pause, void (*accept)(const std::shared_ptr<Hub>&)) {
  pause.expires_after(kAcceptPause);
  std::weak_ptr<Hub> weak = shared_from_this();
  pause.async_wait([weak, accept](beast::error_code ec) {
    if (auto hub = weak.lock(); hub && !ec) accept(hub);
  });
}

void Hub::track(std::weak_ptr<void> owner, std::function<void()> closer) {
  // Ended connections are cleared out at each new one, so the list does not grow with every
  // connection ever accepted.
  std::erase_if(live, [](const auto& entry) { return entry.first.expired(); });
  live.emplace_back(std::move(owner), std::move(closer));
}

void Hub::closeAll() {
  // The list is moved out first, so a closer that leads to a change of live cannot disturb this
  // loop.
  auto entries = std::move(live);
  live.clear();
  for (auto& [owner, closer] : entries)
    if (!owner.expired()) closer();
}

}  // namespace devserver
