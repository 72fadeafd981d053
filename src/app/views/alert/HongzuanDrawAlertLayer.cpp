/*
 * Takes the wheel from the tap to the amount pop-up: drawOnClicked checks the round and starts the
 * video, a rewarded close waits for the reward reply, onReward picks the sector from it, spinFrame
 * turns the pointer and finishSpin shows the amount. videoState_ is 1 from the tap until the round
 * is given back or the spin ends, and spin_ holds a value only while the pointer turns; either one
 * blocks a new draw. Failures on the way end in giveBack. updateView redraws the round from the
 * manager's record and is also what the count-downs call.
 */
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"

#include <cmath>
#include <random>

#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/reward/CountdownLabel.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/RewardDialogViews.h"

namespace app::views {
namespace {

using json = HongzuanDrawAlertLayer::json;
using uikit::CountdownLabel;

std::int64_t nowSeconds() { return KVTime::shared().GetCurrentTime(); }
void setText(engine::Node* label, const std::string& text) { CountdownLabel::setText(label, text); }
std::string countText(std::int64_t count) { return "当前剩余：" + std::to_string(count) + "次"; }

// One source for all instances of the dialog, kept in a function-local static. While it is empty,
// drawOffset uses its own random generator.
std::function<double()>& offsetSource() {
  static std::function<double()> source;
  return source;
}

// A source's value is clamped: 30 becomes 17.5 and -30 becomes -17.5. fmin passes over a NaN, so
// that gives 17.5 too.
double drawOffset() {
  if (offsetSource()) return std::fmax(-HongzuanDrawAlertLayer::kMaxOffset,
                                       std::fmin(HongzuanDrawAlertLayer::kMaxOffset, offsetSource()()));
  static std::mt19937 rng(std::random_device{}());
  return std::uniform_real_distribution<double>(-HongzuanDrawAlertLayer::kMaxOffset,
                                                HongzuanDrawAlertLayer::kMaxOffset)(rng);
}

// A saved value that is no finite number counts as 0, so it can reach neither the pointer's
// rotation nor the start of a spin.
double storedAngle() {
  const json v = UserDefaultManager::shared().getValueForKey(HongzuanDrawAlertLayer::kLastAngleKey, 0);
  return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : 0;
}

// Rewarded only when adPlayEnd is present, boolean and true; a missing code is taken as 200, so
// the flag alone decides then.
bool rewardedClose(const json& msg) {
  const auto end = msg.find("adPlayEnd");
  return end != msg.end() && end->is_boolean() && end->get<bool>() && red::intOf(msg, "code", 200) == 200;
}

}  // namespace

void HongzuanDrawAlertLayer::setOffsetSource(std::function<double()> source) { offsetSource() = std::move(source); }

// A row with the right index but no usable reward list does not end the search; a later row with
// the same index may still supply the amount.
std::int64_t HongzuanDrawAlertLayer::sectorAmount(int index) {
  for (const json& row : getRedManager().getRdDrawConfig()) {
    if (red::intOf(row, "index") != index) continue;
    const json list = row.value("reward_list", json());
    if (list.is_array() && !list.empty()) return red::intOf(list.front(), "count");
  }
  return 0;
}

HongzuanDrawAlertLayer::HongzuanDrawAlertLayer(const json&) {
  setName("HongzuanDrawAlertLayer");
  setId(AlertId::kHongzuanDraw);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  loadRewardSheet();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kHongzuanDrawLayout);
  if (layout_) {
    engine::Node& root = *layout_;
    btnClose_ = ex::findViewByName<engine::ui::Button>(root, "btnClose");
    btnDraw_ = ex::findViewByName<engine::ui::Button>(root, "btnDraw");
    nodeVideo_ = ex::findViewByName(root, "nodeVideo");
    if (nodeVideo_) btnVideo_ = ex::findViewByName<engine::ui::Button>(*nodeVideo_, "btnVideo");
    imgStatus_ = ex::findViewByName<engine::ui::ImageView>(root, "imgStatus");
    labRemCount_ = ex::findViewByName(root, "labRemCount");
    labCoolTime_ = ex::findViewByName(root, "labCoolTime");
    labRemTime_ = ex::findViewByName(root, "labRemTime");
    if (auto* centre = ex::findViewByName(root, "nodeCenter")) {
      for (int i = 1; i <= kSectorCount; ++i) {
        auto* sector = ex::findViewByName(*centre, "node" + std::to_string(i));
        auto* editor = sector ? ex::findViewByName(*sector, "lab_count") : nullptr;
        if (!editor) continue;
        ex::KVLabelOptions options;
        options.bold = true;
        auto bold = ex::convertToKVLabel(*editor, options);
        // When the conversion yields no label, the layout's own label takes the amount.
        sectorLabels_[i - 1] = bold ? static_cast<engine::Node*>(bold.get()) : editor;
        setText(sectorLabels_[i - 1], ex::getCurrencyStr(sectorAmount(i)));
      }
    }
  }
  auto wire = [](engine::ui::Button* button, auto fn) {
    if (button) ex::setClickHandler(*button, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire(btnClose_, [this] { close(); });
  wire(btnDraw_, [this] { drawOnClicked(); });
  wire(btnVideo_, [this] { drawOnClicked(); });
  // Lets the gate free the wheel by itself when the video comes to nothing and no message arrives
  // to do it.
  gate_.setGiveBack([this] { giveBack(); });
  updateView();
}

HongzuanDrawAlertLayer::~HongzuanDrawAlertLayer() = default;

// The draw button is itself the pointer: its rotation is the wheel's angle.
engine::Node* HongzuanDrawAlertLayer::getPointer() const { return btnDraw_; }

// Works on a copy and fills the gaps so that an empty record reads as an ended round. At now =
// 1000 it becomes count 0, endTp 0 and rcEndTp 1000: no cool-down is running, but endTp is neither
// -1 nor in the future.
json HongzuanDrawAlertLayer::drawData() const {
  json data = getRedManager().getRdDrawData();
  if (!data.is_object()) data = json::object();
  const std::int64_t now = nowSeconds();
  if (!red::hasNumber(data, "rcEndTp")) data["rcEndTp"] = now;
  if (!red::hasNumber(data, "count")) data["count"] = 0;
  if (!red::hasNumber(data, "endTp")) data["endTp"] = 0;
  if (!red::hasNumber(data, "recoverTime")) data["recoverTime"] = 0;
  return data;
}

void HongzuanDrawAlertLayer::stopCountdowns() { stopRedRound({labRemCount_, labCoolTime_, labRemTime_}); }

void HongzuanDrawAlertLayer::setPulse(bool on) {
  if (!btnDraw_) return;
  // Stopping first keeps two pulses from running together, and the scale is reset because a pulse
  // can be stopped anywhere between 1 and 1.1.
  btnDraw_->stopActionByTag(kPulseTag);
  btnDraw_->setScale(1);
  if (!on) return;
  auto pulse = engine::RepeatForever::create(
      engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f)));
  pulse->setTag(kPulseTag);
  btnDraw_->runAction(pulse);
}

