// The game's scenes with the real login manager against the development server on loopback:
// authorisation, the login chain with each login type, its failures, lost connections on the
// login screen and in the lobby, a login elsewhere and the maintenance notice. Time is stepped;
// each frame first lets the network finish what it owes, so no time-out outruns a reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "junqi_source_dir.h"
#include "src/app/FrameServices.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/ReplyEffects.h"
#include "src/app/network/SocketClient.h"
#include "src/app/scenes/AuthorizeScene.h"
#include "src/app/scenes/LobbyScene.h"
#include "src/app/services/AlertLoginNotice.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

class LoginScenarioTest : public ScenesTest, public MsgTarget {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    // The real login manager of the services, on real sockets.
    setLoginManagerForTest(nullptr);
    login = nullptr;
    initNetworkServices();
    // The player record takes the login's data, and with it the player id "Reconnect" sends.
    getUserManager();
    toastList.emplace(toasts);
    // The game's notice, on the running controller's alert layer.
    installService(&notice);
    engine::Director::getInstance().setNetworkPoller(&engine::net::poll);
    regMsg(*this, [this](const MsgEvent& e) { fetched = e.msg(); }, "responseFetchData");
    regMsg(*this, [this](const MsgEvent&) { ++closes; }, SocketClient::kEventSocketClose);
  }
  void TearDown() override {
    unregAllMsg(*this);
    getLoginManager().closeConnect();
    if (server) server->stop();
    engine::net::shutdown();
    engine::net::runUntil([] { return false; }, 0.02);
    resetLaunchGlobals();
    app::testing::uninstall<ReplyEffects>();
    ScenesTest::TearDown();
  }

  void startServer(devserver::ServerOptions options = {}) {
    ASSERT_TRUE(server.start([this] { return static_cast<int64_t>(clock->now()); }, std::move(options)));
    // What the launcher takes from the resource server's info.json.
    server.pointLauncherHere();
  }
  // The packaged server data with a maintenance notice.
  std::string tablesWithNotice(const std::string& content) {
    const fs::path dir = fs::path(writable.path()) / "tables";
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(fs::path(JUNQI_SOURCE_DIR) / "devserver/data"))
      fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
    nlohmann::json data = nlohmann::json::parse(std::ifstream(dir / "server.json"));
    data["notice"] = {{"content", content}};
    std::ofstream(dir / "server.json") << data.dump();
    return dir.string();
  }

  // Frames of 1/30 s; before each, the network answers what it owes (up to 5 s of wall time)
  // and gets a moment for what the server sends unasked (a close).
  void stepNet(double seconds) {
    auto& director = engine::Director::getInstance();
    const double end = director.getTotalTime() + seconds - 1e-9;
    while (director.getTotalTime() < end) {
      engine::net::runUntil([] { return !engine::net::isWaiting(); }, 5);
      engine::net::runUntil([] { return false; }, 0.002);
      director.mainLoop(static_cast<float>(director.getAnimationInterval()));
    }
  }
  // Steps until `done` holds; false after `limit` seconds of simulated time.
  template <class Done>
  bool stepUntil(Done done, double limit = 20) {
    auto& director = engine::Director::getInstance();
    const double start = director.getTotalTime();
    while (!done()) {
      if (director.getTotalTime() - start > limit) return false;
      stepNet(1.0 / 30);
    }
    return true;
  }
  // Until the lobby has entered and its transition has ended: only then does its controller
  // listen to the connection, and the next scene change is let through.
  bool reachLobby(double limit = 20) {
    if (!stepUntil([] { return currentAs<LobbyScene>() != nullptr; }, limit)) return false;
    stepNet(1);
    return currentAs<LobbyScene>() != nullptr;
  }
  // From the authorisation screen, which the desktop bridge answers with its login type 1.
  bool authoriseAndLogIn() {
    bridge->answerAuthorize = true;
    enterScene("AuthorizeScene");
    return reachLobby();
  }
  static std::string networkErrorText() {
    auto* alert = alerts() ? dynamic_cast<views::NormalAlertLayer*>(alerts()->getAlertLayerWithId(AlertId::kNetworkError))
                           : nullptr;
    return alert ? alert->getMessage() : std::string("<none>");
  }
  std::int64_t pid() const { return fetched["data"]["player"]["pid"].get<std::int64_t>(); }
  // Waits (in wall time, the clock held) until the client has sent `n` requests on its socket.
  static bool waitForSent(std::int64_t n) {
    return engine::net::runUntil([n] { return gSocketClient().counter() >= n; }, 5);
  }
  bool waitForClose(int before) {
    return engine::net::runUntil([this, before] { return closes > before; }, 5);
  }
  void dropNow() {
    const int before = closes;
    server->dropConnections();
    ASSERT_TRUE(waitForClose(before));
  }

  ScenarioServer server;
  nlohmann::ordered_json fetched;
  std::vector<std::string> toasts;
  AlertLoginNotice notice;
  std::optional<app::testing::ToastList> toastList;
  int closes = 0;
};

