/*
 * Checks that installing the match services makes one game manager available through the app
 * registry, with its settings, log and requests connected. The fixture points the file utilities
 * at a temporary writable directory and the packaged res directory, then resets the registry, so a
 * test starts with no manager. Each test therefore calls installMatchServices before it fetches
 * and uses the manager.
 */
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/match/MatchServices.h"
#include "tests/app/ServicesTestSupport.h"
#include "junqi_source_dir.h"

namespace app {
namespace {

class MatchServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time apart, since
    // TearDown deletes the whole directory.
    dir_ = std::filesystem::temp_directory_path() / ("junqi_match_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setWritablePath(dir_.string());
    files.addSearchPath(std::string(JUNQI_SOURCE_DIR) + "/res");
    services.build();
    gMgr().reset();
  }
  void TearDown() override {
    // The logging test's sink refers to a local string that no longer exists here, so it is
    // dropped before the resets below could log into it.
    engine::setLogSink({});
    gMgr().reset();
    engine::FileUtils::getInstance().reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  app::testing::TestServices services;
};

TEST_F(MatchServicesTest, TheRegistryHandsOutOneGameManagerOnceInstalled) {
  EXPECT_EQ(gMgr().getGameManager(), nullptr);
  installMatchServices(gMgr());
  game::GameManager* manager = gMgr().getGameManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(gMgr().getGameManager(), manager);
  // Made and initialised: the board comes from the packaged setting through the search paths.
  EXPECT_TRUE(manager->get_game_chess_board().has_cells());
}

TEST_F(MatchServicesTest, TheCoreLogsAndSendsThroughTheFrame) {
  std::string logged;
  engine::setLogSink([&](engine::LogLevel, std::string_view tag, std::string_view text) {
    logged += std::string(tag) + ":" + std::string(text) + "\n";
  });
  installMatchServices(gMgr());
  game::GameManager& manager = *gMgr().getGameManager();
  manager.requestCompleteMatch(1, 1);  // nothing in play
  EXPECT_NE(logged.find("MANAGER:no match to settle"), std::string::npos) << logged;
  // No socket is open, so the opening is not sent and nothing waits for a reply.
  manager.requestOpenMatch();
  EXPECT_FALSE(manager.isOpenMatchWaiting());
}

}  // namespace
}  // namespace app
