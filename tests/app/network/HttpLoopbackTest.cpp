// The clients on the real network loop, against a small HTTP server on 127.0.0.1 that runs on the
// same loop, so everything happens inside runUntil() on this thread.
#if defined(__GNUC__) && !defined(__clang__)
// GCC reports a false maybe-uninitialized inside Beast's parser once it is inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/crypto/Md5.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "src/app/configs/Keys.h"
#include "src/app/network/DownloadManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

struct Seen {
  std::string method, target, contentType, body;
};

// Answers every request with the reply the test chose for its path.
class TinyServer {
 public:
  using Handler = std::function<std::pair<int, std::string>(const Seen&)>;
  // The state sits behind a shared_ptr because handlers still queued on the loop may run after the
  // TinyServer itself is gone, and each of them keeps the state alive through its own copy.
  explicit TinyServer(Handler handler)
      : state_(std::make_shared<State>(engine::net::ioContextForTests(), std::move(handler))) {
    accept(state_);
  }
  // Closing the acceptor completes the waiting accept with an error, so its handler returns
  // without accepting again and lets go of the state.
  ~TinyServer() {
    boost::system::error_code ec;
    state_->acceptor.close(ec);
  }
  std::string url(const std::string& path) const {
    // The state binds to port 0, which lets the system pick a free port, so the real number has to
    // be read back from the acceptor.
    return "http://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port()) + path;
  }
  const std::vector<Seen>& seen() const { return state_->seen; }

 private:
  struct State {
    State(asio::io_context& io, Handler h) : acceptor(io, {asio::ip::make_address("127.0.0.1"), 0}), handler(std::move(h)) {}
    tcp::acceptor acceptor;
    Handler handler;
    std::vector<Seen> seen;
  };
  // Holds what one exchange needs across its asynchronous steps. Beast keeps references to the
  // socket, buffer and messages until an operation completes, so the handlers capture a shared_ptr
  // to this object.
  struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
  };

  // Accepts one connection, starts reading from it and then calls itself for the next one. An
  // error, such as the acceptor being closed, ends the chain.
  static void accept(const std::shared_ptr<State>& state) {
    state->acceptor.async_accept([state](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      read(state, std::make_shared<Connection>(std::move(socket)));
      accept(state);
    });
  }
  // Reads a single request, records it, lets the test's handler pick status and body, and writes
  // the answer. Nothing reads from the connection again, so a second request needs a new
  // connection.
  static void read(const std::shared_ptr<State>& state, const std::shared_ptr<Connection>& c) {
    c->request = {};
    http::async_read(c->socket, c->buffer, c->request, [state, c](boost::system::error_code ec, std::size_t) {
      if (ec) return;
      // Beast returns views into the request here, so they are copied into strings that outlive
      // the connection.
      Seen seen{std::string(c->request.method_string()), std::string(c->request.target()),
                std::string(c->request[http::field::content_type]), c->request.body()};
      state->seen.push_back(seen);
      auto [status, body] = state->handler(seen);
      c->response = {static_cast<http::status>(status), 11};
      c->response.body() = body;
      c->response.keep_alive(false);
      // Derives Content-Length from the body, so it has to come after the body is set.
      c->response.prepare_payload();
      http::async_write(c->socket, c->response, [c](boost::system::error_code, std::size_t) {
        boost::system::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
      });
    });
  }

  std::shared_ptr<State> state_;
};

Keys testKeys() {
  return *Keys::fromJsonText(R"({"kDataXXTEAKey":"x","kDataSecretKey":"s","kGameMd5Salt":"m",
    "socketSignKey":"k0","smsSignKey":"k1","statSignKey":"STATKEY","sdkAuthSignKey":"SDKKEY",
    "partnerAppId":"app"})");
}

TEST(HttpLoopback, StatisticsEnvelopeArrivesSignedAndTheReplyComesBack) {
  TinyServer server([](const Seen& seen) -> std::pair<int, std::string> {
    if (seen.target == "/down") return {503, "busy"};
    if (seen.target == "/html") return {200, "<html></html>"};
    return {200, R"({"E":0,"D":{"ok":1}})"};
  });
  // Declared before the client, which gets its address, so the keys are destroyed after it.
  Keys keys = testKeys();
  HttpClient client({}, &keys);
  // A fixed time makes the expected signature predictable.
  client.setTimeSource([] { return 1700000000; });
  client.setSessionStore([](const HttpPayload&) {});
  client.setLogUrl(server.url("/log"));

  std::vector<HttpPayload> replies;
  auto record = [&](const HttpPayload& r) { replies.push_back(r); };
  HttpPayload data{{"uid", 1}, {"ver", "v"}, {"chn", "c"}, {"uuid", "u"},
                   {"events", {{{"id", "E1"}, {"time", 0}, {"label", "L"}, {"seq", 1}}}}};
  ASSERT_TRUE(client.sendLogServer(data, record, "send_st_data"));
  ASSERT_TRUE(client.send_text_request(server.url("/down"), {{"a", 1}}, record, "n"));
  ASSERT_TRUE(client.send_text_request(server.url("/html"), {{"a", 1}}, record, "n"));
  ASSERT_TRUE(engine::net::runUntil([&] { return replies.size() == 3; }, 10));

  ASSERT_EQ(server.seen().size(), 3u);
  const Seen* log = nullptr;
  // The three requests may reach the server in any order, so the log request is found by its path.
  for (const auto& s : server.seen()) if (s.target == "/log") log = &s;
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->method, "POST");
  EXPECT_EQ(log->contentType, "application/octet-stream");
  auto envelope = HttpPayload::parse(log->body);
  std::string body = envelope["body"].get<std::string>();
  // The signature covers the body text exactly as sent, followed by the time and the statistics
  // key. Parsing and dumping the body first could change its bytes.
  EXPECT_EQ(envelope["sign"], engine::md5Hex(body + "1700000000STATKEY"));
  // An event is flattened to time;seq;id;label. Time 0 becomes 08:00:00 on 1970-01-01, so the text
  // is in UTC+8.
  EXPECT_EQ(HttpPayload::parse(body)["events"], HttpPayload({"1970-01-01 08:00:00;1;E1;L"}));

  // The 503 and the 200 whose body is not JSON both come back as code 300, while the good reply
  // keeps its own 0. A multiset ignores arrival order.
  std::multiset<int> codes;
  for (const auto& r : replies) codes.insert(r["E"].get<int>());
  EXPECT_EQ(codes, (std::multiset<int>{0, 300, 300}));
}

TEST(HttpLoopback, PictureDownloadLandsInTheCacheAndIsAnnounced) {
  testing::TempWritableDir dir;
  TinyServer server([](const Seen&) -> std::pair<int, std::string> { return {200, "picture-bytes"}; });
  MsgManager bus;
  DownloadManager cache({}, &bus);
  MsgTarget target;
  int heard = 0;
  const std::string url = server.url("/heads/../9.png");
  // The picture's URL is also the name of the message that announces it.
  bus.regMsg(target, [&](const MsgEvent&) { ++heard; }, url);

  ASSERT_TRUE(cache.downloadImage(url));
  // Asking again while the first download is under way also succeeds but shares it: the server
  // sees one request and the listener hears one message.
  ASSERT_TRUE(cache.downloadImage(url));
  ASSERT_TRUE(engine::net::runUntil([&] { return heard > 0; }, 10));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(server.seen().size(), 1u);
  EXPECT_EQ(engine::FileUtils::getInstance().getStringFromFile(cache.getImageFullPathWithUrl(url)),
            "picture-bytes");
}

}  // namespace
}  // namespace app
