#pragma once
// A socket for the socket client's tests: it opens, answers and fails only when the test says so,
// and keeps what was sent.
#include <string>
#include <string_view>
#include <vector>

#include "src/app/configs/Keys.h"
#include "src/app/network/SocketClient.h"

namespace app::testing {

class FakeChannel final : public SocketChannel {
 public:
  void connect(const std::string& u) override {
    url = u;
    st = State::Connecting;
  }
  bool sendText(std::string text) override {
    if (st != State::Open) return false;
    sent.push_back(std::move(text));
    return true;
  }
  void close() override {
    if (st != State::Open && st != State::Connecting) return;
    st = State::Closed;
    if (onClose) onClose();
  }
  State state() const override { return st; }

  void open() {
    st = State::Open;
    if (onOpen) onOpen();
  }
  void receive(const std::string& text) { onMessage(text); }
  // The server closes the connection.
  void peerClose() {
    st = State::Closed;
    if (onClose) onClose();
  }
  // The network fails the connection.
  void fail(const std::string& error = "refused") {
    if (onError) onError(error);
    peerClose();
  }

  std::string url;
  State st = State::Closed;
  std::vector<std::string> sent;
};

// Every required key, the socket signing key as given.
inline Keys fakeKeys(std::string_view socketSignKey = "x") {
  NetPayload keys = NetPayload::object();
  for (std::string_view name : Keys::kRequired) keys[std::string(name)] = "x";
  keys["socketSignKey"] = std::string(socketSignKey);
  return *Keys::fromJsonText(keys.dump());
}

}  // namespace app::testing
