/*
 * Checks the operation tables that drive a HostBridge, first as plain data and then in use. The
 * table tests compare the platform profiles with the desktop one, derive a twin from a base, and
 * feed one argument list through the argument maps. The last test builds its own small desktop and
 * Android profiles and runs them against a scripted host, so fallback, caching, adjustment and
 * guards can be told apart by the answers and by how often the host was called.
 */
#include "src/app/utils/bridge/BridgeTable.h"

#include <gtest/gtest.h>

#include "src/app/utils/AppMiddleManager_android.h"
#include "src/app/utils/AppMiddleManager_desktop.h"
#include "src/app/utils/AppMiddleManager_ios.h"
#include "tests/app/utils/bridge/BridgeTestSupport.h"

namespace app::bridge {
namespace {

// A misspelt operation in a platform table would silently answer the desktop's value.
TEST(BridgeTables, EveryRowNamesAKnownOperationOnce) {
  struct Row {
    const char* name;
    const Profile& profile;
    const Profile& complete;
  };
  const Row rows[] = {
      {"desktop", desktop::profile(), desktop::profile()},
      {"android", AppMiddleManager_android::profile(), desktop::profile()},
      {"ios", AppMiddleManager_ios::profile(), desktop::profile()},
  };
  for (const auto& row : rows) {
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // faults themselves.
    EXPECT_EQ(row.profile.faults(&row.complete), std::vector<std::string>{}) << row.name;
  }
}

TEST(BridgeTables, TwinTakesTheSharedRowsAndKeepsItsDifferences) {
  const Profile base(HostForm::None, {fixed("a", 1), fixed("b", 2), fixed("c", 3)});
  // Row "b" is both shared and given anew: the twin's own 20 wins over the base's 2, and this does
  // not count as a duplicate. Row "c" is not in the shared list, so it is left out.
  const Profile twin = Profile::twin(HostForm::None, base, {"a", "b"}, {fixed("b", 20), fixed("d", 4)}, nullptr);
  EXPECT_EQ(twin.find("a")->data, 1);
  EXPECT_EQ(twin.find("b")->data, 20);
  EXPECT_FALSE(twin.find("c"));
  EXPECT_EQ(twin.find("d")->data, 4);
  EXPECT_TRUE(twin.faults().empty());
  // Naming an operation twice within one row list is a fault, reported once for the pair.
  const Profile twice(HostForm::None, {fixed("a", 1), fixed("a", 2)});
  EXPECT_EQ(twice.faults().size(), 1u);
}

TEST(BridgeTables, ArgumentMaps) {
  const Args args = {HostValue{{"positionId", 3}, {"adId", "v"}}, 7, "x"};
  EXPECT_EQ(ArgMap{}.apply(args), args);
  // Positions count from 0: 2 takes "x", 1 takes 7, and 5 lies past the end and gives null.
  EXPECT_EQ(pick({2, 1, 5}).apply(args), (Args{"x", 7, nullptr}));
  EXPECT_EQ(fields({"adId", "sdkId", "positionId"}).apply(args), (Args{"v", nullptr, 3}));
  // Field names are looked up in the first argument. Here that is the number 7 and not an object,
  // so the field comes out null.
  EXPECT_EQ(fields({"adId"}).apply({7}), (Args{nullptr}));
  EXPECT_EQ(fixedArgs({"weixin"}).apply(args), (Args{"weixin"}));
}

class Dispatcher : public bridgetest::BridgeFixture {};

// Kept rows keep the first answer, a failure's fallback included; the adjustment still runs.
TEST_F(Dispatcher, KeptAnswersAndAdjustments) {
  static const BridgeTraits traits{};
  // Declared before the Android profile, which is given its address as the base to fall back on.
  static const Profile desktop(HostForm::None, {fixed("known", 5)});
  static const Profile android(
      HostForm::Jni,
      {jni("v", "()Ljava/lang/String;").orElse("0.0").cache(),
       jni("n", "()I").cache().then([](HostBridge&, HostValue v) { return HostValue(toInt(v) + 1); }),
       jni("g", "()Z").guardedBy([](HostBridge&, const Args&) { return std::optional<HostValue>(true); })},
      &desktop);
  bridgetest::RecordingAndroidHost host;
  HostBridge bridge(traits, android, {&host, nullptr});
  EXPECT_EQ(bridge.run(Reading::Text, "v"), "0.0");
  host.answer("v", "2.0");
  EXPECT_EQ(bridge.run(Reading::Text, "v"), "0.0");
  host.answer("n", 4);
  EXPECT_EQ(bridge.run(Reading::Int, "n"), 5);
  // The kept value is the adjusted one: 4 becomes 5 on the first run, and the second run turns
  // that 5 into 6 without asking the host.
  EXPECT_EQ(bridge.run(Reading::Int, "n"), 6) << "adjusted again on the kept value";
  EXPECT_EQ(bridge.run(Reading::Flag, "g"), true);
  EXPECT_EQ(host.count("v"), 1);
  EXPECT_EQ(host.count("n"), 1);
  // The guard gave an answer itself, so the call stopped before the host.
  EXPECT_EQ(host.count("g"), 0);
  EXPECT_EQ(bridge.run(Reading::Int, "known"), 5) << "from the base";
  EXPECT_TRUE(bridge.run(Reading::Int, "unknown").is_null());
}

}  // namespace
}  // namespace app::bridge
