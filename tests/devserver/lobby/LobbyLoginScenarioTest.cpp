// From the authorisation screen to the lobby with the real login chain against the development
// server on loopback, on the stepped clock: the login bar's three stages (25 % over 0.5 s, on
// towards 90 % while no reply has decided the login, 100 % on success), then the lobby drawn
// from the player record the server sent; and from the lobby through the mode dialog to a match,
// its settlement and back to a redrawn lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "src/app/FrameServices.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/ReplyEffects.h"
#include "src/app/network/RequestBase.h"
#include "src/app/scenes/LobbyScene.h"
#include "src/app/scenes/LoginScene.h"
#include "src/app/scenes/MatchScene.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "src/app/views/alert/SettleAlertLayer.h"
#include "src/app/views/alert/LobbyDialogViews.h"
#include "src/app/views/lobby/LobbyMainLayer.h"
#include "src/app/views/lobby/LobbyRootLayer.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/views/login/LoginSceneRootLayer.h"
#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchScreenServices.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "src/app/views/public/LoadingBackgroundMediator.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app::testing {
namespace {

class LobbyLoginScenarioTest : public ScenesTest, public MsgTarget {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    // The real login manager and player managers, on real sockets.
    setLoginManagerForTest(nullptr);
    login = nullptr;
    initNetworkServices();
    installUserManager(gMgr());
    if (!gMgr().hasModule(ManagerPath::kRed)) gMgr().addManagerModule<RedManager>(ManagerPath::kRed);
    views::setLobbySources(views::makeManagerLobbySources());
    views::registerLobbyDialogViews();
    views::registerMatchDialogViews();
    installMatchServices(gMgr());
    views::matchScreenServices() = {};
    views::installMatchScreenManagers();
    views::MatchMainLayer::resetRunFlagsForTest();
    for (const char* name : {"responseOpenMatch", "responseCompleteMatch"})
      regMsg(*this, [this, name](const MsgEvent& e) { replies.emplace_back(name, e.msg()); }, name);
    toastList.emplace(toasts);

    ASSERT_TRUE(server.start([this] { return static_cast<std::int64_t>(clock->now()); }));
    server.pointLauncherHere();
  }
  void TearDown() override {
    unregAllMsg(*this);
    getLoginManager().closeConnect();
    if (server) server->stop();
    engine::net::shutdown();
    engine::net::runUntil([] { return false; }, 0.02);
    views::setLobbySources(nullptr);
    resetLaunchGlobals();
    app::testing::uninstall<ReplyEffects>();
    ScenesTest::TearDown();
  }

  // One frame of 1/30 s; with `network`, the network first answers what it owes.
  static void frame(bool network) {
    if (network) {
      // First waits, up to 5 s of real time, until no request is outstanding, then turns the loop
      // 2 ms more for messages that nobody is waiting for. Without this block a frame moves the
      // scene clock alone and replies stay undelivered.
      engine::net::runUntil([] { return !engine::net::isWaiting(); }, 5);
      engine::net::runUntil([] { return false; }, 0.002);
    }
    auto& director = engine::Director::getInstance();
    director.mainLoop(static_cast<float>(director.getAnimationInterval()));
  }
  // Gives null when there is no scene, no controller or a different root layer, so it can be
  // polled while scenes change. The pointer should be fetched again after each frame, as the scene
  // may be gone.
  static views::LoadingBackgroundMediator* bar() {
    auto* controller = current() ? current()->getController() : nullptr;
    auto* root = controller ? dynamic_cast<views::LoginSceneRootLayer*>(controller->getSceneRootLayer()) : nullptr;
    return root ? root->getLoadingBackground() : nullptr;
  }
  static views::LobbyMainLayer* lobby() {
    auto* controller = current() ? current()->getController() : nullptr;
    auto* root = controller ? dynamic_cast<views::LobbyRootLayer*>(controller->getSceneRootLayer()) : nullptr;
    return root ? root->getLobbyMainLayer() : nullptr;
  }

  // Frames with the network until `done` holds; false after `frames` of them.
  template <class Done>
  static bool frameUntil(Done done, int frames = 600) {
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more at the end, so it must bear repeated calls. The default 600 frames are 20 s of scene
    // time.
    for (int i = 0; i < frames && !done(); ++i) frame(true);
    return done();
  }
  bool logInToLobby() {
    bridge->answerAuthorize = true;
    enterScene("AuthorizeScene");
    // The scene can be current before its main layer exists, so both are awaited.
    return frameUntil([] { return currentAs<LobbyScene>() != nullptr && lobby() != nullptr; });
  }
  static void tapNode(engine::Node& node) {
    const engine::Size size = node.getContentSize();
    // The centre is taken in the node's own coordinates and converted to world space, so the tap
    // lands correctly wherever the node's parents are placed.
    tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
    for (int i = 0; i < 8; ++i) frame(true);  // past the click lock
  }
  int replyCount(const std::string& name) const {
    return static_cast<int>(std::count_if(replies.begin(), replies.end(), [&](auto& r) { return r.first == name; }));
  }

  ScenarioServer server;
  std::vector<std::string> toasts;
  std::optional<app::testing::ToastList> toastList;
  std::vector<std::pair<std::string, json>> replies;
};

