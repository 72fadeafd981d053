/*
 * Runs the WebSocket client against loopback servers and checks which callbacks arrive, in which
 * order and how often. A Recorder turns each callback into a line of text, and tests compare
 * either whole lines or just their kinds. Progress comes from runUntil, which drives the loop
 * until a condition holds or the time is up, while settle gives unwanted late events a chance to
 * appear. The pattern behind the tests is that a failure gives an error and then one close, an
 * orderly end gives a close alone, and a dropped socket or a shutdown gives nothing.
 */
#include "engine/net/WebSocket.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "tests/engine/net/LoopbackServers.h"

namespace engine::net {
namespace {

using State = WebSocket::State;

// Every callback as one line, so a test can state the whole sequence it expects.
struct Recorder {
  std::vector<std::string> events;
  // The callbacks capture this, so the recorder must stay in place for as long as the socket may
  // call them.
  void attach(WebSocket& ws) {
    ws.onOpen = [this] { events.push_back("open"); };
    ws.onMessage = [this](const std::string& text) { events.push_back("message " + text); };
    ws.onError = [this](const std::string& error) { events.push_back("error " + error); };
    ws.onClose = [this] { events.push_back("close"); };
  }
  int count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start, which makes this a prefix test: "error
    // tls" counts the lines that begin that way.
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    // Keeps the part before the first space, so "error connection lost" becomes "error". With no
    // space, find returns npos and the whole line is kept.
    for (const auto& e : events) out.push_back(e.substr(0, e.find(' ')));
    return out;
  }
};

using Kinds = std::vector<std::string>;

// Port 0 lets the system pick a free port. The acceptor closes on return, so a connection to that
// port is then refused.
uint16_t closedPort() {
  boost::asio::ip::tcp::acceptor probe(ioContextForTests(), {boost::asio::ip::make_address("127.0.0.1"), 0});
  return probe.local_endpoint().port();
}

// Runs the loop for a while with nothing expected, to show that nothing more happens.
void settle(double seconds = 0.2) { runUntil([] { return false; }, seconds); }

class WebSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = WebSocket::create();
    rec.attach(*ws);
  }
  // The socket goes before the server, so that stopping the server cannot add events, and the loop
  // is shut down once both are gone.
  void TearDown() override {
    ws.reset();
    server.reset();
    shutdown();
  }

  // Reads the port from the running server, so startServer must come first.
  std::string url(const char* scheme = "ws", const char* host = "127.0.0.1") const {
    return std::string(scheme) + "://" + host + ":" + std::to_string(server->port()) + "/game?uid=7";
  }

  void startServer(const testnet::Certificate* tls = nullptr) { server = std::make_unique<testnet::WsServer>(tls); }

  void openSocket() {
    if (!server) startServer();
    ws->connect(url());
    // Waits for both ends, because the client can be open before the server has counted the
    // session, and the server's sendToAll and closeAll skip sessions that are not open yet.
    ASSERT_TRUE(runUntil([&] { return ws->getState() == State::Open && server->openSessions() == 1; }, 5))
        << testing::PrintToString(rec.events);
  }

  std::shared_ptr<WebSocket> ws;
  Recorder rec;
  std::unique_ptr<testnet::WsServer> server;
};

