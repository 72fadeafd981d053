// The debug menu's forced results against the development server on the same network loop: the
// match ends on its settlement dialog, and the server settles it without crediting anything.
#include <gtest/gtest.h>

#if !JUNQI_IS_RELEASE

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/network/SocketClient.h"
#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/TestRootLayer.h"
#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchRootLayer.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "src/app/views/test/TestEnterNode.h"
#include "src/app/views/test/TestHomeLayer.h"
#include "src/app/views/test/TestMenuActions.h"
#include "src/app/views/test/layers/TestConnectLayer.h"
#include "tests/app/FakeAds.h"
#include "tests/app/FakeServices.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app::testing {
namespace {

using namespace game::GameConst;

constexpr double kWait = 5;

class DebugMenuScenarioTest : public ScenesTest, public MsgTarget {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    installMatchServices(gMgr());
    views::matchScreenServices() = {};
    views::installMatchScreenManagers();
    views::MatchMainLayer::resetRunFlagsForTest();
    regMsg(*this, [this](const MsgEvent& e) {
      settlements.push_back(e.msg());
      replyAt = clock->now();
    }, "responseCompleteMatch");
    // The bridges read the launcher's globals through the built services.
    launchGlobals().srvPath = "dev";

    ASSERT_TRUE(server.start([this] { return static_cast<std::int64_t>(clock->now()); }));
    ASSERT_TRUE(server.login("debug-menu-scenario-test"));
  }
  void TearDown() override {
    unregAllMsg(*this);
    resetLaunchGlobals();
    server.stop();
    ScenesTest::TearDown();
  }

  game::GameManager& gm() { return *gMgr().getGameManager(); }

  // A flip-mode match opened on the server and shown.
  void openMatch() {
    gm().setGameMode(std::string(FANFAN_MODE));
    gm().setGameDiffcultyLevel(DIFFICULTY_LEVEL_LOW);
    gm().enterRoom(DIFFICULTY_LEVEL_LOW);
    enterScene("MatchScene");
    ASSERT_TRUE(engine::net::runUntil([&] { return gm().getGameStatus() == 1; }, kWait));
    step(3);
  }

  void tapNode(engine::Node& node) {
    const engine::Size size = node.getContentSize();
    tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
    step(0.05);
  }
  // Opens the debug menu with the scene's button and taps the entry of that caption.
  void tapMenuEntry(const std::string& caption) {
    auto* root = dynamic_cast<views::TestRootLayer*>(current()->getController()->getTestRootLayer());
    ASSERT_NE(root, nullptr);
    tapNode(*root->getTestEnterLayer()->getButton());
    views::TestHomeLayer* menu = nullptr;
    for (auto* alert : alerts()->getAlertArr()) {
      if (auto* m = dynamic_cast<views::TestHomeLayer*>(alert)) menu = m;
    }
    ASSERT_NE(menu, nullptr);
    step(1);  // a cell a frame
    const auto& entries = menu->getEntries();
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const json& e) { return e["name"] == caption; });
    ASSERT_NE(it, entries.end()) << caption;
    auto* cell = menu->getGridView()->getCell(static_cast<int>(it - entries.begin()) + 1);
    ASSERT_NE(cell, nullptr);
    tapNode(*cell);
  }
  // The alert on the stack of that class (or the placeholder standing for it), or none.
  views::AlertLayerBase* shownAlert(const std::string& className) {
    for (auto* alert : alerts()->getAlertArr()) {
      if (std::string(alert->getClassName()) == className) return alert;
      if (auto* p = dynamic_cast<views::PlaceholderAlertLayer*>(alert); p && p->getViewName() == "alert." + className)
        return alert;
    }
    return nullptr;
  }
  bool settleDialogShown() {
    for (auto* alert : alerts()->getAlertArr()) {
      if (std::string(alert->getClassName()) == "SettleAlertLayer") return true;
      if (auto* p = dynamic_cast<views::PlaceholderAlertLayer*>(alert); p && p->getViewName() == "alert.SettleAlertLayer")
        return true;
    }
    return false;
  }

  std::string board() { return game::GameOperator::output_chessboard_info(gm().get_game_chess_board()); }
  // Closes the alert of that class (a dialog over the menu takes the taps meant for it).
  void closeAlert(const std::string& className) {
    if (auto* alert = shownAlert(className)) alert->close();
    step(0.1);
  }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  ScenarioServer server;
  std::vector<json> settlements;
  double replyAt = 0;
};

