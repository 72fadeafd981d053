/*
 * Runs the login manager on a real socket client whose sockets and HTTP transports are fakes, so
 * the tests play the server. A request leaves through a fake channel, answer() replies to the
 * newest one, and the result is read from the message bus, the hand-over log, the toasts or the
 * stores. Timers advance when step() runs the director. The socket client takes one connect a
 * second, so tests step between connects unless they want a refusal. Director, stores, launch
 * values and messages are shared by the process, which is why tests reset what they change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/models/ManagerBase.h"
#include "src/app/models/login/LoginHandOver.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/login/LoginNotice.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/network/FakeHttpTransport.h"
#include "tests/app/network/FakeSocketChannel.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

constexpr const char* kServer = "ws://login.test";

using testing::FakeChannel;

// What the fake managers saw, in order.
std::vector<std::string>& handOverLog() {
  // Shared by the whole process, because the takers are built by the registry and know nothing of
  // the fixture. SetUp has to empty it for that reason.
  static std::vector<std::string> log;
  return log;
}

// N makes a separate type for each manager, as the registry takes a type per path, and also picks
// the path written to the log.
template <int N>
struct FakeTaker : ManagerBase, LoginDataTaker {
  static constexpr std::string_view kPaths[] = {ManagerPath::kUser, ManagerPath::kMail, ManagerPath::kTask,
                                                ManagerPath::kRed, ManagerPath::kAd, ManagerPath::kShare};
  void takeLoginData(const Payload& data) override {
    // A payload without a player or a name is logged with an empty name instead of throwing.
    handOverLog().push_back(std::string(kPaths[N]) + " " + data.value("player", Payload::object()).value("name", ""));
  }
  void fetchAfterFirstLogin() override {
    // The entry ends with the director's time, so tests compare its beginning and not the whole
    // text.
    handOverLog().push_back("fetch " + std::string(kPaths[N]) + " at " +
                            std::to_string(engine::Director::getInstance().getTotalTime()));
  }
};

// A frame the client sent, decoded.
struct SentFrame {
  std::int64_t proId = 0;
  std::string name;
  Payload data;
};

// The body is JSON text inside the JSON frame, so it takes two parses: the outer one gives proId
// and the body string, the inner one the name F and the data D. A plain text frame such as "ping"
// has to be sorted out before the call.
SentFrame decode(const std::string& text) {
  const Payload frame = Payload::parse(text);
  const Payload body = Payload::parse(frame["body"].get<std::string>());
  return {frame["proId"].get<std::int64_t>(), body["F"].get<std::string>(), body["D"]};
}

class LoginManagerTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    handOverLog().clear();
    // These are the messages that count() and last() can see; a test interested in another name
    // has to register for it itself.
    for (std::string_view name :
         {LoginManager::kEventReconnectTimeout, LoginManager::kEventResponseReconnect, std::string_view("responseAuth"),
          std::string_view("responseSwitch"), std::string_view("responseFetchData"),
          std::string_view("responseSdkAuthLogin"), SocketClient::kEventSocketClose})
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
    toastList.emplace(toasts);
    noticeList.emplace(&notices);
    login.setLoginServerUrl(kServer);
    // Past the socket client's one-connect-a-second window.
    step(SocketClient::kConnectLimitSeconds);
  }
  void TearDown() override {
    // The handlers hold this fixture, so they go first, before anything they might reach is torn
    // down.
    unregAllMsg(*this);
    noticeList.reset();
    toastList.reset();
    engine::Director::getInstance().reset();
  }
  static void step(double seconds) { engine::Director::getInstance().runFor(seconds); }
  int count(std::string_view name) const {
    int n = 0;
    // Names arrive on the bus in upper case, so the name asked for is brought into the same form
    // before comparing.
    for (const auto& [msg, payload] : bus) n += msg == MsgManager::upperName(name);
    return n;
  }
  // Searches from the newest message back. The reference points into bus and lasts until the next
  // message or clear. If there was no such message it refers to an empty payload that outlives the
  // call.
  const Payload& last(std::string_view name) const {
    for (auto it = bus.rbegin(); it != bus.rend(); ++it)
      if (it->first == MsgManager::upperName(name)) return it->second;
    static const Payload none;
    return none;
  }
  static void registerTakers(bool withMail = true) {
    auto& registry = gMgr();
    // The number must match the place of the path in kPaths, since the log entry is written from
    // the number and not from the path registered here.
    registry.addManagerModule<FakeTaker<0>>(ManagerPath::kUser);
    if (withMail) registry.addManagerModule<FakeTaker<1>>(ManagerPath::kMail);
    registry.addManagerModule<FakeTaker<2>>(ManagerPath::kTask);
    registry.addManagerModule<FakeTaker<3>>(ManagerPath::kRed);
    registry.addManagerModule<FakeTaker<4>>(ManagerPath::kAd);
    registry.addManagerModule<FakeTaker<5>>(ManagerPath::kShare);
  }
  // The newest frame on the socket.
  SentFrame lastSent(std::size_t socket = 0) const { return decode(made.at(socket)->sent.back()); }
  // Answers the newest request on the socket.
  void answer(int code, Payload data = Payload::object(), std::size_t socket = 0) {
    // The reply repeats the proId and the name of the request, which ties it to the waiting call.
    // E is the server's own code: 0 reaches the listeners as 200, while other codes such as 40
    // arrive unchanged.
    const SentFrame f = lastSent(socket);
    const Payload body{{"E", code}, {"F", f.name}, {"D", std::move(data)}};
    made.at(socket)->receive(Payload{{"proId", f.proId}, {"body", body.dump()}}.dump());
  }
  // Opens a login's socket and answers Auth and Switch with 200.
  void loginUpToFetchData() {
    // Meant for the first login of a test: lastSent() and answer() work on socket 0 unless told
    // otherwise.
    ASSERT_TRUE(login.connectGateServer());
    made.back()->open();
    ASSERT_EQ(lastSent().name, "Auth");
    answer(0, {{"session", "s-1"}, {"playerURL", "http://players/1"}});
    ASSERT_EQ(lastSent().name, "Switch");
    answer(0);
    ASSERT_EQ(lastSent().name, "FetchData");
  }
  static Payload fetchData() {
    // The values are picked to be recognised later: the name turns up in the hand-over log and the
    // pid in the responseFetchData message.
    return {{"player", {{"pid", 7}, {"name", "甲"}, {"ad_total", 3}}},
            {"match", {{"match_total", 4}, {"match_status", 0}}},
            {"mail", {{"red_dot_count", 2}}}};
  }

  // First: the stores write into a folder of the test's own.
  testing::QuietLog quiet;
  testing::TempWritableDir writable;
  // Does not own the channels; the client receives the unique_ptr. Entries stand in the order of
  // the connects, so the size tells how many sockets were started. Declared before the client,
  // whose factory writes here.
  std::vector<FakeChannel*> made;
  Keys keys = testing::fakeKeys();
  SocketClient client{[this] {
                        auto c = std::make_unique<FakeChannel>();
                        made.push_back(c.get());
                        return c;
                      },
                      &keys};
  testing::FakeHttpTransport web;
  HttpClient httpClient{web.transport(), &keys};
  testing::FakeHttpTransport noticeWeb;
  // Declared after the client and the HTTP parts it points to, and therefore destroyed before
  // them.
  LoginManager login{&client, &httpClient, noticeWeb.transport()};
  std::vector<std::pair<std::string, Payload>> bus;
  std::vector<std::string> toasts;
  // Optional, so that SetUp decides when the toasts begin to be caught and TearDown when that
  // ends.
  std::optional<app::testing::ToastList> toastList;
  std::vector<std::string> notices;
  std::optional<app::testing::InFront<LoginNotice, app::testing::NoticesInto>> noticeList;
  app::testing::TestServices services;
};

// Without an address of its own the login connects to the game server the launcher chose.
TEST_F(LoginManagerTest, ConnectsToTheLaunchersServerWhenNoneWasSet) {
  resetLaunchGlobals();
  LoginManager fresh{&client};
  // With no address at all the connect fails at once, yet responseAuth still goes out, so a
  // listener waiting for the login gets its answer.
  EXPECT_FALSE(fresh.connectGateServer());
  EXPECT_EQ(count("responseAuth"), 1);
  // Set after the manager was built: the address is looked up when it is needed, not copied by the
  // constructor.
  launchGlobals().userUrl = "ws://127.0.0.1:2/";
  EXPECT_EQ(fresh.getLoginServerUrl(), "ws://127.0.0.1:2/");
  EXPECT_TRUE(fresh.connectGateServer());
  resetLaunchGlobals();
}

TEST_F(LoginManagerTest, AuthCarriesTheStoredLoginTypeTicketAndDeviceValues) {
  auto& store = UserDefaultManager::shared();
  // The values are stored before the new manager is built, so the test holds whether they are read
  // at construction or at the login.
  store.setValueForKey(kLoginType, 3);
  store.setValueForKey("kSvrTicket", "ticket-9");
  LoginManager fresh{&client, &httpClient};
  fresh.setLoginServerUrl(kServer);
  ASSERT_TRUE(fresh.connectGateServer());
  made[0]->open();
  const SentFrame auth = lastSent();
  EXPECT_EQ(auth.name, "Auth");
  EXPECT_EQ(auth.data["t"], 3);
  EXPECT_EQ(auth.data["svr_ticket"], "ticket-9");
  for (const char* field : {"udid", "idfa", "ver", "phone"}) EXPECT_TRUE(auth.data[field].is_string()) << field;
  for (const char* field : {"channel", "isp", "net_state"}) EXPECT_TRUE(auth.data[field].is_number()) << field;
  // Of the text fields just the udid has to be filled; the others may be empty strings but must be
  // present as text.
  EXPECT_FALSE(auth.data["udid"].get<std::string>().empty());
  EXPECT_NE(auth.data["phone"].get<std::string>().find('|'), std::string::npos);

  // A device login forgets the partner's ticket: nothing stale goes out with type 0.
  fresh.useDeviceLogin();
  EXPECT_TRUE(store.getValueForKey("kSvrTicket").is_null());
  EXPECT_EQ(store.getValueForKey(kLoginType), 0);
  // Forced, because the first Auth was never answered and that login still counts as under way. An
  // unforced call would be refused.
  ASSERT_TRUE(fresh.loginAgain(true));
  EXPECT_EQ(lastSent().data["t"], 0);
  EXPECT_EQ(lastSent().data["svr_ticket"], "");
}

TEST_F(LoginManagerTest, LoginChainHandsTheDataOverInOrderAndSkipsManagersNotBuilt) {
  registerTakers(/*withMail=*/false);
  loginUpToFetchData();
  // The session from the Auth reply is kept by the socket client, and the player address goes into
  // a global.
  EXPECT_EQ(client.getHostSesstion(), Payload("s-1"));
  EXPECT_EQ(PlayerUrl, "http://players/1");
  EXPECT_TRUE(login.getIsLogining());
  answer(0, fetchData());

  // The mail manager was not built and is passed over without stopping the chain. The share
  // manager was built but is not on the list for login data; it takes part in the later fetches
  // instead.
  const std::vector<std::string> expected{std::string(ManagerPath::kUser) + " 甲",
                                          std::string(ManagerPath::kTask) + " 甲",
                                          std::string(ManagerPath::kRed) + " 甲", std::string(ManagerPath::kAd) + " 甲"};
  EXPECT_EQ(handOverLog(), expected);
  EXPECT_FALSE(login.getIsLogining());
  EXPECT_FALSE(login.getIsLogin()) << "logged in only once the controller says so";
  EXPECT_EQ(last("responseSwitch")["needDownload"], false);
  const Payload& fetched = last("responseFetchData");
  EXPECT_EQ(fetched["code"], 200);
  EXPECT_EQ(fetched["needRestoreGame"], false);
  EXPECT_EQ(fetched["data"]["player"]["pid"], 7);
}

