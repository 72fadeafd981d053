#pragma once
// The ad dialog: one of the ad background panels with the host's ad drawn into its area (or
// its video button for a rewarded video). It closes itself when the ad is clicked, closed or
// played to its end, and asks before the player gives up an ad that carries a reward.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/advertisement/side/ADUiBgLayer.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace app::views {

class ADAlertLayer : public AlertLayerBase, public AdPanelTarget {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kPanelFallbackDelay = 2;
  static constexpr int kVideoType = 5;

  // {positionId, hasBlock, uiId (panel 1 to 4), isTest}.
  explicit ADAlertLayer(const json& params);
  ~ADAlertLayer() override;
  const char* getClassName() const override { return "ADAlertLayer"; }

  int getPositionId() const { return positionId_; }
  int getAdType() const { return adType_; }
  bool needsConfirmation() const { return confirm_; }
  ADUiBgLayer* getPanel() const { return panel_.get(); }
  const json& getPanelInfo() const { return panelInfo_; }
  const std::string& getLastShowMessage() const { return adMsg_; }
  bool isPanelShown() const;

  void closeOnClicked(ADUiBgLayer& panel) override;
  void videoOnClicked(ADUiBgLayer& panel) override;
  void close() override;
  // A dialog without an ad record never shows: it closes instead.
  void show(bool animated = true, float delay = 0) override;

  // The host's ad messages (reached through the bus).
  void handleAdMessage(std::string_view name, const json& msg);

 protected:
  void registerMessages() override;

 private:
  void showPanel();

  int positionId_ = 0;
  int uiId_ = 1;
  int adType_ = 0;
  bool confirm_ = false;
  std::optional<json> adInfo_;
  std::shared_ptr<ADUiBgLayer> panel_;
  json panelInfo_ = json::object();
  std::string adMsg_;
};

// The refreshing banner: a layer of ad size that shows its position's ad, reloads a native ad
// at positions 5 and 6 every 30 s, and hides the ad while dialogs cover the screen.
class ADNormalLayer : public mvc::LayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kReloadSeconds = 30;
  static constexpr float kShowDelay = 0.5f;

  // {positionId, adType, isTest, adPanelInfo}.
  explicit ADNormalLayer(const json& params);
  ~ADNormalLayer() override;
  const char* getClassName() const override { return "ADNormalLayer"; }

  float getRefreshTime() const { return refreshTime_; }
  bool isAdVisible() const { return adVisible_; }
  bool isStopped() const { return stopAd_; }
  bool hidesUnderAlerts() const { return needHideWhenAlertPush_; }
  const json& getPanelInfo() const { return adPanelInfo_; }

  void setAdVisible(bool visible);
  void checkAndShowAd();
  void startTimer();
  void stopTimer();

  void onEnter() override;
  void onExit() override;

 private:
  int positionId_ = 0;
  int adType_ = 0;
  float refreshTime_ = 0;
  bool adVisible_ = true;
  bool stopAd_ = false;
  bool needHideWhenAlertPush_ = true;
  json adPanelInfo_;
};

}  // namespace app::views
