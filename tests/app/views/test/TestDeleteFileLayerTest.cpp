// The file panel's buttons: what they remove, and that nothing is written again afterwards.
#include "src/app/views/test/layers/TestDeleteFileLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/EditBox.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/GameState.h"
#include "tests/app/FakeHost.h"
#include "tests/app/controllers/ControllerTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::views {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs the panel against a temporary writable folder that also holds the log, with a fake host
// that counts exits and records opened addresses.
class TestFilePanelTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    writable = std::make_unique<app::testing::TempWritableDir>();
    root = fs::path(writable->path());
    AppLog::shared().reset();
    // The provider captures this and reads writable when called, so the folder must exist before
    // the log asks for it; TearDown() takes the provider away before writable goes.
    AppLog::shared().setFolderProvider([this] { return writable->path(); });
    panel = std::make_shared<TestDeleteFileLayer>(Json{{"name", "删除文件"}});
  }
  void TearDown() override {
    panel.reset();
    AppLog::shared().reset();
    AppLog::shared().setFolderProvider({});
    writable.reset();
    ControllerTest::TearDown();
  }
  static void touchFile(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }

  std::unique_ptr<app::testing::TempWritableDir> writable;
  fs::path root;
  app::testing::FakeHostActions host;
  // Bound into host, so host has to stay declared above these references: members are initialised
  // in declaration order.
  int& exits = host->exits;
  std::vector<std::string>& opened = host->opened;
  std::shared_ptr<TestDeleteFileLayer> panel;
};

// Two writers are active when the folder is cleared, a delayed save and the open log; both have to
// be stopped, or they would bring back the files just removed.
TEST_F(TestFilePanelTest, ClearingTheSavesEndsTheProgramAndNothingWritesThemAgain) {
  touchFile(root / "zq_uf1001.data");
  touchFile(root / "regeng" / "main.zip");
  touchFile(root / "keep.txt");
  auto state = GameState::create("key", (root / "zq_ud.data").string(), std::nullopt);
  ASSERT_TRUE(state);
  state->delaySave(GameState::Record::object(), 0.1);  // a save waiting on its timer
  AppLog::shared().writeLine("INFO", "before");
  ASSERT_FALSE(AppLog::shared().logPath().empty());

  const TestCleanResult result = panel->clearSaveFolder();
  EXPECT_TRUE(result.refused.empty()) << result.refused;
  EXPECT_EQ(exits, 1);
  // One second outlasts the save's 0.1 s delay, so a timer still armed would have written
  // zq_ud.data again by the checks below.
  advance(1);
  AppLog::shared().writeLine("INFO", "after");
  EXPECT_FALSE(fs::exists(root / "zq_uf1001.data"));
  EXPECT_FALSE(fs::exists(root / "zq_ud.data"));
  // Names are matched by prefix because the log's file name is not fixed here; a file made by the
  // "after" line would show up too.
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("app_") || name.starts_with("st_") || name.starts_with("zq_")) << name;
  }
  // Only the game's own files went: the hot-update folder and other files stay.
  EXPECT_TRUE(fs::exists(root / "regeng" / "main.zip"));
  EXPECT_TRUE(fs::exists(root / "keep.txt"));
}

TEST_F(TestFilePanelTest, TheHotUpdateFolderGoesAndTheProgramGoesOn) {
  touchFile(root / "regeng" / "res" / "ccs" / "a.json");
  touchFile(root / "zq_uf1001.data");
  EXPECT_TRUE(panel->clearRegengFolder().refused.empty());
  EXPECT_FALSE(fs::exists(root / "regeng"));
  EXPECT_TRUE(fs::exists(root / "zq_uf1001.data"));
  EXPECT_EQ(exits, 0);
}

TEST_F(TestFilePanelTest, OnlyAnAllowedAddressOfTheInputIsOpened) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The second market address has the same scheme as the first and is still refused for what
  // follows it.
  const Case cases[] = {{"market://details?package=com.example.junqi", true},
                        {"https://example.com/a?b=c", true},
                        {"file:///etc/passwd", false},
                        {"market://details?package=x; rm -rf ~", false},
                        {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Emptied for each case, so the size below counts this case's openings alone.
    opened.clear();
    panel->getUrlInput()->setText(c.url);
    EXPECT_EQ(panel->openUrl(), c.opens);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
}

}  // namespace
}  // namespace app::views
