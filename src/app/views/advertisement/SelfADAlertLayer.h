#pragma once
// The in-house ad screen: one of the channel's own ads (a picture, on phones also a video, and a
// download link) in place of a rewarded video. It counts the ad's time down and then grants the
// reward, reporting on the bus as a host's video would ("e_middle_ad_showed", "..._clicked",
// "..._play_end", "..._rewarded", "..._closed"). The ads are shown in turn, one per screen.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class Text;
class Widget;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kSelfADAlertLayout = "ccs/app/alert/layer_self_ad";

class SelfADAlertLayer : public AlertLayerBase {
 public:
  using Payload = nlohmann::ordered_json;

  static constexpr int kAdType = 2;
  static constexpr int kDefaultTime = 5;
  static constexpr float kRewardDelay = 1.0f / 60;
  static constexpr float kPicWidth = 720;
  static constexpr float kPicHeight = 1080;
  static constexpr float kVideoWidth = 544;
  static constexpr float kVideoHeight = 976;
  // A video that never plays to its end: the close button comes after the ad's time and this.
  static constexpr float kVideoGraceSeconds = 30;

  // `request`: the ad request {adType, positionId, adId, taskId, sdkId, adConfig}.
  explicit SelfADAlertLayer(const Payload& request);
  ~SelfADAlertLayer() override;
  const char* getClassName() const override { return "SelfADAlertLayer"; }

  // Picks the ad after the one shown last (the first after the last, or when none was shown),
  // keeps its index (from 1) in the record's "lstAdIndex" and answers it; 0 when there is none.
  static int nextAdIndex(Payload& adConfig);
  // Whether this build plays in-house videos (phones only).
  static bool playsVideos();

  const Payload& getPayload() const { return payload_; }
  const Payload& getAd() const { return ad_; }
  int getAdIndex() const { return adIndex_; }
  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::Button* getCloseButton() const { return closeBtn_; }
  engine::ui::Button* getDownloadButton() const { return downloadBtn_; }
  engine::ui::Widget* getAdArea() const { return adArea_; }
  engine::ui::Text* getTimeLabel() const { return timeLabel_; }
  engine::Node* getPicNode() const { return picNode_; }
  bool isPlayEnded() const { return playEnded_; }

  // Sends "e_middle_ad_closed" (once), fetches the next ad's video ahead, then lets the target
  // decide (it hides without one).
  void close() override;
  // Opens the ad's link (http or https only) and sends "e_middle_ad_clicked".
  void adClicked();
  // The video player's news (phones).
  void videoPlaying();
  void videoEnded();

 private:
  void build();
  void startCountDown();
  void tick();
  void playEnd();
  void send(std::string_view name) const;
  std::string resourceUrl(const std::string& path) const;

  Payload payload_;
  Payload ad_ = Payload::object();
  int adIndex_ = 0;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* closeBtn_ = nullptr;
  engine::ui::Button* downloadBtn_ = nullptr;
  engine::ui::Widget* adArea_ = nullptr;
  engine::ui::Text* timeLabel_ = nullptr;
  engine::Node* picNode_ = nullptr;
  int remaining_ = 0;
  bool hasVideo_ = false;
  bool counting_ = false;
  bool playEnded_ = false;
  bool closed_ = false;
};

// Enters the ad manager's module. app_main calls it once at start.
void installAdvertisementServices();
// The desktop host's simulated video as the dialog a person can watch; without a screen the
// stand-in plays the same course unseen.
void showSimulatedVideoDialog(const nlohmann::ordered_json& request);

}  // namespace app::views