TEST_F(LoginManagerTest, AFailedStepEndsTheChainWithItsCode) {
  struct Case {
    const char* failing;
    int code;
  };
  for (const Case c : {Case{"Auth", 40}, Case{"Switch", 5}, Case{"FetchData", 500}}) {
    SCOPED_TRACE(c.failing);
    // All takers are present, so an empty hand-over log can only mean that the data was held back.
    registerTakers();
    handOverLog().clear();
    bus.clear();
    step(SocketClient::kConnectLimitSeconds);
    ASSERT_TRUE(login.connectGateServer());
    made.back()->open();
    // Each pass opens a socket of its own, so its index goes into every call. For FetchData the
    // loop answers Auth and Switch with 0, and the failing code is sent after it.
    const std::size_t socket = made.size() - 1;
    while (lastSent(socket).name != c.failing) answer(0, {{"session", "s"}}, socket);
    answer(c.code, Payload::object(), socket);
    const std::size_t frames = made.back()->sent.size();
    // A refused Switch leaves the login marked under way until the failure alert closes it.
    EXPECT_EQ(login.getIsLogining(), std::string_view(c.failing) == "Switch");
    EXPECT_FALSE(login.getIsLogin());
    EXPECT_TRUE(handOverLog().empty());
    EXPECT_EQ(made.back()->sent.size(), frames) << "nothing follows a failure";
    const std::string reply = std::string("response") + c.failing;
    // The code of the server reaches the listeners as it is, here 40, 5 and 500.
    EXPECT_EQ(last(reply)["code"], c.code);
  }
}

