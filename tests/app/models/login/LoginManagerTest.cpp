#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/network/FakeSocketChannel.h"

namespace app {
namespace {

constexpr const char* kServer = "ws://login.test";

using testing::FakeChannel;

// Records the exchange steps the full login would carry out.
class ScriptedLogin : public LoginManager {
 public:
  using LoginManager::LoginManager;
  bool authSent = true;
  int auths = 0;
  int reconnects = 0;
  std::vector<std::string> toasts;

 protected:
  bool sendAuth() override {
    ++auths;
    return authSent;
  }
  void sendReconnect() override { ++reconnects; }
  void toast(std::string_view text) override { toasts.emplace_back(text); }
};

class LoginManagerTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    for (std::string_view name : {LoginManager::kEventReconnectTimeout, LoginManager::kEventResponseReconnect,
                                  std::string_view("responseAuth"), SocketClient::kEventSocketClose})
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
    login.setLoginServerUrl(kServer);
    // Past the socket client's one-connect-a-second window.
    step(SocketClient::kConnectLimitSeconds);
  }
  void TearDown() override {
    unregAllMsg(*this);
    engine::Director::getInstance().reset();
  }
  static void step(double seconds) { engine::Director::getInstance().runFor(seconds); }
  int count(std::string_view name) const {
    int n = 0;
    for (const auto& [msg, payload] : bus) n += msg == MsgManager::upperName(name);
    return n;
  }

  std::vector<FakeChannel*> made;
  Keys keys = testing::fakeKeys();
  SocketClient client{[this] {
                        auto c = std::make_unique<FakeChannel>();
                        made.push_back(c.get());
                        return c;
                      },
                      &keys};
  ScriptedLogin login{&client};
  std::vector<std::pair<std::string, Payload>> bus;
  app::testing::TestServices services;
};

// Without an address of its own the login connects to the game server the launcher chose.
TEST_F(LoginManagerTest, ConnectsToTheLaunchersServerWhenNoneWasSet) {
  resetLaunchGlobals();
  ScriptedLogin fresh{&client};
  EXPECT_FALSE(fresh.connectGateServer());
  EXPECT_EQ(count("responseAuth"), 1);
  launchGlobals().userUrl = "ws://127.0.0.1:2/";
  EXPECT_EQ(fresh.getLoginServerUrl(), "ws://127.0.0.1:2/");
  EXPECT_TRUE(fresh.connectGateServer());
  resetLaunchGlobals();
}

