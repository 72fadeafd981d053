#pragma once
// What the dormant reward, endgame and ad dialogs reach: the rewarded video on the ad manager,
// the placed ads through the host bridge, and the endgame record this build does not keep (no
// levels; the match is settled on the game manager).
#include <optional>
#include <string>

#include "src/app/views/alert/side/EndgameRecord.h"
#include "src/app/views/alert/side/SideAds.h"

namespace app {

class ManagerVideoAds final : public views::side::VideoAds {
 public:
  bool showVideoAd(int position, const Value& award) override;
  // No position is configured, and none allows an ad.
  std::optional<Value> getAdInfoByPositionId(int) override { return std::nullopt; }
  bool checkAdAllowShowByPositionId(int, int) override { return false; }
};

class HostAdPanels final : public views::side::AdPanels {
 public:
  void loadAndShowAd(int position, int adType, const Value& panelInfo) override;
  void setAdVisible(int position, int adType, bool visible) override;
  void clearAd(int position, int adType) override;
  // Only logged.
  void didAdCloseSuccess(int position, int adType, const std::string& showMessage) override;
};

class DormantEndgameRecord final : public views::side::EndgameRecord {
 public:
  Value getFinalPhases() override { return Value::array(); }
  int getLastPassedId() override { return 0; }
  int getFirstUnGotRwId() override { return 0; }
  // Only logged.
  void passFinalPhase(int level, int result) override;
  void settleGame(int result, int status) override;
};

}  // namespace app