TEST_F(DebugMenuScenarioTest, AForcedWinEndsOnTheSettlementDialogAndTheServerCreditsNothing) {
  openMatch();
  const std::int64_t matchId = gm().getGameData().matchId.get<std::int64_t>();
  const auto opened = server->store().match(matchId);
  ASSERT_TRUE(opened);
  const std::int64_t pid = opened->pid;
  const auto before = server->store().account(pid);
  ASSERT_TRUE(before);
  const std::int64_t ledgerBefore = server->store().ledgerSum(pid);

  tapMenuEntry("立即获胜");
  tapMenuEntry("立即获胜");  // a second tap while the first waits sends nothing
  ASSERT_TRUE(engine::net::runUntil([&] { return !settlements.empty(); }, kWait));
  step(0.2);
  ASSERT_EQ(settlements.size(), 1u);
  EXPECT_EQ(settlements[0].value("code", 0), 200);
  ASSERT_EQ(gm().getSettleHis().size(), 1u);
  EXPECT_EQ(gm().getSettleHis().back().reason, 999);
  EXPECT_EQ(gm().getSettleHis().back().result, WIN_RESULT);
  EXPECT_EQ(gm().getGameStatus(), 3);

  // The dialog follows a second after the reply, over the menu that stayed open.
  const double left = replyAt + 1.05 - clock->now();
  if (left > 0) step(left);
  EXPECT_TRUE(settleDialogShown());

  // Settled and counted as a win, but nothing paid: balance, ledger and points as they were.
  const auto settled = server->store().match(matchId);
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->reason, 999);
  EXPECT_EQ(settled->addAmount, 0);
  EXPECT_EQ(settled->addExp, 0);
  const auto after = server->store().account(pid);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->amount, before->amount);
  EXPECT_EQ(after->exp, before->exp);
  EXPECT_EQ(after->matches.total, before->matches.total + 1);
  EXPECT_EQ(after->matches.win, before->matches.win + 1);
  EXPECT_EQ(server->store().ledgerSum(pid), ledgerBefore);
  EXPECT_EQ(settlements[0]["data"].value("add_amount", -1), 0);
  // Nor does the settlement's video reward pay for it, even after a finished video.
  EXPECT_EQ(server.ask("OpenAd", {{"positionId", 102}}), 200);
  EXPECT_NE(server.ask("RcCompleteMatchReward", {{"positionId", 102}, {"result", 1}}), 200);
  EXPECT_EQ(server->store().ledgerSum(pid), ledgerBefore);
  EXPECT_EQ(server->store().account(pid)->amount, before->amount);
}

TEST_F(DebugMenuScenarioTest, AwayFromTheDevelopmentServerTheResultEntriesSendNothing) {
  openMatch();
  launchGlobals().srvPath = "pdenv";
  tapMenuEntry("马上认输");
  step(1);
  engine::net::runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(settlements.empty());
  EXPECT_TRUE(gm().getSettleHis().empty());
  EXPECT_EQ(gm().getGameStatus(), 1);
}

