// A video reward is paid only against a finished video reported for its ad position, once, and
// only while the report is fresh; stale reports go away instead of piling up.
#include <gtest/gtest.h>

#include "devserver/Store.h"
#include "tests/devserver/DevServerFixture.h"

namespace dstest {
namespace {

class VideoRewardTest : public DevServerTest {};

TEST_F(VideoRewardTest, AReportPaysOneRewardOfItsPositionWhileItIsFresh) {
  startServer();
  auto c = client();
  ASSERT_TRUE(c->login("video-fresh").has_value());
  struct Case {
    const char* what;
    int reported;         // position of the "OpenAd" report, 0 for none
    int64_t waited;       // seconds between the report and the reward request
    int code;
  };
  const Case cases[] = {
      {"no report", 0, 0, 700},
      {"another position's report", 100, 0, 700},
      {"a fresh report", 101, 0, 0},
      {"a report at the end of its time", 101, devserver::Store::kPendingVideoSeconds, 0},
      {"an expired report", 101, devserver::Store::kPendingVideoSeconds + 1, 700},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.reported) {
      ASSERT_EQ(c->request("OpenAd", {{"positionId", k.reported}})->code, 0);
    }
    now += k.waited;
    auto box = c->request("GetAmountBoxReward");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->code, k.code);
    // A paid report is used up.
    if (k.code == 0) {
      EXPECT_EQ(c->request("GetAmountBoxReward")->code, 700);
    }
    now += 3600;  // the box refills; the next case starts clean
  }
}

TEST(VideoReportStoreTest, ExpiredReportsAreDroppedByTheNextReport) {
  std::string error;
  auto store = devserver::Store::open(":memory:", &error);
  ASSERT_TRUE(store) << error;
  auto a = store->createAccount("udid:a", devserver::Account{});
  auto b = store->createAccount("udid:b", devserver::Account{});
  ASSERT_TRUE(a && b);
  const int64_t t = 1000;
  for (int position = 1; position <= 20; ++position) ASSERT_TRUE(store->putVideo(*a, position, t));
  EXPECT_EQ(store->pendingVideoCount(), 20);
  // Another player's report, after a's reports expired, takes them away.
  ASSERT_TRUE(store->putVideo(*b, 101, t + devserver::Store::kPendingVideoSeconds + 1));
  EXPECT_EQ(store->pendingVideoCount(), 1);
  EXPECT_FALSE(store->takeVideo(*a, 1, t + devserver::Store::kPendingVideoSeconds + 1));
  EXPECT_TRUE(store->takeVideo(*b, 101, t + devserver::Store::kPendingVideoSeconds + 1));
}

}  // namespace
}  // namespace dstest
