#pragma once
// Rewarded videos. A dialog calls showVideoAd with its ad position; the manager decides from the
// channel's ad settings and the day's counters whether a video may be shown, routes it (the
// in-house screen, an immediate reward, or the host's ad networks), and when a video has earned
// its reward it reports the finished video ("OpenAd") and asks for the reward the position's
// owner entered in the award table (AdAwardRegistry). Dialogs learn the outcome from
// "event_mgr_ad_showed" (no video) and "event_mgr_ad_closed" (the video ended).
//
// What it needs of the screens, of the player's account and of the statistics it reaches
// through adScreen(), adAccount() and adReports(); its messages go to toasts().
//
// One video at a time: from the start of a video until its outcome is sent (or the socket
// closes, or 15 s pass) further requests are ignored, so two quick taps start one video.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/models/ManagerBase.h"
#include "src/app/models/login/LoginHandOver.h"

namespace app {

class AdAwardRegistry;

class AdManager : public ManagerBase, public LoginDataTaker {
 public:
  using Value = nlohmann::ordered_json;

  static constexpr int kStatusNone = 0;
  static constexpr int kStatusRewarded = 2;
  static constexpr int kRewardedVideoType = 5;
  static constexpr int kSdkSelfAd = 9;
  static constexpr int kSdkImmediate = 99;
  static constexpr int kCodeNoVideo = 501;
  static constexpr int kSourcePauseSeconds = 5;
  static constexpr int kMaxVideoTime = 40;
  static constexpr int kAdPlayEndTask = 2;  // the daily task group counted per finished video
  static constexpr float kCloseDelay = 1.0f / 60;
  static constexpr float kGateSeconds = 15;
  static constexpr int kInterstitialSpacing = 90;
  static constexpr int kInterstitialSdk = 7;

  // Funnel statuses.
  enum Funnel : int {
    kStOffered = 1,
    kStRequested = 2,
    kStClosed = 3,
    kStRewarded = 4,
    kStFailed = 6,
    kStShowed = 8,
    kStPlayEnd = 9,
    kStNotAvailable = 10,
    kStClicked = 11,
  };

  static constexpr std::string_view kDayCountersKey = "kSDKDatas";
  static constexpr std::string_view kNoNetworkToast = "网络异常，请确保网络开启";
  static constexpr std::string_view kNotReadyToast = "广告尚未准备好，请稍后再试";
  static constexpr std::string_view kLoadFailedToast = "广告加载失败，请稍后再试";

  static constexpr std::string_view kEventShowed = "event_mgr_ad_showed";
  static constexpr std::string_view kEventClosed = "event_mgr_ad_closed";
  static constexpr std::string_view kEventUpdateAdTotal = "event_update_adtotal";

  AdManager();
  ~AdManager() override;
  std::string msgTargetName() const override { return "AdManager"; }

  void init() override;
  void initEventListener() override;
  void initConfig() override;
  void initData();
  void clear() override;

  // Starts a rewarded video for the ad position. `awardData` is read by the position's award
  // request; `suffix` (number or text, 0 when absent) completes the statistics key. False when
  // no ad message will follow (no network, or another video is under way).
  bool showVideoAd(int positionId, const Value& awardData = Value::object(), const Value& suffix = nullptr);

  // The settings record, or null when no video is available now.
  const Value* getCurSdkConfig();

  int64_t getAdTotal() const { return adTotal_; }
  void setAdTotal(int64_t count) { adTotal_ = count; }
  // The player's "ad_total" of the login.
  void takeLoginData(const Value& data) override;
  int getVideoStatus() const { return videoStatus_; }
  // The channel's ad settings (the in-house screen keeps its rotation index on it).
  Value& getSdkConfig() { return sdkConfig_; }
  // {id, coolEndTime} of a supported source, or null.
  const Value* getSurportSdkData(int sdkId) const;
  const std::map<int, Value>& getSurportSdkIdDict() const { return surportSdkIdDict_; }
  // The award data last handed over for the position, or null.
  const Value* getAwardItem(int positionId) const;
  bool isVideoGateLocked() const { return gateLocked_; }

  void clearAllAd();
  void showInterstitialAd(int positionId);
  // The active rows of "adapp_config" when the player meets one of the "qrgame" conditions.
  std::optional<Value> getAdAppConfig();
  bool isAdOpen() const;

  // The award table the owners of the positions fill.
  static AdAwardRegistry& awards();

  // The host's events (also reached through the bus).
  void onAdShowed(const Value& event);
  void onAdLoaded(const Value& event);
  void onAdClicked(const Value& event);
  void onAdClosed(const Value& event);
  void onAdPlayEnd(const Value& event);
  void onAdRewarded(const Value& event);

 private:
  void loadAndShowAd(int positionId);
  void handleClose(const Value& event);
  void countPlay(const Value& event, int64_t now);
  void responseAdPlayEnd(int code, const Value& reply);
  // The statistics key of the award data held for the position; empty when none is held.
  std::string statisticsKey(int positionId) const;
  void report(int positionId, int status, const std::string& text, const Value& sdkId);
  void note(std::string_view stage, const Value& event);
  void toast(std::string_view text);
  void sendToManager(std::string_view name, const Value& payload);
  void lockGate();
  void releaseGate();
  int64_t now() const;
  int registerDay() const;

  Value sdkConfig_ = Value::object();
  std::map<int, Value> surportSdkIdDict_;
  std::map<int, Value> adAwardItemDict_;
  int videoStatus_ = kStatusNone;
  // The position of the video in progress; a reward heard for another position (or after its
  // close was handled) earns nothing.
  std::optional<int> currentPosition_;
  int64_t loadAdTime_ = 0;
  bool loadAdTimeSet_ = false;
  int64_t adTotal_ = 0;
  int64_t lastInterstitialTime_ = 0;
  bool gateLocked_ = false;
  engine::TimerId gateTimer_ = engine::kInvalidTimer;
  std::map<engine::TimerId, bool> closeTimers_;
};

// The one ad manager (gMgr's module kAd), made on first use once app_main installed the module;
// null before that.
AdManager* getAdManager();
// Enters the ad manager's module in the registry (app_main does at start).
void installAdManagerModule();

}  // namespace app
