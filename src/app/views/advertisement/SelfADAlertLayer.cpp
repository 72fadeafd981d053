/*
 * Shows one of the configured own ads as a full dialog and reports its course on the bus with the
 * same messages as ADTestAlertLayer. The constructor picks the ad, builds the view, sends "showed"
 * and then either starts a count-down or waits for the video player. Both ways meet in playEnd,
 * which reveals the close button, sends "play end" and schedules the reward message. Every message
 * carries the one payload_ record, so that record is filled before the first send. The layout and
 * its widgets may be null, and each use checks for that.
 */
#include "src/app/views/advertisement/SelfADAlertLayer.h"

#include <charconv>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/AppGlobals.h"
#include "src/app/AppToLaunch.h"
#include "src/app/GameApp.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/network/DownloadManager.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/uikit/netimage/NetVideoView.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/utils/bridge/SimulatedVideo.h"
#include "src/app/views/advertisement/ADTestAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {
namespace {

constexpr const char* kCountDownKey = "selfAdCountDown";
constexpr const char* kRewardKey = "selfAdReward";
constexpr const char* kGraceKey = "selfAdVideoGrace";
constexpr const char* kDefaultPicture = "#img_self_ad_default.png";

// Reads an integer that may arrive as a number or as text. Text counts only when all of it parses:
// "12" gives 12, while "12s" and "" give the fallback, as do a missing key and any other type.
long long intOf(const SelfADAlertLayer::Payload& record, const char* key, long long fallback = 0) {
  if (!record.is_object()) return fallback;
  const auto it = record.find(key);
  if (it == record.end()) return fallback;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number()) return fields::intValue(*it, fallback);
  if (it->is_string()) {
    const auto& s = it->get_ref<const std::string&>();
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() ? value : fallback;
  }
  return fallback;
}

std::string textOf(const SelfADAlertLayer::Payload& record, const char* key) {
  if (!record.is_object()) return {};
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The screen's alert root, when a screen is shown.
AlertRootLayer* currentAlertRoot() { return alertRootOf(currentController()); }

}  // namespace

bool SelfADAlertLayer::playsVideos() {
  const std::string_view platform = targetPlatformName();
  return platform == "android" || platform == "ios";
}

// Advances the rotation and stores it in the record passed in. Indexes are 1-based and 0 means
// there is no ad to show. With three ads, a stored 1 gives 2, 2 gives 3, and 3 wraps to 1; a
// missing or out-of-range value also starts at 1.
int SelfADAlertLayer::nextAdIndex(Payload& adConfig) {
  if (!adConfig.is_object()) return 0;
  const auto ads = adConfig.find("appDatas");
  if (ads == adConfig.end() || !ads->is_array() || ads->empty()) return 0;
  const long long count = static_cast<long long>(ads->size());
  const long long last = intOf(adConfig, "lstAdIndex");
  const long long index = last >= 1 && last < count ? last + 1 : 1;
  adConfig["lstAdIndex"] = index;
  return static_cast<int>(index);
}

