#pragma once
// A WebSocket client (ws and wss) for text frames. Its guarantees, which the game relies on:
// - callbacks run only inside poll(), except onClose, which close() reports synchronously;
// - close() on an open or connecting socket reports onClose inside close() and nothing after;
// - every onError is followed by exactly one onClose; the peer's close reports onClose once;
// - a socket dropped by its owner reports nothing more.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

namespace detail {
class WsConnection;
}

class WebSocket : public std::enable_shared_from_this<WebSocket> {
 public:
  // Closing is never observed: close() finishes at once on this side (the close handshake
  // goes on in the background, unseen).
  enum class State { Connecting, Open, Closing, Closed };

  static std::shared_ptr<WebSocket> create();
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Connecting a socket that is not Closed drops its old connection without reports. The time-out
  // covers resolution, TCP, TLS and the WebSocket handshake.
  void connect(const std::string& url, std::vector<std::pair<std::string, std::string>> headers = {},
               double connectTimeoutSeconds = 10);
  bool sendText(std::string text);  // false unless Open; frames keep their order
  void close();
  State getState() const { return state_; }

  std::function<void()> onOpen;
  std::function<void(const std::string&)> onMessage;  // text frames (binary frames as text too)
  std::function<void(const std::string& error)> onError;
  std::function<void()> onClose;

 private:
  WebSocket() = default;
  void detachConnection();

  friend class detail::WsConnection;
  std::shared_ptr<detail::WsConnection> conn_;
  State state_ = State::Closed;
};

}  // namespace engine::net
