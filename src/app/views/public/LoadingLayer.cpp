/*
 * Builds a modal cover with an endlessly turning spinner and a hint, and applies a set of options
 * to it. The constructor creates the nodes, passes the options to reset and then shows the cover,
 * while later uses call reset alone. A time-out runs as an action on the layer and ends in the
 * caller's callback or in hiding the cover.
 */
#include "src/app/views/public/LoadingLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::views {

namespace {

// A missing key or a value that is not a number gives nullopt, which keeps "not set" apart from 0.
std::optional<float> numberAt(const mvc::ViewArgs& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number()) return std::nullopt;
  return it->get<float>();
}

// Only a JSON true counts; 1 or "true" reads as off.
bool flagAt(const mvc::ViewArgs& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

LoadingOptions LoadingOptions::fromArgs(const mvc::ViewArgs& args) {
  LoadingOptions o;
  if (!args.is_object()) return o;
  o.delayShowTime = numberAt(args, "delayShowTime");
  o.needBlock = flagAt(args, "needBlock");
  o.enableBackKeyToClose = flagAt(args, "enableBackKeyToClose");
  o.enableOutside = flagAt(args, "enableOutside");
  // Accepts [100, 200] as well as {"x": 100, "y": 200}. Any other shape leaves pos unset, which
  // means the screen centre.
  if (auto it = args.find("pos"); it != args.end()) {
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
      o.pos = engine::Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    else if (it->is_object() && it->contains("x") && it->contains("y"))
      o.pos = engine::Vec2(it->value("x", 0.0f), it->value("y", 0.0f));
  }
  if (auto it = args.find("text"); it != args.end() && it->is_string()) o.text = it->get<std::string>();
  o.delayTime = numberAt(args, "delayTime");
  return o;
}

LoadingLayer::LoadingLayer(const LoadingOptions& options) {
  addBlockLayer(kAlertBgColor);

  auto root = engine::Node::create();
  addChild(root, 2);
  setRootNode(root);
  spinner_ = engine::Sprite::create(kSpinnerFrame);
  root->addChild(spinner_, 1);
  spinner_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSecondsPerTurn, 360)));

  ex::TTFLabelParams params;
  params.size = 26;
  params.color = ex::rgb(144, 240, 251);
  hintLabel_ = ex::newKVLable(params);
  // Places the hint under the spinner: one 60 high puts it at -30 - 14 = -44 from the root.
  hintLabel_->setPosition(0, -(spinner_->getContentSize().height / 2) - 14);
  root->addChild(hintLabel_, 3);

  delayShowTime_ = options.delayShowTime.value_or(0);
  // The default position is the screen centre even when the record gives none.
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  root->setPosition(screen.width / 2, screen.height / 2);
  // Needs the root node and hint label to exist already, since it moves the one and fills the
  // other.
  reset(options);
  show(true, delayShowTime_);
}

// Flags, position and text are overwritten by each call, falling back to the defaults in the
// options. Two things survive a reset: delayShowTime_, and a pending time-out when the options
// name no new one.
void LoadingLayer::reset(const LoadingOptions& options) {
  setNeedBlock(options.needBlock);
  setEnableBackKeyToClose(options.enableBackKeyToClose);
  setEnableOutside(options.enableOutside);
  if (options.pos) {
    setCirclePosition(options.pos->x, options.pos->y);
  } else {
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    setCirclePosition(screen.width / 2, screen.height / 2);
  }
  setString(options.text);
  setDelayTime(options.delayTime, options.callBack);
}

void LoadingLayer::setString(const std::string& text) {
  if (hintLabel_) hintLabel_->setString(text);
}

void LoadingLayer::setNeedBlock(bool on) {
  needBlock_ = on;
  // Only the dimmer's drawing is switched here; the block layer itself stays in place.
  if (auto* block = getBlockLayer())
    if (auto* dimmer = block->getColorLayer()) dimmer->setVisible(on);
  // The blocker needs an owned, running node; onEnter applies it for a new cover.
  if (isRunning()) ex::setBlock(*this, on);
}

void LoadingLayer::onEnter() {
  AlertLayerBase::onEnter();
  // Applies the flag stored by a setNeedBlock call made before the layer was running.
  ex::setBlock(*this, needBlock_);
}

void LoadingLayer::setDelayTime(std::optional<float> seconds, LoadingOptions::TimeOut callBack) {
  if (!seconds) return;
  // Drops the earlier time-out so that two cannot both fire. The spinner turns on its own node and
  // is not stopped.
  stopAllActions();
  runAction(engine::Sequence::create(engine::DelayTime::create(*seconds),
                                     engine::CallFunc::create([this, callBack = std::move(callBack)] {
                                       if (callBack) {
                                         // With a callback the cover is not hidden here; that is
                                         // left to the callback.
                                         callBack(*this);
                                       } else {
                                         hide(true);
                                       }
                                     })));
}

// A coordinate that is not given keeps its present value, so one axis can be moved alone.
void LoadingLayer::setCirclePosition(std::optional<float> x, std::optional<float> y) {
  auto* root = getRootNode();
  if (!root || (!x && !y)) return;
  root->setPosition(x.value_or(root->getPositionX()), y.value_or(root->getPositionY()));
}

}  // namespace app::views
