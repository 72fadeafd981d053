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
    // A device of its own for each case: the same frame twice would be a replay.
    std::string captured = client()->frame("Auth", {{"t", 0}, {"udid", "stale-" + std::to_string(k.age)}}, 1);
    now = start + k.age;
    auto answer = client()->sendRaw(captured);
    ASSERT_TRUE(answer) << k.age;
    EXPECT_EQ(answer->code, k.code) << k.age;
    EXPECT_EQ(answer->name, "Auth") << k.age;
  }
}

TEST_F(OutsideInputTest, ACapturedConnectionReplayedOnNewSocketsChangesNothing) {
  // What someone who sees the traffic captures: a login, and later a reconnect on a new socket
  // followed by a finished video of the settlement's win position, which pays a reward.
  auto device = client();
  std::vector<std::string> login = {device->frame("Auth", {{"t", 0}, {"udid", "captured"}}, 1)};
  auto auth = device->sendRaw(login[0]);
  ASSERT_TRUE(auth);
  ASSERT_EQ(auth->code, 0);
  const std::string session = auth->data["session"];
  device->setSession(session);
  device->skipCounter();
  auto fetch = device->request("FetchData");
  ASSERT_EQ(fetch->code, 0);
  const int64_t pid = fetch->data["player"]["pid"];

  auto resumed = client();
  resumed->setSession(session);
  std::vector<std::string> captured = {resumed->frame("Reconnect", {{"session", session}, {"pid", pid}}, 1),
                                       resumed->frame("OpenAd", {{"positionId", 102}}, 2)};
  for (const std::string& text : captured) {
    auto answer = resumed->sendRaw(text);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->code, 0) << answer->name;
    resumed->skipCounter();
  }
  auto before = resumed->request("FetchData");
  ASSERT_EQ(before->code, 0);
  EXPECT_EQ(before->data["player"]["ad_total"], 1);

  // Each replayed byte for byte on a socket of its own, within the freshness window: refused,
  // whichever connection it comes in on.
  now += 60;
  for (int round = 0; round < 5; ++round) {
    for (const auto* frames : {&login, &captured}) {
      auto replayer = client();
      for (const std::string& text : *frames) {
        auto answer = replayer->sendRaw(text);
        ASSERT_TRUE(answer) << round;
        EXPECT_EQ(answer->code, 400) << round << " " << answer->name;
      }
    }
  }
  // The account as it was: one video, one reward to claim, the session of the login still the one.
  auto after = resumed->request("FetchData");
  ASSERT_TRUE(after);
  ASSERT_EQ(after->code, 0);
  EXPECT_EQ(after->data["player"], before->data["player"]);
  EXPECT_EQ(server->store().sessionOf(pid), session);
  auto tasks = resumed->request("FetchTaskData");
  for (const auto& row : tasks->data["daily_task_list"])
    if (row["group"] == 2) {
      EXPECT_EQ(row["condition"], 1);  // videos watched today
    }
}

TEST(SeenFramesTest, FramesAreHeldWhileTheyCanBeFreshAndNoLonger) {
  devserver::SeenFrames seen;
  const int64_t skew = devserver::kMaxFrameSkewSeconds;
  int64_t t = 1700000000;
  auto sign = [](int i) { return engine::md5Hex(std::to_string(i)); };
  ASSERT_TRUE(seen.firstTime(sign(0), t + skew, t));  // sent with a clock ahead of the server's
  // Batches of frames, each a window apart: what is held stays near one batch, never the sum.
  constexpr int kBatch = 5000;
  int next = 1;
  for (int batch = 0; batch < 20; ++batch, t += skew + 1) {
    for (int i = 0; i < kBatch; ++i) ASSERT_TRUE(seen.firstTime(sign(next++), t, t));
    EXPECT_LE(seen.size(), 3u * kBatch) << batch;
    // The batch's frames are still refused, however many sweeps ran meanwhile.
    for (int i = next - kBatch; i < next; i += 97) EXPECT_FALSE(seen.firstTime(sign(i), t, t)) << i;
    if (batch == 0) {
      EXPECT_FALSE(seen.firstTime(sign(0), t + skew, t + 2 * skew));
    }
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