TEST_F(LoginManagerTest, FirstLoginOfTheRunFetchesMoreAfterTwoAndFourSeconds) {
  registerTakers();
  loginUpToFetchData();
  answer(0, fetchData());
  const double start = engine::Director::getInstance().getTotalTime();
  login.didLoginSuccess();
  EXPECT_TRUE(login.getIsLogin());
  EXPECT_TRUE(login.isSwitchSuccess());
  EXPECT_TRUE(client.isHeartbeatRunning());
  // Drops the entries of the login itself, so the sizes below count just the delayed fetches.
  handOverLog().clear();
  step(1.9);
  EXPECT_TRUE(handOverLog().empty());
  // 2.1 seconds after the login, the fetches of the first step are due: task and red, in this
  // order. The next step of two seconds reaches 4.1 and adds the share manager.
  step(0.2);
  ASSERT_EQ(handOverLog().size(), 2u);
  // rfind with position 0 looks at the start of the text alone, so a result of 0 means the entry
  // begins with this prefix; the time that follows is ignored.
  EXPECT_EQ(handOverLog()[0].rfind("fetch " + std::string(ManagerPath::kTask), 0), 0u);
  EXPECT_EQ(handOverLog()[1].rfind("fetch " + std::string(ManagerPath::kRed), 0), 0u);
  step(2);
  ASSERT_EQ(handOverLog().size(), 3u);
  EXPECT_EQ(handOverLog()[2].rfind("fetch " + std::string(ManagerPath::kShare), 0), 0u);
  EXPECT_GE(engine::Director::getInstance().getTotalTime() - start, 4.0);

  // A later login of the run starts the heartbeat again but fetches nothing more.
  client.stopSendHeadbeat();
  // The heartbeat belongs to the connection and has to start again after each login, while the
  // extra fetches belong to the run and happen once.
  login.didLoginSuccess();
  EXPECT_TRUE(client.isHeartbeatRunning());
  step(5);
  EXPECT_EQ(handOverLog().size(), 3u);
}

