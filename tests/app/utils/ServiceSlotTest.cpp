/*
 * Checks which object a ServiceSlot hands out: a replacement comes before the installed pointer,
 * and the installed pointer before an object made on first use. On an empty slot find returns
 * null, while get on a required service ends the process with the slot's name in non-release
 * builds.
 */
#include "src/app/utils/ServiceSlot.h"

#include <gtest/gtest.h>

#include <memory>

namespace app {
namespace {

struct Service {
  int id = 0;
};

TEST(ServiceSlot, TheInstalledObjectIsReachedAndAReplacementGoesInFrontOfIt) {
  ServiceSlot<Service> slot("service");
  EXPECT_EQ(slot.find(), nullptr);
  Service built{1};
  slot.install(&built);
  EXPECT_EQ(&slot.get(), &built);

  slot.replace(std::make_unique<Service>(Service{2}));
  EXPECT_EQ(slot.get().id, 2);
  slot.replace(nullptr);
  EXPECT_EQ(&slot.get(), &built) << "dropping the replacement goes back to the installed one";

  // Installing null empties the slot, as no replacement is left by now.
  slot.install(nullptr);
  EXPECT_EQ(slot.find(), nullptr);
}

TEST(ServiceSlot, AServiceMadeOnFirstUseIsMadeOnceAndTheInstalledOneWins) {
  // Static, so the lambda can count without a capture.
  static int made = 0;
  ServiceSlot<Service, WhenMissing::FirstUse> slot("service", [] {
    ++made;
    return std::make_unique<Service>(Service{7});
  });
  Service& first = slot.get();
  EXPECT_EQ(first.id, 7);
  EXPECT_EQ(&slot.get(), &first);
  EXPECT_EQ(made, 1);

  Service built{1};
  slot.install(&built);
  EXPECT_EQ(&slot.get(), &built);
}

#if !JUNQI_IS_RELEASE
TEST(ServiceSlotDeathTest, ARequiredServiceUsedBeforeItIsBuiltStopsWithItsName) {
  ServiceSlot<Service> slot("gExample");
  EXPECT_DEATH(slot.get(), "gExample was used before app_main built it");
}
#endif

}  // namespace
}  // namespace app
