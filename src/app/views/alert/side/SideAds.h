#pragma once
// What the dormant reward and ad dialogs ask of the ads: the rewarded video and the positions'
// records (VideoAds), and the ads the host draws into a panel (AdPanels). app_main installs the
// ones on the ad manager and the host bridge; without them no video starts, no position is
// configured and the panels stay empty.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app::views::side {

class VideoAds {
 public:
  using Value = nlohmann::ordered_json;
  virtual ~VideoAds() = default;
  // A rewarded video at the position with its award record; false when no ad message will
  // follow (no network, another video under way).
  virtual bool showVideoAd(int position, const Value& award) = 0;
  // The ad record of a position {adType, awardFlag, awardGold, posConfig}, or none.
  virtual std::optional<Value> getAdInfoByPositionId(int position) = 0;
  // Whether an ad may be shown at the position now (`kind` 2 means "a placed ad").
  virtual bool checkAdAllowShowByPositionId(int position, int kind) = 0;
};

class AdPanels {
 public:
  using Value = nlohmann::ordered_json;
  virtual ~AdPanels() = default;
  // Has the host draw the position's ad into the panel's rectangle {adPos, adSize}, or starts
  // the rewarded video when the panel gives none.
  virtual void loadAndShowAd(int position, int adType, const Value& panelInfo) = 0;
  // Shows or hides the position's placed ad.
  virtual void setAdVisible(int position, int adType, bool visible) = 0;
  // Removes the position's ad from the screen.
  virtual void clearAd(int position, int adType) = 0;
  // The player closed an ad without its reward.
  virtual void didAdCloseSuccess(int position, int adType, const std::string& showMessage) = 0;
};

VideoAds& videoAds();
void installService(VideoAds* ads);
void replaceService(std::unique_ptr<VideoAds> ads);

AdPanels& adPanels();
void installService(AdPanels* panels);
void replaceService(std::unique_ptr<AdPanels> panels);

}  // namespace app::views::side
