/*
 * Runs SocketClient against FakeChannel objects and a stepped Director, so sockets open, answer
 * and close, and timers fire, only when a test makes them. openSocket() waits out the connect
 * limit, connects and opens the newest channel. sendGameServer() then leaves signed frames in that
 * channel's sent list, and receive() plays the server with text built by reply(). Replies find
 * their request by proId, which counts from 1 on each connection, so the order of sends decides
 * which number a test must answer. Result codes gather through record(), and broadcasts land in
 * bus.
 */
#include "src/app/network/SocketClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Md5.h"
#include "engine/net/NetLoop.h"
#include "engine/scene/Director.h"
#include "src/app/configs/Keys.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/network/FakeSocketChannel.h"

namespace app {
namespace {

constexpr const char* kSignKey = "k3y0123456789abcdefghijklmnopqrstuvw";

using testing::FakeChannel;

// A reply frame as the server writes it.
std::string reply(std::int64_t proId, int code, const std::string& name, const NetPayload& data = NetPayload::object()) {
  // The body is dumped to text before it goes into the outer object, so a frame carries JSON
  // inside a JSON string and the client has to parse twice.
  NetPayload body = {{"E", code}, {"F", name}, {"D", data}};
  return NetPayload{{"proId", proId}, {"body", body.dump()}}.dump();
}

// It is also a MsgTarget, so the fixture itself can register for the client's broadcasts and drop
// them all in one call.
class SocketClientTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    toastList.emplace(toasts);
    replies.emplace();
    // Both sources read the members when they are called, so a test changes now or loggedIn and
    // the client's next look sees the new value.
    client.setTimeSource([this] { return now; });
    client.setLoginFlagSource([this] { return loggedIn; });
    for (std::string_view name : {SocketClient::kEventSocketClose, SocketClient::kEventSocketConnectFail})
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
  }
  void TearDown() override {
    // The message handlers write to this fixture's bus, so they go first. The two helpers then go
    // in the reverse of the order in which SetUp() made them.
    unregAllMsg(*this);
    replies.reset();
    toastList.reset();
    engine::Director::getInstance().reset();
  }

  FakeChannel& last() { return *made.back(); }
  // Connects past the connect limit and opens the socket.
  FakeChannel& openSocket() {
    // connect() refuses a call that comes too soon after the last accepted one. Waiting here lets
    // a test use this helper several times in a row.
    engine::Director::getInstance().runFor(SocketClient::kConnectLimitSeconds);
    EXPECT_TRUE(client.connect("ws://game", [] {}));
    last().open();
    return last();
  }
  // The callback keeps a reference to codes, so the vector must live as long as the request can
  // still be answered.
  RequestBase::Callback record(std::vector<int>& codes) {
    return [&codes](RequestBase& r) { codes.push_back(r.getCode()); };
  }
  static NetPayload decode(const std::string& text) { return NetPayload::parse(text); }

  // The client owns the channels through the unique_ptr its factory returns; these pointers only
  // let a test reach them, in the order they were made.
  std::vector<FakeChannel*> made;
  Keys keys = testing::fakeKeys(kSignKey);
  // The client is given the address of keys, and its factory writes to made. Members are built in
  // the order they are declared and destroyed in reverse, so both must stay above client.
  SocketClient client{[this] {
                        auto c = std::make_unique<FakeChannel>();
                        made.push_back(c.get());
                        return c;
                      },
                      &keys};
  std::int64_t now = 1700000000;
  bool loggedIn = false;
  std::vector<std::pair<std::string, NetPayload>> bus;
  std::vector<std::string> toasts;
  // Optional, so that SetUp() can build them after the services and TearDown() can end them before
  // the director is reset.
  std::optional<app::testing::ToastList> toastList;
  std::optional<app::testing::FakeReplies> replies;
  app::testing::TestServices services;
};

