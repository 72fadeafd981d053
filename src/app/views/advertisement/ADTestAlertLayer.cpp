#include "src/app/views/advertisement/ADTestAlertLayer.h"

#include <charconv>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/utils/MsgManager.h"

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
  if (it->is_number()) return static_cast<long long>(it->get<double>());
  if (it->is_string()) {
    const auto& s = it->get_ref<const std::string&>();
    long long value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
  }
  return 0;
}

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
  payload_ = Payload{{"code", 200},
                     {"msg", std::to_string(position) + "##" + std::to_string(task) + "##" + std::to_string(sdk)},
                     {"adType", intOf(request, "adType")},
                     {"positionId", position},
                     {"sdkId", sdk},
                     {"taskId", task}};
  build(request);
  show();
  send(kEventShowed);
  if (payload_["adType"] == kRewardedVideoType) startCountDown();
}

ADTestAlertLayer::~ADTestAlertLayer() = default;

std::string ADTestAlertLayer::adText(const Payload& request) {
  const std::string_view kind = intOf(request, "adType") == kInterstitialType ? kInterstitialKindText : kKindText;
  return "广告ID：(" + textOf(request, "adId") + ")\n展位" + std::to_string(intOf(request, "positionId")) + " " +
         std::string(kind);
}

void ADTestAlertLayer::build(const Payload& request) {
  setName("ADTestAlertLayer");
  setId(AlertId::kAdAlertLayer);
  setEnableBackKeyToClose(false);
  setEnableOutside(false);
  addBlockLayer(kAlertBgColor);

  layout_ = addScreenLayout(kADTestAlertLayout);
  if (!layout_) return;  // logged by the loader; the messages still flow

  closeBtn_ = find<engine::ui::Button>(*layout_, "btnClose");
  adArea_ = find<engine::ui::Widget>(*layout_, "pnlAd");
  timeLabel_ = find<engine::ui::Text>(*layout_, "lab_time");
  tipLabel_ = find<engine::ui::Text>(*layout_, "lab_tip");
  if (auto* label = find<engine::ui::Text>(*layout_, "lab_ad")) label->setString(adText(request));
  if (closeBtn_)
    ex::setClickHandler(*closeBtn_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { close(); }});
  if (adArea_)
    ex::setClickHandler(*adArea_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { adClicked(); }},
                        0);
  if (timeLabel_) timeLabel_->setString("");
  if (tipLabel_) tipLabel_->setString("");
}

void ADTestAlertLayer::startCountDown() {
  if (closeBtn_) closeBtn_->setVisible(false);
  if (tipLabel_) tipLabel_->setString(std::string(kPlayingTip));
  remaining_ = kCountDownSeconds;
  if (timeLabel_) timeLabel_->setString(std::to_string(remaining_) + "s");
  schedule([this](float) { tick(); }, 1, kCountDownSeconds - 1, 1, kCountDownKey);
}

void ADTestAlertLayer::tick() {
  --remaining_;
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
  scheduleOnce([this](float) { send(kEventRewarded); }, kRewardDelay, kRewardKey);
}

void ADTestAlertLayer::adClicked() { send(kEventClicked); }

void ADTestAlertLayer::close() {
  if (!closed_) {
    closed_ = true;
    send(kEventClosed);
  }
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
}

}  // namespace app::views
