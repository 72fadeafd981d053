/*
 * Shows a closed red packet that a rewarded video opens. A tap starts the video and locks the
 * button; a failed or broken-off video goes back through runOpenAction, which offers the packet
 * again. A video watched to its end changes nothing by itself: the packet opens when
 * responseRecvRegRw brings the credited items. videoPending_ covers the time from the tap to that
 * reply, and opened_ is final once set.
 */
#include "src/app/views/alert/side/RegisterHongzuanAlertLayer.h"

#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/DeviceActions.h"
#include "src/app/views/alert/PlayerFacts.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/alert/side/SideFlags.h"

namespace app::views {
namespace {

// Marks the pulse on the open button, which is how isPulsing recognises it.
constexpr int kPulseTag = 1171;
constexpr engine::Color4B kDarkRed{120, 20, 10, 255};

// Ad events are shared by the app's ad positions, so the handlers first check that an event
// belongs to this one. A message without a position reads -1.
bool atPosition(const nlohmann::ordered_json& msg) { return red::intOf(msg, "positionId", -1) == kAdRegisterRD; }

}  // namespace

RegisterHongzuanAlertLayer::RegisterHongzuanAlertLayer(const json&) {
  setName("RegisterHongzuanAlertLayer");
  setId(AlertId::kRegisterHongzuan);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  gKVSTMgr().stLERmbFuncActived(std::to_string(kAdRegisterRD) + "_0", 1);
  loadSideSheets();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kRegisterHongzuanLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // Without a layout the widget pointers stay null, and the methods that use them test for that.
  if (!layout_) return;
  engine::Node& root = *layout_;
  nodeUnopen_ = ex::findViewByName(root, "nodeUnopen");
  nodeOpened_ = ex::findViewByName(root, "nodeOpened");
  btnOpen_ = ex::findViewByName<engine::ui::Button>(root, "btnOpen");
  btnClose_ = ex::findViewByName<engine::ui::Button>(root, "btnClose");
  imgTopRmb_ = ex::findViewByName<engine::ui::ImageView>(root, "imgTopRmb");
  // The layout's text node is turned into a label with a bold face and an outline. The returned
  // label is kept because the reward's amount is written to it later.
  if (engine::Node* lab = ex::findViewByName(root, "labRmb")) {
    ex::KVLabelOptions options;
    options.bold = true;
    options.outline = std::make_pair(kDarkRed, 3.0f);
    labRmb_ = ex::convertToKVLabel(*lab, options);
  }
  if (engine::Node* info = ex::findViewByName(root, "labInfo3")) {
    ex::KVLabelOptions options;
    options.bold = true;
    ex::convertToKVLabel(*info, options);
  }
  cashout::setVisible(nodeOpened_, false);
  cashout::setVisible(nodeUnopen_, true);
  if (imgTopRmb_) imgTopRmb_->loadTexture(titleFrameFor(playerFacts().rewardConfigTag()), engine::ui::TextureResType::Plist);
  cashout::onTap(btnOpen_, [this] { openOnClicked(); });
  cashout::onTap(btnClose_, [this] { close(); });
  cashout::onTap(ex::findViewByName<engine::ui::Button>(root, "btnOK"), [this] { okOnClicked(); });
  // Has to follow the lookup of btnOpen_, which it enables and sets pulsing.
  runOpenAction();
  // On Android the close button starts hidden and comes back after 3 seconds, lowered and at an
  // opacity of 26 of 255. The back key can close the dialog in the meantime.
  if (btnClose_ && deviceActions().isAndroid()) {
    btnClose_->setVisible(false);
    btnClose_->setPositionY(-100);
    btnClose_->setOpacity(kAndroidCloseOpacity);
    btnClose_->runAction(engine::Sequence::create({engine::DelayTime::create(kAndroidCloseDelay), engine::Show::create()}));
  }
}

RegisterHongzuanAlertLayer::~RegisterHongzuanAlertLayer() = default;

// A missing tag falls to the ten-yuan title, as does any tag outside the four.
const char* RegisterHongzuanAlertLayer::titleFrameFor(const std::optional<std::string>& tag) {
  if (tag && (*tag == "q" || *tag == "s" || *tag == "d" || *tag == "e")) return "hongzuan_word_twentyyuan.png";
  return "hongzuan_word_tenyuan.png";
}

bool RegisterHongzuanAlertLayer::isPulsing() const {
  return btnOpen_ && btnOpen_->getActionByTag(kPulseTag) != nullptr;
}

void RegisterHongzuanAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { handleAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { handleAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) { handleResponseRecvRegRw(e.msg()); }, "responseRecvRegRw");
}

