/*
 * Plays the part of an ad with plain widgets and bus messages. The constructor fills payload_
 * first, because each message carries it, then builds the widgets, shows the dialog and reports it
 * as shown. For a rewarded video, startCountDown schedules tick, which ends in playEnd; that
 * reports the end and schedules the reward. Taps on the panel go to adClicked, and the close
 * button goes to close.
 */
#include "src/app/views/advertisement/ADTestAlertLayer.h"
#include "src/app/views/advertisement/SelfADAlertLayer.h"

#include <charconv>

#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

constexpr const char* kCountDownKey = "adTestCountDown";
constexpr const char* kRewardKey = "adTestReward";

// Record fields as integers: the host writes them as numbers or as decimal text.
long long intOf(const ADTestAlertLayer::Payload& request, const char* key) {
  if (!request.is_object()) return 0;
  const auto it = request.find(key);
  if (it == request.end()) return 0;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number()) return fields::intValue(*it, 0);
  if (it->is_string()) {
    const auto& s = it->get_ref<const std::string&>();
    long long value = 0;
    // Parsing stops at the first character that is no digit, and value stays 0 when nothing fits:
    // "12ab" gives 12, while "ab" or a number too large gives 0.
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
  }
  return 0;
}

// A string is returned as it is, because dump() would put quotes around it; other values are
// dumped, so an id of 17 becomes "17". Missing and null fields give an empty text.
std::string textOf(const ADTestAlertLayer::Payload& request, const char* key) {
  if (!request.is_object()) return {};
  const auto it = request.find(key);
  if (it == request.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

template <class T>
T* find(engine::Node& root, const char* name) {
  return ex::findViewByName<T>(root, name);
}

}  // namespace

ADTestAlertLayer::ADTestAlertLayer(const Payload& request) {
  const long long position = intOf(request, "positionId");
  const long long task = intOf(request, "taskId");
  const long long sdk = intOf(request, "sdkId");
  // Position 3, task 7 and sdk 1 give the msg "3##7##1"; a field missing from the request counts
  // as 0.
  payload_ = Payload{{"code", 200},
                     {"msg", std::to_string(position) + "##" + std::to_string(task) + "##" + std::to_string(sdk)},
                     {"adType", intOf(request, "adType")},
                     {"positionId", position},
                     {"sdkId", sdk},
                     {"taskId", task}};
  build(request);
  show();
  send(kEventShowed);
  // Other ad types skip the count-down, so their close button is visible from the start and they
  // send neither the play-end nor the reward message.
  if (payload_["adType"] == kRewardedVideoType) startCountDown();
}

ADTestAlertLayer::~ADTestAlertLayer() = default;

std::string ADTestAlertLayer::adText(const Payload& request) {
  const long long type = intOf(request, "adType");
  const std::string_view kind = type == kRewardedVideoType ? kPlayingTip
                                : type == kInterstitialType ? kInterstitialKindText
                                                            : kKindText;
  return "广告ID：(" + textOf(request, "adId") + ")\n展位" + std::to_string(intOf(request, "positionId")) + " " +
         std::string(kind);
}

// Built in code: a tappable panel in the middle with the ad's text, the count-down above it and
// the close button at the top right.
void ADTestAlertLayer::build(const Payload& request) {
  setName("ADTestAlertLayer");
  setId(AlertId::kAdAlertLayer);
  setEnableBackKeyToClose(false);
  setEnableOutside(false);
  addBlockLayer(kAlertBgColor);

  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  layout_ = engine::Node::create();
  layout_->setName("layer_ad_test_alert");
  layout_->setContentSize(screen);
  addChild(layout_, 1);
  setRootNode(layout_);

  auto panel = engine::ui::Layout::create();
  panel->setName("pnlAd");
  panel->setContentSize({kPanelWidth, kPanelHeight});
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition({screen.width / 2, screen.height / 2});
  panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::Solid);
  panel->setBackGroundColor(engine::Color3B{48, 52, 64});
  panel->setBackGroundColorOpacity(235);
  panel->setTouchEnabled(true);
  layout_->addChild(panel);
  // The raw widget pointers own nothing: the node tree under layout_ keeps the widgets alive, so
  // they are valid only while their widget stays in that tree.
  adArea_ = panel.get();

  auto adLabel = engine::ui::Text::create(adText(request), "", 26);
  adLabel->setName("lab_ad");
  adLabel->setTextAreaSize({kPanelWidth - 40, kPanelHeight - 40});
  adLabel->setTextHorizontalAlignment(engine::TextHAlign::Center);
  adLabel->setTextVerticalAlignment(engine::TextVAlign::Center);
  adLabel->setAnchorPoint({0.5f, 0.5f});
  adLabel->setPosition({kPanelWidth / 2, kPanelHeight / 2});
  panel->addChild(adLabel);

  auto tip = engine::ui::Text::create("", "", 24);
  tip->setName("lab_tip");
  tip->setTextColor({255, 214, 120, 255});
  tip->setAnchorPoint({0.5f, 0.5f});
  // The tip is centred 150 + 40 = 190 above the middle of the screen, and the seconds 240 above
  // it, so both clear the panel's top edge at 150.
  tip->setPosition({screen.width / 2, screen.height / 2 + kPanelHeight / 2 + 40});
  layout_->addChild(tip);
  tipLabel_ = tip.get();

  auto time = engine::ui::Text::create("", "", 40);
  time->setName("lab_time");
  time->setTextColor({255, 90, 70, 255});
  time->setAnchorPoint({0.5f, 0.5f});
  time->setPosition({screen.width / 2, screen.height / 2 + kPanelHeight / 2 + 90});
  layout_->addChild(time);
  timeLabel_ = time.get();

  auto closeButton = engine::ui::Button::create("btn_close_2.png", "", "", engine::ui::TextureResType::Plist);
  closeButton->setName("btnClose");
  closeButton->setAnchorPoint({0.5f, 0.5f});
  const engine::Size closeSize = closeButton->getContentSize();
  // The anchor is the button's centre, so half its size is added to the margin of 20: a button 80
  // wide has its centre 60 from the right edge.
  closeButton->setPosition({screen.width - closeSize.width / 2 - 20, screen.height - closeSize.height / 2 - 20});
  layout_->addChild(closeButton);
  closeBtn_ = closeButton.get();

  ex::setClickHandler(*closeBtn_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) {
                        stopAllActions();
                        close();
                      }});
  ex::setClickHandler(*adArea_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { adClicked(); }}, 0);
}

