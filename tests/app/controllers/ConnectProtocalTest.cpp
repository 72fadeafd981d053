/*
 * Runs the rules for lost connections on real controllers and a real LoginManager, over a socket
 * that never opens. A test puts a screen on, sends the bus message that a socket, request or
 * network change would send, and then checks the number of connects, the reconnect count, the
 * loading cover and the text of the network-error alert. Since no connection ever succeeds by
 * itself, an attempt ends only when the test answers it through responseReconnect, reports an
 * error, closes it or advances time to the timeout. The text in brackets after "网络异常" tells which
 * rule ended it.
 */
#include "src/app/controllers/protocals/ConnectProtocal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Label.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/models/alert/AlertManager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/views/public/LoadingLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/public/ToastNode.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::testing {
namespace {

using json = nlohmann::ordered_json;

// A socket that never opens; the test counts the connects.
class SilentChannel final : public SocketChannel {
 public:
  explicit SilentChannel(int* connects) : connects_(connects) {}
  void connect(const std::string&) override {
    ++*connects_;
    // Stays in Connecting until it is closed, because nothing here ever reports an open
    // connection.
    state_ = State::Connecting;
  }
  bool sendText(std::string) override { return false; }
  void close() override {
    // Closing twice reports once. The state changes before the callback runs, so a close from
    // inside onClose returns here instead of recursing.
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    if (onClose) onClose();
  }
  State state() const override { return state_; }

 private:
  int* connects_;
  State state_ = State::Closed;
};

// The real reconnect rules over the silent socket; "Auth" always goes out.
class ScriptedLogin final : public LoginManager {
 public:
  using LoginManager::LoginManager;
  std::vector<std::string> toasts;
  int notices = 0;
  void requestUpdNotice() override { ++notices; }

 protected:
  bool requestAuth() override { return true; }
  // Caught here and not shown, so toasts of the login manager stay apart from those on the
  // controller's toast layer.
  void toast(std::string_view text) override { toasts.emplace_back(text); }
};

class ConnectProtocalTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // The manager takes a plain pointer to this client, so the client is made first and, in
    // TearDown, released after the manager is gone.
    socket = std::make_unique<SocketClient>([this] { return std::make_unique<SilentChannel>(&connects); });
    auto manager = std::make_unique<ScriptedLogin>(socket.get());
    manager->setLoginServerUrl("ws://127.0.0.1:9/");
    // Kept as a plain pointer for the tests; the installed manager is owned elsewhere and the
    // pointer ends with setLoginManagerForTest(nullptr).
    login = manager.get();
    setLoginManagerForTest(std::move(manager));
    // Supplies the base text "网络异常" that every expected error starts with.
    getAlertManager().setAlertDataDict(
        {{AlertId::kNetworkError, json{{"id", AlertId::kNetworkError}, {"msg", "网络异常"}, {"rightBtnIcon", "重试"}}}});
    // Starts each test online; with status 0 checkNetword fails.
    gNetworkManager().setNetStatus(1);
  }
  void TearDown() override {
    setLoginManagerForTest(nullptr);
    getAlertManager().setAlertDataDict({});
    ControllerTest::TearDown();
    socket.reset();
  }

  // The screens as their controllers set the two flags.
  std::shared_ptr<ProbeController> screen(std::string_view className, bool autoLogin, bool showError = true) {
    // The class name matters as well as the flags: Lobby and Match screens with equal flags differ
    // in whether the back key closes the alert.
    auto controller = enter(std::string(className));
    controller->setEnableAutoLogin(autoLogin)->setNeedShowNetworkError(showError);
    return controller;
  }
  static views::NormalAlertLayer* networkError(ControllerBase& c) {
    return dynamic_cast<views::NormalAlertLayer*>(c.getAlertRootLayer()->getAlertLayerWithId(AlertId::kNetworkError));
  }
  static std::string errorText(ControllerBase& c) {
    auto* alert = networkError(c);
    return alert ? alert->getMessage() : std::string("<none>");
  }
  // Reports the loss of a connection that was logged in.
  static void drop() { sendMsg("didSocketClose", json{{"isLogin", true}}); }

  int connects = 0;
  std::unique_ptr<SocketClient> socket;
  ScriptedLogin* login = nullptr;
};