SelfADAlertLayer::SelfADAlertLayer(const Payload& request) {
  // The rotation lives on the ad manager's settings record, so the next screen shows the next ad.
  Payload local = request.is_object() && request.contains("adConfig") ? request["adConfig"] : Payload::object();
  // `config` points at the record that nextAdIndex writes to. With the manager's record the new
  // index outlives this dialog; with `local`, the copy from the request, it is gone when the
  // constructor returns.
  Payload* config = &local;
  if (AdManager* ads = getAdManager()) {
    Payload& shared = ads->getSdkConfig();
    if (shared.is_object() && shared.contains("appDatas")) config = &shared;
  }
  adIndex_ = nextAdIndex(*config);
  // The index is 1-based, the array 0-based. ad_ is a copy, so later changes to the settings do
  // not affect the open dialog.
  if (adIndex_ > 0) ad_ = (*config)["appDatas"][static_cast<std::size_t>(adIndex_ - 1)];
  if (!ad_.is_object()) ad_ = Payload::object();

  const long long position = intOf(request, "positionId");
  const long long task = intOf(request, "taskId");
  const long long sdk = intOf(request, "sdkId");
  payload_ = Payload{{"code", 200},
                     {"msg", std::to_string(position) + "##" + std::to_string(task) + "##" + std::to_string(sdk)},
                     {"adType", kAdType},
                     {"positionId", position},
                     {"sdkId", sdk},
                     {"taskId", task}};
  // build reads ad_ for the picture and the video, so the ad must be chosen before this call.
  build();
  show(false);
  send(ADTestAlertLayer::kEventShowed);
  hasVideo_ = playsVideos() && !textOf(ad_, "video").empty();
  remaining_ = static_cast<int>(intOf(ad_, "time", kDefaultTime));
  // A negative time counts as 0. Without a video the play then ends at once, inside this
  // constructor; with one, only the grace period remains before the close button shows.
  if (remaining_ < 0) remaining_ = 0;
  // With a video the count-down waits for the player's Playing event. The grace timer only shows
  // the close button: it does not call playEnd, so no "play end" or reward message comes from it.
  // With a time of 5 it fires 5 s plus kVideoGraceSeconds after opening.
  if (hasVideo_) {
    // Waits for the player; one that never plays to its end still lets the player leave.
    scheduleOnce(
        [this](float) {
          if (closeBtn_ && !playEnded_) closeBtn_->setVisible(true);
        },
        static_cast<float>(remaining_) + kVideoGraceSeconds, kGraceKey);
  } else {
    startCountDown();
  }
}

SelfADAlertLayer::~SelfADAlertLayer() = default;

// An empty path stays empty instead of becoming the bare resource root, so callers can test the
// result to see whether there is a file.
std::string SelfADAlertLayer::resourceUrl(const std::string& path) const {
  return path.empty() ? std::string() : launchGlobals().resPath + path;
}

void SelfADAlertLayer::build() {
  setName("SelfADAlertLayer");
  setId(AlertId::kAdAlertLayer);
  setEnableBackKeyToClose(false);
  setEnableOutside(false);
  addBlockLayer(kAlertBgColor);

  layout_ = addScreenLayout(kSelfADAlertLayout);
  if (!layout_) return;  // logged by the loader; the messages still flow
  closeBtn_ = ex::findViewByName<engine::ui::Button>(*layout_, "btnClose");
  downloadBtn_ = ex::findViewByName<engine::ui::Button>(*layout_, "btnDownload");
  adArea_ = ex::findViewByName<engine::ui::Widget>(*layout_, "pnlMain");
  timeLabel_ = ex::findViewByName<engine::ui::Text>(*layout_, "labTime");
  picNode_ = ex::findViewByName<engine::Node>(*layout_, "nodePic");

  if (timeLabel_) timeLabel_->setString("");
  if (closeBtn_) {
    // Hidden until playEnd or the grace timer shows it; with the back key and outside taps
    // disabled above, the player cannot leave earlier.
    closeBtn_->setVisible(false);
    ex::setClickHandler(*closeBtn_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { close(); }});
  }
  if (adArea_)
    ex::setClickHandler(*adArea_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { adClicked(); }}, 0,
                        "");
  if (downloadBtn_) {
    ex::setClickHandler(*downloadBtn_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { adClicked(); }});
    downloadBtn_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.02f), engine::ScaleTo::create(0.4f, 0.98f))));
  }
  if (!picNode_) return;
  const std::string pic = resourceUrl(textOf(ad_, "pic"));
  auto image = uikit::NetImage::create(pic, std::string(kDefaultPicture));
  image->setName("adPicture");
  image->setContentSize({kPicWidth, kPicHeight});
  image->setAnchorPoint({0.5f, 0.5f});
  image->setPosition({0, 0});
  picNode_->addChild(image);
  // The same test that sets hasVideo_ later in the constructor; hasVideo_ still has its initial
  // value while build runs.
  if (playsVideos() && !textOf(ad_, "video").empty()) {
    auto video = uikit::NetVideo::create(
        resourceUrl(textOf(ad_, "video")), {kVideoWidth, kVideoHeight},
        [this](engine::ui::VideoPlayer*, engine::ui::VideoPlayer::EventType type) {
          using E = engine::ui::VideoPlayer::EventType;
          // Any event other than Playing or Completed halts the count but leaves remaining_ as it
          // is, so the next Playing goes on from the seconds left.
          if (type == E::Playing) videoPlaying();
          else if (type == E::Completed) videoEnded();
          else unschedule(kCountDownKey);
        });
    video->setName("adVideo");
    video->setAnchorPoint({0.5f, 0.5f});
    video->setPosition({0, 0});
    picNode_->addChild(video);
  }
}

