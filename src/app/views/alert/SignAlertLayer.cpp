/*
 * Runs a daily prize wheel and, while the sign activity lasts, the row of level rewards below it.
 * A click on either starts a video through its own gate; the closed-video message then either
 * frees the controls or leaves the gate waiting for the server's reply. A good draw reply starts
 * the spin, whose frames turn the button until finishSpin shows the amount, while a good level
 * reply shows it at once. videoState_ is shared by both, so neither starts while a video is
 * pending. updateView redraws everything from the sign manager and leaves the button's angle and
 * pulse alone while spin_ is set.
 */
#include "src/app/views/alert/SignAlertLayer.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/reward/CountdownLabel.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/RewardDialogViews.h"

namespace app::views {
namespace {

using json = SignAlertLayer::json;
using uikit::CountdownLabel;

constexpr const char* kSignAlertShowedKey = "kSignAlertShowed";

// Held inside a function so that it exists at its first use; while it is empty, drawOffset takes
// random values.
std::function<int()>& offsetSource() {
  static std::function<int()> source;
  return source;
}

// Offset within the winning sector, from -kMaxOffset to kMaxOffset with both ends included. An
// installed source is clamped to the same range, so it cannot push the wheel further than a random
// draw could.
int drawOffset() {
  if (offsetSource()) return std::clamp(offsetSource()(), -SignAlertLayer::kMaxOffset, SignAlertLayer::kMaxOffset);
  static std::mt19937 rng(std::random_device{}());
  return std::uniform_int_distribution<int>(-SignAlertLayer::kMaxOffset, SignAlertLayer::kMaxOffset)(rng);
}

// The angle the last draw ended on, or was heading for, since startSpin stores it before the wheel
// moves. A missing, non-numeric or non-finite value counts as 0, so it never reaches setRotation.
double storedAngle() {
  const json v = UserDefaultManager::shared().getValueForKey(SignManager::kLastDrawAngle, 0);
  return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : 0;
}

// The count of the row's first reward; a row without a filled reward_list gives 0.
std::int64_t firstCount(const json& row) {
  const json list = row.is_object() ? row.value("reward_list", json()) : json();
  return list.is_array() && !list.empty() ? red::intOf(list.front(), "count") : 0;
}

// A key that is absent, null or false is unset; any other value is set, even 0 or an empty string.
bool flagSet(const json& msg, const char* key) {
  auto it = msg.is_object() ? msg.find(key) : msg.end();
  return msg.is_object() && it != msg.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

std::string daysText(std::int64_t days) { return "当前已累计签到" + std::to_string(days) + "天"; }

// Tolerates null, because a node the layout does not have stays a null pointer throughout this
// class.
template <class T>
void showNode(T* node, bool on) {
  if (node) node->setVisible(on);
}

}  // namespace

void SignAlertLayer::setOffsetSource(std::function<int()> source) { offsetSource() = std::move(source); }

// Rounds down to whole yuan, for negative amounts too: 250 gives 2, and -250 gives -((250 + 99) /
// 100) = -3, where plain integer division would give -2.
std::string SignAlertLayer::wholeYuan(std::int64_t fen) {
  const std::int64_t yuan = fen >= 0 ? fen / 100 : -((-fen + 99) / 100);
  return std::to_string(yuan) + "元";
}

// Fills the bar up to the day's marker: a marker at 150 on a bar 600 wide gives 25. The tests run
// in order, so no days gives 0 even without a marker; a finished count, a missing marker or a bar
// without width gives 100. The clamp holds a marker that lies outside the bar within 0 to 100.
int SignAlertLayer::barPercent(std::int64_t days, std::optional<float> markerX, float barWidth) {
  if (days <= 0) return 0;
  if (days >= SignManager::kActivityDays || !markerX || barWidth <= 0) return 100;
  return std::clamp(static_cast<int>(std::floor(100.0 * *markerX / barWidth)), 0, 100);
}

SignAlertLayer::SignAlertLayer(const json&) {
  setName("SignAlertLayer");
  setId(AlertId::kDailySign);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  SignManager& sign = getSignManager();
  // The wheel keeps its own rows from here on: the sector labels and the sector a reply points to
  // are both taken from rows_, so they agree while the dialog is open.
  rows_ = sign.getSignDrawConfigs();
  TodayManager::shared().setValueForKey(kSignAlertShowedKey, true);
  sign.setSignAlertShowed(true);

  loadRewardSheet();
  layout_ = addScreenLayout(kSignAlertLayout);
  if (layout_) {
    engine::Node& root = *layout_;
    btnClose_ = ex::findViewByName<engine::ui::Button>(root, "btnClose");
    btnDraw_ = ex::findViewByName<engine::ui::Button>(root, "btnDraw");
    if (auto* centre = ex::findViewByName(root, "nodeCenter"))
      imgStatus_ = ex::findViewByName<engine::ui::ImageView>(*centre, "imgStatus");
    imgMf_ = ex::findViewByName(root, "imgMf");
    imgDrawing_ = ex::findViewByName(root, "imgDrawing");
    imgDrawed_ = ex::findViewByName(root, "imgDrawed");
    labSignInfo_ = ex::findViewByName<engine::ui::Text>(root, "labSignInfo");
    pnlMain_ = ex::findViewByName(root, "pnlMain");
    image1_ = ex::findViewByName(root, "Image_1");
    pnlBottom_ = ex::findViewByName(root, "pnlBottom");
    imgBarBg_ = ex::findViewByName(root, "imgBarBg");
    if (imgBarBg_) barProgress_ = ex::findViewByName<engine::ui::LoadingBar>(*imgBarBg_, "barProgress");
    for (int i = 1; i <= kSectorCount; ++i) {
      auto* sector = ex::findViewByName(root, "node" + std::to_string(i));
      auto* editor = sector ? ex::findViewByName(*sector, "lab_count") : nullptr;
      // A sector without a label is skipped, but the numbering holds: node3 still belongs to
      // rows_[2] and sectorLabels_[2].
      if (!editor) continue;
      ex::KVLabelOptions options;
      options.bold = true;
      auto bold = ex::convertToKVLabel(*editor, options);
      // When the conversion yields nothing, the layout's own label is used instead.
      sectorLabels_[i - 1] = bold ? static_cast<engine::Node*>(bold.get()) : editor;
      // A sector beyond the configured rows shows the amount 0 rather than reading past the end of
      // rows_.
      const json* row = static_cast<std::size_t>(i) <= rows_.size() ? &rows_[i - 1] : nullptr;
      CountdownLabel::setText(sectorLabels_[i - 1], ex::getCurrencyStr(row ? firstCount(*row) : 0));
    }
    for (int k = 1; k <= kLevelCount; ++k) {
      Level& level = levels_[k - 1];
      level.node = ex::findViewByName(root, "node_c" + std::to_string(k));
      if (!level.node) continue;
      level.labInfo = ex::findViewByName(*level.node, "labInfo");
      level.labAmount = ex::findViewByName<engine::ui::Text>(*level.node, "labAmount");
      level.imgReach = ex::findViewByName(*level.node, "imgReach");
      level.imgYlq = ex::findViewByName(*level.node, "imgYlq");
      level.btnGet = ex::findViewByName<engine::ui::Button>(*level.node, "btnGet");
      if (level.btnGet)
        ex::setClickHandler(*level.btnGet, {{}, [this, k](engine::ui::Widget*, engine::ui::TouchEventType) {
          levelOnClicked(k);
        }});
    }
  }
  showNode(imgDrawing_, false);
  showNode(imgDrawed_, false);
  auto wire = [](engine::ui::Button* button, auto fn) {
    if (button) ex::setClickHandler(*button, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire(btnClose_, [this] { close(); });
  wire(btnDraw_, [this] { drawOnClicked(); });
  // Set before any click can start a gate, so a video or reply that brings no outcome has a way to
  // free the controls.
  drawGate_.setGiveBack([this] { drawGiveBack(); });
  levelGate_.setGiveBack([this] { levelGiveBack(); });
  updateView();
  // The draw's video entry is reported only when today's draw is still open.
  if (!sign.isTodayDrawed()) gKVSTMgr().stLERmbFuncActived(std::to_string(kAdPosSignDraw) + "_0", 1);
}

SignAlertLayer::~SignAlertLayer() = default;

engine::Node* SignAlertLayer::getPointer() const { return btnDraw_; }

// ---- drawing ----

void SignAlertLayer::setPulse(bool on) {
  if (!btnDraw_) return;
  // The old pulse is stopped first, so repeated calls do not stack. Stopping can leave the button
  // between 1.0 and 1.1, hence the scale is put back to 1 before a new pulse starts or none does.
  btnDraw_->stopActionByTag(kPulseTag);
  btnDraw_->setScale(1);
  if (!on) return;
  auto pulse = engine::RepeatForever::create(
      engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f)));
  pulse->setTag(kPulseTag);
  btnDraw_->runAction(pulse);
}

// Shows the one picture that belongs to the status. The button's own texture changes for kReady
// and kDrawn only; during kDrawing it keeps the one it had.
void SignAlertLayer::setDrawStatus(int status) {
  drawStatus_ = status;
  showNode(imgMf_, status == kReady);
  showNode(imgDrawing_, status == kDrawing);
  showNode(imgDrawed_, status == kDrawn);
  if (imgStatus_ && status == kReady) imgStatus_->loadTexture("sign_btn_02.png", engine::ui::TextureResType::Plist);
  if (imgStatus_ && status == kDrawn) imgStatus_->loadTexture("sign_btn_01.png", engine::ui::TextureResType::Plist);
}

// Locks the draw and both ways out together. close() reads the back-key flag as well, so it
// refuses for as long as this lock holds.
void SignAlertLayer::lockDraw(bool locked) {
  if (btnClose_) btnClose_->setEnabled(!locked);
  if (btnDraw_) btnDraw_->setEnabled(!locked);
  setEnableBackKeyToClose(!locked);
}

// Safe to call repeatedly: the countdown is stopped before it is started again, and the button's
// angle, pulse and enabled state are left to the spin while one runs.
void SignAlertLayer::updateView() {
  SignManager& sign = getSignManager();
  if (sign.isTodayDrawed()) {
    setDrawStatus(kDrawn);
    if (!spin_) setPulse(false);
  } else {
    setDrawStatus(kReady);
    if (!spin_) setPulse(true);
  }
  const std::int64_t days = sign.getSignCount();
  if (labSignInfo_) labSignInfo_->setString(daysText(days));
  if (btnDraw_ && !spin_) {
    // The stored angle is also the last spin's target, so a redraw after the spin leaves the wheel
    // where it stopped.
    btnDraw_->setRotation(static_cast<float>(storedAngle()));
    btnDraw_->setEnabled(true);
  }
  if (labSignInfo_) CountdownLabel::stop(*labSignInfo_);

  if (sign.isSignActRunning()) {
    if (labSignInfo_)
      CountdownLabel::start(*labSignInfo_, sign.getSignActEndTime(),
                            [](std::int64_t end) { return "该活动在" + ex::getRemainTime(end) + "后结束"; },
                            [this] { updateView(); });
    updateBar(days);
    const auto& levelRows = sign.getSignActRwDatas();
    for (int k = 0; k < kLevelCount; ++k) {
      Level& level = levels_[k];
      // A level without a row in the manager's list gets an empty row, which drawLevel hides and
      // levelOnClicked refuses.
      level.row = static_cast<std::size_t>(k) < levelRows.size() ? std::optional<json>(levelRows[k]) : std::nullopt;
      drawLevel(level);
    }
    return;
  }
  showNode(pnlBottom_, false);
  if (labSignInfo_) labSignInfo_->setString(daysText(days));
  shrink();
}

// The markers are children named icon_line_ plus the day, so day 3 reads the x of icon_line_3 and
// measures it against the background's width, the space that x is given in. Days outside 1 to
// kActivityDays - 1 need no marker, as barPercent settles them alone.
void SignAlertLayer::updateBar(std::int64_t days) {
  if (!barProgress_) return;
  std::optional<float> marker;
  float width = barProgress_->getContentSize().width;
  if (imgBarBg_) {
    width = imgBarBg_->getContentSize().width;
    if (days >= 1 && days < SignManager::kActivityDays)
      if (auto* line = ex::findViewByName(*imgBarBg_, "icon_line_" + std::to_string(days)))
        marker = line->getPosition().x;
  }
  barProgress_->setPercent(static_cast<float>(barPercent(days, marker, width)));
}

// Status 0 shows the info label, 1 the claim button with the reached mark, and 2 the reached mark
// with imgYlq. Any other status hides all four.
void SignAlertLayer::drawLevel(Level& level) {
  if (!level.node) return;
  level.node->setVisible(level.row.has_value());
  if (!level.row) return;
  const json& row = *level.row;
  const std::int64_t status = red::intOf(row, "status");
  showNode(level.labInfo, status == 0);
  showNode(level.btnGet, status == 1);
  showNode(level.imgYlq, status == 2);
  showNode(level.imgReach, status == 1 || status == 2);
  CountdownLabel::setText(level.labInfo, "签到" + std::to_string(red::intOf(row, "total")) + "天");
  if (level.labAmount) level.labAmount->setString(wholeYuan(red::intOf(row, "amount")));
  // The button whose claim is under way stays disabled through a redraw; otherwise a second click
  // could start the same claim again.
  if (level.btnGet && level.btnGet != pressedLevel_) level.btnGet->setEnabled(true);
  // updateView comes here many times, so the flag keeps the report to one for each level in this
  // dialog's life.
  if (status == 1 && !level.reported) {
    level.reported = true;
    gKVSTMgr().stLERmbFuncActived(std::to_string(kAdPosSignAct) + "_" + std::to_string(red::intOf(row, "total")), 1);
  }
}

// The activity is over: the panel keeps the wheel only, its upper part moved down with its top.
void SignAlertLayer::shrink() {
  // Runs once: a second pass would move the children down by the drop again.
  if (shrunk_ || !pnlMain_) return;
  shrunk_ = true;
  const engine::Size size = pnlMain_->getContentSize();
  // Children are placed from the panel's bottom, so each goes down by the height lost to keep its
  // distance from the top. If the panel loses 200, a child at y 500 goes to 300.
  const float drop = size.height - kShrunkPanelHeight;
  pnlMain_->setContentSize({size.width, kShrunkPanelHeight});
  if (image1_) image1_->setContentSize({image1_->getContentSize().width, kShrunkImageHeight});
  for (const auto& child : pnlMain_->getChildren()) {
    if (child.get() == pnlBottom_) continue;
    const engine::Vec2 at = child->getPosition();
    child->setPosition({at.x, at.y - drop});
  }
  // The layout pass comes last, when the new sizes and positions are in place.
  if (layout_) engine::doLayout(*layout_, engine::Director::getInstance().getVisibleSize());
}

// ---- controls ----

void SignAlertLayer::drawOnClicked() {
  if (videoState_ == 1 || spin_) return;
  if (getSignManager().isTodayDrawed()) {
    toasts().showToast(kDrawnToast);
    return;
  }
  videoState_ = 1;
  setPulse(false);
  lockDraw(true);
  if (!drawGate_.start(kAdPosSignDraw, json::object())) drawGiveBack();
}

// Takes the level from 1. The pressed button is remembered so that a reply or a give-back, neither
// of which names the level here, can enable the right one again.
void SignAlertLayer::levelOnClicked(int level) {
  if (videoState_ == 1 || level < 1 || level > kLevelCount) return;
  Level& node = levels_[level - 1];
  if (!node.row || !node.btnGet) return;
  node.btnGet->setEnabled(false);
  pressedLevel_ = node.btnGet;
  videoState_ = 1;
  if (!levelGate_.start(kAdPosSignAct, *node.row)) levelGiveBack();
}

// No outcome of the draw's video or reply: the draw is free again.
void SignAlertLayer::drawGiveBack() {
  // A running spin means the reply did arrive; finishSpin will unlock the controls then.
  if (spin_) return;
  videoState_ = 0;
  lockDraw(false);
  updateView();
}

// Also called when no level was pressed, in which case only the video state is cleared.
void SignAlertLayer::levelGiveBack() {
  videoState_ = 0;
  if (pressedLevel_) pressedLevel_->setEnabled(true);
  pressedLevel_ = nullptr;
}

// ---- messages ----

void SignAlertLayer::onEnterTransitionDidFinish() {
  // The handlers are registered once the dialog has finished entering, after the base class has
  // done its part.
  AlertLayerBase::onEnterTransitionDidFinish();
  regMsg(*this, [this](const MsgEvent& e) { onAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) { onLevelReply(e.msg()); }, SignManager::kResponseActivity);
  regMsg(*this, [this](const MsgEvent& e) { onDrawReply(e.msg()); }, SignManager::kResponseDraw);
}

void SignAlertLayer::onExitTransitionDidStart() {
  if (labSignInfo_) CountdownLabel::stop(*labSignInfo_);
  AlertLayerBase::onExitTransitionDidStart();
}

// Acts only on a failed showing at one of this dialog's two positions. A message without a code
// counts as 200 and one without a position as -1, so both are ignored.
void SignAlertLayer::onAdShowed(const json& msg) {
  const std::int64_t position = red::intOf(msg, "positionId", -1);
  if ((position != kAdPosSignDraw && position != kAdPosSignAct) || red::intOf(msg, "code", 200) == 200) return;
  (position == kAdPosSignDraw ? drawGate_ : levelGate_).settle();
  videoState_ = 0;
  if (!spin_) lockDraw(false);
  if (position == kAdPosSignDraw && !spin_) updateView();
  levelGiveBack();
}

void SignAlertLayer::onAdClosed(const json& msg) {
  const std::int64_t position = red::intOf(msg, "positionId", -1);
  if (position != kAdPosSignDraw && position != kAdPosSignAct) return;
  uikit::VideoGate& gate = position == kAdPosSignDraw ? drawGate_ : levelGate_;
  // The video itself is over in either case. After a full play the pressed control stays disabled
  // until the reply or the gate's give-back; only a video broken off frees it here.
  videoState_ = 0;
  if (flagSet(msg, "adPlayEnd")) {
    gate.awaitReply();
    return;
  }
  gate.settle();
  if (!spin_) lockDraw(false);
  if (position == kAdPosSignDraw && !spin_) updateView();
  if (pressedLevel_) pressedLevel_->setEnabled(true);
  pressedLevel_ = nullptr;
}

void SignAlertLayer::onDrawReply(const json& msg) {
  // A second reply during the spin is dropped, as it would replace the target and the data of the
  // prize being shown.
  if (spin_) return;
  drawGate_.settle();
  const json data = msg.value("data", json());
  if (red::intOf(msg, "code") == 200 && data.is_object()) {
    // The sector is read from "pos" and, without a number there, from "index". Both count from 1:
    // 3 selects rows_[2], while 0 or a number above the row count has no sector.
    const std::int64_t pos = red::hasNumber(data, "pos") ? red::intOf(data, "pos") : red::intOf(data, "index");
    if (pos >= 1 && pos <= static_cast<std::int64_t>(rows_.size())) {
      startSpin(data, rows_[static_cast<std::size_t>(pos - 1)]);
      return;
    }
    // No sector to turn to: the credited amount is still shown.
    lockDraw(false);
    setDrawStatus(kDrawn);
    openGotAmountAbove(*this, data);
    updateView();
    return;
  }
  // A refusal because today's draw was already made shows the drawn state; any other failure
  // leaves the draw ready for another try.
  setDrawStatus(red::intOf(msg, "code") == SignManager::kCodeSignedToday ? kDrawn : kReady);
  lockDraw(false);
}

void SignAlertLayer::onLevelReply(const json& msg) {
  levelGate_.settle();
  if (red::intOf(msg, "code") == 200) {
    // Cleared before updateView, since drawLevel would otherwise pass over this button as still
    // pressed.
    pressedLevel_ = nullptr;
    updateView();
    openGotAmountAbove(*this, msg.value("data", json::object()));
    return;
  }
  if (pressedLevel_) pressedLevel_->setEnabled(true);
  pressedLevel_ = nullptr;
}

// ---- the spin ----

void SignAlertLayer::startSpin(const json& data, const json& row) {
  const double target = uikit::wheelTargetAngle(static_cast<double>(red::intOf(row, "angle")), drawOffset());
  // Read before the new target is stored on the next line; the other way round the spin would
  // start where it should end.
  const double previous = storedAngle();
  // Stored before the wheel moves, so a dialog opened after an interrupted spin shows the angle of
  // the prize already drawn.
  UserDefaultManager::shared().setValueForKey(SignManager::kLastDrawAngle, target);
  spinData_ = data;
  setDrawStatus(kDrawing);
  if (imgDrawing_) {
    imgDrawing_->setScale(0.8f);
    imgDrawing_->runAction(engine::ScaleTo::create(0.3f, 1.0f));
  }
  // From here on spin_ marks the turn as running, which makes clicks, replies, close() and
  // updateView hold back.
  spin_.emplace(previous, target);
  lockDraw(true);
  setPulse(false);
  if (btnDraw_) {
    btnDraw_->setRotation(static_cast<float>(previous));
    // With an interval of 0 it runs every frame, and the key lets finishSpin remove just this
    // callback.
    btnDraw_->schedule([this](float dt) { spinFrame(dt); }, 0, kSpinKey);
  }
}

void SignAlertLayer::spinFrame(float dt) {
  if (!spin_) return;
  const uikit::WheelSpin::Step step = spin_->advance(dt);
  if (btnDraw_) btnDraw_->setRotation(static_cast<float>(step.rotation));
  if (step.tick) gAudioMgr().playEffect(gAudioMgr().effectPath("draw"));
  // Comes after the rotation is set, so the button stands at its last angle before the spin is
  // dropped. step is a copy and does not depend on spin_, which finishSpin resets.
  if (step.finished) finishSpin();
}

// The spin is dropped before updateView, which would otherwise still skip the button's angle and
// pulse. The amount is shown only now, so the prize is not given away while the wheel turns.
void SignAlertLayer::finishSpin() {
  if (btnDraw_) btnDraw_->unschedule(kSpinKey);
  spin_.reset();
  lockDraw(false);
  setDrawStatus(kDrawn);
  const json data = spinData_;
  openGotAmountAbove(*this, data);
  updateView();
}

// Refuses during a spin and while lockDraw holds, whichever way the call comes. A target that
// handles closing decides for itself what happens; only without one does the dialog hide itself.
void SignAlertLayer::close() {
  if (spin_ || !getEnableBackKeyToClose()) return;
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

}  // namespace app::views
