// The launch against the development server: the version reply, the addresses it chooses, the
// parameter tables and customisation data, and the way through the logo and transition scenes.
#include <gtest/gtest.h>

#include "engine/layout/LayoutLookup.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/scenes/TransitionScene.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "src/launch/views/SceneBackgroundMediator.h"
#include "tests/launch/scenario/LaunchScenarioSupport.h"

namespace launchtest {
namespace {

using launch::LaunchMain;

class VersionScenario : public LaunchScenario {
 protected:
  launch::LaunchUserDefaultManager& store() { return launch::gLaunchMgr().getUserDefaultManager(); }
  launch::TransitionScene* transition() {
    return dynamic_cast<launch::TransitionScene*>(engine::Director::getInstance().getRunningScene());
  }
};

TEST_F(VersionScenario, NoUpdateStartsTheGameAfterTheLogoWithTheServersAddresses) {
  startServer();
  recorder.listen("e_response_version");
  launch();
  EXPECT_EQ(sceneName(), "LogoScene");
  EXPECT_EQ(reported("load_start"), 1);
  step(0.9);
  EXPECT_EQ(gameStarts, 0);
  step(0.2);
  EXPECT_EQ(gameStarts, 1);
  EXPECT_NEAR(gameStartTime, 1.0, 0.05);
  EXPECT_EQ(sceneName(), "LogoScene");  // no transition scene on the way
  EXPECT_EQ(reported("load_finish"), 1);
  EXPECT_EQ(recorder.heard.size(), 1u);

  const auto& g = app::launchGlobals();
  ASSERT_TRUE(g.userUrl);
  EXPECT_EQ(*g.userUrl, "ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/");
  ASSERT_TRUE(g.logUrl);
  EXPECT_EQ(*g.logUrl, "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/log");
  EXPECT_EQ(g.authHttpUrl, "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/sdk/auth");
  EXPECT_EQ(g.dataVerNum, 1);
  ASSERT_TRUE(g.deviceNo);
  EXPECT_EQ(store().getValueForKey(launch::kLaunchDeviceNoKey), *g.deviceNo);

  // The game reads the tables of this run, "alert_config" among them, and finds them stored.
  std::optional<app::LaunchValue> tables = app::appToLaunch().getGameParam();
  ASSERT_TRUE(tables);
  EXPECT_TRUE(tables->contains("alert_config"));
  EXPECT_TRUE(fs::exists(LaunchMain::gameConfigsPath(1)));
  EXPECT_EQ(store().getValueForKey(launch::kDataVerNumKey), 1);
  EXPECT_EQ(store().getValueForKey(launch::kSrvPathKey), "pdenv");
  EXPECT_EQ(readFile(file("OldVersionStatus.txt")), "0");
  EXPECT_FALSE(LaunchMain::shared().hasPendingRepeat());
}

TEST_F(VersionScenario, AReplyAfterTheLogoGoesThroughTheTransitionScene) {
  startServer();
  networkOn = false;
  launch();
  step(1.1);
  ASSERT_EQ(sceneName(), "TransitionScene");
  EXPECT_EQ(gameStarts, 0);
  networkOn = true;
  // The reply and both downloads, then the bar runs to 100 % over 0.2 s.
  step(0.1);
  ASSERT_TRUE(transition());
  EXPECT_TRUE(transition()->isFinishing());
  step(0.2);
  EXPECT_EQ(gameStarts, 1);
  ASSERT_TRUE(transition() && transition()->getBackground());
  EXPECT_FLOAT_EQ(transition()->getBackground()->getCurrentProgress(), 100);
}

TEST_F(VersionScenario, WithoutNetworkTheRequestRepeatsAndThePanelOffersRetryAndQuit) {
  pointAt(1);  // nothing listens there
  recorder.listen("e_response_version");
  launch();
  ASSERT_TRUE(stepUntilScene("TransitionScene", 1.2));
  step(9.8);  // 9.8 s on the transition scene
  // A failed reply at once, then one every 2 s, never two repeats pending.
  ASSERT_GE(recorder.heard.size(), 5u);
  for (size_t i = 1; i < recorder.heard.size(); ++i)
    EXPECT_NEAR(recorder.heard[i].time - recorder.heard[i - 1].time, 2.0, 0.1) << i;
  engine::Node* panel = transition()->getConformPanel();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->isVisible());
  step(0.3);  // 10.1 s: the panel, and the pending repeat cancelled
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(LaunchMain::shared().hasPendingRepeat());
  const size_t before = recorder.heard.size();
  step(4);
  EXPECT_EQ(recorder.heard.size(), before);