// Counts from the current remaining_, both for a fresh start and for a resumed video. At zero, an
// ad without video ends here, while a video is left to end through its Completed event.
void SelfADAlertLayer::startCountDown() {
  if (remaining_ <= 0) {
    if (timeLabel_) timeLabel_->setString("");
    if (!hasVideo_) playEnd();
    return;
  }
  counting_ = true;
  if (timeLabel_) timeLabel_->setString(std::to_string(remaining_) + "s");
  // The first tick comes after one second, not at once, so each number stays up for a full second:
  // a time of 3 shows "3s", "2s", "1s" and is over after 3 s.
  schedule([this](float) { tick(); }, 1, engine::kRepeatForever, 1, kCountDownKey);
}

void SelfADAlertLayer::tick() {
  --remaining_;
  if (remaining_ > 0) {
    if (timeLabel_) timeLabel_->setString(std::to_string(remaining_) + "s");
    return;
  }
  counting_ = false;
  unschedule(kCountDownKey);
  if (timeLabel_) timeLabel_->setString("");
  // For a video the count-down is display only; running out neither ends the play nor brings the
  // reward.
  if (!hasVideo_) playEnd();
}

void SelfADAlertLayer::videoPlaying() {
  if (playEnded_) return;
  // Dropped before restarting, so a repeated Playing event does not leave an earlier count running
  // beside the new one.
  unschedule(kCountDownKey);
  startCountDown();
}

void SelfADAlertLayer::videoEnded() {
  unschedule(kCountDownKey);
  if (timeLabel_) timeLabel_->setString("");
  playEnd();
}

// Reached from the count-down or from the end of the video; the flag lets "play end" and the
// reward go out once, even if the player reports Completed again. The grace timer is no longer
// needed once the button is visible.
void SelfADAlertLayer::playEnd() {
  if (playEnded_) return;
  playEnded_ = true;
  unschedule(kGraceKey);
  if (closeBtn_) closeBtn_->setVisible(true);
  send(ADTestAlertLayer::kEventPlayEnd);
  scheduleOnce([this](float) { send(ADTestAlertLayer::kEventRewarded); }, kRewardDelay, kRewardKey);
}

void SelfADAlertLayer::adClicked() {
  const std::string url = textOf(ad_, "url");
  // The link comes from the server's data: only a web address is opened.
  if (!url.empty() && !bridge::openUrl(url)) print_app("SelfADAlertLayer: link not opened");
  // Sent for each tap, even when the ad has no link or the link was refused. The dialog stays
  // open.
  send(ADTestAlertLayer::kEventClicked);
}

void SelfADAlertLayer::close() {
  // The guard covers the message and the download only; a second call still goes on to the close
  // handler or to hide.
  if (!closed_) {
    closed_ = true;
    send(ADTestAlertLayer::kEventClosed);
    // Fetches the video named by this ad's "nxtVideo" ahead of time, unless the cache already
    // holds the file.
    const std::string next = resourceUrl(textOf(ad_, "nxtVideo"));
    if (!next.empty()) {
      auto& cache = DownloadManager::getInstance();
      const std::string local = cache.getImageFullPathWithUrl(next);
      if (local.empty() || !engine::FileUtils::getInstance().isFileExist(local)) cache.downloadImage(next);
    }
  }
  stopAllActions();
  unscheduleAllCallbacks();
  // A target that handles closing decides what happens to the dialog; it hides itself only without
  // one.
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(false);
}

void SelfADAlertLayer::send(std::string_view name) const { sendMsg(name, payload_); }

void installAdvertisementServices() {
  installAdManagerModule();
}

// Without a screen there is no alert root, so the request goes to SimulatedVideo, which plays the
// course of a video with no dialog.
void showSimulatedVideoDialog(const nlohmann::ordered_json& request) {
  if (auto* root = currentAlertRoot()) root->showAdAlertLayer(request);
  else bridge::SimulatedVideo::start(request);
}

}  // namespace app::views
