/*
 * Shows the red-packet box with its limits and runs the rewarded video that opens it. The
 * constructor finds the widgets, wires the taps and draws once. After that, manager replies, ad
 * messages and count-down callbacks lead back to updateView, which rereads the record instead of
 * patching single labels. showRedRound passes the round's state to a callback that stores it in
 * state_, and a tap counts only while that state is Ready. gate_ marks a video as under way, which
 * keeps the button disabled across redraws until the gate is settled.
 */
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/reward/CountdownLabel.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/RedRoundView.h"
#include "src/app/views/alert/RewardDialogViews.h"

namespace app::views {
namespace {

using json = HongzuanBoxAlertLayer::json;
using uikit::CountdownLabel;

std::int64_t nowSeconds() { return KVTime::shared().GetCurrentTime(); }

void setText(engine::Node* label, const std::string& text) { CountdownLabel::setText(label, text); }

std::string countText(std::int64_t count) { return "当前剩余：" + std::to_string(count) + "次"; }

}  // namespace

HongzuanBoxAlertLayer::HongzuanBoxAlertLayer(const json&) {
  setName("HongzuanBoxAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  loadRewardSheet();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kHongzuanBoxLayout);
  if (layout_) {
    engine::Node& root = *layout_;
    btnClose_ = ex::findViewByName<engine::ui::Button>(root, "btnClose");
    nodeVideo_ = ex::findViewByName(root, "nodeVideo");
    if (nodeVideo_) btnVideo_ = ex::findViewByName<engine::ui::Button>(*nodeVideo_, "btnVideo");
    labRemCount_ = ex::findViewByName(root, "labRemCount");
    labCoolTime_ = ex::findViewByName(root, "labCoolTime");
    labRemTime_ = ex::findViewByName(root, "labRemTime");
    // labMaxCount_ points to the bold label when the conversion yields one and to the layout's own
    // node otherwise.
    if (auto* editor = ex::findViewByName(root, "labMaxCount")) {
      ex::KVLabelOptions options;
        options.bold = true;
        auto bold = ex::convertToKVLabel(*editor, options);
      labMaxCount_ = bold ? static_cast<engine::Node*>(bold.get()) : editor;
    }
  }
  auto wire = [](engine::ui::Button* button, auto fn) {
    if (button) ex::setClickHandler(*button, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire(btnClose_, [this] { close(); });
  wire(btnVideo_, [this] { videoOnClicked(); });
  // videoOnClicked leaves the button disabled; when the gate gives up on a video, this redraw can
  // enable it again.
  gate_.setGiveBack([this] { updateView(); });
  updateView();
}

HongzuanBoxAlertLayer::~HongzuanBoxAlertLayer() = default;

// Returns a copy, so callers cannot alter the manager's record. When there is no object record, a
// zero count and zero times stand in.
json HongzuanBoxAlertLayer::boxData() {
  const auto& record = getRedManager().getRdBoxData();
  if (record && record->is_object()) return *record;
  return json{{"count", 0}, {"endTp", 0}, {"maxAmount", 150}, {"rcEndTp", 0}};
}

void HongzuanBoxAlertLayer::stopCountdowns() { stopRedRound({labRemCount_, labCoolTime_, labRemTime_}); }

void HongzuanBoxAlertLayer::updateView() {
  const json box = boxData();
  const std::int64_t count = red::intOf(box, "count");
  const std::int64_t endTp = red::intOf(box, "endTp");
  const std::int64_t rcEndTp = red::intOf(box, "rcEndTp");
  const std::int64_t now = nowSeconds();
  // No recovery time: already reached.
  const std::int64_t recoverTime = red::hasNumber(box, "recoverTime") ? red::intOf(box, "recoverTime") : now;

  setText(labRemCount_, countText(count));
  setText(labMaxCount_, ex::getCurrencyStr(std::max(red::intOf(box, "maxAmount"), kMinTopPrize)));
  // With an endTp of -1 there is no end to count down to, so any earlier text is cleared.
  if (endTp == -1) setText(labRemTime_, "");
  const bool videoRunning = gate_.isPending();

  const auto show = [this, videoRunning](State state) {
    state_ = state;
    if (nodeVideo_) nodeVideo_->setVisible(state != State::Cooling);
    // A video under way keeps its button until its outcome.
    if (btnVideo_) btnVideo_->setEnabled(state == State::Ready && !videoRunning);
    // Ready can come back on many redraws; the flag limits the report to one per dialog.
    if (state == State::Ready && !readyReported_) {
      readyReported_ = true;
      gKVSTMgr().stLERmbFuncActived(std::to_string(kAdRdBox) + "_0", 1);
    }
  };
  showRedRound({labRemCount_, labCoolTime_, labRemTime_}, {count, endTp, rcEndTp, recoverTime, now}, show,
               [this] { updateView(); },
               [this] {
                 // The count goes to the manager first because updateView reads it back from
                 // there.
                 getRedManager().setRdBoxCount(1);
                 updateView();
               });
}

void HongzuanBoxAlertLayer::videoOnClicked() {
  if (state_ != State::Ready || gate_.isPending() || !btnVideo_) return;
  // Disabled before the start so that a second tap cannot follow; a start that fails enables it
  // again at once.
  btnVideo_->setEnabled(false);
  if (!gate_.start(kAdRdBox, json::object())) btnVideo_->setEnabled(true);
}

void HongzuanBoxAlertLayer::onEnterTransitionDidFinish() {
  AlertLayerBase::onEnterTransitionDidFinish();
  regMsg(*this, [this](const MsgEvent& e) { onAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdShowed(e.msg()); }, "event_mgr_ad_showed");
  for (std::string_view name : {"responseGetRdBoxData", "responseRecRdBoxRw"})
    regMsg(*this, [this](const MsgEvent&) {
      // Settle before redrawing: updateView reads gate_.isPending(), and a pending gate would keep
      // the button disabled.
      gate_.settle();
      updateView();
    }, name);
  // Requested after the handlers are registered, so the reply finds them in place.
  getRedManager().requestGetRdBoxData();
}

void HongzuanBoxAlertLayer::onExitTransitionDidStart() {
  // The count-down callbacks capture this dialog, so they are stopped as it leaves the screen.
  stopCountdowns();
  AlertLayerBase::onExitTransitionDidStart();
}

void HongzuanBoxAlertLayer::onAdShowed(const json& msg) {
  // Only a failure to show matters here. A message without a code reads as 200 and is ignored like
  // a success.
  if (red::intOf(msg, "positionId", -1) != kAdRdBox || red::intOf(msg, "code", 200) == 200) return;
  gate_.settle();
  updateView();
}

void HongzuanBoxAlertLayer::onAdClosed(const json& msg) {
  if (red::intOf(msg, "positionId", -1) != kAdRdBox) return;
  const auto end = msg.find("adPlayEnd");
  // adPlayEnd must be present, boolean and true; a number or a string counts as unrewarded.
  const bool rewarded = end != msg.end() && end->is_boolean() && end->get<bool>();
  // A rewarded close goes on waiting for the server's reply, while any other close ends the
  // attempt.
  if (rewarded) gate_.awaitReply();
  else gate_.settle();
  updateView();
}

void HongzuanBoxAlertLayer::close() {
  // A target that implements AlertCloseHandler takes over the closing; without one the dialog
  // hides itself.
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

}  // namespace app::views
