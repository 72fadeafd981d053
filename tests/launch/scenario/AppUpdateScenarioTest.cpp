// An app-package update on offer: the update scene follows the logo; leaving it goes on to the
// game, and a forced update's quit ends the program.
#include <gtest/gtest.h>

#include "src/launch/LaunchManager.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/models/update/UpdateManager.h"
#include "tests/launch/scenario/LaunchScenarioSupport.h"

namespace launchtest {
namespace {

// The desktop bridge with a numeric app version, which the update settings compare with.
struct VersionedBridge : launch::LaunchAppMiddleManager {
  std::string device_getVersion() override { return "1.0.1"; }
};

class AppUpdateScenario : public LaunchScenario {
 protected:
  void offer(bool forced) {
    launch::setLaunchAppMiddleMgr(std::make_unique<VersionedBridge>());
    tables = std::make_unique<ServerTables>(dir.file("server-tables"));
    nlohmann::json upd = {{"min_ver", forced ? "2.0" : "1.0.0"}, {"max_ver", "2.0"},
                          {"new_url", "https://dl.example/app.apk"}, {"new_ver", "2.0.0"}, {"new_info", "新版本"}};
    tables->set("cust_datas.json", "upd_config", nlohmann::json::array({{{"channels", {997}}, {"upd", upd}}}));
    devserver::ServerOptions options;
    options.tablesDir = tables->path();
    startServer(options);
  }
  std::unique_ptr<ServerTables> tables;
};

TEST_F(AppUpdateScenario, AnOptionalUpdateIsOfferedOnceAndLaterGoesOnToTheGame) {
  offer(false);
  launch();
  ASSERT_TRUE(stepUntilScene("UpdateScene", 1.5));
  EXPECT_EQ(launch::LaunchMain::shared().getVersionStatus(), launch::VersionStatus::UPDATE);
  EXPECT_EQ(readFile(file("OldVersionStatus.txt")), "1");
  EXPECT_TRUE(launch::gLaunchMgr().getUpdateManager().getIsDidShowUpdateScene());
  step(0.3);  // the fade is over and the scene listens
  EXPECT_EQ(gameStarts, 0);
  launch::sendLaunchMsg("e_update_alert_cancel");
  EXPECT_EQ(gameStarts, 1);
  EXPECT_EQ(exits, 0);
}

TEST_F(AppUpdateScenario, AForcedUpdateHoldsTheLaunchAndItsQuitEndsTheProgram) {
  offer(true);
  launch();
  ASSERT_TRUE(stepUntilScene("UpdateScene", 1.5));
  step(5);
  EXPECT_EQ(sceneName(), "UpdateScene");
  EXPECT_EQ(gameStarts, 0);
  launch::sendLaunchMsg("e_update_alert_exit");
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(gameStarts, 0);
}

}  // namespace
}  // namespace launchtest
