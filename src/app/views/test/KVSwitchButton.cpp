/*
 * Builds a two-state switch from supplied art and drives it by touch. `create` assembles the nodes
 * in `setUp` and then subscribes to touches in `listen`. A touch records its starting positions,
 * moves shift strip and thumb together within fixed limits, and the end settles the value and
 * calls `setOn`, which snaps them to one of their two resting places. Both travel the same
 * distance, the mark's width less the thumb's, so art and thumb stay aligned.
 */
#include "src/app/views/test/KVSwitchButton.h"

#include <algorithm>
#include <cmath>

#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AudioManager.h"

namespace app::views {

std::shared_ptr<KVSwitchButton> KVSwitchButton::create(std::shared_ptr<engine::Node> markNode,
                                                       std::shared_ptr<engine::Node> offNode,
                                                       std::shared_ptr<engine::Node> onNode,
                                                       std::shared_ptr<engine::Node> offThumbNode,
                                                       std::shared_ptr<engine::Node> onThumbNode,
                                                       std::shared_ptr<engine::Node> offFrameNode,
                                                       std::shared_ptr<engine::Node> onFrameNode) {
  // The first missing node, in the order mark, off, on, is the one named in the warning; nothing
  // has been built by then.
  const char* missing = !markNode ? "markNode" : !offNode ? "offNode" : !onNode ? "onNode" : nullptr;
  if (missing) {
    printInfo("Warning: KVSwitchButton create failed. {} == nil", missing);
    return nullptr;
  }
  auto s = std::make_shared<KVSwitchButton>();
  s->mark_ = std::move(markNode);
  s->offNode_ = std::move(offNode);
  s->onNode_ = std::move(onNode);
  s->offThumb_ = std::move(offThumbNode);
  s->onThumb_ = std::move(onThumbNode);
  s->offFrame_ = std::move(offFrameNode);
  s->onFrame_ = std::move(onFrameNode);
  s->setUp();
  s->listen();
  return s;
}

void KVSwitchButton::setUp() {
  engine::Size size = mark_->getContentSize();
  float w = size.width, h = size.height;
  // The off thumb alone sets the thumb's size. Without it the width is 0, so the strip is two full
  // mark widths and the travel one mark width.
  float tw = offThumb_ ? offThumb_->getContentSize().width : 0;
  setContentSize(size);

  mark_->setAnchorPoint({0.5f, 0.5f});
  mark_->setPosition(w / 2, h / 2);
  clipping_ = engine::ui::ClippingNode::create(mark_);
  clipping_->setAlphaThreshold(0.1f);
  clipping_->setContentSize(size);
  clipping_->setAnchorPoint({0.5f, 0.5f});
  clipping_->setPosition(w / 2, h / 2);
  addChild(clipping_, 0);

  // The strip is two mark widths less one thumb: each half shows one state's art.
  root_ = std::make_shared<engine::Node>();
  root_->setContentSize({2 * w - tw, h});
  root_->setAnchorPoint({0.5f, 0.5f});
  // Limits for the strip's centre. With a mark 100 wide and a thumb 40 wide the strip is 160 wide
  // and its centre runs from 20 to 80: at 20 the mark shows strip x 60 to 160, at 80 it shows 0 to
  // 100.
  rootMinX_ = tw / 2;
  rootMaxX_ = w - tw / 2;
  root_->setPosition(rootMinX_, h / 2);
  clipping_->addChild(root_, 1);
  offNode_->setAnchorPoint({1, 0.5f});
  offNode_->setPosition(2 * w - tw, h / 2);
  root_->addChild(offNode_, 1);
  onNode_->setAnchorPoint({0, 0.5f});
  onNode_->setPosition(0, h / 2);
  root_->addChild(onNode_, 0);

  frame_ = std::make_shared<engine::Node>();
  frame_->setContentSize(size);
  frame_->setAnchorPoint({0.5f, 0.5f});
  frame_->setPosition(w / 2, h / 2);
  addChild(frame_, 2);
  for (auto* f : {&offFrame_, &onFrame_}) {
    if (!*f) continue;
    (*f)->setAnchorPoint({0.5f, 0.5f});
    (*f)->setPosition(w / 2, h / 2);
    frame_->addChild(*f);
  }

  thumb_ = std::make_shared<engine::Node>();
  float th = offThumb_ ? offThumb_->getContentSize().height : 0;
  thumb_->setContentSize({tw, th});
  thumb_->setAnchorPoint({0.5f, 0.5f});
  // Same limits as the strip's, so one touch offset moves both alike. The thumb must not be wider
  // than the mark, or the lower limit would exceed the upper one, which `std::clamp` does not
  // allow.
  thumbMinX_ = tw / 2;
  thumbMaxX_ = w - tw / 2;
  thumb_->setPosition(thumbMinX_, h / 2);
  addChild(thumb_, 3);
  for (auto* t : {&offThumb_, &onThumb_}) {
    if (!*t) continue;
    (*t)->setAnchorPoint({0.5f, 0.5f});
    (*t)->setPosition(tw / 2, th / 2);
    thumb_->addChild(*t);
  }
  // Must come last: it uses the strip, the thumb and the limits set above.
  setOn(false);
}

void KVSwitchButton::setOn(bool value) {
  on_ = value;
  root_->setPositionX(value ? rootMaxX_ : rootMinX_);
  thumb_->setPositionX(value ? thumbMaxX_ : thumbMinX_);
  // The two arts overlap by one thumb width in the middle of the strip; the current state's art is
  // drawn on top there.
  onNode_->setLocalZOrder(value ? 1 : 0);
  offNode_->setLocalZOrder(value ? 0 : 1);
  // Visibility switches only when both versions exist. A single thumb, or a single frame below,
  // stays visible in both states.
  if (onThumb_ && offThumb_) {
    onThumb_->setVisible(value);
    offThumb_->setVisible(!value);
  }
  if (onFrame_ && offFrame_) {
    onFrame_->setVisible(value);
    offFrame_->setVisible(!value);
  }
}

void KVSwitchButton::playButtonEffect() { gAudioMgr().playEffect("sound/click." + gAudioMgr().audioFileSuffix()); }

void KVSwitchButton::listen() {
  // The callback holds a weak handle, so it does not keep the switch alive and does nothing once
  // the switch is gone.
  engine::WeakRef<engine::Node> self(this);
  ex::addNodeEventListener(*this, ex::NodeEvent::NODE_TOUCH_CAPTURE_EVENT, [self](const ex::TouchRecord& r) {
    auto* s = static_cast<KVSwitchButton*>(self.get());
    if (!s) return false;
    if (r.name == "began") return s->onTouchBegan({r.x, r.y});
    if (r.name == "moved") s->onTouchMoved({r.x, r.y});
    if (r.name == "ended") s->onTouchEnded({r.x, r.y});
    return true;
  });
}

bool KVSwitchButton::onTouchBegan(engine::Vec2 world) {
  if (!ex::isRealVisible(*this) || !ex::containsWorldPoint(*this, world)) return false;
  beginPos_ = lastPos_ = world;
  dragging_ = false;
  // Strip and thumb positions are saved so that moves are measured from the start of the touch
  // rather than added up step by step.
  rootBeginX_ = root_->getPositionX();
  thumbBeginX_ = thumb_->getPositionX();
  return true;
}

void KVSwitchButton::follow(float x) {
  if (x > lastPos_.x) direction_ = 1;
  if (x < lastPos_.x) direction_ = -1;
  // The comparison is strict: from 50, a move to 53 is still a tap and 54 is a drag. Once set, the
  // flag lasts for the rest of the touch, even if the finger returns to its start.
  if (!dragging_ && std::fabs(x - beginPos_.x) > kDragThreshold) dragging_ = true;
}

void KVSwitchButton::onTouchMoved(engine::Vec2 world) {
  follow(world.x);
  float dx = world.x - beginPos_.x;
  // The offset counts from the start of the touch, so nothing accumulates past a limit. With
  // limits 20 and 80, an offset of 90 from 20 stops at 80, and moving back to an offset of 50
  // gives 70.
  root_->setPositionX(std::clamp(rootBeginX_ + dx, rootMinX_, rootMaxX_));
  thumb_->setPositionX(std::clamp(thumbBeginX_ + dx, thumbMinX_, thumbMaxX_));
  lastPos_ = world;
}

void KVSwitchButton::onTouchEnded(engine::Vec2 world) {
  // The end point may differ from the last move, so it too can start a drag or turn the direction.
  follow(world.x);
  lastPos_ = world;
  bool old = on_;
  // `follow` has set the direction during this touch whenever it is a drag, so a value left from
  // an earlier touch does not decide here.
  bool value = dragging_ ? direction_ > 0 : !old;
  setOn(value);
  playButtonEffect();
  // Runs after `setOn`, so the listener reads the new value from `getOn`. A drag towards the state
  // already set plays the sound but does not call it.
  if (value != old && listener_) listener_(*this);
}

}  // namespace app::views