TEST_F(LoginScenarioTest, EachLoginTypeReachesTheLobbyLoggedIn) {
  startServer();
  auto& store = UserDefaultManager::shared();

  // Type 0: the desktop's authorisation without the partner platform.
  ASSERT_TRUE(authoriseAndLogIn());
  EXPECT_TRUE(getLoginManager().getIsLogin());
  EXPECT_TRUE(gSocketClient().isHeartbeatRunning());
  EXPECT_EQ(store.getValueForKey(kLoginType), 0);
  const std::int64_t devicePid = pid();
  EXPECT_GT(devicePid, 0);

  // Type 3: the partner platform's answer goes through the SDK-authorisation server first.
  getLoginManager().closeConnect();
  bridge->answerAuthorize = false;
  enterScene("AuthorizeScene");
  sendMsg("e_middle_auth_finished",
          json{{"code", 200}, {"data", {{"authType", 1}, {"loginType", 3}, {"ticket", "host-t"}, {"platform", "gapp"}}}});
  ASSERT_TRUE(reachLobby());
  EXPECT_EQ(store.getValueForKey(kLoginType), 3);
  EXPECT_FALSE(store.getValueForKey("kSvrTicket").get<std::string>().empty());
  const std::int64_t partnerPid = pid();
  EXPECT_NE(partnerPid, devicePid);

  // Type 1 (the phone login left it): the stored type logs in as this device.
  getLoginManager().closeConnect();
  store.setValueForKey(kLoginType, 1);
  enterScene("LoginScene");
  ASSERT_TRUE(reachLobby());
  EXPECT_EQ(pid(), devicePid);

  // Back to a device login: the partner's ticket is gone and so are its rights.
  getLoginManager().closeConnect();
  ASSERT_TRUE(authoriseAndLogIn());
  EXPECT_TRUE(store.getValueForKey("kSvrTicket").is_null());
  EXPECT_EQ(pid(), devicePid);
}

TEST_F(LoginScenarioTest, LoginFailuresShowTheirAlerts) {
  struct Case {
    const char* label;
    std::map<std::string, int> forced;
    int delayMs;
    bool networkChange;
    int alertId;
    std::string text;  // in the network-error alert
  };
  const Case cases[] = {
      {"refusal", {{"Auth", 40}}, 0, false, AlertId::kLoginRefuse, ""},
      {"a failing step", {{"FetchData", 5}}, 0, false, AlertId::kNetworkError, "code=5"},
      {"time-out", {}, 30000, false, AlertId::kNetworkError, "code=-2"},
      {"network change", {}, 30000, true, AlertId::kNetworkError, "code=-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    devserver::ServerOptions options;
    options.forcedCodes = c.forced;
    options.delayMs = c.delayMs;
    startServer(options);
    enterScene("LoginScene");
    if (c.delayMs > 0) {
      ASSERT_TRUE(waitForSent(1));
      // The server holds its reply; the login screen's 10 s limit runs on.
      if (c.networkChange) sendMsg("didChangeNetworkStatus", json{{"status", 2}});
      step(10.5);
    } else {
      stepNet(1);
    }
    EXPECT_TRUE(hasAlert(c.alertId));
    if (!c.text.empty()) {
      EXPECT_NE(networkErrorText().find(c.text), std::string::npos) << networkErrorText();
    }
    EXPECT_FALSE(getLoginManager().getIsLogining());
    EXPECT_FALSE(getLoginManager().getIsLogin());
    EXPECT_EQ(currentAs<LobbyScene>(), nullptr);
    getLoginManager().closeConnect();
    server->stop();
    server.reset();
  }
}

// The server drops the connection while each request of the login waits for its reply: the
// login screen does not reconnect by itself, it shows the network-error alert, whose right
// button authorises afresh and logs in.
TEST_F(LoginScenarioTest, ADropDuringEachLoginStepEndsInTheAlertAndTheRetryLogsIn) {
  for (std::int64_t stepNo : {1, 2, 3}) {
    SCOPED_TRACE(stepNo);
    stepNet(1.1);  // past the one-connect-a-second rule of the socket
    devserver::ServerOptions options;
    options.delayMs = 300;
    startServer(options);
    enterScene("LoginScene");
    ASSERT_TRUE(waitForSent(1));
    if (stepNo > 1) {
      ASSERT_TRUE(engine::net::runUntil([stepNo] { return gSocketClient().counter() >= stepNo; }, 5));
    }
    dropNow();
    stepNet(0.1);
    EXPECT_NE(networkErrorText().find("场景不自动重连"), std::string::npos) << networkErrorText();
    EXPECT_FALSE(getLoginManager().getIsLogining());
    server->stop();
    server.reset();
  }
  // The retry of the alert: a fresh authorisation and login.
  startServer();
  bridge->answerAuthorize = true;
  auto* alert = alerts()->getAlertLayerWithId(AlertId::kNetworkError);
  ASSERT_NE(alert, nullptr);
  current()->getController()->alertDidClickedRight(*alert, nullptr);
  ASSERT_TRUE(reachLobby());
  EXPECT_TRUE(getLoginManager().getIsLogin());
}

TEST_F(LoginScenarioTest, LobbyReconnectsTwiceThenShowsTheLimit) {
  startServer();
  ASSERT_TRUE(authoriseAndLogIn());
  const auto session = gSocketClient().getHostSesstion();
  ASSERT_TRUE(session);
  for (int drop = 1; drop <= 2; ++drop) {
    SCOPED_TRACE(drop);
    toasts.clear();
    dropNow();
    // The attempt connects at once and sends "Reconnect" with the session.
    ASSERT_TRUE(stepUntil([] { return gSocketClient().isOpen() && gSocketClient().counter() >= 1; }, 2))
        << networkErrorText();
    stepNet(0.2);
    EXPECT_EQ(getLoginManager().getReconnectCount(), drop);
    EXPECT_EQ(gSocketClient().getHostSesstion(), session);
    EXPECT_FALSE(getLoginManager().isReconnectTimerRunning()) << "answered";
    EXPECT_TRUE(gSocketClient().isHeartbeatRunning());
    EXPECT_FALSE(hasAlert(AlertId::kNetworkError));
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "自动重连中......"), toasts.end());
    stepNet(1.1);  // past the one-connect-a-second rule
  }
  dropNow();
  stepNet(0.2);
  EXPECT_NE(networkErrorText().find("重连次数超出限制"), std::string::npos) << networkErrorText();
  EXPECT_EQ(getLoginManager().getReconnectCount(), 0);
  EXPECT_NE(currentAs<LobbyScene>(), nullptr);
}