// Ignores the round's state. After giveBack, updateView disables the video button again if the
// round is not ready, while the draw button stays enabled so that a tap can be answered with the
// reason.
void HongzuanDrawAlertLayer::setControls(bool on) {
  if (btnVideo_) btnVideo_->setEnabled(on);
  if (btnDraw_) btnDraw_->setEnabled(on);
}

void HongzuanDrawAlertLayer::updateView() {
  // During a spin the stored angle is already the target, so applying it here would jump to the
  // result.
  if (btnDraw_ && !spin_) btnDraw_->setRotation(static_cast<float>(storedAngle()));
  const json data = drawData();
  const std::int64_t count = red::intOf(data, "count");
  const std::int64_t endTp = red::intOf(data, "endTp");
  const std::int64_t rcEndTp = red::intOf(data, "rcEndTp");
  const std::int64_t recoverTime = red::intOf(data, "recoverTime");
  const std::int64_t now = nowSeconds();

  setText(labRemCount_, countText(count));
  // An endTp of -1 means the activity has no end, so there is no time to show.
  if (endTp == -1) setText(labRemTime_, "");
  auto status = [this](const char* frame) {
    if (imgStatus_) imgStatus_->loadTexture(frame, engine::ui::TextureResType::Plist);
  };
  const bool busy = videoState_ != 0;

  // Receives the state that showRedRound finds and adapts the picture, the pulse and the video
  // button to it. The button stays disabled while a video is under way, even in a ready round.
  const auto show = [this, busy, &status](State state) {
    state_ = state;
    if (nodeVideo_) nodeVideo_->setVisible(state != State::Cooling);
    if (btnVideo_) btnVideo_->setEnabled(state == State::Ready && !busy);
    if (state == State::Ready) {
      status("sign_btn_02.png");
      // A pulse that is already running is left alone; starting it again on each redraw would make
      // it jump back to scale 1.
      if (!spin_ && btnDraw_ && !btnDraw_->getActionByTag(kPulseTag)) setPulse(true);
      if (!readyReported_) {
        // updateView runs many times in a dialog's life, but the ready event is counted once per
        // dialog.
        readyReported_ = true;
        gKVSTMgr().stLERmbFuncActived(std::to_string(kAdRdDraw) + "_0", 1);
      }
    } else if (state != State::Spent) {  // a spent round keeps its picture and pulse as they were
      if (!spin_) setPulse(false);
      status("sign_btn_01.png");
    }
  };
  showRedRound({labRemCount_, labCoolTime_, labRemTime_}, {count, endTp, rcEndTp, recoverTime, now}, show,
               [this] { updateView(); },
               [this] {
                 // The one spin given back to a spent round is written to the manager, since
                 // updateView reads the count from there.
                 getRedManager().setRdDrawCount(1);
                 updateView();
               });
}