TEST_F(LoginManagerTest, AutoLoginAgainRefusalsGiveTheirReasons) {
  // made is the number of attempts accepted beforehand, allowed the limit in force at the refused
  // call, and resets tells whether the refusal also ends the reconnect.
  struct Case {
    const char* label;
    bool logining;
    int made, allowed;
    std::string_view reason;
    bool resets;
  };
  const Case cases[] = {
      {"a login is under way", true, 0, 2, LoginManager::kReasonLogining, false},
      {"no attempts allowed", false, 0, 0, LoginManager::kReasonNotReconnect, true},
      {"the limit is reached", false, 2, 2, LoginManager::kReasonLimit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A manager of its own for each case, so that counts and the login mark do not carry over.
    LoginManager manager(&client, &httpClient);
    manager.setLoginServerUrl(kServer);
    step(SocketClient::kConnectLimitSeconds);
    if (c.logining) {
      ASSERT_TRUE(manager.connectGateServer());
      step(SocketClient::kConnectLimitSeconds);
    }
    // Attempts made are only ever counted by accepted connects.
    manager.setMaxReconnectCount(c.made);
    // The limit is first set to the number of attempts wanted, so that all of them are accepted.
    // In the last case two connects bring the count to 2, and with 2 allowed the next call meets
    // the limit.
    for (int i = 0; i < c.made; ++i) {
      ASSERT_TRUE(manager.autoLoginAgain());
      step(SocketClient::kConnectLimitSeconds);
    }
    manager.setMaxReconnectCount(c.allowed);
    // Taken after the preparation, whose connects have opened sockets and shown toasts of their
    // own.
    const std::size_t socketsBefore = made.size();
    toasts.clear();

    std::string reason;
    EXPECT_FALSE(manager.autoLoginAgain(&reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(made.size(), socketsBefore) << "no connect may start";
    EXPECT_TRUE(toasts.empty()) << "a refusal starts nothing to announce";
    if (c.resets) {
      // The limit ends the reconnect: nothing made, nothing allowed, no timer.
      EXPECT_EQ(manager.getReconnectCount(), 0);
      EXPECT_EQ(manager.getMaxReconnectCount(), 0);
      EXPECT_FALSE(manager.isReconnectTimerRunning());
    }
    // The client outlives the manager of this case, so the socket is closed before the next
    // manager uses the client.
    client.close(true);
  }
}

TEST_F(LoginManagerTest, ReconnectSendsTheSessionAndPidAndCountsAcrossDrops) {
  // The pid in the Reconnect request is compared with this stored value, the session with the one
  // from the Auth reply.
  UserDefaultManager::shared().setValueForKey(kPid, 7);
  loginUpToFetchData();
  answer(0, fetchData());
  login.didLoginSuccess();

  // Has to be set after the login: opening the socket calls initReconnect, which puts the limit
  // back to 0, and with 0 no automatic attempt is accepted.
  login.setMaxReconnectCount(2);
  made[0]->fail("reset");
  step(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(login.autoLoginAgain());
  EXPECT_EQ(login.getReconnectCount(), 1);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->url, kServer);
  made[1]->open();
  const SentFrame reconnect = lastSent(1);
  EXPECT_EQ(reconnect.name, "Reconnect");
  EXPECT_EQ(reconnect.data, (Payload{{"session", "s-1"}, {"pid", 7}}));
  answer(0, {{"session", "s-1"}}, 1);
  EXPECT_EQ(last(LoginManager::kEventResponseReconnect)["code"], 200);
  EXPECT_EQ(login.getReconnectCount(), 1) << "a success does not reset the count";
  EXPECT_FALSE(login.isReconnectTimerRunning());

  made[1]->fail("reset");
  step(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(login.autoLoginAgain());
  // The count went on from 1 although the first reconnect succeeded, so two drops use up the limit
  // of 2 and the third call is refused.
  EXPECT_EQ(login.getReconnectCount(), 2);
  made[2]->fail("reset");
  step(SocketClient::kConnectLimitSeconds);
  std::string reason;
  EXPECT_FALSE(login.autoLoginAgain(&reason));
  EXPECT_EQ(reason, LoginManager::kReasonLimit);
  // One socket from the login and two from the reconnects; the refused call opened none.
  EXPECT_EQ(made.size(), 3u);
}

TEST_F(LoginManagerTest, OneLostConnectionToastsTheReconnectOnce) {
  loginUpToFetchData();
  answer(0, fetchData());
  login.didLoginSuccess();
  toasts.clear();

  // Both attempts fail to connect, then the limit refuses a third.
  login.setMaxReconnectCount(2);
  made[0]->fail("reset");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    step(SocketClient::kConnectLimitSeconds);
    ASSERT_TRUE(login.autoLoginAgain()) << attempt;
    // The socket fails before it opens, so the attempt is used up without a Reconnect request.
    made.back()->fail("refused");
  }
  step(SocketClient::kConnectLimitSeconds);
  EXPECT_FALSE(login.autoLoginAgain());
  // Two attempts but one toast: the announcement belongs to the lost connection, not to the
  // attempt. The refusal at the limit ends this reconnect, which is why the next accepted attempt
  // toasts again.
  EXPECT_EQ(toasts, (std::vector<std::string>{std::string(LoginManager::kAutoReconnectToast)}));

  // The next lost connection is announced again.
  login.setMaxReconnectCount(2);
  step(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(login.autoLoginAgain());
  EXPECT_EQ(toasts.size(), 2u);
}

// The network-error alert ends the login; a reconnect the server accepts later logs the player
// in again, so the lobby's taps reach the server without a restart.
TEST_F(LoginManagerTest, AnAcceptedReconnectAfterTheAlertLogsInAgain) {
  loginUpToFetchData();
  answer(0, fetchData());
  login.didLoginSuccess();
  // This takes back the logged-in mark, unlike a drop by the network, so the reconnect below has
  // something to restore.
  login.closeConnect();
  ASSERT_FALSE(login.getIsLogin());

  login.setMaxReconnectCount(2);
  step(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(login.autoLoginAgain());
  made.back()->open();
  answer(0, {{"session", "s-1"}}, made.size() - 1);
  EXPECT_EQ(last(LoginManager::kEventResponseReconnect)["code"], 200);
  EXPECT_TRUE(login.getIsLogin());
}

// After a change of network the old socket may still look open; it must not swallow the attempt.
TEST_F(LoginManagerTest, AReconnectClosesAStaleOpenSocketFirst) {
  loginUpToFetchData();
  answer(0, fetchData());
  // The first socket is neither failed nor closed here, so the client still holds it as open when
  // the reconnect starts.
  step(SocketClient::kConnectLimitSeconds);
  login.setMaxReconnectCount(2);
  ASSERT_TRUE(login.autoLoginAgain());
  ASSERT_EQ(made.size(), 2u) << "a new socket, not the stale one";
  // A close message at this point would look like another lost connection to its listeners.
  EXPECT_EQ(count(SocketClient::kEventSocketClose), 0) << "closed silently";
  made[1]->open();
  EXPECT_EQ(lastSent(1).name, "Reconnect");
}

TEST_F(LoginManagerTest, AConnectRefusedBySocketClientIsNoAttempt) {
  login.setMaxReconnectCount(2);
  ASSERT_TRUE(login.autoLoginAgain());
  made[0]->fail("reset");
  // Within a second of the last connect the socket client refuses.
  std::string reason;
  EXPECT_FALSE(login.autoLoginAgain(&reason));
  EXPECT_EQ(reason, LoginManager::kReasonConnectRefused);
  // The accepted connect counted as one; the refused call leaves the count alone and so uses up
  // none of the two attempts.
  EXPECT_EQ(login.getReconnectCount(), 1);
}

TEST_F(LoginManagerTest, ReconnectTimerEndsAfter15SecondsOnce) {
  login.setMaxReconnectCount(2);
  ASSERT_TRUE(login.autoLoginAgain());
  // The timer started with the first attempt, so 10 of its 15 seconds are gone when the second one
  // begins.
  step(10);
  made[0]->fail("reset");
  ASSERT_TRUE(login.autoLoginAgain());  // a running timer is not restarted
  // Brings the total to 14.99 seconds, just short of the timeout; the next 0.02 pass it at 15.01.
  // A timer restarted by the second attempt would run until 25.
  step(LoginManager::kReconnectTimeoutSeconds - 10 - 0.01);
  EXPECT_EQ(count(LoginManager::kEventReconnectTimeout), 0);
  step(0.02);
  EXPECT_EQ(count(LoginManager::kEventReconnectTimeout), 1);
  EXPECT_EQ(login.getReconnectCount(), 0);
  EXPECT_EQ(login.getMaxReconnectCount(), 0);
  // Long enough for a repeating timer to fire again; the timeout must be reported once.
  step(30);
  EXPECT_EQ(count(LoginManager::kEventReconnectTimeout), 1);
}

TEST_F(LoginManagerTest, ReconnectReplyCancelsTheTimerAndIsBroadcast) {
  struct Case {
    int code;
    bool toasted;
  };
  for (const Case c : {Case{200, false}, Case{300, false}, Case{500, true}}) {
    SCOPED_TRACE(c.code);
    bus.clear();
    toasts.clear();
    login.setMaxReconnectCount(2);
    step(SocketClient::kConnectLimitSeconds);
    ASSERT_TRUE(login.autoLoginAgain());
    step(5);
    // Called directly, without a server reply, so the code is the one listeners get and no 0 has
    // to be turned into 200.
    login.responseReconnect(c.code);
    EXPECT_FALSE(login.isReconnectTimerRunning());
    ASSERT_EQ(count(LoginManager::kEventResponseReconnect), 1);
    EXPECT_EQ(bus.back().second, (Payload{{"code", c.code}}));
    // Only the "automatic reconnect" toast unless the code is an unexpected one.
    ASSERT_EQ(toasts.size(), c.toasted ? 2u : 1u);
    if (c.toasted) {
      EXPECT_EQ(toasts.back(), "重连返回, code = 500");
    }
    // Runs past the end of the timer to show that it was cancelled and does not merely read as
    // stopped.
    step(LoginManager::kReconnectTimeoutSeconds + 1);
    EXPECT_EQ(count(LoginManager::kEventReconnectTimeout), 0);
    // Ends this reconnect so that the next case is announced anew; without it the toast counts
    // above would not start from the same place.
    login.initReconnect();
    made.back()->close();
  }
}

TEST_F(LoginManagerTest, LoginAgainRefusesWhileLoggingInUnlessForced) {
  ASSERT_TRUE(login.connectGateServer());
  made[0]->open();
  ASSERT_EQ(made[0]->sent.size(), 1u);
  std::string reason;
  EXPECT_FALSE(login.loginAgain(false, &reason));
  EXPECT_EQ(reason, LoginManager::kReasonLogining);
  // The forced login goes out on the socket that is already open, as a second Auth, and does not
  // connect again.
  EXPECT_TRUE(login.loginAgain(true));
  EXPECT_EQ(made[0]->sent.size(), 2u);
  EXPECT_EQ(lastSent().name, "Auth");

  // Nothing sent: the mark goes again, so the next try is not refused.
  client.close(true);
  EXPECT_FALSE(login.loginAgain(true, &reason));
  // A mark left standing here would make each later unforced login fail as already under way,
  // although no reply can arrive.
  EXPECT_FALSE(login.getIsLogining());
  EXPECT_EQ(reason, LoginManager::kReasonNotSent);
}

TEST_F(LoginManagerTest, HeartBeatHandleSendsHtEvery120SecondsOnOneTimer) {
  loginUpToFetchData();
  auto hts = [&] {
    // The plain "ping" frames are passed over before decoding, as they are not JSON.
    return std::count_if(made[0]->sent.begin(), made[0]->sent.end(),
                         [](const std::string& frame) { return frame != "ping" && decode(frame).name == "ht"; });
  };
  login.startHeartBeatHandle();
  // The second start must not add a timer. With two timers the count at 120.5 seconds would be 2
  // instead of 1.
  login.startHeartBeatHandle();
  step(119.5);
  EXPECT_EQ(hts(), 0);
  step(1);
  EXPECT_EQ(hts(), 1);
  EXPECT_EQ(lastSent().data, Payload::object());
  // At 240.5 seconds the second one is out, so the timer repeats.
  step(120);
  EXPECT_EQ(hts(), 2);
}

TEST_F(LoginManagerTest, ClosingEndsTheSessionSilently) {
  loginUpToFetchData();
  answer(0, fetchData());
  login.didLoginSuccess();
  // A drop by the network leaves the flag; the game's own close clears it, silently.
  made[0]->fail("reset");
  // The mark outlives a dropped connection, so the player still counts as logged in while a
  // reconnect is tried.
  EXPECT_TRUE(login.getIsLogin());
  EXPECT_EQ(count(SocketClient::kEventSocketClose), 1);
  step(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(login.connectGateServer());
  EXPECT_FALSE(login.getIsLogin()) << "a new login starts logged out";
  // Closing while the socket still connects: nothing may log in afterwards.
  login.closeConnect();
  EXPECT_FALSE(login.getIsLogining());
  EXPECT_FALSE(client.hasSocket());
  // The socket was closed before it opened, so no Auth ever left on it.
  EXPECT_TRUE(made[1]->sent.empty());
  EXPECT_TRUE(login.isSwitchSuccess()) << "kept to the end of the run";
  // Still the one message from the network drop; closing by the game added none.
  EXPECT_EQ(count(SocketClient::kEventSocketClose), 1);
}

TEST_F(LoginManagerTest, ConnectGateServerRetriesARefusedConnectOnce) {
  ASSERT_TRUE(login.connectGateServer());
  EXPECT_EQ(login.getMaxReconnectCount(), LoginManager::kLoginReconnectCount);
  EXPECT_TRUE(login.getIsLogining());
  made[0]->open();
  EXPECT_EQ(login.getMaxReconnectCount(), 0) << "initReconnect on open";

  // A new login within a second: the socket client refuses, the manager tries once more.
  ASSERT_TRUE(login.connectGateServer());
  // The call reports success although no socket exists yet, because the retry is already waiting
  // on its timer.
  EXPECT_EQ(made.size(), 1u);
  // Stops just before the retry is due; the following 0.1 seconds carry the time 0.05 past it.
  step(LoginManager::kConnectRetrySeconds - 0.05);
  EXPECT_EQ(made.size(), 1u);
  step(0.1);
  ASSERT_EQ(made.size(), 2u);
  made[1]->open();
  EXPECT_EQ(lastSent(1).name, "Auth");
}

TEST_F(LoginManagerTest, SdkLoginStoresTheAccountOrToastsTheCode) {
  launchGlobals().authHttpUrl = "http://auth.test/";
  // Stored before the manager is built. The old ticket must go out beside the one from the host,
  // and is replaced only by a successful reply.
  UserDefaultManager::shared().setValueForKey("kSvrTicket", "old");
  LoginManager sdk{&client, &httpClient};
  const Payload host{{"authType", 1}, {"loginType", 3}, {"ticket", "host-ticket"}, {"platform", "gapp"}};
  sdk.requestSdkAuthLogin(host);
  ASSERT_EQ(web.sent.size(), 1u);
  EXPECT_EQ(web.sent[0].request.url, "http://auth.test/");
  const Payload envelope = Payload::parse(web.sent[0].request.body);
  const Payload body = Payload::parse(envelope["body"].get<std::string>());
  EXPECT_EQ(body["ticket"], "host-ticket");
  EXPECT_EQ(body["svr_ticket"], "old");
  EXPECT_EQ(body["app_id"], std::string(Keys::shared().partnerAppId()));
  web.answer(0, 200, R"({"E":0,"D":{"svr_ticket":"new","uuid":"u-1"}})");
  auto& store = UserDefaultManager::shared();
  EXPECT_EQ(store.getValueForKey(kLoginType), 3);
  EXPECT_EQ(store.getValueForKey(kPhUuid), "u-1");
  EXPECT_EQ(store.getValueForKey("kSvrTicket"), "new");
  EXPECT_EQ(sdk.getSvrTicket(), "new");
  // The uuid is kept twice, in the user store and among the values shared with the launcher.
  EXPECT_EQ(appToLaunch().getValueForKey(kUuid), "u-1");
  EXPECT_EQ(last("responseSdkAuthLogin")["code"], 200);

  sdk.requestSdkAuthLogin(host);
  // The HTTP status is 200 here too; it is E in the body that decides between success and refusal.
  web.answer(1, 200, R"({"E":7,"D":{}})");
  EXPECT_EQ(last("responseSdkAuthLogin")["code"], 7);
  EXPECT_EQ(toasts.back(), "授权登录验证失败(code=7)");
  // A refused login leaves the ticket of the last success in place.
  EXPECT_EQ(store.getValueForKey("kSvrTicket"), "new");
  resetLaunchGlobals();
}

TEST_F(LoginManagerTest, MaintenanceNoticeShowsOnlyAContent) {
  launchGlobals().paramHttpUrl = "http://res.test/dev";
  struct Case {
    int status;
    const char* body;
    bool shown;
  };
  // A notice needs both a 2xx status and a content that is not empty. An empty or missing content,
  // a body that is no JSON, a 404 with a good body, and status 0 with no body all stay silent.
  const Case cases[] = {
      {200, R"({"content":"停服维护中"})", true}, {206, R"({"content":"x"})", true},
      {200, R"({"content":""})", false},         {200, "{}", false},
      {200, "not json", false},                   {404, R"({"content":"x"})", false},
      {0, "", false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    notices.clear();
    login.requestUpdNotice();
    // The fake transport keeps its requests over all cases, so request i belongs to case i.
    ASSERT_EQ(noticeWeb.sent.size(), i + 1);
    EXPECT_EQ(noticeWeb.sent[i].request.url, "http://res.test/dev/login_block_notice.json");
    EXPECT_EQ(noticeWeb.sent[i].request.method, "GET");
    noticeWeb.answer(i, cases[i].status, cases[i].body);
    EXPECT_EQ(notices.size(), cases[i].shown ? 1u : 0u);
  }
  resetLaunchGlobals();
}

TEST_F(LoginManagerTest, RegistrationDaysCountFromOneAtUtc8) {
  const std::int64_t now = KVTime::shared().GetCurrentTime();
  auto& store = UserDefaultManager::shared();
  // With no time stored both counts give 1, the same as on the day of registration.
  EXPECT_EQ(login.getRegisterDay(), 1) << "unknown registration";
  EXPECT_EQ(login.getDaysOfRegisterAfter(), 1);
  // Exactly 48 hours back lies two calendar days earlier at whatever hour the test runs. The day
  // of registration counts as 1 and the day after as 2, so today is 3.
  store.setValueForKey(kRegisterTime, now - 2 * 86400);
  EXPECT_EQ(login.getRegisterDay(), 3);
  EXPECT_EQ(login.getDaysOfRegisterAfter(), 3);
  EXPECT_FALSE(login.isFirstDayOfRegister());
  store.setValueForKey(kRegisterTime, now);
  EXPECT_TRUE(login.isFirstDayOfRegister());
  EXPECT_EQ(login.getRegisterTime(), now);
}

TEST_F(LoginManagerTest, ClearUserCacheResetsThePreviousPlayersMarks) {
  auto& store = UserDefaultManager::shared();
  store.setValueForKey("kIsGuidedSecondWeekSign", true);
  store.setValueForKey("rechargeCarnivalInfo", Payload{{"a", 1}});
  TodayManager::shared().setValueForKey("didViewMoneyPool", true);
  login.clearUserCache();
  // The two marks read false again, while the stored info is gone and reads as null.
  EXPECT_EQ(store.getValueForKey("kIsGuidedSecondWeekSign"), false);
  EXPECT_TRUE(store.getValueForKey("rechargeCarnivalInfo").is_null());
  EXPECT_EQ(TodayManager::shared().getValueForKey("didViewMoneyPool"), false);
}

// There is no SMS service here: each phone request fails at once as a transport failure.
TEST_F(LoginManagerTest, PhoneRequestsFailAtOnceWithoutAnSmsAddress) {
  std::vector<std::string> events;
  // SetUp does not listen for these names. The handlers write into a local of this test, and
  // TearDown removes them with its first call.
  for (std::string_view name : {"responsePhoneCode", "responseLoginByPhone", "responseBindPhone"})
    regMsg(*this, [&events](const MsgEvent& e) { events.push_back(std::string(e.name) + e.msg()["code"].dump()); },
           name);
  login.requestPhoneCode("9112345678");
  login.requestLoginByPhone("9112345678", "1234");
  login.requestBindPhone("9112345678");
  // The three replies are there without a step(), so each is sent before its request call returns,
  // with code 300 and in the order of the calls.
  EXPECT_EQ(events, (std::vector<std::string>{"RESPONSEPHONECODE300", "RESPONSELOGINBYPHONE300",
                                               "RESPONSEBINDPHONE300"}));
  EXPECT_TRUE(web.sent.empty());
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Check mobile verify code error! (300)"), toasts.end());
  // A failed phone login must not leave a login type behind for the next Auth to send.
  EXPECT_TRUE(UserDefaultManager::shared().getValueForKey(kLoginType).is_null());
}

// Identity is told by state and by live objects, never by the address of a freed one: the
// allocator may hand that address to the next manager.
TEST(LoginManagerRegistryTest, TestsInstallTheirOwnManager) {
  LoginManager& behind = getLoginManager();  // the slot's own, alive until the process ends
  auto scripted = std::make_unique<LoginManager>();
  // The mark tells the two managers apart by state: the scripted one is logged in, the slot's own
  // is not.
  scripted->setIsLogin(true);
  LoginManager* raw = scripted.get();
  // Ownership goes to the slot. The raw pointer serves for the comparison below and is not used
  // once the slot is emptied.
  setLoginManagerForTest(std::move(scripted));
  EXPECT_EQ(&getLoginManager(), raw);
  EXPECT_TRUE(getLoginManager().getIsLogin());
  // Null takes the scripted manager out again and brings back the slot's own, which was kept alive
  // behind it.
  setLoginManagerForTest(nullptr);
  EXPECT_EQ(&getLoginManager(), &behind);
  EXPECT_FALSE(getLoginManager().getIsLogin());
}

}  // namespace
}  // namespace app
