/*
 * Checks the data panel's rows as text, and that the panel can be built when advertisement data is
 * missing. The ad row joins the channel's configuration in the ad manager, the day's counters in
 * TodayManager and the current time. TodayManager and gMgr() are shared by the whole process, so
 * the fixture clears both before and after a test.
 */
#include "src/app/views/test/layers/TestDataLayer.h"

#include <gtest/gtest.h>

#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

class TestDataLayerTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    TodayManager::shared().testClear();
    gMgr().reset();
  }
  void TearDown() override {
    gMgr().reset();
    TodayManager::shared().testClear();
    ControllerTest::TearDown();
  }
  // The text of the channel's ad row, the one after the "SDK配置" heading.
  static std::string adRow() {
    const auto rows = TestDataLayer::collectRows();
    // Stopping one short of the end keeps rows[i + 1] in range, also for an empty list, where
    // subtracting from the unsigned size would wrap.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      if (rows[i].first.find("SDK配置") != std::string::npos) return TestDataLayer::rowText(rows[i + 1]);
    }
    return "no ad row";
  }
};

TEST_F(TestDataLayerTest, TheAdRowShowsTodaysPlaysAgainstTheLimitAndTheCoolDownsLeft) {
  const auto now = static_cast<std::int64_t>(kStart);
  installAdManagerModule();
  getAdManager()->getSdkConfig() = {{"task_id", 7}, {"sdk_id", 3}, {"video_limit", 10}};
  struct Case {
    const char* what;
    Json counters;
    std::string row;
  };
  // now + 65 leaves 65 seconds, shown as 01:05; a time already past is shown as 00:00, not as a
  // negative. Counters are matched by id, so the record of task 8 leaves task 7 at zero plays.
  const Case cases[] = {
      {"no record of the task: no plays, no cool-down", Json::array(), "(Id= 7) sdkId= 3 SRT= 00:00 TRT=00:00 (0/10)"},
      {"a task that played and cools down", Json::array({{{"id", 7}, {"coolEndTime", now + 65}, {"playend", 4}}}),
       "(Id= 7) sdkId= 3 SRT= 00:00 TRT=01:05 (4/10)"},
      {"an ended cool-down reads 00:00", Json::array({{{"id", 7}, {"coolEndTime", now - 5}, {"playend", 4}}}),
       "(Id= 7) sdkId= 3 SRT= 00:00 TRT=00:00 (4/10)"},
      {"another task's record is not this one's",
       Json::array({{{"id", 8}, {"coolEndTime", now + 65}, {"playend", 9}}}),
       "(Id= 7) sdkId= 3 SRT= 00:00 TRT=00:00 (0/10)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TodayManager::shared().setValueForKey(AdManager::kDayCountersKey, c.counters);
    EXPECT_EQ(adRow(), c.row);
  }
}

TEST_F(TestDataLayerTest, WithoutAnAdConfigurationThePanelStillOpensWithEveryOtherRow) {
  // No ad manager at all, then one whose channel has no configuration.
  for (bool withManager : {false, true}) {
    SCOPED_TRACE(withManager);
    // The pass without a manager has to come first, because the module stays installed for the
    // rest of the test.
    if (withManager) installAdManagerModule();
    const auto rows = TestDataLayer::collectRows();
    // A shorter list ends the test here, before the fixed indexes up to 8 are read.
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0].first, "------------------ DeviceData ------------------");
    EXPECT_EQ(rows[1].first, "渠道");
    EXPECT_EQ(rows[6].first, "数据路径");
    // Ids and the limit are left blank, while times and plays fall back to zero.
    EXPECT_EQ(TestDataLayer::rowText(rows[8]), "(Id= ) sdkId=  SRT= 00:00 TRT=00:00 (0/)");
    auto panel = std::make_shared<TestDataLayer>(Json{{"name", "应用数据"}});
    EXPECT_NE(panel->getChildByName("lstData"), nullptr);
  }
}

}  // namespace
}  // namespace app::views
