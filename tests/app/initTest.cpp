/*
 * Runs the whole start-up and checks both its order and the state it leaves behind. Recording
 * subclasses of the publish managers, the start-up steps and the statistics write to one shared
 * list, and so does the callback given to initGame, so a single comparison covers how they
 * interleave. The fixture resets global state around each test because start-up installs
 * process-wide services. Separate tests cover the parameter lookup and the opening position table.
 */
#include "src/app/init.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/app/AppToLaunch.h"
#include "src/app/DebugTrace.h"
#include "src/app/GameApp.h"
#include "src/app/manager.h"
#include "src/app/models/ManagerBase.h"
#include "src/app/services/StartUpSteps.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/FrameStatistics.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/NetworkManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

// The list lives for the whole process, so SetUp has to clear it or one test's steps would show up
// in the next.
std::vector<std::string>& order() {
  static std::vector<std::string> steps;
  return steps;
}

// Managers are registered by type, so the name is a template argument: one body gives three
// distinct types that can be told apart in the list.
template <const char* Name>
class RecordingPublish : public ManagerBase {
 public:
  // The entry also tells whether the online parameters were registered at that moment. Loading
  // these managers too early would turn "GameManager+switches" into "GameManager-switches" and
  // fail the order check.
  void init() override {
    // The game manager reads online switches when it loads.
    const bool switches = gMgr().hasManager(ManagerPath::kOnlineParam);
    order().push_back(std::string(Name) + (switches ? "+switches" : "-switches"));
  }
};
// These are named arrays because a string literal cannot be a template argument of pointer type.
constexpr char kSign[] = "SignManager";
constexpr char kUser[] = "UserManager";
constexpr char kGame[] = "GameManager";

// The frame's steps and the statistics, in the start-up's order.
class OrderedSteps final : public StartUpSteps {
 public:
  void initNetworkLayer() override { order().push_back("hook:network"); }
  void initUiKit() override { order().push_back("hook:uikit"); }
};

class OrderedStatistics final : public FrameStatistics {
 public:
  void createStatisticsManager() override { order().push_back("hook:statistics"); }
  void startSendEventScheduler() override { order().push_back("hook:flushCheck"); }
  void stLEActive() override {}
  // Reports are kept instead of sent, so a test can count what reached the error handler.
  void stLEClientError(const ClientErrorReport& r) override { reports.push_back(r); }
  std::vector<ClientErrorReport> reports;
};

class InitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    app::testing::uninstallFrameServices();
    resetLaunchGlobals();
    order().clear();
  }
  // Takes back what initGame leaves in globals, such as the running network listener, the default
  // font and the launch bridge. The listener is stopped first, while the director and the services
  // still exist; the fixture's members are destroyed only after this method.
  void TearDown() override {
    gNetworkManager().stopLinstener();
    uninstallDebugTrace();
    engine::Label::setDefaultFontName({});
    setLaunchToApp(nullptr);
    app::testing::uninstallFrameServices();
    resetLaunchGlobals();
    engine::Director::getInstance().reset();
  }
  testing::QuietLog quiet;
  testing::TempWritableDir dir;
  app::testing::TestServices services;
};