TEST_F(DebugMenuScenarioTest, TheBoardEntriesActOnTheModelOfTheMatch) {
  openMatch();
  // The board as the loader reads it: twelve rows of five {flag,id} cells.
  const std::string dealt = board();
  EXPECT_TRUE(dealt.starts_with("\n当前棋盘格式\n{\n\t{")) << dealt;
  EXPECT_TRUE(dealt.ends_with("}\n}")) << dealt;
  EXPECT_EQ(count(dealt, "},\n\t{"), 11);
  EXPECT_EQ(count(dealt, "{0,") + count(dealt, "{1,"), 60);
  // The opponent's pieces are not hidden in the flip mode: nothing to show.
  tapMenuEntry("查看对手棋子");
  EXPECT_EQ(board(), dealt);

  // A new deal after the match ended: all 50 pieces face down, and the game playing again.
  tapMenuEntry("立即获胜");
  ASSERT_TRUE(engine::net::runUntil([&] { return !settlements.empty(); }, kWait));
  step(1.1);
  ASSERT_EQ(gm().getGameStatus(), 3);
  closeAlert("SettleAlertLayer");
  tapMenuEntry("重置开局");
  const std::string fresh = board();
  EXPECT_EQ(gm().getGameStatus(), 1);
  EXPECT_EQ(count(fresh, "{1,"), 0);
  EXPECT_EQ(count(fresh, "{0,") - count(fresh, "{0,0}"), 50);
}

TEST_F(DebugMenuScenarioTest, TheHostAndDialogEntriesActOverTheMenu) {
  openMatch();
  // The partner authorisation goes to the host, whose answer only its own screen hears.
  tapMenuEntry("Vemo登录");
  EXPECT_EQ(bridge->authorizeTypes, std::vector<int>{1});
  tapMenuEntry("补偿红包");
  step(0.5);
  ASSERT_NE(shownAlert("GotAmountAlertLayer"), nullptr);
  closeAlert("GotAmountAlertLayer");
  tapMenuEntry("暗棋佈局");
  step(0.5);
  EXPECT_NE(shownAlert("PlacementMapLayer"), nullptr);
  EXPECT_NE(shownAlert("TestHomeLayer"), nullptr);  // the menu stays open under them
}

TEST_F(DebugMenuScenarioTest, TheSocketEntryEndsTheSessionWithoutReconnecting) {
  openMatch();
  const int connects = login->connects;
  tapMenuEntry("断网重启");
  EXPECT_EQ(login->closes, 1);
  // No reconnection starts by itself.
  step(30);
  EXPECT_EQ(login->connects, connects);
}

TEST_F(DebugMenuScenarioTest, TheTestVideoStartsAtItsOwnPositionOnTheDevelopmentServerOnly) {
  app::testing::InFront<AdScreen, app::testing::OnlineAdScreen> screen;
  installAdManagerModule();
  openMatch();
  AdManager* ads = getAdManager();
  ASSERT_NE(ads, nullptr);
  launchGlobals().srvPath = "pdenv";
  tapMenuEntry("观看广告");
  EXPECT_EQ(ads->getAwardItem(99), nullptr);
  EXPECT_FALSE(ads->isVideoGateLocked());

  launchGlobals().srvPath = "dev";
  tapMenuEntry("观看广告");
  const auto* award = ads->getAwardItem(99);
  ASSERT_NE(award, nullptr);
  EXPECT_EQ(award->value("stLEAdId", std::string()), "99_0");
}

TEST_F(DebugMenuScenarioTest, TheConnectionPanelClosesTheSocketAndOpensItAgain) {
  openMatch();
  tapMenuEntry("通讯调试");
  views::TestConnectLayer* panel = nullptr;
  for (auto* alert : alerts()->getAlertArr()) {
    if (auto* p = dynamic_cast<views::TestConnectLayer*>(alert)) panel = p;
  }
  ASSERT_NE(panel, nullptr);
  const int connects = login->connects;
  tapNode(*panel->getChildByName("btnConnect" + std::to_string(views::TestConnectLayer::kCloseSocket)));
  EXPECT_EQ(login->closes, 1);
  tapNode(*panel->getChildByName("btnConnect" + std::to_string(views::TestConnectLayer::kOpenSocket)));
  EXPECT_EQ(login->connects, connects + 1);
}

}  // namespace
}  // namespace app::testing

#endif
