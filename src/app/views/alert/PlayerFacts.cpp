/*
 * Keeps one process-wide provider of player facts in a single slot that reading, installing and
 * replacing all go through. With no object supplied, a record of fixed values answers, so callers
 * get a reference and need no null check.
 */
#include "src/app/views/alert/PlayerFacts.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoRecord final : public PlayerFacts {
 public:
  std::int64_t matchesPlayed() override { return 0; }
  std::int64_t invitedFriends(std::int64_t) override { return 0; }
  std::int64_t registerTime() override { return 0; }
  int registerDay() override { return 1; }
  std::int64_t playerLevel() override { return 0; }
  std::optional<std::string> rewardConfigTag() override { return std::nullopt; }
};

// The function-local static is built on first use, whichever of the three functions below runs
// first.
ServiceSlot<PlayerFacts, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<PlayerFacts, WhenMissing::FirstUse> s("player facts", []() -> std::unique_ptr<PlayerFacts> {
    return std::make_unique<NoRecord>();
  });
  return s;
}

}  // namespace

PlayerFacts& playerFacts() { return slot().get(); }
void installService(PlayerFacts* facts) { slot().install(facts); }
void replaceService(std::unique_ptr<PlayerFacts> facts) { slot().replace(std::move(facts)); }

}  // namespace app::views