// The whole start-up on the services as app_main builds them.
TEST_F(InitTest, StepsRunInTheFixedOrderAndLeaveTheServicesReady) {
  app::testing::InFront<StartUpSteps, OrderedSteps> steps;
  app::testing::InFront<FrameStatistics, OrderedStatistics> statistics;
  // This has to be a reference: the report is added much later, by sendMsg, and a copy taken here
  // would stay empty.
  const std::vector<ClientErrorReport>& reports = statistics->reports;
  // These are registered before initGame, which then creates and initialises them in its publish
  // step in place of the real managers.
  gMgr().addManagerModule<RecordingPublish<kSign>>(ManagerPath::kSign);
  gMgr().addManagerModule<RecordingPublish<kUser>>(ManagerPath::kUser);
  gMgr().addManagerModule<RecordingPublish<kGame>>(ManagerPath::kGame);
  // Puts the hot-update folder at a known place, so the search path checks below can tell it from
  // the built-in one.
  launchGlobals().regengPath = dir.path() + "regeng/";

  // The callback names a step after it has run. That is why "hook:network" stands before
  // "initNetworkLayer" and the three managers stand before "initPublishManagers".
  initGame([](std::string_view step) { order().emplace_back(step); });

  const std::vector<std::string> expected = {
      "initFramework", "initRegistry", "initUIScale", "initLaunchBridges", "initConfigTables",
      "initStoreKeys", "initHostBridge", "initAudioSuffix", "initLog", "initMsgBus",
      "initTimeAndUtils", "initStores", "initAudio", "initNetworkPoll",
      "hook:network", "initNetworkLayer", "hook:uikit", "initUiKit", "initSocketClock",
      "hook:statistics", "initStatisticsManager", "initParamsManager", "initBackAfterTime",
      "initStartTables", "initSearchPaths", "initStorageShortcuts",
      "SignManager+switches", "UserManager+switches", "GameManager+switches", "initPublishManagers",
      "hook:flushCheck", "startStatisticsFlush",
  };
  EXPECT_EQ(order(), expected);

  EXPECT_TRUE(gMgr().hasManager(ManagerPath::kUserDefault));
  EXPECT_TRUE(gMgr().hasManager(ManagerPath::kToday));
  EXPECT_EQ(startGlobals().audioFileSuffix, "mp3");
  EXPECT_EQ(startGlobals().backAfterTime, 1);
  EXPECT_FLOAT_EQ(startGlobals().uiScale, 1.0f);
  EXPECT_TRUE(gNetworkManager().isListening());
  EXPECT_EQ(engine::Label::create()->getFontName(), "fonts/font_use.ttf") << "the game's font is the default";
  EXPECT_NE(dynamic_cast<GameLaunchToApp*>(&launchToApp()), nullptr);

  const auto& paths = engine::FileUtils::getInstance().getSearchPaths();
  ASSERT_GE(paths.size(), 2u);
  EXPECT_NE(paths[0].find("regeng/res/image/icon"), std::string::npos) << paths[0];
  EXPECT_NE(paths[1].find("res/image/icon"), std::string::npos) << paths[1];
  EXPECT_EQ(paths[1].find("regeng/"), std::string::npos) << "the hot-update copy comes first";

  // The bus now reports failing listeners to the error handler.
  MsgTarget thrower;
  regMsg(thrower, [](const MsgEvent&) { throw std::runtime_error("boom"); }, "anything");
  // The exception must not come out of sendMsg; it ends up as one report in the recording
  // statistics.
  sendMsg("anything");
  EXPECT_EQ(reports.size(), 1u);

  // The storage shortcuts reach the stores just opened.
  setValue("kFirstEnterGame", false);
  EXPECT_EQ(getValue("kFirstEnterGame", true), false);
  setTodayValue("kPlayTotalTime", 12);
  EXPECT_EQ(getTodayValue("kPlayTotalTime", 0), 12);
}

class ParamLauncher : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override {
    return LaunchValue{{"GameParamsConfig", {{"limit", 5}, {"off", false}, {"none", nullptr}}}};
  }
};

TEST_F(InitTest, ParamValueFallsBackForAbsentFalseOrMissingFields) {
  setAppToLaunch(std::make_unique<ParamLauncher>());
  const std::pair<std::string_view, StoreValue> cases[] = {
      {"limit", 5}, {"off", "d"}, {"none", "d"}, {"missing", "d"}};
  // A field that is present but false or null counts as missing, so of these four keys only limit
  // gives its own value.
  for (const auto& [key, expected] : cases) EXPECT_EQ(getParamValue(key, "d"), expected) << key;
  setAppToLaunch(nullptr);
  // With the launcher gone and the managers reset, even limit, which gave 5 above, falls back to
  // the default.
  gMgr().reset();
  EXPECT_EQ(getParamValue("limit", "d"), "d") << "no table at all";
}

// The start table is the standard opening position, read from its usual notation (upper case
// for the side coded 8-14, which sits at the bottom).
TEST(StartTables, StartupTableIsTheOpeningPosition) {
  const std::string_view ranks[] = {"rnbakabnr", "9", "1c5c1", "p1p1p1p1p", "9",
                                    "9", "P1P1P1P1P", "1C5C1", "9", "RNBAKABNR"};
  const std::string_view kinds = "kabnrcp";
  std::array<std::uint8_t, 256> expected{};
  for (int r = 0; r < 10; ++r) {
    int col = 0;
    for (char ch : ranks[r]) {
      // A digit skips that many empty files. In "1c5c1" the 1 moves to column 1, the first c fills
      // it and moves to 2, the 5 moves to 7 for the second c, and the last 1 ends at 9.
      if (ch >= '1' && ch <= '9') {
        col += ch - '0';
        continue;
      }
      const bool lower = ch >= 'a';
      const auto kind = kinds.find(static_cast<char>(lower ? ch : ch - 'A' + 'a'));
      // The board starts at row 3, column 3 of the 16 by 16 array, counted from 0. The bottom K
      // has r = 9 and col = 4, so it goes to 12 * 16 + 7 = 199 with code 8 + 0; a lower case p is
      // 16 + 6 = 22.
      expected[(3 + r) * 16 + 3 + col] = static_cast<std::uint8_t>((lower ? 16 : 8) + kind);
      ++col;
    }
  }
  // The whole array is compared, so the squares around the board must be 0 as well.
  EXPECT_EQ(cucpcStartup, expected);
}

}  // namespace
}  // namespace app
