#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/AppHooks.h"
#include "src/app/models/st/STManager.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

class STManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    st.setSink([this](const std::vector<STEvent>& events) { batches.push_back(events); });
  }
  void TearDown() override { engine::Director::getInstance().reset(); }
  static void step(double seconds) { engine::Director::getInstance().runFor(seconds); }

  std::string scene = "LobbyScene";
  int network = 1;
  STManager st{STSources{
      .sceneName = [this] { return scene; },
      .networkType = [this] { return network; },
      .now = [] { return std::int64_t{1700000000}; },
      .deviceInfo = [] { return std::string("desk"); },
      .udid = [] { return std::string("u-1"); },
      .idfa = [] { return std::string("i-1"); },
  }};
  std::vector<std::vector<STEvent>> batches;
};

TEST_F(STManagerTest, EventsCarryTheirIdsAndLabels) {
  st.stLEActive();
  st.stLELoadingTime("1.25");
  st.stLENetworkError("重新连接超时");
  st.stLEShareGameAlertClicked("3");
  st.stLESceneDuration("MatchScene", 42);
  st.stLESceneDuration("LobbyScene", 1.5);
  const std::vector<STEvent> expected = {
      {100, "1700000000;WIFI;desk;u-1;i-1"},
      {101, "1.25"},
      {103, "WIFI;LobbyScene;重新连接超时"},
      {160, "3"},
      {0, "MatchScene;42"},
      {0, "LobbyScene;1.5"},
  };
  EXPECT_EQ(st.queued(), expected);
}

TEST_F(STManagerTest, ClientErrorMasksSeparatorsAndNamesAMissingScene) {
  struct Case {
    const char* scene;
    const char* text;
    const char* label;
  };
  const Case cases[] = {
      {"MatchScene", "plain error", "MatchScene;plain error"},
      {"MatchScene", "a;b,c$d\"e\nf\rg\th", "MatchScene;a*b*c*d*e*f*g*h"},
      {"", "boom", "UNKNOWN;boom"},
      {"LoginScene", "中文;错误", "LoginScene;中文*错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    scene = c.scene;
    st.stLEClientError(c.text);
    ASSERT_FALSE(st.queued().empty());
    EXPECT_EQ(st.queued().back(), (STEvent{104, c.label}));
  }
  // The frame's report carries its own scene name.
  st.stLEClientError(ClientErrorReport{.sceneName = "", .text = "x;y"});
  EXPECT_EQ(st.queued().back(), (STEvent{104, "UNKNOWN;x*y"}));
  st.stLEClientError(ClientErrorReport{.sceneName = "LobbyScene", .text = "z"});
  EXPECT_EQ(st.queued().back(), (STEvent{104, "LobbyScene;z"}));
}

TEST_F(STManagerTest, SchedulerSendsAtOnceThenEveryFiveSeconds) {
  st.stLELoadingTime("a");
  st.startSendEventScheduler();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0], (std::vector<STEvent>{{101, "a"}}));
  EXPECT_TRUE(st.queued().empty());

  st.stLELoadingTime("b");
  step(STManager::kFlushSeconds - 0.1);
  EXPECT_EQ(batches.size(), 1u);
  step(0.2);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1], (std::vector<STEvent>{{101, "b"}}));

  // Empty queues send nothing; a restart keeps one timer.
  step(STManager::kFlushSeconds * 2);
  EXPECT_EQ(batches.size(), 2u);
  st.startSendEventScheduler();
  st.stLELoadingTime("c");
  step(STManager::kFlushSeconds + 0.1);
  EXPECT_EQ(batches.size(), 3u);
  st.stopSendEventScheduler();
  st.stLELoadingTime("d");
  step(STManager::kFlushSeconds * 2);
  EXPECT_EQ(batches.size(), 3u);
  EXPECT_EQ(st.queued().size(), 1u);
}

TEST(STManagerHooksTest, InstalledHooksReachTheSharedManager) {
  engine::Director::getInstance().reset();
  testing::TestServices services("desktop");
  resetAppHooks();
  installStatisticsHooks();
  STManager& shared = gKVSTMgr();
  std::vector<STEvent> sent;
  shared.setSink([&](const std::vector<STEvent>& events) { sent.insert(sent.end(), events.begin(), events.end()); });
  shared.flush();
  sent.clear();

  ASSERT_TRUE(appHooks().stLEClientError);
  appHooks().stLEClientError(ClientErrorReport{.sceneName = "MatchScene", .text = "t,1"});
  ASSERT_TRUE(appHooks().startSendEventScheduler);
  appHooks().startSendEventScheduler();
  EXPECT_EQ(sent, (std::vector<STEvent>{{104, "MatchScene;t*1"}}));
  EXPECT_TRUE(shared.isSchedulerRunning());

  shared.stopSendEventScheduler();
  shared.setSink({});
  resetAppHooks();
  engine::Director::getInstance().reset();
}

}  // namespace
}  // namespace app