TEST_F(WebSocketTest, OpensWithHeadersAndKeepsFramesInOrderBothWays) {
  startServer();
  EXPECT_EQ(ws->getState(), State::Closed);
  ws->connect(url(), {{"X-Session", "s-1"}, {"Origin", "junqi"}});
  EXPECT_EQ(ws->getState(), State::Connecting);
  // connect only starts the attempt; callbacks wait until the loop runs.
  EXPECT_TRUE(rec.events.empty());
  ASSERT_TRUE(runUntil([&] { return rec.count("open") == 1; }, 5));
  EXPECT_EQ(ws->getState(), State::Open);
  ASSERT_EQ(server->handshakes().size(), 1u);
  EXPECT_EQ(testnet::fieldValue(server->handshakes()[0], "X-Session"), "s-1");
  EXPECT_EQ(testnet::fieldValue(server->handshakes()[0], "Host"), "127.0.0.1:" + std::to_string(server->port()));

  std::vector<std::string> sent;
  // Sizes grow by 37 bytes a frame, up to 7372 for the last. Frame 3 has 118 bytes and frame 4 has
  // 155, so both the short WebSocket length field (up to 125) and the extended one are used.
  for (int i = 0; i < 200; ++i) sent.push_back("frame " + std::to_string(i) + std::string(i * 37, 'x'));
  sent.push_back("ping");  // the game's heartbeat is an ordinary text frame
  for (const auto& s : sent) EXPECT_TRUE(ws->sendText(s));
  // The server echoes by default, so each frame sent comes back as one message.
  ASSERT_TRUE(runUntil([&] { return rec.count("message") == int(sent.size()); }, 5));
  EXPECT_EQ(server->received(), sent);
  // Event 0 is "open", which puts the echo of frame i at i + 1.
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(rec.events[i + 1], "message " + sent[i]);

  // Frames the server starts, a binary one among them, arrive as text.
  server->sendToAll("pong");
  // The explicit length keeps the leading NUL, at which a plain C string would end.
  server->sendToAll(std::string("\0bin\xff", 5), true);
  ASSERT_TRUE(runUntil([&] { return rec.count("message") == int(sent.size()) + 2; }, 5));
  EXPECT_EQ(rec.events[rec.events.size() - 2], "message pong");
  EXPECT_EQ(rec.events.back(), "message " + std::string("\0bin\xff", 5));
  EXPECT_EQ(rec.count("error") + rec.count("close"), 0);
}

// Tries sendText in each stage of a connection. The server's list at the end shows that refused
// texts were not queued for later either.
TEST_F(WebSocketTest, SendTextIsRefusedUnlessOpen) {
  EXPECT_FALSE(ws->sendText("before connect"));
  startServer();
  ws->connect(url());
  EXPECT_FALSE(ws->sendText("while connecting"));
  ASSERT_TRUE(runUntil([&] { return ws->getState() == State::Open; }, 5));
  EXPECT_TRUE(ws->sendText("open"));
  ws->close();
  EXPECT_FALSE(ws->sendText("after close"));
  ASSERT_TRUE(runUntil([&] { return server->closeFramesReceived() == 1; }, 5));
  EXPECT_EQ(server->received(), std::vector<std::string>{"open"});
}

TEST_F(WebSocketTest, PeerCloseReportsOneCloseAndNoError) {
  openSocket();
  server->closeAll();
  ASSERT_TRUE(runUntil([&] { return rec.count("close") == 1; }, 5));
  EXPECT_EQ(ws->getState(), State::Closed);
  // One close has already been seen; the extra time would reveal a second one or a late error.
  settle();
  EXPECT_EQ(rec.kinds(), (Kinds{"open", "close"}));
}

TEST_F(WebSocketTest, CloseReportsInsideCloseAndNothingAfter) {
  openSocket();
  EXPECT_TRUE(ws->sendText("last words"));
  ws->close();
  // The loop has not run since close was called, so the event must have been reported from inside
  // close itself.
  EXPECT_EQ(rec.kinds(), (Kinds{"open", "close"}));
  EXPECT_EQ(ws->getState(), State::Closed);
  ws->close();  // a second close has nothing to report
  // The frame queued before close still goes out, followed by a proper close frame.
  ASSERT_TRUE(runUntil([&] { return server->closeFramesReceived() == 1; }, 5));
  server->sendToAll("too late");
  settle();
  EXPECT_EQ(server->received(), std::vector<std::string>{"last words"});
  EXPECT_EQ(rec.kinds(), (Kinds{"open", "close"}));
}