TEST_F(LobbyLoginScenarioTest, TheLoginBarRunsItsStagesAndTheLobbyShowsTheServersPlayer) {
  bridge->answerAuthorize = true;
  enterScene("AuthorizeScene");
  // Stops at the first frame that shows the login scene, so the bar is still caught near its
  // start.
  for (int i = 0; i < 600 && !currentAs<LoginScene>(); ++i) frame(true);
  ASSERT_NE(currentAs<LoginScene>(), nullptr) << "authorised";
  ASSERT_NE(bar(), nullptr);
  EXPECT_LE(bar()->getCurrentProgress(), 5) << "the bar starts near 0";
  EXPECT_FLOAT_EQ(bar()->getMaxProgress(), 25);

  // The network held: no reply decides the login in the first half second.
  const double start = clock->now();
  while (clock->now() - start < 0.55) frame(false);
  EXPECT_GE(bar()->getCurrentProgress(), 25);
  EXPECT_FLOAT_EQ(bar()->getMaxProgress(), 90) << "on towards 90 % over the rest of the 10 s";
  while (clock->now() - start < 2.5) frame(false);
  // At an even pace the bar covers 65 points in the remaining 9.5 s, about 6.8 per second. Two
  // seconds after the first stage it stands near 25 + 13.7 = 38.7, and the bounds of 30 and 50
  // leave room for frame steps.
  const float creeping = bar()->getCurrentProgress();
  EXPECT_GT(creeping, 30);
  EXPECT_LT(creeping, 50);

  // The replies come: the bar fills and the lobby follows.
  float highest = creeping;
  for (int i = 0; i < 600 && !currentAs<LobbyScene>(); ++i) {
    frame(true);
    // The bar disappears with the login scene, so its last value is kept in highest for the check
    // after the loop.
    if (auto* b = bar()) {
      EXPECT_GE(b->getCurrentProgress(), highest - 0.01f) << "the bar never goes back";
      highest = std::max(highest, b->getCurrentProgress());
    }
  }
  EXPECT_FLOAT_EQ(highest, 100);
  ASSERT_NE(currentAs<LobbyScene>(), nullptr);
  EXPECT_LT(clock->now() - start, 10) << "before the login's time limit";
  EXPECT_TRUE(getLoginManager().getIsLogin());

  // One second of scene time for the lobby to be built and filled.
  for (int i = 0; i < 30; ++i) frame(true);
  auto* main = lobby();
  ASSERT_NE(main, nullptr);
  const UserData& player = getUserManager().getUserData();
  ASSERT_TRUE(player.pid.has_value());
  auto* name = ex::findViewByName<engine::ui::Text>(*main->getLayout(), "lab_name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getString(), player.name);
  // Two empty strings would pass the comparison above, so the name must also have content.
  EXPECT_FALSE(player.name.empty());
  ASSERT_NE(main->getRmbLabel(), nullptr);
  EXPECT_EQ(main->getRmbLabel()->getString(), ex::getCurrencyStr(player.amount));
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(toasts.empty()) << toasts.front();
}

TEST_F(LobbyLoginScenarioTest, FromTheLobbyToAMatchItsSettlementAndBackToTheLobby) {
  ASSERT_TRUE(logInToLobby());
  // The fade into the lobby is over before a tap can change the scene again.
  ASSERT_TRUE(frameUntil([this] { return game->canEnterScene(); }));
  auto* start = ex::findViewByName(*lobby()->getLayout(), "btn_start");
  ASSERT_NE(start, nullptr);
  tapNode(*start);
  auto* mode = alerts()->getAlertLayerWithId(44);
  ASSERT_NE(mode, nullptr) << "the mode dialog";
  auto* level = ex::findViewByName(*mode, "btn_low");
  ASSERT_NE(level, nullptr);
  tapNode(*level);
  // The scene change and the server's reply can come in either order, so both must have happened
  // before the reply is read below.
  ASSERT_TRUE(frameUntil([this] { return currentAs<MatchScene>() && replyCount("responseOpenMatch") > 0; }))
      << "scene " << (current() ? current()->getClassName() : "none") << ", toasts: "
      << ::testing::PrintToString(toasts);
  EXPECT_EQ(replies.front().second.value("code", 0), 200);

  // A resignation settles the match; the settlement dialog follows a second later.
  game::GameManager& gm = *gMgr().getGameManager();
  // Taken before the resignation, so the final check is against this player's own starting count.
  const int played = gm.getMatchTotal().total;
  gm.requestCompleteMatch(-1, 1);
  ASSERT_TRUE(frameUntil([this] { return replyCount("responseCompleteMatch") > 0; }));
  views::SettleAlertLayer* settle = nullptr;
  ASSERT_TRUE(frameUntil([&] {
    // The assignment inside the condition keeps the first alert of the right type; settle is
    // non-null exactly when the wait succeeds. The 90 frames allow 3 s for a dialog due after one.
    for (auto* alert : alerts()->getAlertArr())
      if ((settle = dynamic_cast<views::SettleAlertLayer*>(alert))) return true;
    return false;
  }, 90));
  auto* exit = ex::findViewByName(*settle, "btn_exit");
  ASSERT_NE(exit, nullptr);
  tapNode(*exit);
  ASSERT_TRUE(frameUntil([] { return currentAs<LobbyScene>() != nullptr && lobby() != nullptr; }));
  // The match must be counted exactly once, although both the settlement reply and the return to
  // the lobby come after it.
  EXPECT_EQ(gm.getMatchTotal().total, played + 1);
  // lobby() is looked up anew because this is a different layer from the one tapped at the start;
  // its label must show the amount held after the settlement.
  EXPECT_EQ(lobby()->getRmbLabel()->getString(), ex::getCurrencyStr(getUserManager().getUserData().amount));
  EXPECT_TRUE(getLoginManager().getIsLogin()) << "still logged in";
}

}  // namespace
}  // namespace app::testing
