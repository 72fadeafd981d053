/*
 * Checks that values in the daily store last for one calendar day at UTC+8, whatever zone the
 * process runs in. The fixture sets the clock ten seconds before that midnight, and tests move the
 * clock or the server offset to cross it. Reads only compare the day and leave the old record in
 * place; the next changed write starts a new record, and a timer saves it to the file.
 */
#include "src/app/utils/TodayManager.h"

#include <gtest/gtest.h>

#include "engine/scene/Clock.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/Utc8Time.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using testing::exists;
using testing::runFor;
using Value = nlohmann::ordered_json;

// 2024-03-09 23:59:50 at UTC+8, 10:59:50 in New York.
const std::int64_t kBeforeMidnight = utc8::fromCivil(2024, 3, 9, 23, 59, 50);

class TodayStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Director::getInstance().reset(); }
  void TearDown() override { engine::Director::getInstance().reset(); }

  // Each call is a new store on the same folder and clock, so a second one shows what reached the
  // file.
  std::unique_ptr<TodayManager> openStore() {
    auto store = std::make_unique<TodayManager>(&host, &time);
    store->init();
    return store;
  }

  // Midnight in New York comes thirteen hours after midnight at UTC+8 on this date, so a boundary
  // taken from the process zone would miss the expected change of day.
  testing::ProcessZone zone{"America/New_York"};  // a zone far from the game's
  testing::QuietLog quiet;
  testing::TempWritableDir dir;
  testing::FakeHost host{dir.path()};
  engine::ManualClock clock{static_cast<double>(kBeforeMidnight)};
  KVTime time{&clock};
};

TEST_F(TodayStoreTest, FirstRunCreatesTheFile) {
  auto store = openStore();
  EXPECT_TRUE(store->data().empty());
  runFor(0.1);
  EXPECT_TRUE(exists(dir.file("zq_td1001.data")));
}

TEST_F(TodayStoreTest, ValuesLastUntilMidnightAtUtcPlus8) {
  auto store = openStore();
  store->setValueForKey("kPlayTotalTime", 120);
  clock.set(kBeforeMidnight + 9);  // 23:59:59
  EXPECT_EQ(store->getValueForKey("kPlayTotalTime"), 120);
  EXPECT_EQ(store->getValueForKey("pid"), 0) << "today's reads fall back to DefaultValueMap";

  clock.set(kBeforeMidnight + 10);  // 00:00:00 of the next day
  EXPECT_EQ(store->getValueForKey("kPlayTotalTime", 7), 7);
  EXPECT_EQ(store->getValueForKey("kPlayTotalTime"), nullptr);
  EXPECT_EQ(store->getValueForKey("pid"), nullptr) << "yesterday's record gives the caller's default only";
  EXPECT_TRUE(store->data().contains("kPlayTotalTime")) << "the day changes lazily";

  store->setValueForKey("adTimes", 1);
  // Only the new day's stamp and value remain; the write dropped kPlayTotalTime.
  const Value expected = {{"lastTime", kBeforeMidnight + 10}, {"adTimes", 1}};
  EXPECT_EQ(store->data(), expected);
  runFor(0.1);
  EXPECT_EQ(openStore()->data(), expected);
}

TEST_F(TodayStoreTest, AnUnchangedValueDoesNotTouchTheDay) {
  auto store = openStore();
  store->setValueForKey("flag", true);
  ASSERT_TRUE(store->state().flush());
  clock.advance(5);
  store->setValueForKey("flag", true);
  EXPECT_FALSE(store->state().hasPendingSave());
  EXPECT_EQ(store->data()["lastTime"], kBeforeMidnight);
}

TEST_F(TodayStoreTest, TestClearMakesEveryValueYesterdays) {
  auto store = openStore();
  store->setValueForKey("count", 3);
  store->testClear();
  EXPECT_EQ(store->getValueForKey("count", 0), 0);
  runFor(0.1);
  EXPECT_EQ(openStore()->getValueForKey("count", 0), 0);
}

TEST_F(TodayStoreTest, TheServerOffsetMovesTheDayBoundary) {
  auto store = openStore();
  store->setValueForKey("count", 3);
  // The corrected time becomes 00:59:50 on March 10, though the device clock has not moved.
  time.SynTime(static_cast<double>(kBeforeMidnight + 3600));  // the server is an hour ahead
  EXPECT_EQ(store->getValueForKey("count", 0), 0);
}

}  // namespace
}  // namespace app
