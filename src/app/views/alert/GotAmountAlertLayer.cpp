/*
 * Shows a reward pop-up in one of two states, chosen once in the constructor from the ad position.
 * An uncovered reward shows its amount at once, while a covered one goes through present, a
 * rewarded video started by videoOnClicked and the reward reply handled by onReward, which sets
 * opened_ and uncovers the amount. Both the video gate and the ad messages steer the wait between
 * those steps, and giveBackButton returns the pop-up to waiting when the video fails. The
 * count-down runs only for the two match packets and is stopped before a video starts, before
 * closing and on leaving the scene.
 */
#include "src/app/views/alert/GotAmountAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/RewardDialogViews.h"

namespace app::views {
namespace {

using json = GotAmountAlertLayer::json;

// Item ids as they stand in the "id" field of a reward entry; amountText picks the unit by them.
constexpr int kCashItem = 202;
constexpr int kGoldItem = 101;
constexpr int kDiamondItem = 201;
constexpr const char* kGiveUpText = "放弃红包";

// A key counts as set when it is present and neither null nor false, so {"adPlayEnd": 0} is set
// too.
bool flagSet(const json& record, const char* key) {
  if (!record.is_object()) return false;
  auto it = record.find(key);
  return it != record.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

// The message that brings the reward for a covered position. Null for other positions, and
// registerMessages then listens for no reply.
const char* replyOf(int position) {
  switch (position) {
    case kAdRegisterRD: return "responseRecvRegRw";
    case kAdPosBchb: return "responseRecMatchDelayAmount";
    case kAdPosRdChess: return "responseRecAmountChessRw";
    default: return nullptr;
  }
}

// Accepts null, so a view that the layout lacks is skipped and present needs no checks of its own.
template <class T>
void showNode(T* node, bool on) {
  if (node) node->setVisible(on);
}

}  // namespace

// Anything but an object becomes an empty object, because json::value throws on other types and
// present calls it on data_. Without a numeric adPosId the position stays empty and the reward is
// shown uncovered.
GotAmountAlertLayer::GotAmountAlertLayer(const json& data) : data_(data.is_object() ? data : json::object()) {
  if (red::hasNumber(data_, "adPosId")) position_ = static_cast<int>(red::intOf(data_, "adPosId"));
  covered_ = isCoveredPosition(position_);
  // Nothing was heard of the video: the player may try again. After a rewarded video whose reply
  // never came the count-down stays stopped.
  gate_.setGiveBack([this] { giveBackButton(!awaitingReply_); });
  build();
  show();
}

GotAmountAlertLayer::~GotAmountAlertLayer() = default;

// An empty position is never covered. So covered_ being true proves that position_ holds a value,
// which present and videoOnClicked rely on when they dereference it.
bool GotAmountAlertLayer::isCoveredPosition(std::optional<int> position) {
  return position && (*position == kAdRegisterRD || *position == kAdPosBchb || *position == kAdPosRdChess);
}

// The registration packet is covered but not a match packet: it has no count-down and counts no
// rejections.
bool GotAmountAlertLayer::isMatchPacket() const {
  return position_ && (*position_ == kAdPosBchb || *position_ == kAdPosRdChess);
}

// The cash entry wins wherever it stands in the list: with {id 101, count 50} before {id 202,
// count 30} the text is the currency string of 30. Without the cash entry the same list gives
// "50金币". A first entry with no id reads as -1 and is formatted as cash.
std::string GotAmountAlertLayer::amountText(const json& items) {
  if (!items.is_array() || items.empty()) return {};
  for (const json& item : items)
    if (red::intOf(item, "id", -1) == kCashItem) return ex::getCurrencyStr(red::intOf(item, "count"));
  const json& first = items.front();
  const std::int64_t count = red::intOf(first, "count");
  // Other items are never shown as cash.
  switch (red::intOf(first, "id", -1)) {
    case kGoldItem: return std::to_string(count) + "金币";
    case kDiamondItem: return std::to_string(count) + "钻石";
    case -1: return ex::getCurrencyStr(count);
    default: return std::to_string(count);
  }
}

void GotAmountAlertLayer::build() {
  setName("GotAmountAlertLayer");
  setId(AlertId::kGotAmount);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  loadRewardSheet();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kGotAmountLayout);
  if (layout_) {
    engine::Node& root = *layout_;
    imgTitle_ = ex::findViewByName<engine::ui::ImageView>(root, "imgTitle");
    labAmount_ = ex::findViewByName<engine::ui::Text>(root, "labAmount");
    imgRate_ = ex::findViewByName<engine::ui::ImageView>(root, "imgRate");
    btnClose_ = ex::findViewByName<engine::ui::Button>(root, "btnClose");
    btnGiveUp_ = ex::findViewByName<engine::ui::Button>(root, "btnGiveUp");
    if (btnGiveUp_) {
      labGiveup_ = ex::findViewByName<engine::ui::Text>(*btnGiveUp_, "labGiveup");
      panelGiveUp_ = ex::findViewByName(*btnGiveUp_, "Panel_1");
    }
    btnVideo_ = ex::findViewByName<engine::ui::Button>(root, "btnVideo");
    btnOpen_ = ex::findViewByName<engine::ui::Button>(root, "btnOpen");
    nodeCover_ = ex::findViewByName(root, "nodeCover");
    if (nodeCover_) {
      nodeBchb_ = ex::findViewByName(*nodeCover_, "nodeBchb");
      nodeReg_ = ex::findViewByName(*nodeCover_, "nodeReg");
    }
    if (nodeBchb_) {
      imgTitleBchb_ = ex::findViewByName(*nodeBchb_, "img_title_bchb");
      imgTitleRdchess_ = ex::findViewByName(*nodeBchb_, "img_title_rdchess");
      textPause_ = ex::findViewByName<engine::ui::Text>(*nodeBchb_, "Text_pause");
    }
  }
  // Buttons missing from the layout are left unwired. The handler holds its own copy of fn, as it
  // outlives this call.
  auto wire = [](engine::ui::Button* button, auto fn) {
    if (button) ex::setClickHandler(*button, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire(btnClose_, [this] { closeOnClicked(); });
  wire(btnGiveUp_, [this] { giveUpOnClicked(); });
  // Both buttons start the same video, each passing itself so that only the one pressed is
  // disabled and later given back.
  wire(btnVideo_, [this] { videoOnClicked(btnVideo_); });
  wire(btnOpen_, [this] { videoOnClicked(btnOpen_); });
  present();
}

void GotAmountAlertLayer::present() {
  showNode(imgRate_, red::intOf(data_, "rwTimes") == 2);
  if (!covered_) {
    showNode(imgTitle_, true);
    showNode(btnClose_, true);
    showNode(nodeCover_, false);
    // A missing "items" key falls back to null, for which amountText returns an empty text.
    showAmount(data_.value("items", json()));
    gAudioMgr().playEffect(gAudioMgr().effectPath("got_item"));
    return;
  }
  const int position = *position_;
  showNode(imgTitle_, false);
  showNode(btnClose_, false);
  // The amount stays hidden until the reward reply.
  showNode(labAmount_, false);
  showNode(nodeCover_, true);
  // The key joins the position and "_0", so position 92 gives "92_0".
  gKVSTMgr().stLERmbFuncActived(std::to_string(position) + "_0", 1);
  showNode(nodeReg_, position == kAdRegisterRD);
  showNode(nodeBchb_, position != kAdRegisterRD);
  showNode(imgTitleBchb_, position == kAdPosBchb);
  showNode(imgTitleRdchess_, position == kAdPosRdChess);
  if (position == kAdPosRdChess) {
    if (textPause_) textPause_->setString(kRdChessPauseText);
    if (btnGiveUp_) btnGiveUp_->setOpacity(kFaintOpacity);
    if (labGiveup_) labGiveup_->setTextColor({255, 255, 255, 255});
    if (panelGiveUp_) panelGiveUp_->setColor({255, 255, 255});
  }
  if (isMatchPacket() && getRedManager().boolLimitRejectRedState(position)) showNode(btnGiveUp_, false);
  // Only the registration packet gets its plain label here. A match packet's label is written by
  // giveUpStep, with the seconds left.
  if (labGiveup_ && !isMatchPacket()) labGiveup_->setString(kGiveUpText);
}

void GotAmountAlertLayer::showAmount(const json& items) {
  if (!labAmount_) return;
  labAmount_->setVisible(true);
  labAmount_->setString(amountText(items));
  ex::scaleAndReverse(*labAmount_);
}

// ---- lifecycle ----

void GotAmountAlertLayer::onEnterTransitionDidFinish() {
  AlertLayerBase::onEnterTransitionDidFinish();
  // Entering again must not restart the count-down over an opened packet or a running video.
  if (!isMatchPacket() || opened_ || gate_.isPending()) return;
  // shownCounted_ limits this pop-up to one count even if it enters the scene more than once. A
  // day with no stored value starts at 0, so the first showing stores 1.
  if (*position_ == kAdPosBchb && !shownCounted_) {
    shownCounted_ = true;
    auto& today = TodayManager::shared();
    const json shown = today.getValueForKey(RedManager::kDelayRedShowCount, 0);
    today.setValueForKey(RedManager::kDelayRedShowCount, red::intValue(shown, 0) + 1);
  }
  startGiveUpCountdown();
}

void GotAmountAlertLayer::onExitTransitionDidStart() {
  stopGiveUpCountdown();
  AlertLayerBase::onExitTransitionDidStart();
}

void GotAmountAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) { onAdClosed(e.msg()); }, "event_mgr_ad_closed");
  if (const char* reply = position_ ? replyOf(*position_) : nullptr)
    regMsg(*this, [this](const MsgEvent& e) { onReward(e.msg()); }, reply);
}

