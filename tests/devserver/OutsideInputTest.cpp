// What a hostile or careless peer sends: the server answers or closes, stays up and bounded.
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <functional>

#include "DevServerFixture.h"
#include "devserver/Frames.h"
#include "devserver/Store.h"

namespace dstest {
namespace {

std::string deepList(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class OutsideInputTest : public DevServerTest {
 protected:
  void SetUp() override { startServer(); }

  // Writes raw bytes on a fresh connection and reads until the server closes it.
  std::string rawExchange(uint16_t port, const std::string& bytes) {
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    boost::asio::write(socket, boost::asio::buffer(bytes));
    std::string reply;
    std::array<char, 4096> chunk;
    bool done = false;
    std::function<void()> readMore = [&] {
      socket.async_read_some(boost::asio::buffer(chunk), [&](beast::error_code ec, size_t n) {
        reply.append(chunk.data(), n);
        if (ec) done = true;
        else readMore();
      });
    };
    readMore();
    if (!runUntil(io, [&] { return done; })) socket.cancel();
    runUntil(io, [&] { return done; });
    return reply;
  }
};

TEST_F(OutsideInputTest, DeepFramesAreRefusedAndTheConnectionStays) {
  auto c = client();
  ASSERT_EQ(c->request("Auth", {{"t", 0}, {"udid", "deep"}})->code, 0);
  // About 300 KB nested 150,000 deep, before any signature check.
  auto bare = c->sendRaw(deepList(150000));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->code, 502);
  // A correctly signed frame whose data nests that deep.
  int64_t n = c->nextProId();
  json f = json::parse(c->frame("Switch", json::object(), n));
  std::string body = R"({"D":{"x":)" + deepList(150000) + R"(},"F":"Switch"})";
  f["body"] = body;
  f["sign"] = engine::md5Hex(body + std::to_string(now) + std::to_string(n) + *c->session() +
                             keysFile().at("socketSignKey").get<std::string>());
  c->skipCounter();
  auto signedDeep = c->sendRaw(f.dump());
  ASSERT_TRUE(signedDeep);
  EXPECT_EQ(signedDeep->code, 502);
  EXPECT_EQ(signedDeep->proId, n);
  auto sw = c->request("Switch");
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->code, 0);
}

TEST_F(OutsideInputTest, FramesFarFromTheServersClockAreRefused) {
  const int64_t skew = devserver::kMaxFrameSkewSeconds;
  struct Case {
    int64_t age;  // how long ago the frame was captured
    int code;
  } cases[] = {{skew + 1, 503}, {-(skew + 1), 503}, {skew, 0}, {-skew, 0}};
  const int64_t start = now;
  for (const auto& k : cases) {
    now = start;
    std::string captured = client()->frame("Auth", {{"t", 0}, {"udid", "replayed"}}, 1);
    now = start + k.age;
    auto answer = client()->sendRaw(captured);
    ASSERT_TRUE(answer) << k.age;
    EXPECT_EQ(answer->code, k.code) << k.age;
    EXPECT_EQ(answer->name, "Auth") << k.age;
  }
}

TEST_F(OutsideInputTest, BinaryFramesCloseTheConnection) {
  auto c = client();
  ASSERT_TRUE(c->ws().send("ping", /*binary=*/true));
  EXPECT_FALSE(c->ws().read());
  EXPECT_TRUE(c->ws().closed());
  EXPECT_EQ(client()->request("Auth", {{"t", 0}, {"udid", "after-binary"}})->code, 0);
}

TEST_F(OutsideInputTest, ClientThatNeverReadsIsClosed) {
  auto c = client();
  ASSERT_EQ(c->request("Auth", {{"t", 0}, {"udid", "no-reader"}})->code, 0);
  // Each frame provokes a reply of half a megabyte (the unknown name comes back in it). The kernel's
  // buffers hold some; past the server's own bounded queue the connection is closed.
  const std::string name(512 * 1024, 'N');
  int sent = 0;
  for (; sent < 400; ++sent) {
    c->skipCounter();
    if (!c->ws().send(c->frame(name, json::object(), c->nextProId() - 1))) break;
  }
  EXPECT_LT(sent, 400) << "the server kept queueing replies";
  EXPECT_EQ(client()->request("Auth", {{"t", 0}, {"udid", "next-client"}})->code, 0);
}

TEST_F(OutsideInputTest, MalformedHttpRequestsHearAStatus) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* statusLine;
  } cases[] = {
      {"malformed request line", "GARBAGE\r\n\r\n", "HTTP/1.1 400"},
      {"bad header", "GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", "HTTP/1.1 400"},
      {"over-long body", "POST /log HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5000000\r\n\r\n{", "HTTP/1.1 413"},
  };
  for (const auto& k : cases) {
    std::string reply = rawExchange(server->httpPort(), k.bytes);
    EXPECT_EQ(reply.rfind(k.statusLine, 0), 0u) << k.what << ": " << reply;
  }
  EXPECT_EQ(httpGet(io, server->httpPort(), "/resfile/brumvale/dev/info.json").status, 200);
}

TEST_F(OutsideInputTest, DeepStatisticsPostIsRefusedAfterItsSignature) {
  const std::string key = keysFile().at("statSignKey");
  for (const std::string& signKey : {key, std::string("wrong")}) {
    std::string body = R"({"uid":1,"events":)" + deepList(150000) + "}";
    std::string sign = engine::md5Hex(body + std::to_string(now) + signKey);
    HttpResult r = httpPost(io, server->httpPort(), "/log", json{{"tp", now}, {"sign", sign}, {"body", body}}.dump(),
                            "application/octet-stream");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(json::parse(r.body, nullptr, false)["E"], signKey == key ? 502 : 500);
  }
  EXPECT_EQ(server->store().statEventTotal(), 0);
}

}  // namespace
}  // namespace dstest