void RegisterHongzuanAlertLayer::onExitTransitionDidStart() {
  stopAllActions();
  AlertLayerBase::onExitTransitionDidStart();
}

// Puts the packet back on offer, both at the start and after a failure. The pending flag is
// cleared before the guard, so it is reset even when there is no button or the packet is already
// open.
void RegisterHongzuanAlertLayer::runOpenAction() {
  videoPending_ = false;
  if (!btnOpen_ || opened_) return;
  btnOpen_->setEnabled(true);
  // The old pulse may be stopped halfway, so the scale is reset before a new one starts. One beat
  // takes 0.4 seconds: 0.2 up to 1.1 and 0.2 back to 1.
  btnOpen_->stopAllActions();
  btnOpen_->setScale(1);
  auto pulse = engine::RepeatForever::create(engine::Sequence::create(
      {engine::ScaleTo::create(kPulseTime, kPulseScale), engine::ScaleTo::create(kPulseTime, 1)}));
  pulse->setTag(kPulseTag);
  btnOpen_->runAction(pulse);
}

void RegisterHongzuanAlertLayer::openOnClicked() {
  // The flag is tested besides disabling the button, because this method is public and can be
  // called without a tap.
  if (!btnOpen_ || opened_ || videoPending_) return;
  btnOpen_->setEnabled(false);
  btnOpen_->stopAllActions();
  btnOpen_->setScale(1);
  videoPending_ = true;
  // A video that cannot start offers the packet again at once.
  if (!side::videoAds().showVideoAd(kAdRegisterRD, json{{"rmb", 2.88}})) runOpenAction();
}

void RegisterHongzuanAlertLayer::handleAdClosed(const json& msg) {
  if (!atPosition(msg)) return;
  // After a full view with code 200 the button stays locked, as the reward reply is still to come.
  if (!side::flagOf(msg, "adPlayEnd") || red::intOf(msg, "code") != 200) runOpenAction();
}

void RegisterHongzuanAlertLayer::handleAdShowed(const json& msg) {
  // A missing code counts as success here, so just an explicit error offers the packet again.
  if (atPosition(msg) && red::intOf(msg, "code", 200) != 200) runOpenAction();
}

void RegisterHongzuanAlertLayer::handleResponseRecvRegRw(const json& msg) {
  // A repeated reply after the opening is dropped, so the amount and the stamp are not played
  // twice.
  if (opened_) return;
  const json data = msg.is_object() ? msg.value("data", json()) : json();
  const json items = data.is_object() ? data.value("items", json()) : json();
  // An error code and a success without items are treated alike: there is no amount to show, so
  // the packet is offered again.
  if (red::intOf(msg, "code") != 200 || !items.is_array() || items.empty()) {
    runOpenAction();
    return;
  }
  opened_ = true;
  videoPending_ = false;
  cashout::setVisible(nodeUnopen_, false);
  cashout::setVisible(nodeOpened_, true);
  if (labRmb_) {
    labRmb_->setString(ex::getCurrencyStr(red::intOf(items.front(), "count")));
    labRmb_->stopAllActions();
    // The stamp effect: the amount starts at five times its size and drops to normal within 0.3
    // seconds. Earlier actions are stopped first so that they do not compete for the scale.
    labRmb_->setScale(kStampScale);
    labRmb_->runAction(engine::EaseOut::create(engine::ScaleTo::create(kStampTime, 1), 0.3f));
  }
  gAudioMgr().playEffect(gAudioMgr().effectPath("gaizhang"));
}

void RegisterHongzuanAlertLayer::close() {
  if (getHiding()) return;
  cashout::closeThroughTarget(*this);
}

}  // namespace app::views
