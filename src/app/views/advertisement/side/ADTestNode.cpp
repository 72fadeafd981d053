/*
 * Stands in for a host ad with a node drawn over the running scene. showTestAdNode creates it from
 * a request; on entering it subscribes to the clear and visible messages and then reports itself
 * as shown, and its buttons and countdown send the later events. The events share the one message_
 * built in the constructor, so listeners can match them by position. Closing by button, by
 * countdown or by a clear message ends in close(), which removes the node.
 */
#include "src/app/views/advertisement/side/ADTestNode.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/public/BlockLayer.h"

namespace app::views {
namespace {

using json = ADTestNode::json;

constexpr int kCountTag = 1201;
// Above every layer of a scene: host ads are drawn over the game.
constexpr int kTestAdZ = 10000;

}  // namespace

ADTestNode::ADTestNode(const json& params) {
  setName("ADTestNode");
  positionId_ = static_cast<int>(red::intOf(params, "positionId"));
  adType_ = static_cast<int>(red::intOf(params, "adType"));
  // Code 200 is what ADAlertLayer takes as success, so the simulated ad reports itself as working.
  message_ = json{{"code", 200}, {"msg", " ## ## ##" + std::to_string(positionId_)}, {"adType", adType_},
                  {"positionId", positionId_}};
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  setContentSize(screen);

  auto block = mvc::LayerBase::create<BlockLayer>();
  block->color(kAlertBgColor);
  addChild(block, 0);

  auto panel = engine::LayerColor::create({255, 204, 153, kPanelOpacity}, kPanelWidth, kPanelHeight);
  auto title = engine::Label::create(titleFor(positionId_, adType_), "", 32);
  title->setTextColor({120, 70, 20, 255});
  title->setAnchorPoint({0.5f, 0.5f});
  title->setPosition(kPanelWidth / 2, kPanelHeight / 2);
  panel->addChild(title);
  auto time = engine::Label::create("", "", 30);
  time->setName("labTime");
  time->setTextColor({220, 30, 30, 255});
  time->setAnchorPoint({0.5f, 0.5f});
  time->setPosition(kPanelWidth / 2, kPanelHeight / 2 + 60);
  panel->addChild(time);
  timeLabel_ = time.get();
  // The whole panel becomes the button's content, so a click anywhere on it counts as a click on
  // the ad and the labels scale along with it.
  auto button = uikit::createScaleButton(panel, 1.01f, engine::Size{kPanelWidth, kPanelHeight});
  button->setName("btnTestAd");
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(screen.width / 2, screen.height / 2);
  button->setClickedListener([this](uikit::KVButton&, bool) { testAdOnClicked(); });
  addChild(button, 1);
  panelBtn_ = button.get();

  auto closer = uikit::createScaleButton(engine::Sprite::create("#btn_close.png"), 0.96f);
  closer->setName("btnTestAdClose");
  closer->setAnchorPoint({0.5f, 0.5f});
  closer->setPosition(screen.width - kCloseCorner, screen.height - kCloseCorner);
  closer->setClickedListener([this](uikit::KVButton&, bool) { closeOnClicked(); });
  addChild(closer, 2);
  closeBtn_ = closer.get();

  // The label starts at "2s". The tick runs kCountDown - 1 times, here once, giving "1s" after one
  // second; one more second passes and the end is reported, 2 seconds in all. The label never
  // reaches "0s".
  if (adType_ == kVideoType) {
    updateRemainTime();
    auto tick = engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([this] {
                                            --remaining_;
                                            updateRemainTime();
                                          })});
    auto count = engine::Sequence::create({engine::Repeat::create(tick, kCountDown - 1), engine::DelayTime::create(1),
                                           engine::CallFunc::create([this] {
                                             app::sendMsg("e_middle_ad_play_end", message_);
                                             close();
                                           })});
    count->setTag(kCountTag);
    runAction(count);
  }
}

ADTestNode::~ADTestNode() = default;

// Position 6 with type 2 gives "展位6 插屏广告，点我呀"; types other than 2 and the video type share the
// last wording.
std::string ADTestNode::titleFor(int positionId, int adType) {
  const char* kind = adType == 2 ? "插屏广告，点我呀" : adType == kVideoType ? "激励视频广告，看一看" : "我是广告";
  return "展位" + std::to_string(positionId) + " " + kind;
}

// Type 99 clears any node, and a matching position clears whatever the type. Otherwise types 2, 3
// and 5 are cleared by type alone: {adType 3, positionId 7} removes a type 3 node at position 5,
// but {adType 1, positionId 7} leaves a type 1 node there. A missing adType reads as -1 and
// matches none of these types.
bool ADTestNode::clearedBy(const json& clear, int positionId, int adType) {
  const std::int64_t type = red::intOf(clear, "adType", -1);
  if (type == 99) return true;
  if (red::hasNumber(clear, "positionId") && red::intOf(clear, "positionId") == positionId) return true;
  return type == adType && (adType == 2 || adType == 3 || adType == kVideoType);
}

void ADTestNode::onEnter() {
  NodeBase::onEnter();
  regMsg(*this, [this](const MsgEvent& e) { handleTestAdClear(e.msg()); }, "e_middle_ad_clear");
  regMsg(*this, [this](const MsgEvent& e) { handleTestAdVisible(e.msg()); }, "e_middle_ad_visible");
  // Sent after both subscriptions, so a listener that answers at once with a clear or visible
  // message is heard.
  app::sendMsg("e_middle_ad_showed", message_);
}

void ADTestNode::onExit() {
  // The handlers capture this node, so they must be gone before it can be destroyed.
  unregAllMsg(*this);
  NodeBase::onExit();
}

void ADTestNode::updateRemainTime() {
  if (timeLabel_) timeLabel_->setString(std::to_string(remaining_) + "s");
}

// A click is only reported; the node stays until it is cleared or closed.
void ADTestNode::testAdOnClicked() { app::sendMsg("e_middle_ad_clicked", message_); }

void ADTestNode::closeOnClicked() {
  // The message goes out while the node is still in the scene, as at the end of the countdown.
  app::sendMsg("e_middle_ad_closed", message_);
  close();
}

void ADTestNode::handleTestAdClear(const json& msg) {
  if (clearedBy(msg, positionId_, adType_)) close();
}

void ADTestNode::handleTestAdVisible(const json& msg) {
  if (red::intOf(msg, "positionId", -1) != positionId_ || !msg.is_object() || !msg.contains("visible")) return;
  const json& visible = msg["visible"];
  // The flag may be a boolean or a number; 0 hides the node and other numbers show it.
  setVisible(visible.is_boolean() ? visible.get<bool>() : red::intValue(visible, 0) != 0);
}

// Stopping the actions keeps a running countdown from reporting an end after the ad was closed.
// The parent check makes a repeated call harmless, and removal comes last because it may release
// the node.
void ADTestNode::close() {
  stopAllActions();
  if (getParent()) removeFromParent();
}

void showTestAdNode(const nlohmann::ordered_json& request) {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  if (!scene) return;
  static const mvc::AppBase views;
  // The node is created by its registered view name; until that is registered there is no node and
  // the request is dropped.
  if (auto node = views.createView("advertisement.ADTestNode", request)) scene->addChild(node, kTestAdZ);
}

}  // namespace app::views
