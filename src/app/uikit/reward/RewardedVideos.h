#pragma once
// The ad manager as a dialog's video gate sees it: whether a video may start now (an ad manager
// runs and no video is under way), starting one, and whether its gate is held. app_main
// installs the game's ad manager; without one no video starts.
#include <memory>

#include <nlohmann/json.hpp>

namespace app::uikit {

class RewardedVideos {
 public:
  using Value = nlohmann::ordered_json;

  virtual ~RewardedVideos() = default;
  virtual bool canStart() = 0;
  // The ad manager's showVideoAd; its answers come on the bus.
  virtual void showVideoAd(int positionId, const Value& awardData, const Value& suffix) = 0;
  // Held from the start of a video until its outcome is sent.
  virtual bool isGateLocked() = 0;
};

RewardedVideos& rewardedVideos();
// app_main's object (not owned); null takes it down.
void installService(RewardedVideos* videos);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<RewardedVideos> videos);

}  // namespace app::uikit
