// The match screen's services reach the player's real managers: the settlement changes the
// record the lobby shows, the saved deployments go to the per-player store, a video goes through
// the ad manager, and its statistics reach the statistics manager.
#include "src/app/views/match/MatchScreenManagers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/match/MatchScreenServices.h"
#include "tests/app/FakeAds.h"
#include "tests/app/FakeServices.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

class MatchScreenManagersTest : public testing::ViewsTest, public MsgTarget {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    kept = matchScreenServices();
    matchScreenServices() = {};
    installMatchScreenManagers();
    regMsg(*this, [this](const MsgEvent& e) { closed.push_back(e.msg()); }, AdManager::kEventClosed);
  }
  void TearDown() override {
    unregAllMsg(*this);
    matchScreenServices() = kept;
    ViewsTest::TearDown();
  }
  // The statistics events of an id that wait to be sent.
  static std::vector<std::string> labels(int id) {
    std::vector<std::string> out;
    for (const STEvent& e : gKVSTMgr().queued())
      if (e.id == id) out.push_back(e.label);
    return out;
  }

  MatchScreenServices kept;
  std::vector<json> closed;
  bool online = true;
};

TEST_F(MatchScreenManagersTest, RecordAndStoreAreTheUserManagers) {
  MatchScreenServices& s = matchScreenServices();
  ASSERT_NE(s.user, nullptr);
  getUserManager().updUserProperty({{"amount", 1234}, {"exp", 56}});
  EXPECT_EQ(s.user->getUserData()["amount"], 1234);
  // The settlement's update through the game session lands in the same record.
  managerPlayerRecord().updUserProperty({{"amount", 1300}});
  EXPECT_EQ(getUserManager().getUserData().amount, 1300);
  EXPECT_EQ(s.user->getUserData()["exp"], 56);

  managerPlayerStore().setValueForKey("complace_data", json::array({{{"index", 1}}}));
  EXPECT_EQ(getUserManager().getValueForKey(UserManager::kComplaceDataKey), json::array({{{"index", 1}}}));
}

TEST_F(MatchScreenManagersTest, ScreenStatisticsAreQueuedWithTheirLabels) {
  MatchScreenServices& s = matchScreenServices();
  ASSERT_NE(s.statistics, nullptr);
  s.statistics->stLERmbFuncActived("90_3", 1, "", "");
  s.statistics->stLESceneButtonClicked("每日任务", true, 1);
  s.statistics->stLESceneButtonClicked("提现", false, 0);
  s.statistics->stLEMatchButtonClicked("认输");
  s.statistics->stLESettleButtonClicked(1, "再来一局");
  // An offer sends the key and the status only.
  EXPECT_EQ(labels(130), (std::vector<std::string>{"90_3;1;nil;nil"}));
  EXPECT_EQ(labels(120), (std::vector<std::string>{"每日任务;1;2;1", "提现;0;2;0"}));
  EXPECT_EQ(labels(121), (std::vector<std::string>{"认输;0"}));
  EXPECT_EQ(labels(133), (std::vector<std::string>{"1;再来一局"}));
}

TEST_F(MatchScreenManagersTest, TasksAreTheTaskManagers) {
  // A match task at its goal, kept in the player's store.
  getUserManager().setValueForKey(std::string(TaskManager::kMatchTaskDatasKey),
                                  json::array({{{"id", 30}, {"progress", 1}, {"maxProgress", 1}, {"status", 0}}}));
  EXPECT_EQ(&matchTasks(), matchScreenServices().tasks);
  EXPECT_EQ(matchTasks().getMatchTaskUnreadNum(), 1);
  EXPECT_EQ(matchTasks().getMatchTaskUnreadNum(), getTaskManager().getMatchTaskUnreadNum());
  EXPECT_FALSE(matchTasks().getDailyTaskData(99).has_value());
}

// What a screen or dialog gets where nothing is installed: no record, no tasks, and the answer
// of a day without videos, which gives the waiting button back.
TEST_F(MatchScreenManagersTest, WithNothingInstalledTheServicesHaveNothing) {
  matchScreenServices() = {};
  EXPECT_TRUE(matchUser().getUserData().empty());
  EXPECT_FALSE(matchUser().getLevelData(1).has_value());
  EXPECT_EQ(matchUser().getLevelBg(json(7)), "x");
  EXPECT_EQ(matchTasks().getDailyTaskUnreadNum(), 0);
  std::vector<json> showed;
  regMsg(*this, [&](const MsgEvent& e) { showed.push_back(e.msg()); }, AdManager::kEventShowed);
  EXPECT_TRUE(matchAds().showVideoAd(105, json::object()));
  ASSERT_EQ(showed.size(), 1u);
  EXPECT_EQ(showed[0], (json{{"code", 501}, {"positionId", 105}}));
  matchStatistics().stLEMatchButtonClicked("认输");  // to the log only
  EXPECT_TRUE(labels(121).empty());
}

// The immediate source rewards without a video: one frame later the close is rewarded, and the
// funnel's steps reach the statistics manager under the position's key.
TEST_F(MatchScreenManagersTest, VideosGoThroughTheAdManagerAndItsFunnelIsCounted) {
  app::testing::InFront<AdScreen, app::testing::FakeAdScreen> screen(online);
  app::testing::InFront<AdAccount, app::testing::SentOpenAds> account;
  installAdManagerModule();
  AdManager* manager = getAdManager();
  ASSERT_NE(manager, nullptr);
  manager->getSdkConfig() = {{"sdk_id", 99}, {"task_id", 7}, {"video_id", "v"}, {"video_limit", 3}, {"cool_time", 0}};

  ASSERT_TRUE(matchScreenServices().ads->showVideoAd(105, json::object(), 0));
  engine::Director::getInstance().runFrames(3);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0]["adPlayEnd"], true);
  EXPECT_EQ(labels(130), (std::vector<std::string>{"105_0;2;;99", "105_0;3;;99"}));

  // Without a network no ad message follows, and the screen is told so (it restores the turn).
  online = false;
  closed.clear();
  EXPECT_FALSE(matchScreenServices().ads->showVideoAd(105, json::object(), 0));
  engine::Director::getInstance().runFrames(3);
  EXPECT_TRUE(closed.empty());
}

}  // namespace
}  // namespace app::views