TEST_F(SocketClientTest, FramesAreSignedOverBodyTimeCounterSessionAndKey) {
  FakeChannel& socket = openSocket();
  std::vector<int> codes;
  ASSERT_TRUE(client.sendGameServer({{"udid", "dev-1"}}, record(codes), "Auth"));
  NetPayload first = decode(socket.sent.at(0));
  EXPECT_FALSE(first.contains("session"));
  EXPECT_EQ(first["tp"], now);
  EXPECT_EQ(first["proId"], 1);
  const std::string body = first["body"];
  EXPECT_EQ(decode(body), (NetPayload{{"D", {{"udid", "dev-1"}}}, {"F", "Auth"}}));
  // The sign is the MD5 of body, time, counter, session and key joined without separators. No
  // session is known yet, so its place is empty and the frame has no session field.
  EXPECT_EQ(first["sign"], engine::md5Hex(body + "1700000000" + "1" + kSignKey));

  struct Case {
    NetPayload session;
    std::string signedAs;
  };
  // The frame returns the session in the JSON type it came in, but the sign needs text: a string
  // goes in without quotes, 42 as its digits, and an object as its compact dump.
  const Case cases[] = {{"abc123", "abc123"}, {42, "42"}, {{{"a", 1}}, R"({"a":1})"}};
  std::int64_t counter = 1;
  for (const Case& c : cases) {
    socket.receive(reply(counter, 0, "Auth", {{"session", c.session}}));
    ASSERT_EQ(client.getHostSesstion(), c.session);
    now += 7;
    ++counter;
    // Requests 2 and 3 go out as Auth because the next round answers them with a new session,
    // which is taken from login replies only. Request 4 is the last and gets no answer; as Switch
    // it shows that another name is signed by the same rule. The times signed are 1700000007,
    // 1700000014 and 1700000021.
    ASSERT_TRUE(client.sendGameServer(NetPayload::object(), nullptr, counter == 4 ? "Switch" : "Auth"));
    NetPayload frame = decode(socket.sent.back());
    EXPECT_EQ(frame["session"], c.session);
    EXPECT_EQ(frame["proId"], counter);
    EXPECT_EQ(frame["sign"], engine::md5Hex(frame["body"].get<std::string>() + std::to_string(now) +
                                            std::to_string(counter) + c.signedAs + kSignKey))
        << c.session.dump();
  }
  EXPECT_EQ(codes, (std::vector<int>{200}));
}

TEST_F(SocketClientTest, CounterBelongsToOneConnection) {
  // A pointer rather than a reference, because the second connection has a channel of its own.
  FakeChannel* socket = &openSocket();
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(client.sendGameServer(NetPayload::object(), nullptr, i == 1 ? "Auth" : "Ask"));
    EXPECT_EQ(decode(socket->sent.back())["proId"], i);
  }
  // Requests 2 and 3 stay unanswered, so the empty pending list after close() shows that closing
  // drops what is still owed.
  socket->receive(reply(1, 0, "Auth", {{"session", "s"}}));
  client.close(true);
  EXPECT_EQ(client.counter(), 0);
  EXPECT_EQ(client.pendingCount(), 0u);

  socket = &openSocket();
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), nullptr, "Ask"));
  EXPECT_EQ(decode(socket->sent.back())["proId"], 1);
  EXPECT_EQ(client.getHostSesstion(), NetPayload("s"));  // the session outlives the connection
}

TEST_F(SocketClientTest, RefusedSendsGiveTheirReasonAndNeverCallBack) {
  std::vector<int> codes;
  std::string reason;
  EXPECT_FALSE(client.sendGameServer(NetPayload::object(), record(codes), "Ask", &reason));
  EXPECT_EQ(reason, SocketClient::kNotConnected);

  ASSERT_TRUE(client.connect("ws://game", nullptr));
  EXPECT_FALSE(client.sendGameServer(NetPayload::object(), record(codes), "Ask", &reason));
  EXPECT_EQ(reason, SocketClient::kNotConnected);  // still connecting
  last().open();

  struct Case {
    NetPayload data;
    std::string name;
  };
  // Null data and an empty name are refused for the same reason, while an empty object is valid
  // data, as the other tests send it.
  for (const Case& c : {Case{nullptr, "Ask"}, Case{NetPayload::object(), ""}}) {
    reason.clear();
    EXPECT_FALSE(client.sendGameServer(c.data, record(codes), c.name, &reason));
    EXPECT_EQ(reason, SocketClient::kNilData);
  }
  // A refused send must not use up a number or stay pending. The counter is still 0, so the reply
  // to number 1 below finds nobody to call.
  EXPECT_EQ(client.counter(), 0);
  EXPECT_TRUE(last().sent.empty());
  last().receive(reply(1, 0, "Ask"));
  EXPECT_TRUE(codes.empty());
}

