#pragma once
// The simulated rewarded video: a dialog that stands for a video ad and reports on the bus what a
// video would ("e_middle_ad_showed", "..._play_end", "..._rewarded", "..._clicked", "..._closed").
// A rewarded video (type 5) counts down 2 s before its close button appears; the back key and a
// tap outside never close it. Built in code, so it needs no layout file.
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class Text;
class Widget;
}  // namespace engine::ui

namespace app::views {

class ADTestAlertLayer : public AlertLayerBase {
 public:
  using Payload = nlohmann::ordered_json;

  static constexpr int kRewardedVideoType = 5;
  static constexpr int kInterstitialType = 2;
  static constexpr int kCountDownSeconds = 2;
  static constexpr float kRewardDelay = 1.0f / 60;
  static constexpr float kPanelWidth = 520;
  static constexpr float kPanelHeight = 300;

  static constexpr std::string_view kEventShowed = "e_middle_ad_showed";
  static constexpr std::string_view kEventPlayEnd = "e_middle_ad_play_end";
  static constexpr std::string_view kEventRewarded = "e_middle_ad_rewarded";
  static constexpr std::string_view kEventClicked = "e_middle_ad_clicked";
  static constexpr std::string_view kEventClosed = "e_middle_ad_closed";

  static constexpr std::string_view kPlayingTip = "激励视频广告，看一看";
  static constexpr std::string_view kFinishedTip = "广告播放完毕，关闭即可领取奖励";
  static constexpr std::string_view kKindText = "我是广告";
  static constexpr std::string_view kInterstitialKindText = "插屏广告，点我呀";

  // `request` is the ad request record {adType, positionId, adId, taskId, sdkId}.
  explicit ADTestAlertLayer(const Payload& request);
  ~ADTestAlertLayer() override;
  const char* getClassName() const override { return "ADTestAlertLayer"; }

  // The record every message carries: {code 200, msg "position##task##sdk", adType,
  // positionId, sdkId, taskId}.
  const Payload& getPayload() const { return payload_; }
  // The ad area's text.
  static std::string adText(const Payload& request);

  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::Button* getCloseButton() const { return closeBtn_; }
  engine::ui::Widget* getAdArea() const { return adArea_; }
  engine::ui::Text* getTimeLabel() const { return timeLabel_; }
  engine::ui::Text* getTipLabel() const { return tipLabel_; }
  bool isPlayEnded() const { return playEnded_; }

  // Sends "e_middle_ad_closed" (once), then lets the target decide (it hides without one).
  void close() override;
  void adClicked();

 private:
  void build(const Payload& request);
  void startCountDown();
  void tick();
  void playEnd();
  void send(std::string_view name) const;

  Payload payload_;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* closeBtn_ = nullptr;
  engine::ui::Widget* adArea_ = nullptr;
  engine::ui::Text* timeLabel_ = nullptr;
  engine::ui::Text* tipLabel_ = nullptr;
  int remaining_ = 0;
  bool playEnded_ = false;
  bool closed_ = false;
};

// Enters "advertisement.ADTestAlertLayer" and "advertisement.SelfADAlertLayer" in the view factory.
void registerAdvertisementViews();

}  // namespace app::views
