// The game's socket client against the development server on the same network loop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"
#include "junqi_source_dir.h"
#include "src/app/configs/Keys.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app {
namespace {

// Drives a real SocketClient against a development server over a loopback websocket, with both
// ends pumped by one network loop in this thread. Nothing moves unless a test runs that loop, so
// each step starts an action and then waits on a condition for at most kWait seconds. Heartbeats
// depend on a second clock, the Director's, which tests step by hand. A test calls start(), then
// open(), then sends Auth before its other requests.
constexpr double kWait = 5;

const Keys& fileKeys() {
  static const Keys keys = *Keys::fromFile(std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json");
  return keys;
}

// Copies every required key from the settings file and replaces only socketSignKey, so a refusal
// can come from nothing but the signature.
Keys keysWithSocketKey(const std::string& socketKey) {
  NetPayload keys = NetPayload::object();
  for (std::string_view name : Keys::kRequired) keys[std::string(name)] = std::string(fileKeys().get(name));
  keys["socketSignKey"] = socketKey;
  return *Keys::fromJsonText(keys.dump());
}

const NetPayload kAuthData = testing::scenarioAuth("socket-client-test");

class SocketClientServerTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    // The Director is shared by the whole process, so it is reset on both sides of a test to keep
    // timers from leaking into the next one.
    engine::Director::getInstance().reset();
    services.build();
    toastList.emplace(toasts);
    replies.emplace();
    regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); },
           SocketClient::kEventSocketClose);
  }
  void TearDown() override {
    client.reset();
    if (server) server->stop();
    // The condition is never true, so this pumps the loop for the full 0.02 s. It runs while the
    // bus listener and fake replies still exist, because late close callbacks may reach them.
    engine::net::runUntil([] { return false; }, 0.02);  // let the closed connections finish
    unregAllMsg(*this);
    replies.reset();
    toastList.reset();
    engine::Director::getInstance().reset();
  }

  // Server and client read the same now through their lambdas, so their time cannot drift apart,
  // and a test that changes now moves both.
  void start(devserver::ServerOptions options = {}, const Keys* keys = &fileKeys()) {
    ASSERT_TRUE(server.start([this] { return now; }, std::move(options)));
    client = std::make_unique<SocketClient>(SocketFactory{}, keys);
    client->setTimeSource([this] { return now; });
    client->setLoginFlagSource([this] { return loggedIn; });
  }

  bool open() {
    // Steps the Director's clock by the connect limit before each attempt, so a second open() in
    // one test is spaced from the first by at least that much.
    engine::Director::getInstance().runFor(SocketClient::kConnectLimitSeconds);
    bool opened = false;
    if (!client->connect("ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/", [&] { opened = true; }))
      return false;
    return engine::net::runUntil([&] { return opened; }, kWait);
  }

  // The reply code of one request, or nothing when no reply came.
  std::optional<int> ask(const std::string& name, const NetPayload& data = NetPayload::object()) {
    std::optional<int> code;
    // Empty means either that the send was refused or that no reply came within kWait; a refusal
    // by the server still gives its code.
    if (!client->sendGameServer(data, [&](RequestBase& r) { code = r.getCode(); }, name)) return std::nullopt;
    engine::net::runUntil([&] { return code.has_value(); }, kWait);
    return code;
  }

  std::int64_t now = 1700000000;
  bool loggedIn = false;
  std::vector<std::string> toasts;
  std::optional<app::testing::ToastList> toastList;
  std::optional<app::testing::FakeReplies> replies;
  std::vector<std::pair<std::string, NetPayload>> bus;
  testing::ScenarioServer server;
  std::unique_ptr<SocketClient> client;
  app::testing::TestServices services;
};