void ADTestAlertLayer::startCountDown() {
  if (closeBtn_) closeBtn_->setVisible(false);
  if (tipLabel_) tipLabel_->setString(std::string(kPlayingTip));
  remaining_ = kCountDownSeconds;
  if (timeLabel_) timeLabel_->setString(std::to_string(remaining_) + "s");
  // The repeat count leaves out the first run, hence the minus one: for 2 seconds tick has to run
  // twice, taking remaining_ from 2 to 1 to 0.
  schedule([this](float) { tick(); }, 1, kCountDownSeconds - 1, 1, kCountDownKey);
}

void ADTestAlertLayer::tick() {
  --remaining_;
  // From 2, the first tick shows "1s" and returns; the second reaches 0 and ends the ad without
  // ever showing "0s".
  if (remaining_ > 0) {
    if (timeLabel_) timeLabel_->setString(std::to_string(remaining_) + "s");
    return;
  }
  playEnd();
}

void ADTestAlertLayer::playEnd() {
  playEnded_ = true;
  if (timeLabel_) timeLabel_->setString("");
  if (closeBtn_) closeBtn_->setVisible(true);
  if (tipLabel_) tipLabel_->setString(std::string(kFinishedTip));
  send(kEventPlayEnd);
  // The reward goes out in a later callback, so listeners have handled the play-end message before
  // it arrives.
  scheduleOnce([this](float) { send(kEventRewarded); }, kRewardDelay, kRewardKey);
}

void ADTestAlertLayer::adClicked() { send(kEventClicked); }

void ADTestAlertLayer::close() {
  // A target may leave the dialog open and close() may then run again; the flag keeps the closed
  // message to one for each dialog.
  if (!closed_) {
    closed_ = true;
    send(kEventClosed);
  }
  // A target that implements AlertCloseHandler takes over what happens to the dialog, so hiding it
  // here as well would act behind its back.
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

void ADTestAlertLayer::send(std::string_view name) const { sendMsg(name, payload_); }

void registerAdvertisementViews() {
  mvc::registerView("advertisement.ADTestAlertLayer", [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return mvc::LayerBase::create<ADTestAlertLayer>(args);
  });
  mvc::registerView("advertisement.SelfADAlertLayer", [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return mvc::LayerBase::create<SelfADAlertLayer>(args);
  });
}

}  // namespace app::views