// ---- give-up count-down ----

bool GotAmountAlertLayer::isCountingDown() const { return isScheduled(kGiveUpKey); }

// Does not reset giveUpSeconds_, so a count-down stopped at 6 goes on from 6. Stopping first keeps
// a single timer under the key.
void GotAmountAlertLayer::startGiveUpCountdown() {
  stopGiveUpCountdown();
  giveUpStep();
}

void GotAmountAlertLayer::stopGiveUpCountdown() { unschedule(kGiveUpKey); }

void GotAmountAlertLayer::giveUpStep() {
  // Testing for below zero keeps "(0)" on screen for a full second before the packet is given up.
  if (giveUpSeconds_ < 0) {
    giveUpOnClicked();
    return;
  }
  if (labGiveup_) labGiveup_->setString(std::string(kGiveUpText) + "(" + std::to_string(giveUpSeconds_) + ")");
  scheduleOnce([this](float) {
    --giveUpSeconds_;
    giveUpStep();
  }, 1.0f, kGiveUpKey);
}

// ---- controls ----

void GotAmountAlertLayer::close() {
  // Stopped first, or a timer still running could give up a packet that is already closing and
  // count a rejection.
  stopGiveUpCountdown();
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

void GotAmountAlertLayer::closeOnClicked() { close(); }

// Reached by the button and by the count-down alike. Closing by closeOnClicked skips the rejection
// count.
void GotAmountAlertLayer::giveUpOnClicked() {
  if (isMatchPacket()) getRedManager().addRejectRedTotalTime(*position_);
  close();
}

// A tap is ignored on an uncovered or opened reward and while a video is pending. The button is
// disabled before the gate starts, and a start that fails enables it again and resumes the
// count-down.
void GotAmountAlertLayer::videoOnClicked(engine::ui::Button* pressed) {
  if (!covered_ || opened_ || !pressed || gate_.isPending()) return;
  pressed->setEnabled(false);
  pressed_ = pressed;
  stopGiveUpCountdown();
  if (isMatchPacket()) getRedManager().clearRejectRedTotalTime(*position_);
  awaitingReply_ = false;
  if (!gate_.start(*position_, json::object())) giveBackButton(true);
}

// Back to waiting: the pressed button again and, when asked, the count-down where it stopped.
void GotAmountAlertLayer::giveBackButton(bool resumeCountdown) {
  if (opened_) return;
  if (pressed_) pressed_->setEnabled(true);
  // Off the scene no timer is started here; onEnterTransitionDidFinish starts it on the next
  // entry.
  if (resumeCountdown && isMatchPacket() && isRunning()) startGiveUpCountdown();
}

// ---- messages ----

void GotAmountAlertLayer::onAdShowed(const json& msg) {
  if (!position_ || red::intOf(msg, "positionId", -1) != *position_) return;
  // A message without a code counts as success. Only a failed showing gives the button back.
  if (red::intOf(msg, "code", 200) == 200) return;
  gate_.settle();
  giveBackButton(true);
}

void GotAmountAlertLayer::onAdClosed(const json& msg) {
  if (!position_ || red::intOf(msg, "positionId", -1) != *position_) return;
  // A video watched to the end waits for the reply, and awaitingReply_ tells the give-back
  // callback not to resume the count-down. One closed early closes a match packet, while the
  // registration packet gets its button back for another try.
  if (flagSet(msg, "adPlayEnd")) {
    awaitingReply_ = true;
    gate_.awaitReply();
    return;
  }
  gate_.settle();
  if (isMatchPacket()) {
    close();  // the packet is lost; no rejection is counted
    return;
  }
  if (pressed_) pressed_->setEnabled(true);
}

void GotAmountAlertLayer::onReward(const json& msg) {
  if (opened_) return;
  gate_.settle();
  // A failed reply leaves the packet covered and its button disabled (the manager toasts why);
  // the back key still closes.
  if (red::intOf(msg, "code") != 200) return;
  // From here on a repeated reply, a late give-back and further video taps are all ignored.
  opened_ = true;
  stopGiveUpCountdown();
  showNode(nodeCover_, false);
  showNode(imgRate_, false);
  showNode(btnClose_, true);
  const json data = msg.value("data", json::object());
  // "data" may be present without being an object, and value would throw on it; the amount text is
  // then empty.
  showAmount(data.is_object() ? data.value("items", json()) : json());
}

}  // namespace app::views