TEST_F(LoginScenarioTest, ALoginElsewhereGoesBackToAuthorisation) {
  startServer();
  ASSERT_TRUE(authoriseAndLogIn());
  // The same device logs in on a second connection.
  SocketClient other;
  bool opened = false;
  ASSERT_TRUE(other.connect(*launchGlobals().userUrl, [&] { opened = true; }));
  ASSERT_TRUE(engine::net::runUntil([&] { return opened; }, 5));
  std::optional<int> code;
  const NetPayload auth{{"t", 0}, {"svr_ticket", ""}, {"udid", gAppMiddleMgr().device_getUDID()}};
  ASSERT_TRUE(other.sendGameServer(auth, [&](RequestBase& r) { code = r.getCode(); }, "Auth"));
  ASSERT_TRUE(engine::net::runUntil([&] { return code.has_value(); }, 5));
  ASSERT_EQ(*code, 200);

  // The game's next request is refused with 52.
  std::optional<int> refused;
  ASSERT_TRUE(gSocketClient().sendGameServer(NetPayload::object(), [&](RequestBase& r) { refused = r.getCode(); },
                                             "FetchData"));
  ASSERT_TRUE(stepUntil([&] { return refused.has_value(); }, 2));
  EXPECT_EQ(*refused, 52);
  ASSERT_TRUE(stepUntil([] { return currentAs<AuthorizeScene>() != nullptr; }, 2));
  EXPECT_FALSE(getLoginManager().getIsLogin());
  EXPECT_FALSE(gSocketClient().hasSocket());
  EXPECT_TRUE(UserDefaultManager::shared().getValueForKey(kLoginType).is_null());
  other.close(true);
}

TEST_F(LoginScenarioTest, AFailingReconnectAsksForTheMaintenanceNotice) {
  devserver::ServerOptions options;
  options.tablesDir = tablesWithNotice("服务器维护中，预计十点开服");
  startServer(options);
  ASSERT_TRUE(authoriseAndLogIn());
  // The game server goes away; the resource server stays.
  launchGlobals().userUrl = "ws://127.0.0.1:1/";
  dropNow();
  ASSERT_TRUE(stepUntil([] { return hasAlert(AlertId::kLoginBlockNotice); }, 5));
  EXPECT_FALSE(hasAlert(AlertId::kNetworkError)) << "the notice keeps the network-error alert away";
  auto* notice = dynamic_cast<views::NormalAlertLayer*>(alerts()->getAlertLayerWithId(AlertId::kLoginBlockNotice));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getMessage(), "服务器维护中，预计十点开服");
  stepNet(20);
  EXPECT_FALSE(hasAlert(AlertId::kNetworkError));
  EXPECT_EQ(alerts()->getAlertCount(), 1) << "one notice only";
  // "退出" ends the program.
  current()->getController()->alertDidClickedLeft(*notice, nullptr);
  EXPECT_EQ(bridge->exits, 1);
}

}  // namespace
}  // namespace app::testing
