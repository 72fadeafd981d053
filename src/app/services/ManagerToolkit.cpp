/*
 * Connects the widgets to the ad and marquee managers, treating an absent ad manager as no video.
 */
#include "src/app/services/ManagerToolkit.h"

#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/marquee/MarqueeManager.h"

namespace app {

bool ManagerVideos::canStart() {
  AdManager* ads = getAdManager();
  return ads && !ads->isVideoGateLocked();
}

void ManagerVideos::showVideoAd(int positionId, const Value& awardData, const Value& suffix) {
  if (AdManager* ads = getAdManager()) ads->showVideoAd(positionId, awardData, suffix);
}

// Not the opposite of canStart: without an ad manager both return false, so no video can start yet
// the gate does not count as locked.
bool ManagerVideos::isGateLocked() {
  AdManager* ads = getAdManager();
  return ads && ads->isVideoGateLocked();
}

std::optional<std::string> ManagerMarquee::getMessage() { return getMarqueeManager().getMessage(); }

}  // namespace app