TEST_F(ConnectProtocalTest, DroppedConnectionFollowsTheScreensPolicy) {
  struct Case {
    std::string_view screen;
    bool autoLogin;
    bool showError;
    int connects;
    std::string error;  // the network-error alert's text, "<none>" without one
    bool closable;
  };
  // Without automatic login no connect is made, and the flag for errors decides whether an alert
  // says so. With it, one connect starts and no alert appears until that attempt times out.
  const Case cases[] = {
      {"ControllerBase", false, false, 0, "<none>", false},
      {"LoginController", false, true, 0, "网络异常(场景不自动重连)", false},
      {"LobbyController", true, true, 1, "<none>", true},
      {"MatchController", true, true, 1, "<none>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen));
    connects = 0;
    // Restores the allowance, so the attempts of one case do not count against the next.
    login->initReconnect();
    auto controller = screen(c.screen, c.autoLogin, c.showError);
    controller->getLoadingRootLayer()->showLoading(views::LoadingOptions{});
    drop();
    EXPECT_FALSE(controller->getLoadingRootLayer()->isShowLoading());
    EXPECT_EQ(connects, c.connects);
    EXPECT_EQ(login->getReconnectCount(), c.connects);
    EXPECT_EQ(errorText(*controller), c.error);
    if (c.connects > 0) {
      // The same screen when the attempt times out.
      advance(LoginManager::kReconnectTimeoutSeconds);
      EXPECT_EQ(errorText(*controller), "网络异常(重新连接超时)");
      // A timeout sets the count back to 0, whereas a successful reconnect keeps it.
      EXPECT_EQ(login->getReconnectCount(), 0);
    }
    if (auto* alert = networkError(*controller)) {
      EXPECT_EQ(alert->getEnableBackKeyToClose(), c.closable);
    }
    controller->removeFromParent();
    // Moves past the one-second gap required between attempts, or the next case's connect would be
    // refused.
    step(1.1);
  }
}

TEST_F(ConnectProtocalTest, SuccessfulReconnectsCountUntilTheAllowanceIsUsedUp) {
  auto lobby = screen("LobbyController", true);
  drop();
  ASSERT_EQ(connects, 1);
  EXPECT_EQ(login->toasts, (std::vector<std::string>{"自动重连中......"}));
  // Success stops the timer but keeps the attempt counted: the drops give counts of 1 and 2, and
  // the third drop finds the allowance used up, so it shows the alert without a connect.
  login->responseReconnect(200);
  EXPECT_EQ(login->getReconnectCount(), 1);
  EXPECT_FALSE(login->isReconnectTimerRunning());

  // More than a second must pass, so that a refusal could come from the allowance alone and not
  // from the gap between attempts.
  advance(1.1);
  drop();
  EXPECT_EQ(connects, 2);
  login->responseReconnect(200);
  EXPECT_EQ(login->getReconnectCount(), 2);
  EXPECT_EQ(errorText(*lobby), "<none>");

  advance(1.1);
  drop();
  EXPECT_EQ(connects, 2);
  EXPECT_EQ(errorText(*lobby), "网络异常(重连次数超出限制)");
  EXPECT_EQ(login->getMaxReconnectCount(), 0);
}

TEST_F(ConnectProtocalTest, SecondAttemptRefusedWithinASecondWaitsForTheTimer) {
  auto lobby = screen("LobbyController", true);
  drop();
  ASSERT_EQ(connects, 1);
  // Comes at once after the first attempt, so no second connect is made. The first attempt's timer
  // keeps running and no alert shows yet.
  sendMsg("didSocketConnectError", json{{"isLogin", false}});
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(login->notices, 1);
  EXPECT_EQ(errorText(*lobby), "<none>");
  advance(14);
  EXPECT_EQ(errorText(*lobby), "<none>");
  // 14 s have passed without an alert; at 15.1 s the first attempt's timeout brings it.
  advance(1.1);
  EXPECT_EQ(errorText(*lobby), "网络异常(重新连接超时)");
}

TEST_F(ConnectProtocalTest, AcceptedSecondAttemptThatFailsEndsInConnectFailure) {
  auto lobby = screen("LobbyController", true);
  drop();
  // Past the one-second gap, so this time the error leads to a second connect. The next error,
  // again after the gap, finds both attempts spent and ends in the alert.
  advance(1.1);
  sendMsg("didSocketConnectError", json{{"isLogin", false}});
  ASSERT_EQ(connects, 2);
  EXPECT_EQ(errorText(*lobby), "<none>");
  advance(1.1);
  sendMsg("didSocketConnectError", json{{"isLogin", false}});
  EXPECT_EQ(errorText(*lobby), "网络异常(长连接失败)");
}

TEST_F(ConnectProtocalTest, NetworkChangeOverTheErrorAlertShowsTheCoverAndSuccessClearsBoth) {
  auto lobby = screen("LobbyController", true);
  auto* alerts = lobby->getAlertRootLayer();
  ASSERT_NE(alerts->showNetworkError("first"), nullptr);
  // A second, unrelated alert, there to show that the network change removes it and keeps the
  // network-error one.
  ASSERT_NE(alerts->addAlertLayer(json{{"msg", "other"}}), nullptr);
  advance(1.1);

  // Status 2 differs from the 1 set in SetUp, so it counts as a change.
  sendMsg("didChangeNetworkStatus", json{{"status", 2}});
  ASSERT_EQ(connects, 1);
  EXPECT_EQ(lobby->getAlertCount(), 1) << "only the network-error alert stays";
  ASSERT_NE(networkError(*lobby), nullptr);
  auto* cover = lobby->getLoadingRootLayer()->getLoadingLayer();
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(cover->getHintLabel(), nullptr);
  EXPECT_EQ(cover->getHintLabel()->getString(), "正在连接服务器...");

  login->responseReconnect(200);
  EXPECT_FALSE(lobby->getLoadingRootLayer()->isShowLoading());
  EXPECT_EQ(networkError(*lobby), nullptr);
  // The game's socket client carries the heartbeat.
  EXPECT_TRUE(gSocketClient().isHeartbeatRunning());
  // Ends the heartbeat that the success started, so it does not run on after the check.
  gSocketClient().stopSendHeadbeat();
}

TEST_F(ConnectProtocalTest, ReconnectReplyOtherThan200EndsInReconnectFailure) {
  for (int code : {300, 5}) {
    SCOPED_TRACE(code);
    auto lobby = screen("MatchController", true);
    drop();
    // Removes the toast announcing the reconnect, so the count below covers the reply alone: none
    // for 300, one for 5.
    login->toasts.clear();
    login->responseReconnect(code);
    EXPECT_EQ(errorText(*lobby), "网络异常(长连接重连失败)");
    EXPECT_EQ(login->toasts.size(), code == 300 ? 0u : 1u);
    lobby->removeFromParent();
    step(1.1);
  }
}

TEST_F(ConnectProtocalTest, ManualReconnectShowsTheCoverUntilItsTimeOut) {
  auto lobby = screen("LobbyController", true);
  auto* loading = lobby->getLoadingRootLayer();
  lobby->loginAgain();
  ASSERT_TRUE(loading->isShowLoading());
  EXPECT_TRUE(login->getIsLogining());
  // A second request while the login is under way is refused and shows nothing.
  loading->hideLoading();
  step(0.05);
  lobby->connectAgain();
  EXPECT_FALSE(loading->isShowLoading());

  // Ends the login under way, which is what made the previous request fail; the next one is
  // accepted.
  login->closeConnect();
  lobby->connectAgain();
  ASSERT_TRUE(loading->isShowLoading());
  // The cover still stands at 14.9 s and is gone at 15.1 s, replaced by the alert.
  advance(14.9);
  EXPECT_TRUE(loading->isShowLoading());
  EXPECT_EQ(errorText(*lobby), "<none>");
  advance(0.2);
  EXPECT_FALSE(loading->isShowLoading());
  EXPECT_EQ(errorText(*lobby), "网络异常(重新连接超时)");
}

TEST_F(ConnectProtocalTest, OtherFailuresNameTheirReason) {
  struct Case {
    std::string_view message;
    json payload;
    std::string error;
  };
  const Case cases[] = {
      {"didHttpRequestFail", json{{"code", 300}, {"needDisconnect", true}}, "网络异常(http请求失败)"},
      {"reconnectTimeout", nullptr, "网络异常(重新连接超时)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.message));
    auto lobby = screen("LobbyController", true);
    sendMsg(c.message, c.payload);
    EXPECT_EQ(errorText(*lobby), c.error);
    lobby->removeFromParent();
    step(0.1);
  }
}

TEST_F(ConnectProtocalTest, CheckConnectStatusFailsOnlyWithoutNetwork) {
  auto lobby = screen("LobbyController", true);
  EXPECT_TRUE(lobby->checkNetword());
  EXPECT_EQ(errorText(*lobby), "<none>");
  gNetworkManager().setNetStatus(0);
  EXPECT_FALSE(lobby->checkNetword());
  EXPECT_EQ(errorText(*lobby), "网络异常(检测网络错误)");
  gNetworkManager().setNetStatus(1);
}

TEST_F(ConnectProtocalTest, ComponentsActOnTheCurrentController) {
  auto first = screen("LobbyController", true);
  auto second = screen("LoginController", false);
  // Called on the first controller, which allows automatic login, yet the rules of the second
  // apply because it is the current one: no connect, and the alert appears there.
  first->socketClosed(json{{"isLogin", true}});
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(errorText(*second), "网络异常(场景不自动重连)");
  EXPECT_EQ(errorText(*first), "<none>");
}

// After "单机游戏" the lobby is not logged in; a tap that needs the server says why it cannot go
// on and tries the server once more instead of failing silently.
TEST_F(ConnectProtocalTest, ATapThatNeedsTheServerReconnectsWhenNotLoggedIn) {
  auto lobby = screen("LobbyController", true);
  login->initReconnect();
  EXPECT_FALSE(lobby->checkServerConnection());
  EXPECT_EQ(connects, 1) << "one attempt";
  // The tap's own attempt leaves the full allowance for later drops.
  EXPECT_EQ(login->getMaxReconnectCount(), ConnectProtocal::kAllowedAttempts);
  EXPECT_EQ(login->toasts, (std::vector<std::string>{"自动重连中......"}));
  std::vector<std::string> shown;
  // The root node can be null when no toast was shown; the list then stays empty and the
  // comparison fails instead of the test crashing.
  if (auto* root = lobby->getToastRootLayer()->getRootNode())
    for (const auto& child : root->getChildren())
      if (auto* toast = dynamic_cast<views::ToastNode*>(child.get())) shown.push_back(toast->getMsgLabel()->getString());
  EXPECT_EQ(shown, std::vector<std::string>{std::string(ConnectProtocal::kNoNetworkToast)});

  // Logged in, the tap goes on and nothing starts.
  login->setIsLogin(true);
  // After 1.1 s a new attempt would be allowed again, so an unchanged connect count proves that
  // none was started.
  step(1.1);
  EXPECT_TRUE(lobby->checkServerConnection());
  EXPECT_EQ(connects, 1);
}

}  // namespace
}  // namespace app::testing