TEST_F(SocketClientTest, ConnectLimitAndKeptSocket) {
  int firstOpened = 0, secondOpened = 0;
  ASSERT_TRUE(client.connect("ws://game", [&] { ++firstOpened; }));
  EXPECT_EQ(last().url, "ws://game");
  EXPECT_FALSE(client.connect("ws://game", [&] { ++secondOpened; }));
  // The refused calls at 0 and 0.9 seconds must not restart the wait. If they did, the call at 1.0
  // second would be refused too.
  engine::Director::getInstance().runFor(0.9);
  EXPECT_FALSE(client.connect("ws://game", [&] { ++secondOpened; }));
  engine::Director::getInstance().runFor(0.1);
  // Still connecting: the same socket, the newest callback.
  EXPECT_TRUE(client.connect("ws://other", [&] { ++secondOpened; }));
  EXPECT_EQ(made.size(), 1u);
  last().open();
  // The newest callback replaces the earlier one instead of joining it, so opening the socket runs
  // only the second.
  EXPECT_EQ(firstOpened, 0);
  EXPECT_EQ(secondOpened, 1);

  // Already open: only the kept callback changes, nothing calls it.
  engine::Director::getInstance().runFor(1);
  int thirdOpened = 0;
  EXPECT_TRUE(client.connect("ws://game", [&] { ++thirdOpened; }));
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(thirdOpened, 0);
}

// Off-screen runs hold their simulated time while the network owes something: a connect, or a
// reply to a request; a closed connection owes nothing more.
TEST_F(SocketClientTest, ConnectsAndOwedRepliesHoldTheNetworkWait) {
  ASSERT_FALSE(engine::net::isWaiting());
  ASSERT_TRUE(client.connect("ws://game", [] {}));
  EXPECT_TRUE(engine::net::isWaiting());
  last().open();
  EXPECT_FALSE(engine::net::isWaiting());

  std::vector<int> codes;
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "Auth"));
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "Switch"));
  // Two replies are owed, so the first one does not end the wait; the second does.
  last().receive(reply(1, 0, "Auth"));
  EXPECT_TRUE(engine::net::isWaiting());
  last().receive(reply(2, 0, "Switch"));
  EXPECT_FALSE(engine::net::isWaiting());

  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "FetchData"));
  EXPECT_TRUE(engine::net::isWaiting());
  // The reply to FetchData can no longer come, so closing has to release the wait. Otherwise an
  // off-screen run would go on holding its time for it.
  last().peerClose();
  EXPECT_FALSE(engine::net::isWaiting());

  engine::Director::getInstance().runFor(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(client.connect("ws://game", [] {}));
  last().fail();
  EXPECT_FALSE(engine::net::isWaiting());
}

TEST_F(SocketClientTest, RepliesReachOnlyTheirPendingRequest) {
  FakeChannel& socket = openSocket();
  std::vector<int> codes;
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "Auth"));
  // Only request 1 is pending. These are text that is not JSON, JSON that is not an object,
  // counters of 0, below 0 or not yet sent, a frame with no counter, and the counter 1 given as a
  // string. Most carry a session, so a frame taken by mistake would also show in
  // getHostSesstion().
  const std::string strays[] = {
      "pong",
      "not json",
      "[1,2]",
      reply(0, 0, "Auth", {{"session", "push"}}),
      reply(-3, 0, "Auth", {{"session", "push"}}),
      reply(2, 0, "Auth", {{"session", "never-sent"}}),
      NetPayload{{"body", NetPayload{{"E", 0}, {"F", "Auth"}, {"D", {{"session", "no-counter"}}}}.dump()}}.dump(),
      NetPayload{{"proId", "1"}, {"body", NetPayload{{"E", 0}, {"F", "Auth"}}.dump()}}.dump(),
  };
  for (const std::string& text : strays) socket.receive(text);
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(client.getHostSesstion());
  EXPECT_EQ(client.pendingCount(), 1u);

  socket.receive(reply(1, 0, "Auth", {{"session", "s1"}}));
  // The first answer took the request off the pending list, so the repeat matches nothing and its
  // session is not stored either.
  socket.receive(reply(1, 0, "Auth", {{"session", "again"}}));  // already answered
  EXPECT_EQ(codes, (std::vector<int>{200}));
  EXPECT_EQ(client.getHostSesstion(), NetPayload("s1"));
}

TEST_F(SocketClientTest, SessionIsTakenBeforeTheHandlerAndOnlyFromLoginReplies) {
  FakeChannel& socket = openSocket();
  NetPayload seen;
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), nullptr, "Mail"));
  // The session is read from inside the callback. Were it stored only after the handler, seen
  // would be null.
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(),
                                    [&](RequestBase&) { seen = client.getHostSesstion().value_or(nullptr); },
                                    "Reconnect"));
  socket.receive(reply(1, 0, "Mail", {{"session", "not-a-login"}}));
  EXPECT_FALSE(client.getHostSesstion());
  socket.receive(reply(2, 0, "Reconnect", {{"session", "r1"}}));
  EXPECT_EQ(seen, NetPayload("r1"));
}

