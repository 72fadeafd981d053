// Two "runs" of the program against one folder: new store objects read what the last ones wrote,
// and a damaged file is kept aside while first-run values take its place.
#include <gtest/gtest.h>

#include "engine/scene/Clock.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using testing::exists;
using testing::readRaw;
using testing::runFor;

// Members are built in declaration order: host needs the folder from dir, and time needs clock.
// They outlive the test body, so successive Run objects share one folder and one clock, which is
// what makes the second act as a restart.
class StoresRestartTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Director::getInstance().reset(); }
  void TearDown() override { engine::Director::getInstance().reset(); }

  // One run of the program: both stores on the same host, loaded at construction and gone at the
  // end of the scope without an explicit save.
  struct Run {
    UserDefaultManager user;
    TodayManager today;
    Run(StoreHost* host, const KVTime* time) : user(host), today(host, time) {
      user.init();
      today.init();
    }
  };

  testing::QuietLog quiet;
  testing::TempWritableDir dir;
  testing::FakeHost host{dir.path()};
  engine::ManualClock clock{1'710'000'000};
  KVTime time{&clock};
};

TEST_F(StoresRestartTest, SecondRunReadsWhatTheFirstWrote) {
  {
    Run first(&host, &time);
    // Long enough for the first-run records to reach the disk from the timer.
    runFor(0.1);
    EXPECT_TRUE(exists(dir.file("zq_uf1001.data")));
    EXPECT_TRUE(exists(dir.file("zq_td1001.data")));
    first.user.setValueForKey("pid", 1001);
    first.user.setValueForKey("loginType", 3);
    first.today.setValueForKey("kPlayTotalTime", 42);
    // Quitting at once: the pending saves would be lost without the flush on exit.
    EXPECT_TRUE(flushAllPendingSaves());
  }
  Run second(&host, &time);
  EXPECT_EQ(second.user.getValueForKey("pid"), 1001);
  EXPECT_EQ(second.user.getValueForKey("loginType"), 3);
  EXPECT_EQ(second.user.getValueForKey("nickname"), "Test Phone");
  EXPECT_EQ(second.today.getValueForKey("kPlayTotalTime"), 42);
  EXPECT_FALSE(second.user.state().hasPendingSave()) << "a good file is not rewritten at start";
}

TEST_F(StoresRestartTest, DamagedFileIsKeptAsideAndReplacedByFirstRunValues) {
  {
    Run first(&host, &time);
    first.user.setValueForKey("pid", 1001);
    flushAllPendingSaves();
  }
  std::string bytes = readRaw(dir.file("zq_uf1001.data"));
  // Flips one bit of the fourth byte, enough for the load to reject the file.
  bytes[3] ^= 0x01;
  testing::writeRaw(dir.file("zq_uf1001.data"), bytes);

  {
    Run second(&host, &time);
    // The pid of 1001 is lost with the damaged file; 0 is the first-run value.
    EXPECT_EQ(second.user.getValueForKey("pid"), 0);
    EXPECT_EQ(readRaw(dir.file("zq_uf1001.data.bad")), bytes);
    // Lets the save of the first-run record run, so that the third run finds a good file.
    runFor(0.1);
  }
  Run third(&host, &time);
  EXPECT_EQ(third.user.data(), UserDefaultManager::firstRunRecord("Test Phone"));
  EXPECT_EQ(readRaw(dir.file("zq_uf1001.data.bad")), bytes) << "the damaged file stays aside";
}

}  // namespace
}  // namespace app
