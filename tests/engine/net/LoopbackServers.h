#pragma once
// Small HTTP and WebSocket servers for the client tests. They listen on 127.0.0.1 with an
// ephemeral port and run on the client's own loop, so a test stays single-threaded and every
// exchange happens inside runUntil(). Optional TLS with a certificate made by the test.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testnet {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Looks a header up without regard to case; empty when absent.
std::string fieldValue(const Fields& fields, const std::string& name);
int fieldCount(const Fields& fields, const std::string& name);

struct Certificate {
  std::string certPem;
  std::string keyPem;
};
// A self-signed certificate for the given DNS names and IP addresses.
Certificate makeSelfSigned(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ipAddresses);

struct ReceivedRequest {
  std::string method;
  std::string target;
  Fields headers;
  std::string body;
};

struct Reply {
  int status = 200;
  Fields headers;
  std::string body;
  bool chunked = false;
  bool neverAnswer = false;  // holds the connection open without a word
};
inline Reply replyWith(int status, std::string body = {}) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}
inline Reply silence() {
  Reply r;
  r.neverAnswer = true;
  return r;
}

class HttpServer {
 public:
  using Handler = std::function<Reply(const ReceivedRequest&)>;
  explicit HttpServer(Handler handler, const Certificate* tls = nullptr);
  ~HttpServer();
  uint16_t port() const;
  const std::vector<ReceivedRequest>& requests() const;
  int connections() const;  // TCP connections accepted, TLS or not

 public:
  struct State;  // shared with the server's coroutines, which may outlive this object

 private:
  std::shared_ptr<State> state_;
};

class WsServer {
 public:
  explicit WsServer(const Certificate* tls = nullptr);
  ~WsServer();
  uint16_t port() const;

  void setEcho(bool on);            // answers every text with the same text (on at first)
  void setStallHandshake(bool on);  // accepts TCP, then never answers the upgrade

  const std::vector<Fields>& handshakes() const;  // request headers of each upgrade
  const std::vector<std::string>& received() const;
  int connections() const;   // TCP connections accepted
  int openSessions() const;  // upgraded and not yet ended
  int closeFramesReceived() const;

  void sendToAll(const std::string& text, bool binary = false);
  void closeAll();  // a normal close frame
  void dropAll();   // the TCP connection goes, without a close frame

 public:
  struct State;  // shared with the server's coroutines, which may outlive this object

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testnet