TEST_F(SocketClientTest, UndecodableReplyBodyIsATransportFailure) {
  FakeChannel& socket = openSocket();
  std::vector<int> codes;
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "FetchData"));
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Each of these frames has a valid counter, so its request is known and must be answered, here
  // with 300 and a toast. The bodies are text that is not JSON, a number instead of a string, JSON
  // nested 100000 levels deep, and valid JSON with more behind it.
  socket.receive(NetPayload{{"proId", 1}, {"body", "<html>busy</html>"}}.dump());
  socket.receive(NetPayload{{"proId", 2}, {"body", 7}}.dump());
  socket.receive(NetPayload{{"proId", 3}, {"body", R"({"E":0,"F":"FetchData","D":)" + deep + "}"}}.dump());
  // The length 17 is 14 characters of valid JSON, a NUL byte and two more characters. Without it
  // the string would end at the NUL and the body would decode as a success.
  socket.receive(NetPayload{{"proId", 4}, {"body", std::string("{\"E\":0,\"D\":{}}\0{}", 17)}}.dump());
  EXPECT_EQ(codes, (std::vector<int>{300, 300, 300, 300}));
  EXPECT_EQ(toasts.size(), 4u);
  EXPECT_EQ(client.pendingCount(), 0u);
  // A whole frame nested that deep is dropped like any other undecodable frame.
  socket.receive(deep);
  EXPECT_TRUE(client.isOpen());
}

TEST_F(SocketClientTest, UnrequestedCloseAndErrorAreBroadcastWithTheLoginFlag) {
  // Each round opens a new connection, as the close drops the socket. The unanswered request is
  // dropped without a call, so its sender learns of the loss only through the broadcast.
  for (bool login : {false, true}) {
    bus.clear();
    loggedIn = login;
    FakeChannel& socket = openSocket();
    std::vector<int> codes;
    ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "Ask"));
    client.startSendHeadbeat();
    socket.peerClose();
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].first, "DIDSOCKETCLOSE");
    EXPECT_EQ(bus[0].second, (NetPayload{{"isLogin", login}}));
    EXPECT_FALSE(client.hasSocket());
    EXPECT_FALSE(client.isHeartbeatRunning());
    EXPECT_EQ(client.counter(), 0);
    socket.receive(reply(1, 0, "Ask"));  // a late frame of the dead socket
    EXPECT_TRUE(codes.empty());
  }

  bus.clear();
  engine::Director::getInstance().runFor(1);
  ASSERT_TRUE(client.connect("ws://game", [] {}));
  // Failing before the socket ever opened sends two messages, the connect error first and then the
  // close, so a listener to both hears of the same loss twice.
  last().fail();
  ASSERT_EQ(bus.size(), 2u);
  EXPECT_EQ(bus[0].first, "DIDSOCKETCONNECTERROR");
  EXPECT_EQ(bus[0].second, (NetPayload{{"isLogin", true}}));
  EXPECT_EQ(bus[1].first, "DIDSOCKETCLOSE");

  // A connection lost once open is a close, not a failed connect.
  bus.clear();
  engine::Director::getInstance().runFor(1);
  ASSERT_TRUE(client.connect("ws://game", [] {}));
  last().open();
  last().fail("connection lost");
  ASSERT_EQ(bus.size(), 1u);
  EXPECT_EQ(bus[0].first, "DIDSOCKETCLOSE");
}

TEST_F(SocketClientTest, RequestedCloseIsSilentButStillEndsTheConnection) {
  openSocket();
  std::vector<int> codes;
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "Ask"));
  client.startSendHeadbeat();
  // Passing true keeps only the broadcast back. The pending request is still forgotten without
  // calling its handler, so code that closes the socket this way must not wait for an answer.
  client.close(true);
  EXPECT_TRUE(bus.empty());
  EXPECT_FALSE(client.hasSocket());
  EXPECT_EQ(client.pendingCount(), 0u);
  EXPECT_EQ(client.counter(), 0);
  EXPECT_FALSE(client.isHeartbeatRunning());
  EXPECT_TRUE(codes.empty());

  // A close asked for loudly is broadcast like any other.
  openSocket();
  client.close(false);
  ASSERT_EQ(bus.size(), 1u);
  EXPECT_EQ(bus[0].first, "DIDSOCKETCLOSE");
}

TEST_F(SocketClientTest, ClosingAConnectingSocketAbortsItsLogin) {
  int opened = 0;
  ASSERT_TRUE(client.connect("ws://game", [&] { ++opened; }));
  FakeChannel& socket = last();
  client.close(true);
  EXPECT_EQ(socket.st, SocketChannel::State::Closed);
  EXPECT_FALSE(client.hasSocket());
  EXPECT_TRUE(bus.empty());
  // A connect right after finds no socket and makes a new one.
  engine::Director::getInstance().runFor(1);
  // Adding 10 instead of 1 tells the two callbacks apart: 10 means only the new one ran, while 1
  // or 11 would mean the aborted login was still called.
  ASSERT_TRUE(client.connect("ws://game", [&] { opened += 10; }));
  EXPECT_EQ(made.size(), 2u);
  last().open();
  EXPECT_EQ(opened, 10);
}

