#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/models/advertisement/AdAwardRegistry.h"

namespace app {
namespace {

using Value = AdAwardRegistry::Value;

// An owner as a reward manager would be: it enters its positions when made and keeps the
// registrations, so they go with it.
struct FakeOwner {
  explicit FakeOwner(AdAwardRegistry& registry) {
    keep.push_back(registry.add(kAdRdBox, "GetAmountBoxReward", [this](const Value&) { sent.push_back({"box", {}}); }));
    keep.push_back(registry.add(kAdPosSettleLose, "RcCompleteMatchReward", [this](const Value& award) {
      sent.push_back({"lose", award.value("result", -1)});
    }));
  }
  struct Sent {
    std::string what;
    std::optional<int> result;
  };
  std::vector<Sent> sent;
  std::vector<AdAwardRegistry::Registration> keep;
};

TEST(AdAwardRegistryTest, AnOwnersEntriesAnswerForTheirPositionsAndGoWithTheOwner) {
  AdAwardRegistry registry;
  {
    FakeOwner owner(registry);
    EXPECT_EQ(registry.positions(), (std::vector<int>{kAdRdBox, kAdPosSettleLose}));
    EXPECT_EQ(registry.requestName(kAdRdBox), "GetAmountBoxReward");

    EXPECT_TRUE(registry.request(kAdRdBox, Value::object()));
    EXPECT_TRUE(registry.request(kAdPosSettleLose, Value{{"result", -1}}));
    EXPECT_TRUE(registry.request(kAdPosSettleLose, Value::object()));
    // Award data that is not an object reaches the request as an empty one.
    EXPECT_TRUE(registry.request(kAdPosSettleLose, Value(nullptr)));
    ASSERT_EQ(owner.sent.size(), 4u);
    EXPECT_EQ(owner.sent[0].what, "box");
    EXPECT_EQ(owner.sent[1].result, -1);
    EXPECT_EQ(owner.sent[2].result, -1);
    EXPECT_EQ(owner.sent[3].result, -1);

    // Positions nobody owns (undo, hint, the debug panel) ask for nothing.
    for (int position : {kAdPosRevote, kAdPosMatchNotice, 99}) {
      EXPECT_FALSE(registry.has(position)) << position;
      EXPECT_FALSE(registry.request(position, Value::object())) << position;
      EXPECT_EQ(registry.requestName(position), "") << position;
    }
  }
  // The owner is gone: its positions ask for nothing and nothing reaches the freed owner.
  EXPECT_TRUE(registry.positions().empty());
  EXPECT_FALSE(registry.request(kAdRdBox, Value::object()));
}

TEST(AdAwardRegistryTest, ALaterOwnerReplacesTheEntryAndTheEarlierRegistrationCannotDropIt) {
  AdAwardRegistry registry;
  std::vector<std::string> calls;
  auto first = registry.add(kAdRdDraw, "first", [&](const Value&) { calls.push_back("first"); });
  auto second = registry.add(kAdRdDraw, "GetLuckDrawReward", [&](const Value&) { calls.push_back("second"); });
  EXPECT_FALSE(first.active());
  EXPECT_TRUE(second.active());
  first.reset();
  ASSERT_TRUE(registry.request(kAdRdDraw, Value::object()));
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

  // Moving a registration moves the entry's ownership, not a copy of it.
  AdAwardRegistry::Registration moved = std::move(second);
  EXPECT_FALSE(second.active());  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
  EXPECT_TRUE(moved.active());
  moved = AdAwardRegistry::Registration();
  EXPECT_FALSE(registry.has(kAdRdDraw));
}

TEST(AdAwardRegistryTest, ARequestMayDropItsOwnEntryWhileItRuns) {
  AdAwardRegistry registry;
  int runs = 0;
  AdAwardRegistry::Registration keep;
  keep = registry.add(kAdRegisterRD, "RcNewPlayerAmount", [&](const Value&) {
    ++runs;
    keep.reset();
  });
  EXPECT_TRUE(registry.request(kAdRegisterRD, Value::object()));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(registry.request(kAdRegisterRD, Value::object()));
}

TEST(AdAwardRegistryTest, ARegistrationOutlivingTheTableIsHarmless) {
  AdAwardRegistry::Registration keep;
  {
    AdAwardRegistry registry;
    keep = registry.add(kAdPosBchb, "RcMatchDelayAmount", [](const Value&) {});
  }
  EXPECT_FALSE(keep.active());
  keep.reset();
}

}  // namespace
}  // namespace app