void HongzuanDrawAlertLayer::drawOnClicked() {
  if (videoState_ != 0 || spin_) return;
  const json data = drawData();
  const std::int64_t now = nowSeconds();
  const std::int64_t endTp = red::intOf(data, "endTp");
  auto toast = [](const char* text) {
    toasts().showToast(text);
  };
  // The first check that applies names the reason, so a round that is both cooling and spent
  // toasts the cool-down. With endTp -1 the first check is skipped whatever the time.
  if (endTp != -1 && endTp <= now) return toast("活动已结束");
  if (now < red::intOf(data, "rcEndTp")) return toast("冷却中，请稍后再点");
  if (red::intOf(data, "count") == 0) return toast("当前剩余次数为0，请在次数恢复之后再点");
  // Set before the gate starts, so that a giveBack during or right after start finds the state to
  // undo and leaves it at 0.
  videoState_ = 1;
  setControls(false);
  if (!gate_.start(kAdRdDraw, json::object())) giveBack();
}

// The video failed, ended unrewarded, or nothing was heard of it: the wheel is idle again.
void HongzuanDrawAlertLayer::giveBack() {
  // Once the spin has begun the reward is in hand; a late failure must not unlock the buttons
  // under the turning pointer.
  if (spin_) return;
  videoState_ = 0;
  setControls(true);
  updateView();
}

void HongzuanDrawAlertLayer::onEnterTransitionDidFinish() {
  AlertLayerBase::onEnterTransitionDidFinish();
  regMsg(*this, [this](const MsgEvent& e) { onAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent&) {
    // A record that arrives during a spin is not drawn at once; finishSpin redraws from the
    // manager afterwards.
    if (!spin_) updateView();
  }, "responseGetRdDrawData");
  regMsg(*this, [this](const MsgEvent& e) { onReward(e.msg()); }, "responseRecRdDrawRw");
  // Asked for only after the listeners are registered, so that the reply finds them in place.
  getRedManager().requestGetRdDrawData();
}

void HongzuanDrawAlertLayer::onExitTransitionDidStart() {
  // The count-downs call updateView on this dialog, so they end before it leaves.
  stopCountdowns();
  if (btnDraw_) btnDraw_->stopActionByTag(kPulseTag);
  AlertLayerBase::onExitTransitionDidStart();
}

