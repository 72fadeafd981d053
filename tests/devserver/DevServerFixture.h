/*
 * Turns asynchronous network calls into ones that read as if they blocked: each starts an
 * operation and then runs the shared io_context through runUntil, which lets the server's handlers
 * proceed in the same loop. WsClient and httpExchange carry the bytes. GameClient puts the signed
 * envelope, the request counter and the session on top of a WsClient. DevServerTest owns the loop,
 * the server and one integer clock that both sides read, so a test moves time by changing `now`.
 * startServer has to come before client(), which asks the server for its port.
 */
#pragma once
// Runs the development server in-process on the test's own io_context and talks to it over
// 127.0.0.1 with small Beast clients. Frames are signed here from the keys file, independently
// of the server's code. Every wait is bounded.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "devserver/DevServer.h"
#include "engine/crypto/Md5.h"
#include "junqi_source_dir.h"

namespace dstest {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;
using nlohmann::json;

// A missing or malformed file makes parse throw, so a test stops here instead of going on with an
// empty key.
inline json keysFile() {
  std::ifstream in(std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json");
  return json::parse(in);
}

// Runs the loop until done() or the time is up; true when done() held.
template <typename Done>
bool runUntil(boost::asio::io_context& io, Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto end = std::chrono::steady_clock::now() + limit;
  // done() is looked at before the deadline, so a result that is already there counts even when
  // the time is up.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // A context that ran out of work stays stopped and would return at once without running
    // anything, so it is restarted before the next turn.
    if (io.stopped()) io.restart();
    // The 5 ms slice brings control back to done() and the deadline even when no handler is ready.
    io.run_one_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A status of 0 means that no complete response was read, since httpExchange fills the fields only
// after a read without error.
struct HttpResult {
  int status = 0;
  std::string body;
  std::string contentType;
};

class WsClient {
 public:
  explicit WsClient(boost::asio::io_context& io) : io_(io), ws_(io) {}

  bool connect(uint16_t port) {
    bool done = false, ok = false;
    beast::get_lowest_layer(ws_).async_connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port),
                                               [&](beast::error_code ec) {
                                                 if (ec) {
                                                   // Ends the wait at once with ok still false, so a
                                                   // refused connection does not use up the time limit.
                                                   done = true;
                                                   return;
                                                 }
                                                 ws_.async_handshake("127.0.0.1", "/", [&](beast::error_code ec2) {
                                                   ok = !ec2;
                                                   done = true;
                                                 });
                                               });
    return runUntil(io_, [&] { return done; }) && ok;
  }

  bool send(const std::string& text, bool binary = false) {
    bool done = false, ok = false;
    // Text or binary is a setting of the stream, not of one write, so it is set each time;
    // otherwise a binary frame would make the following text frames binary too.
    ws_.text(!binary);
    ws_.async_write(boost::asio::buffer(text), [&](beast::error_code ec, size_t) {
      ok = !ec;
      done = true;
    });
    return runUntil(io_, [&] { return done; }) && ok;
  }

  // The next text frame; nullopt when the connection ended or nothing came in time.
  std::optional<std::string> read(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    bool done = false;
    std::optional<std::string> out;
    // A read appends to the buffer, so without this the previous frame would come back in front of
    // the new one.
    buffer_.clear();
    ws_.async_read(buffer_, [&](beast::error_code ec, size_t) {
      // Every read error counts as closed, including the one that a read cancelled after its time
      // limit ends with.
      if (ec) closed_ = true;
      else out = beast::buffers_to_string(buffer_.data());
      done = true;
    });
    if (!runUntil(io_, [&] { return done; }, limit)) {
      // The pending read still refers to done and out in this call, so it is cancelled and the
      // loop is run again to let its handler finish before they go away.
      beast::get_lowest_layer(ws_).cancel();
      runUntil(io_, [&] { return done; });
    }
    return out;
  }

  bool closed() const { return closed_; }

 private:
  boost::asio::io_context& io_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  bool closed_ = false;
};

// One request on a fresh connection, run on `io` until it is answered or times out.
template <class Body>
HttpResult httpExchange(boost::asio::io_context& io, uint16_t port, http::request<Body>& req) {
  beast::tcp_stream stream(io);
  HttpResult result;
  bool done = false;
  req.set(http::field::host, "127.0.0.1");
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  stream.async_connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), [&](beast::error_code ec) {
    if (ec) {
      done = true;
      return;
    }
    http::async_write(stream, req, [&](beast::error_code ec2, size_t) {
      if (ec2) {
        done = true;
        return;
      }
      http::async_read(stream, buffer, res, [&](beast::error_code ec3, size_t) {
        if (!ec3) {
          result.status = res.result_int();
          result.body = res.body();
          result.contentType = std::string(res[http::field::content_type]);
        }
        done = true;
      });
    });
  });
  // The handlers write to locals of this function. After a time-out the stream is cancelled and
  // the loop runs on, so that they finish while those locals exist.
  if (!runUntil(io, [&] { return done; })) {
    stream.cancel();
    runUntil(io, [&] { return done; });
  }
  return result;
}

inline HttpResult httpGet(boost::asio::io_context& io, uint16_t port, const std::string& target) {
  // 11 is how Beast writes HTTP/1.1.
  http::request<http::empty_body> req(http::verb::get, target, 11);
  return httpExchange(io, port, req);
}

inline HttpResult httpPost(boost::asio::io_context& io, uint16_t port, const std::string& target,
                           const std::string& body, const std::string& contentType) {
  http::request<http::string_body> req(http::verb::post, target, 11);
  req.set(http::field::content_type, contentType);
  req.body() = body;
  // Takes Content-Length from the body, so it has to come after the body is set.
  req.prepare_payload();
  return httpExchange(io, port, req);
}

