#pragma once
// What the reward, cash-out and invitation dialogs show of the player beyond their own
// manager: matches played, invited friends, registration, level and red-packet table tag. app_main installs the one
// on the managers; without it every count is 0 and the player registered today.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app::views {

class PlayerFacts {
 public:
  virtual ~PlayerFacts() = default;
  // The game core's total of matches played.
  virtual std::int64_t matchesPlayed() = 0;
  // Invited friends that have played that many matches.
  virtual std::int64_t invitedFriends(std::int64_t matchTotal) = 0;
  // The user store's "registerTime" (seconds); now when unset.
  virtual std::int64_t registerTime() = 0;
  // Days since registration, the first day being 1.
  virtual int registerDay() = 0;
  virtual std::int64_t playerLevel() = 0;
  // The red-packet table tag of the player's group; none before it is known.
  virtual std::optional<std::string> rewardConfigTag() = 0;
};

PlayerFacts& playerFacts();
// app_main's object (not owned); null takes it down.
void installService(PlayerFacts* facts);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<PlayerFacts> facts);

}  // namespace app::views