void HongzuanDrawAlertLayer::onAdShowed(const json& msg) {
  // A code of 200, or none, means the video is showing, and the gate goes on waiting for its
  // close.
  if (red::intOf(msg, "positionId", -1) != kAdRdDraw || red::intOf(msg, "code", 200) == 200) return;
  gate_.settle();
  giveBack();
}

void HongzuanDrawAlertLayer::onAdClosed(const json& msg) {
  if (red::intOf(msg, "positionId", -1) != kAdRdDraw) return;
  if (rewardedClose(msg)) {
    // The controls stay locked and videoState_ stays 1 until the reward reply comes or the gate
    // gives the round back.
    gate_.awaitReply();
    return;
  }
  gate_.settle();
  giveBack();
}

void HongzuanDrawAlertLayer::onReward(const json& msg) {
  // A second reply during a spin is dropped; it would replace the target and the data of the spin
  // that is running.
  if (spin_) return;
  gate_.settle();
  if (red::intOf(msg, "code") != 200) {
    // The manager toasts the failure; the wheel is free for another try.
    giveBack();
    return;
  }
  const json data = msg.value("data", json::object());
  const std::int64_t index = red::intOf(data, "index");
  // The index comes from the reply and selects an entry of kSectorAngles, so it must lie between 1
  // and 8 before startSpin may use it.
  if (index < 1 || index > kSectorCount) {
    // No sector to turn to: the credited amount is still shown.
    videoState_ = 0;
    setControls(true);
    openGotAmountAbove(*this, data);
    updateView();
    return;
  }
  startSpin(data);
}

void HongzuanDrawAlertLayer::startSpin(const json& data) {
  const int index = static_cast<int>(red::intOf(data, "index"));
  // Index 3, for example, takes kSectorAngles[2], 180 degrees; the offset lets the pointer rest
  // away from the sector's middle yet inside its borders.
  const double target = uikit::wheelTargetAngle(kSectorAngles[index - 1], drawOffset());
  // Read before the new target is saved under the same key; otherwise the spin would start where
  // it should end.
  const double previous = storedAngle();
  // Saved before the turn, so a dialog that goes away in mid-spin leaves the next one resting on
  // the sector that was won.
  UserDefaultManager::shared().setValueForKey(kLastAngleKey, target);
  spinData_ = data;
  spin_.emplace(previous, target);
  // The amount pop-up is opened only by finishSpin, so the ways out are shut until then.
  if (btnClose_) btnClose_->setEnabled(false);
  setEnableBackKeyToClose(false);
  setControls(false);
  setPulse(false);
  setText(labRemCount_, countText(red::intOf(drawData(), "count")));
  if (btnDraw_) {
    btnDraw_->setRotation(static_cast<float>(previous));
    // An interval of 0 runs spinFrame on each frame until finishSpin unschedules it by the same
    // key.
    btnDraw_->schedule([this](float dt) { spinFrame(dt); }, 0, kSpinKey);
  }
}

void HongzuanDrawAlertLayer::spinFrame(float dt) {
  if (!spin_) return;
  const uikit::WheelSpin::Step step = spin_->advance(dt);
  if (btnDraw_) btnDraw_->setRotation(static_cast<float>(step.rotation));
  if (step.tick) gAudioMgr().playEffect(gAudioMgr().effectPath("draw"));
  // Comes last because finishSpin empties spin_; step is a copy and does not depend on it.
  if (step.finished) finishSpin();
}

void HongzuanDrawAlertLayer::finishSpin() {
  if (btnDraw_) btnDraw_->unschedule(kSpinKey);
  // spin_ and videoState_ are both cleared before updateView, which would otherwise leave the
  // pointer and pulse alone and keep the video button disabled.
  spin_.reset();
  if (btnClose_) btnClose_->setEnabled(true);
  setEnableBackKeyToClose(true);
  if (btnDraw_) btnDraw_->setEnabled(true);
  videoState_ = 0;
  const json data = spinData_;
  openGotAmountAbove(*this, data);
  updateView();
}

void HongzuanDrawAlertLayer::close() {
  // Covers calls that come neither from the close button nor from the back key, both of which are
  // off during a spin.
  if (spin_) return;
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

}  // namespace app::views