TEST_F(SocketClientTest, HeartbeatPingsAtOnceAndEveryTenSeconds) {
  FakeChannel& socket = openSocket();
  auto pings = [&] { return std::count(socket.sent.begin(), socket.sent.end(), "ping"); };
  client.startSendHeadbeat();
  client.startSendHeadbeat();  // already running: no second ping, no second timer
  EXPECT_EQ(pings(), 1);
  // 9.9 and 0.1 seconds make the first full interval and the second ping. The next 20 seconds
  // bring pings at 20 and 30 seconds, four in all.
  engine::Director::getInstance().runFor(9.9);
  EXPECT_EQ(pings(), 1);
  engine::Director::getInstance().runFor(0.1);
  EXPECT_EQ(pings(), 2);
  engine::Director::getInstance().runFor(20);
  EXPECT_EQ(pings(), 4);
  socket.receive("pong");
  EXPECT_TRUE(client.isHeartbeatRunning());

  client.stopSendHeadbeat();
  // A timer left running would have sent three more pings in this time.
  engine::Director::getInstance().runFor(30);
  EXPECT_EQ(pings(), 4);
  client.startSendHeadbeat();  // a return from the background restarts with a ping
  EXPECT_EQ(pings(), 5);
}

TEST_F(SocketClientTest, HeartbeatTickWithoutOpenSocketStopsIt) {
  // Starting without a socket is allowed; the timer runs until its first tick at 10 seconds finds
  // no open socket and ends it.
  client.startSendHeadbeat();  // nothing to ping yet
  EXPECT_TRUE(client.isHeartbeatRunning());
  engine::Director::getInstance().runFor(10);
  EXPECT_FALSE(client.isHeartbeatRunning());
}

TEST_F(SocketClientTest, SuccessfulReconnectRestartsTheHeartbeat) {
  FakeChannel& socket = openSocket();
  for (int code : {0, 53}) {
    ASSERT_TRUE(client.sendGameServer({{"session", "s"}}, nullptr, "Reconnect"));
    // counter() is the number of the request just sent, 1 and then 2, so each reply matches its
    // own request.
    socket.receive(reply(client.counter(), code, "Reconnect"));
    EXPECT_EQ(client.isHeartbeatRunning(), code == 0) << code;
    // Switches off the heartbeat that code 0 started. Otherwise the round with code 53 would find
    // it running and prove nothing.
    client.stopSendHeadbeat();
  }
}

TEST_F(SocketClientTest, LocalRepliesArriveAfterATenthOfASecond) {
  std::vector<int> codes;
  // No socket was ever opened: a local reply needs no connection, yet its E 0 still reaches the
  // handler as 200.
  client.sendLocalServer(NetPayload::object(), {{"E", 0}, {"F", "Local"}, {"D", NetPayload::object()}},
                         record(codes), "Local");
  engine::Director::getInstance().runFor(0.05);
  EXPECT_TRUE(codes.empty());
  engine::Director::getInstance().runFor(0.06);
  EXPECT_EQ(codes, (std::vector<int>{200}));
}

TEST_F(SocketClientTest, NetDelayHoldsBackHandlersButTakesTheSessionAtOnce) {
  FakeChannel& socket = openSocket();
  client.setReplyDelaySource([] { return 2.0; });
  std::vector<int> codes;
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "Auth"));
  socket.receive(reply(1, 0, "Auth", {{"session", "s1"}}));
  // Only the handler waits out the delay. The session and the pending list are settled on arrival,
  // so a request sent within those two seconds already has the new session.
  EXPECT_EQ(client.getHostSesstion(), NetPayload("s1"));
  EXPECT_EQ(client.pendingCount(), 0u);
  engine::Director::getInstance().runFor(1.9);
  EXPECT_TRUE(codes.empty());
  engine::Director::getInstance().runFor(0.2);
  EXPECT_EQ(codes, (std::vector<int>{200}));

  // No delay, or a zero one: at once.
  client.setReplyDelaySource([] { return 0.0; });
  ASSERT_TRUE(client.sendGameServer(NetPayload::object(), record(codes), "Mail"));
  socket.receive(reply(2, 0, "Mail"));
  EXPECT_EQ(codes.size(), 2u);
}

}  // namespace
}  // namespace app