TEST_F(LoginManagerTest, AutoLoginAgainRefusalsGiveTheirReasons) {
  struct Case {
    const char* label;
    bool logining;
    int made, allowed;
    std::string_view reason;
    bool toasted;
  };
  const Case cases[] = {
      {"a login is under way", true, 0, 2, LoginManager::kReasonLogining, false},
      {"no attempts allowed", false, 0, 0, LoginManager::kReasonNotReconnect, true},
      {"the limit is reached", false, 2, 2, LoginManager::kReasonLimit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedLogin manager(&client);
    manager.setLoginServerUrl(kServer);
    if (c.logining) {
      ASSERT_TRUE(manager.loginAgain(true));
    }
    // Attempts made are only ever counted by accepted connects.
    manager.setMaxReconnectCount(c.made);
    for (int i = 0; i < c.made; ++i) {
      ASSERT_TRUE(manager.autoLoginAgain());
      step(SocketClient::kConnectLimitSeconds);
    }
    manager.setMaxReconnectCount(c.allowed);
    const std::size_t socketsBefore = made.size();
    manager.toasts.clear();

    std::string reason;
    EXPECT_FALSE(manager.autoLoginAgain(&reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(made.size(), socketsBefore) << "no connect may start";
    EXPECT_EQ(manager.toasts.size(), c.toasted ? 1u : 0u);
    if (c.toasted) {
      EXPECT_EQ(manager.toasts.back(), LoginManager::kAutoReconnectToast);
      // The limit ends the reconnect: nothing made, nothing allowed, no timer.
      EXPECT_EQ(manager.getReconnectCount(), 0);
      EXPECT_EQ(manager.getMaxReconnectCount(), 0);
      EXPECT_FALSE(manager.isReconnectTimerRunning());
    }
  }
}

TEST_F(LoginManagerTest, AttemptsAreCountedAcrossDropsUntilTheLimit) {
  login.setMaxReconnectCount(2);
  ASSERT_TRUE(login.autoLoginAgain());
  EXPECT_EQ(login.getReconnectCount(), 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->url, kServer);
  made[0]->fail("reset");

  step(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(login.autoLoginAgain());
  EXPECT_EQ(login.getReconnectCount(), 2);
  made[1]->open();
  EXPECT_EQ(login.reconnects, 1) << "an opened socket sends Reconnect";
  made[1]->fail("reset");

  step(SocketClient::kConnectLimitSeconds);
  std::string reason;
  EXPECT_FALSE(login.autoLoginAgain(&reason));
  EXPECT_EQ(reason, LoginManager::kReasonLimit);
  EXPECT_EQ(made.size(), 2u);
}

TEST_F(LoginManagerTest, AConnectRefusedBySocketClientIsNoAttempt) {
  login.setMaxReconnectCount(2);
  ASSERT_TRUE(login.autoLoginAgain());
  made[0]->fail("reset");
  // Within a second of the last connect the socket client refuses.
  std::string reason;
  EXPECT_FALSE(login.autoLoginAgain(&reason));
  EXPECT_EQ(reason, LoginManager::kReasonConnectRefused);
  EXPECT_EQ(login.getReconnectCount(), 1);
}

TEST_F(LoginManagerTest, ReconnectTimerEndsAfter15SecondsOnce) {
  login.setMaxReconnectCount(2);
  ASSERT_TRUE(login.autoLoginAgain());
  step(10);
  made[0]->fail("reset");
  ASSERT_TRUE(login.autoLoginAgain());  // a running timer is not restarted
  step(LoginManager::kReconnectTimeoutSeconds - 10 - 0.01);
  EXPECT_EQ(count(LoginManager::kEventReconnectTimeout), 0);
  step(0.02);
  EXPECT_EQ(count(LoginManager::kEventReconnectTimeout), 1);
  EXPECT_EQ(login.getReconnectCount(), 0);
  EXPECT_EQ(login.getMaxReconnectCount(), 0);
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
    login.toasts.clear();
    login.setMaxReconnectCount(2);
    ASSERT_TRUE(login.autoLoginAgain());
    step(5);
    login.responseReconnect(c.code);
    EXPECT_FALSE(login.isReconnectTimerRunning());
    ASSERT_EQ(count(LoginManager::kEventResponseReconnect), 1);
    EXPECT_EQ(bus.back().second, (Payload{{"code", c.code}}));
    // Only the "automatic reconnect" toast unless the code is an unexpected one.
    ASSERT_EQ(login.toasts.size(), c.toasted ? 2u : 1u);
    if (c.toasted) {
      EXPECT_EQ(login.toasts.back(), "重连返回, code = 500");
    }
    step(LoginManager::kReconnectTimeoutSeconds + 1);
    EXPECT_EQ(count(LoginManager::kEventReconnectTimeout), 0);
    login.initReconnect();
    made.back()->close();
  }
}

TEST_F(LoginManagerTest, LoginAgainRefusesWhileLoggingInUnlessForced) {
  std::string reason;
  EXPECT_TRUE(login.loginAgain(false, &reason));
  EXPECT_TRUE(login.getIsLogining());
  EXPECT_FALSE(login.loginAgain(false, &reason));
  EXPECT_EQ(reason, LoginManager::kReasonLogining);
  EXPECT_EQ(login.auths, 1);
  EXPECT_TRUE(login.loginAgain(true));
  EXPECT_EQ(login.auths, 2);

  // Nothing sent: the mark goes again, so the next try is not refused.
  login.authSent = false;
  EXPECT_FALSE(login.loginAgain(true, &reason));
  EXPECT_FALSE(login.getIsLogining());
  EXPECT_EQ(reason, LoginManager::kReasonNotSent);
}

TEST_F(LoginManagerTest, FlagsFollowLoginSuccessAndOwnClose) {
  EXPECT_FALSE(login.getIsLogin());
  EXPECT_FALSE(login.isSwitchSuccess());
  ASSERT_TRUE(login.connectGateServer());
  made[0]->open();
  login.didLoginSuccess();
  EXPECT_TRUE(login.getIsLogin());
  EXPECT_TRUE(login.isSwitchSuccess());
  EXPECT_TRUE(client.isHeartbeatRunning());

  // A drop by the network leaves the flag; the game's own close clears it, silently.
  made[0]->fail("reset");
  EXPECT_TRUE(login.getIsLogin());
  EXPECT_EQ(count(SocketClient::kEventSocketClose), 1);
  step(SocketClient::kConnectLimitSeconds);
  ASSERT_TRUE(login.connectGateServer());
  made[1]->open();
  login.didLoginSuccess();
  login.closeConnect();
  EXPECT_FALSE(login.getIsLogin());
  EXPECT_FALSE(login.getIsLogining());
  EXPECT_TRUE(login.isSwitchSuccess()) << "kept to the end of the run";
  EXPECT_FALSE(client.hasSocket());
  EXPECT_EQ(count(SocketClient::kEventSocketClose), 1);
}

TEST_F(LoginManagerTest, ConnectGateServerSendsAuthOnOpenAndRetriesARefusal) {
  ASSERT_TRUE(login.connectGateServer());
  EXPECT_EQ(login.getMaxReconnectCount(), LoginManager::kLoginReconnectCount);
  EXPECT_TRUE(login.getIsLogining());
  made[0]->open();
  EXPECT_EQ(login.auths, 1);
  EXPECT_EQ(login.getMaxReconnectCount(), 0) << "initReconnect on open";

  // A new login within a second: the socket client refuses, the manager tries once more.
  ASSERT_TRUE(login.connectGateServer());
  EXPECT_EQ(made.size(), 1u);
  step(LoginManager::kConnectRetrySeconds - 0.05);
  EXPECT_EQ(made.size(), 1u);
  step(0.1);
  ASSERT_EQ(made.size(), 2u);
  made[1]->open();
  EXPECT_EQ(login.auths, 2);
}

TEST_F(LoginManagerTest, NoLoginServerFailsAtOnce) {
  login.setLoginServerUrl("");
  EXPECT_FALSE(login.connectGateServer());
  EXPECT_FALSE(login.getIsLogining());
  ASSERT_EQ(count("responseAuth"), 1);
  EXPECT_EQ(bus.back().second["code"], 300);

  login.setMaxReconnectCount(2);
  std::string reason;
  EXPECT_FALSE(login.autoLoginAgain(&reason));
  EXPECT_EQ(reason, LoginManager::kReasonNoServer);
  EXPECT_TRUE(made.empty());
}

TEST(LoginManagerRegistryTest, TestsInstallTheirOwnManager) {
  auto scripted = std::make_unique<ScriptedLogin>();
  ScriptedLogin* raw = scripted.get();
  setLoginManagerForTest(std::move(scripted));
  EXPECT_EQ(&getLoginManager(), raw);
  setLoginManagerForTest(nullptr);
  EXPECT_NE(&getLoginManager(), raw);
  EXPECT_FALSE(getLoginManager().getIsLogin());
}

}  // namespace
}  // namespace app