// The client's side of the game protocol, signing as the client does.
class GameClient {
 public:
  GameClient(boost::asio::io_context& io, uint16_t port, int64_t& clock)
      : ws_(io), clock_(clock), key_(keysFile().at("socketSignKey").get<std::string>()) {
    connected_ = ws_.connect(port);
  }

  bool connected() const { return connected_; }
  WsClient& ws() { return ws_; }
  int64_t nextProId() const { return counter_ + 1; }

  // The signature is the MD5 of body, tp, proId, session and key joined without separators. With
  // tp 1700000000, proId 3 and session "s-1", the body is followed by "17000000003s-1" and then
  // the key. The body is dumped once and sent as a string, so the text signed is the text sent.
  // badKey changes only the signature, and the counter is left alone, so a test can build a frame
  // with any proId.
  std::string frame(const std::string& name, const json& data, int64_t proId, const std::string* badKey = nullptr) {
    std::string body = json{{"D", data}, {"F", name}}.dump();
    int64_t tp = clock_;
    std::string signed_ = body + std::to_string(tp) + std::to_string(proId) + (session_ ? *session_ : "") +
                          (badKey ? *badKey : key_);
    json f = {{"tp", tp}, {"sign", engine::md5Hex(signed_)}, {"proId", proId}, {"body", body}};
    if (session_) f["session"] = *session_;
    return f.dump();
  }

  struct Answer {
    int64_t proId = -1;
    int code = -1;
    std::string name;
    json data;
  };

  static std::optional<Answer> decode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // Without exceptions, bad text becomes a discarded value, which is not an object and so ends
    // as nullopt.
    json outer = json::parse(*text, nullptr, false);
    if (!outer.is_object() || !outer.contains("body")) return std::nullopt;
    json body = json::parse(outer["body"].get<std::string>(), nullptr, false);
    if (!body.is_object()) return std::nullopt;
    // A missing "E" gives -1, so it cannot pass for the success code 0.
    return Answer{outer.value("proId", int64_t{-1}), body.value("E", -1), body.value("F", ""),
                  body.value("D", json::object())};
  }

  // Sends one signed request with the connection's next counter and waits for its reply.
  std::optional<Answer> request(const std::string& name, const json& data = json::object()) {
    // Moves on before the send, so the first request carries 1 and a failed one still uses up its
    // number.
    ++counter_;
    if (!ws_.send(frame(name, data, counter_))) return std::nullopt;
    auto answer = decode(ws_.read());
    // Only a successful reply to these two requests changes the session; from then on frame() both
    // signs it and sends it.
    if (answer && answer->code == 0 && (name == "Auth" || name == "Reconnect") && answer->data.contains("session"))
      session_ = answer->data["session"].get<std::string>();
    return answer;
  }

  // Leaves the counter and the session as they are, even if the text is a valid frame.
  std::optional<Answer> sendRaw(const std::string& text) {
    if (!ws_.send(text)) return std::nullopt;
    return decode(ws_.read());
  }
  // Leaves a gap: after one request, the next carries 3 instead of 2.
  void skipCounter() { ++counter_; }

  std::optional<Answer> login(const std::string& udid) {
    auto auth = request("Auth", {{"t", 0}, {"svr_ticket", ""}, {"udid", udid}, {"idfa", ""}, {"channel", 997},
                                 {"ver", "t.1.0.1.100001"}, {"isp", 0}, {"phone", "Simulator|Mac|1136*640"},
                                 {"net_state", 1}});
    // The first step that fails ends the login and its answer is returned, so the caller sees that
    // step's code.
    if (!auth || auth->code != 0) return auth;
    auto sw = request("Switch");
    if (!sw || sw->code != 0) return sw;
    return request("FetchData");
  }

  const std::optional<std::string>& session() const { return session_; }
  void setSession(std::optional<std::string> s) { session_ = std::move(s); }

 private:
  WsClient ws_;
  // A reference, so the next frame carries the test's current time; the integer must outlive the
  // client.
  int64_t& clock_;
  std::string key_;
  int64_t counter_ = 0;
  std::optional<std::string> session_;
  bool connected_ = false;
};

// One list of a request's reply, held by value so that a loop over it outlives the reply.
inline json listOf(GameClient& c, const std::string& request, const std::string& field) {
  auto answer = c.request(request);
  // No reply, or one without the field, gives an empty list, so check its size where an empty loop
  // would hide a failure.
  return answer ? answer->data.value(field, json::array()) : json::array();
}

class DevServerTest : public ::testing::Test {
 protected:
  void startServer(devserver::ServerOptions options = {}) {
    // Replaces any clock the caller put into the options.
    options.clock = [this] { return now; };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(io, &error)) << error;
  }
  void TearDown() override {
    // Null when the test never started a server or its creation failed.
    if (server) server->stop();
    // Let the closed connections finish before the loop goes away.
    io.restart();
    io.run_for(std::chrono::milliseconds(20));
  }
  std::unique_ptr<GameClient> client() {
    auto c = std::make_unique<GameClient>(io, server->wsPort(), now);
    EXPECT_TRUE(c->connected());
    return c;
  }

  int64_t now = 1700000000;  // a Tuesday afternoon at UTC+8
  // Declared before the server so that it is destroyed after it.
  boost::asio::io_context io;
  std::unique_ptr<devserver::DevServer> server;
};

}  // namespace dstest
