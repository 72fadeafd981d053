#pragma once
// The toolkit's widgets over the game's managers: the dialogs' video gate on the ad manager and
// the marquee strips on the marquee manager's queue.
#include "src/app/uikit/marquee/MarqueeMessages.h"
#include "src/app/uikit/reward/RewardedVideos.h"

namespace app {

class ManagerVideos final : public uikit::RewardedVideos {
 public:
  bool canStart() override;
  void showVideoAd(int positionId, const Value& awardData, const Value& suffix) override;
  bool isGateLocked() override;
};

class ManagerMarquee final : public uikit::MarqueeMessages {
 public:
  std::optional<std::string> getMessage() override;
};

}  // namespace app