TEST_F(SocketClientServerTest, ServerAcceptsTheLoginChainAndAFreshCounterOnEveryConnection) {
  start();
  ASSERT_TRUE(open());
  EXPECT_EQ(ask("Auth", kAuthData), NetCode::OK);
  ASSERT_TRUE(client->getHostSesstion());
  // Signed with the session from here on.
  EXPECT_EQ(ask("Switch"), NetCode::OK);
  std::optional<NetPayload> fetched;
  ASSERT_TRUE(client->sendGameServer(NetPayload::object(),
                                     [&](RequestBase& r) { fetched = r.getResponseModel(); }, "FetchData"));
  ASSERT_TRUE(engine::net::runUntil([&] { return fetched.has_value(); }, kWait));
  // Auth, Switch and FetchData were sent on this connection, hence 3; after the reopening below,
  // Reconnect is the only request and the count is 1.
  EXPECT_EQ(client->counter(), 3);

  client->close(true);
  // A close the client asks for itself puts no close event on the bus.
  EXPECT_TRUE(bus.empty());
  ASSERT_TRUE(open());
  // The session outlives the closed connection in the client, and together with the pid from
  // FetchData it takes the place of a new Auth.
  EXPECT_EQ(ask("Reconnect", {{"session", *client->getHostSesstion()}, {"pid", (*fetched)["player"]["pid"]}}),
            NetCode::OK);
  EXPECT_EQ(client->counter(), 1);
  EXPECT_TRUE(client->isHeartbeatRunning());
}

TEST_F(SocketClientServerTest, ServerRefusesFramesSignedWithAnotherKey) {
  Keys wrong = keysWithSocketKey("0123456789abcdefghijklmnopqrstuvwxyz");
  start({}, &wrong);
  ASSERT_TRUE(open());
  auto code = ask("Auth", kAuthData);
  // A reply must arrive, so silence or a timeout does not pass for a refusal.
  ASSERT_TRUE(code);
  EXPECT_NE(*code, NetCode::OK);
  EXPECT_FALSE(client->getHostSesstion());
}

TEST_F(SocketClientServerTest, HeartbeatFollowsTheSteppedClockAndADroppedConnectionIsReported) {
  devserver::ServerOptions options;
  options.dropAfterFrames = 3;  // Auth, the first ping, then the ping 10 s later
  start(options);
  ASSERT_TRUE(open());
  ASSERT_EQ(ask("Auth", kAuthData), NetCode::OK);
  // The close event takes its isLogin value from this flag, checked below.
  loggedIn = true;
  client->startSendHeadbeat();
  engine::Director::getInstance().runFor(9.9);
  // Only two frames have gone out by 9.9 s, so the connection must survive; the last 0.1 s brings
  // the ping that makes three.
  EXPECT_FALSE(engine::net::runUntil([&] { return !bus.empty(); }, 0.2));
  EXPECT_TRUE(client->hasSocket());

  engine::Director::getInstance().runFor(0.1);
  ASSERT_TRUE(engine::net::runUntil([&] { return !bus.empty(); }, kWait));
  EXPECT_EQ(bus[0].first, "DIDSOCKETCLOSE");
  EXPECT_EQ(bus[0].second, (NetPayload{{"isLogin", true}}));
  EXPECT_FALSE(client->hasSocket());
  EXPECT_FALSE(client->isHeartbeatRunning());
  EXPECT_EQ(client->counter(), 0);
}

TEST_F(SocketClientServerTest, TransportFailureAndLoginElsewhereCodesReachTheRules) {
  devserver::ServerOptions options;
  options.forcedCodes = {{"Switch", 300}, {"FetchData", 52}};
  start(options);
  ASSERT_TRUE(open());
  ASSERT_EQ(ask("Auth", kAuthData), NetCode::OK);

  EXPECT_EQ(ask("Switch"), 300);
  EXPECT_EQ(toasts, (std::vector<std::string>{std::string(RequestBase::kTransportToast)}));
  // Code 300 shows the transport toast and leaves the session alone, while 52 ends the session and
  // adds no toast, so the toast count stays at 1.
  EXPECT_EQ((*replies)->sessionsEnded, 0);

  EXPECT_EQ(ask("FetchData"), 52);
  EXPECT_EQ((*replies)->sessionsEnded, 1);
  EXPECT_EQ(toasts.size(), 1u);
}

}  // namespace
}  // namespace app