TEST_F(WebSocketTest, CloseWhileConnectingAbortsTheAttempt) {
  struct Case {
    const char* what;
    bool stall;       // the server takes TCP but never answers the upgrade
    bool waitForTcp;  // close only once the server holds the connection
  } const cases[] = {{"before the loop ran", false, false}, {"during the upgrade", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each round starts its connection count at zero, which the wait for exactly
    // one connection below relies on.
    startServer();
    server->setStallHandshake(c.stall);
    rec.events.clear();
    ws->connect(url());
    if (c.waitForTcp) {
      ASSERT_TRUE(runUntil([&] { return server->connections() == 1; }, 5));
    }
    ws->close();
    EXPECT_EQ(rec.kinds(), (Kinds{"close"}));
    EXPECT_EQ(ws->getState(), State::Closed);
    server->setStallHandshake(false);
    settle();
    // Still a single close after the loop has run: the aborted attempt reports neither its own
    // failure nor a late open.
    EXPECT_EQ(rec.kinds(), (Kinds{"close"}));
    EXPECT_EQ(server->openSessions(), 0);
  }
}

TEST_F(WebSocketTest, EveryErrorIsFollowedByExactlyOneClose) {
  // A working HTTP server that answers the upgrade with 404, so TCP connects and only the
  // WebSocket handshake fails.
  testnet::HttpServer notWebSocket([](const testnet::ReceivedRequest&) { return testnet::replyWith(404); });
  startServer();
  // The "http scheme" case points at the live server, so its error can come only from the scheme.
  // The stalled case times out after 0.3 seconds, well within the 5 seconds the test waits.
  struct Case {
    const char* what;
    std::string url;
    double timeout;
    bool stall;
    const char* errorPrefix;
  } const cases[] = {
      {"refused", "ws://127.0.0.1:" + std::to_string(closedPort()) + "/", 5, false, "error connect"},
      {"bad url", "ws://", 5, false, "error bad url"},
      {"http scheme", "http://127.0.0.1:" + std::to_string(server->port()) + "/", 5, false, "error bad url"},
      {"not a websocket server", "ws://127.0.0.1:" + std::to_string(notWebSocket.port()) + "/", 5, false,
       "error handshake"},
      {"no answer to the upgrade", url(), 0.3, true, "error timed out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server->setStallHandshake(c.stall);
    rec.events.clear();
    ws->connect(c.url, {}, c.timeout);
    EXPECT_TRUE(rec.events.empty()) << "must not call back from inside connect";
    ASSERT_TRUE(runUntil([&] { return rec.count("close") > 0; }, 5));
    // Leaves time for a second close, which the exact comparison below would catch.
    settle(0.1);
    EXPECT_EQ(rec.kinds(), (Kinds{"error", "close"}));
    EXPECT_EQ(rec.count(c.errorPrefix), 1) << testing::PrintToString(rec.events);
    EXPECT_EQ(ws->getState(), State::Closed);
  }
}

TEST_F(WebSocketTest, LostConnectionIsAnErrorThenAClose) {
  openSocket();
  // The TCP connection ends without a close frame, and that is what makes this an error, unlike
  // closeAll.
  server->dropAll();
  ASSERT_TRUE(runUntil([&] { return rec.count("close") == 1; }, 5));
  settle();
  EXPECT_EQ(rec.kinds(), (Kinds{"open", "error", "close"}));
  EXPECT_EQ(rec.count("error connection lost"), 1);
}

// Releases the last reference to a socket at three stages and expects silence, although its
// callbacks are still set.
TEST_F(WebSocketTest, DroppedSocketReportsNothingAndDoesNotCrash) {
  startServer();
  struct Case {
    const char* what;
    bool stall;
    int waitUntil;  // 0: drop at once; 1: once TCP is accepted; 2: once open
  } const cases[] = {{"at once", false, 0}, {"during the upgrade", true, 1}, {"while open", false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server->setStallHandshake(c.stall);
    auto local = WebSocket::create();
    Recorder localRec;
    localRec.attach(*local);
    // One server serves all rounds, so its counts are compared with their values before the round.
    const int before = server->connections();
    local->connect(url());
    if (c.waitUntil >= 1) {
      ASSERT_TRUE(runUntil([&] { return server->connections() == before + 1; }, 5));
    }
    if (c.waitUntil == 2) {
      ASSERT_TRUE(runUntil([&] { return local->getState() == State::Open; }, 5));
    }
    // Removes the "open" of the last case, so that whatever is recorded from here on came after
    // the drop.
    localRec.events.clear();
    const int closeFrames = server->closeFramesReceived();
    local.reset();
    server->sendToAll("anyone there?");
    settle();
    EXPECT_TRUE(localRec.events.empty()) << testing::PrintToString(localRec.events);
    // An open socket says goodbye properly even when nobody listens any more.
    if (c.waitUntil == 2) {
      EXPECT_TRUE(runUntil([&] { return server->closeFramesReceived() == closeFrames + 1; }, 5));
    }
  }
}

TEST_F(WebSocketTest, CallbacksMayDropOrReconnectTheSocket) {
  startServer();
  // Reconnect from onClose after a refused attempt, then drop the socket from its own onClose.
  bool retried = false;
  // Replaces the recorder's own onClose. The first call reconnects the same socket, and the second
  // destroys it while its callback is still running.
  ws->onClose = [&] {
    rec.events.push_back("close");
    if (!retried) {
      retried = true;
      ws->connect(url());
    } else {
      ws.reset();
    }
  };
  ws->connect("ws://127.0.0.1:" + std::to_string(closedPort()) + "/");
  ASSERT_TRUE(runUntil([&] { return rec.count("open") == 1; }, 5));
  server->closeAll();
  ASSERT_TRUE(runUntil([&] { return ws == nullptr; }, 5));
  settle();
  // The refused attempt gives error and close, the retry gives open, and the server's closeAll
  // gives the last close.
  EXPECT_EQ(rec.kinds(), (Kinds{"error", "close", "open", "close"}));
}

// Unlike close, shutdown calls no onClose. The callbacks stay attached, which is why the later
// connect brings the count of "open" to two.
TEST_F(WebSocketTest, ShutdownLeavesTheSocketClosedSilentlyAndReusable) {
  openSocket();
  shutdown();
  EXPECT_EQ(ws->getState(), State::Closed);
  EXPECT_FALSE(ws->sendText("gone"));
  settle();
  EXPECT_EQ(rec.kinds(), (Kinds{"open"}));
  ws->connect(url());
  ASSERT_TRUE(runUntil([&] { return rec.count("open") == 2; }, 5));
}

TEST_F(WebSocketTest, SecureSocketsVerifyTheServer) {
  // The certificate names both the host and the address used below. The second one has the same
  // names, so it can fail only because it was never trusted.
  const auto trusted = testnet::makeSelfSigned({"localhost"}, {"127.0.0.1"});
  ASSERT_TRUE(trustCertificateForTests(trusted.certPem));
  startServer(&trusted);
  ws->connect(url("wss", "localhost"));
  ASSERT_TRUE(runUntil([&] { return rec.count("open") == 1; }, 5)) << testing::PrintToString(rec.events);
  ws->sendText("over tls");
  ASSERT_TRUE(runUntil([&] { return rec.count("message over tls") == 1; }, 5));
  ws->close();
  ASSERT_TRUE(runUntil([&] { return server->closeFramesReceived() == 1; }, 5));

  const auto untrusted = testnet::makeSelfSigned({"localhost"}, {"127.0.0.1"});
  startServer(&untrusted);
  rec.events.clear();
  ws->connect(url("wss"));
  ASSERT_TRUE(runUntil([&] { return rec.count("close") == 1; }, 5));
  EXPECT_EQ(rec.kinds(), (Kinds{"error", "close"}));
  EXPECT_EQ(rec.count("error tls"), 1) << testing::PrintToString(rec.events);
  // The client gave up during TLS, so the server never got as far as accepting an upgrade.
  EXPECT_EQ(server->openSessions(), 0);
}

}  // namespace
}  // namespace engine::net