  // Retry asks again at once and hides the panel for another 10 s.
  transition()->onRightClicked();
  step(0.1);
  EXPECT_EQ(recorder.heard.size(), before + 1);
  EXPECT_FALSE(panel->isVisible());
  step(9.8);
  EXPECT_FALSE(panel->isVisible());
  step(0.2);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(exits, 0);
  transition()->onLeftClicked();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(gameStarts, 0);
}

TEST_F(VersionScenario, TheServerComingBackAfterTheRetryStartsTheGame) {
  pointAt(1);
  launch();
  step(10.2);
  ASSERT_EQ(sceneName(), "TransitionScene");
  startServer();
  transition()->onRightClicked();
  step(0.5);
  EXPECT_EQ(gameStarts, 1);
}

TEST_F(VersionScenario, ParameterTablesAreReusedAndDownloadedAgainWhenTheServersVersionChanges) {
  ServerTables tables(dir.file("server-tables"));
  tables.set("server.json", "data_ver_num", 3);
  tables.set("server.json", "cust_ver_num", 2);
  devserver::ServerOptions options;
  options.tablesDir = tables.path();
  startServer(options);
  recorder.listen("e_response_game_parameters");
  recorder.listen("e_response_customise_datas");
  launch();
  step(1.1);
  ASSERT_EQ(gameStarts, 1);
  EXPECT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(app::launchGlobals().dataVerNum, 3);
  EXPECT_EQ(store().getValueForKey(launch::kCustVerNumKey), 2);
  EXPECT_TRUE(store().getValueForKey(launch::kCustDatasKey).contains("upd_config"));

  // The next start with the same versions downloads nothing: the game reads the stored file.
  recorder.heard.clear();
  restartProcess();
  step(1.1);
  ASSERT_EQ(gameStarts, 1);
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_FALSE(app::appToLaunch().getGameParam());
  EXPECT_EQ(app::launchGlobals().dataVerNum, 3);
  EXPECT_TRUE(fs::exists(LaunchMain::gameConfigsPath(3)));

  // The server rolls its tables back to version 2: they are downloaded, since the stored ones
  // are not the server's; the older customisation data is not.
  server->stop();
  tables.set("server.json", "data_ver_num", 2);
  tables.set("server.json", "cust_ver_num", 1);
  startServer(options);
  recorder.heard.clear();
  restartProcess();
  step(1.1);
  ASSERT_EQ(gameStarts, 1);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].name, "E_RESPONSE_GAME_PARAMETERS");
  EXPECT_EQ(app::launchGlobals().dataVerNum, 2);
  EXPECT_EQ(store().getValueForKey(launch::kDataVerNumKey), 2);
  EXPECT_EQ(store().getValueForKey(launch::kCustVerNumKey), 2);
  EXPECT_TRUE(app::appToLaunch().getGameParam());
}

TEST_F(VersionScenario, AFailedTableDownloadKeepsTheLaunchWaitingAndTheStoredTablesInForce) {
  startServer();
  launch();
  step(1.1);
  ASSERT_EQ(gameStarts, 1);
  // A version the server does not have: the download fails and nothing stored changes.
  auto& params = launch::gLaunchMgr().getOnlineParamManager();
  params.setParamsStatus(launch::LaunchOnlineParamManager::kUnderWay);
  LaunchMain::shared().requestGameParams(7);
  step(0.1);
  EXPECT_EQ(params.getParamsStatus(), launch::LaunchOnlineParamManager::kFailed);
  EXPECT_TRUE(params.isWaitParameters());
  EXPECT_FALSE(fs::exists(LaunchMain::gameConfigsPath(7)));
  EXPECT_EQ(store().getValueForKey(launch::kDataVerNumKey), 1);
  EXPECT_EQ(app::launchGlobals().dataVerNum, 1);
  EXPECT_TRUE(LaunchMain::shared().shouldUpdate());
}

}  // namespace
}  // namespace launchtest
