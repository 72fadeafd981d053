/*
 * Turns raw touches into pressed state, touch events and clicks, and keeps a widget's size in step
 * with its picture. Enabling touch registers a listener whose phases run through the virtual
 * onTouch methods; these hit-test the point, update the highlight, emit the event and, on a
 * release inside, call releaseUpEvent. Size changes made here write the Node size and then call
 * onSizeChanged so that inner parts can follow. clone() builds an instance of the same kind and
 * copies properties, then size, then children into it.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/ui/NodeClone.h"

namespace engine::ui {

Widget::Widget() {
  // What a widget holds (its parts and children) fades and tints with it.
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
}

Widget::~Widget() {
  if (listener_ && Director::isAlive()) Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
}

std::shared_ptr<Widget> Widget::create() { return std::make_shared<Widget>(); }

// ---- Touch ----

void Widget::setTouchEnabled(bool on) {
  if (touchEnabled_ == on) return;
  touchEnabled_ = on;
  updateListener();
}

void Widget::updateListener() {
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  if (!touchEnabled_) {
    if (listener_) dispatcher.removeEventListener(listener_.get());
    listener_.reset();
    // With the listener removed, no end or cancel arrives through it to clear the pressed look.
    if (highlighted_) setHighlighted(false);
    return;
  }
  if (listener_) return;
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(swallow_);
  // The listener dies with the widget (the destructor removes it), so `this` stays valid.
  listener_->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](const Touch& t) { onTouchCancelled(t); };
  dispatcher.addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool on) {
  swallow_ = on;
  if (listener_) listener_->setSwallowTouches(on);
}

void Widget::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Written directly rather than through setHighlighted, so onPressStateChanged runs once for both
  // changes.
  if (!on) highlighted_ = false;
  onPressStateChanged();
}

void Widget::setBright(bool on) {
  if (bright_ == on) return;
  bright_ = on;
  onPressStateChanged();
}

void Widget::setHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  onPressStateChanged();
}

bool Widget::isClippedByAncestors(Vec2 world) const {
  // Starts at the parent: the widget's own rectangle is hitTest's concern. A node may clip by its
  // rectangle, by a ClipRegion, or both, and one refusal is enough.
  for (const Node* p = getParent(); p; p = p->getParent()) {
    if (p->isClippingEnabled() && !p->containsWorldPoint(world)) return true;
    if (auto* region = dynamic_cast<const ClipRegion*>(p); region && region->clipsOut(world)) return true;
  }
  return false;
}

bool Widget::hitTest(Vec2 world) const { return containsWorldPoint(world) && !isClippedByAncestors(world); }

bool Widget::onTouchBegan(const Touch& touch) {
  if (!touchEnabled_ || !enabled_ || !isVisibleInTree() || !isRunning()) return false;
  touchBegan_ = touchMoved_ = touch.getLocation();
  if (!hitTest(touchBegan_)) return false;
  setHighlighted(true);
  emitTouchEvent(TouchEventType::Began);
  return true;
}

void Widget::onTouchMoved(const Touch& touch) {
  touchMoved_ = touch.getLocation();
  // Sliding off the widget drops the pressed look and sliding back restores it; Moved is reported
  // either way.
  setHighlighted(hitTest(touchMoved_));
  emitTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Touch& touch) {
  touchEnded_ = touch.getLocation();
  // enabled_ is read again because the widget may have been disabled since the touch began; such a
  // release counts as Canceled, with no click.
  bool inside = enabled_ && hitTest(touchEnded_);
  setHighlighted(false);
  if (inside) {
    emitTouchEvent(TouchEventType::Ended);
    releaseUpEvent();
  } else {
    emitTouchEvent(TouchEventType::Canceled);
  }
}

void Widget::onTouchCancelled(const Touch& touch) {
  touchEnded_ = touch.getLocation();
  setHighlighted(false);
  emitTouchEvent(TouchEventType::Canceled);
}

void Widget::releaseUpEvent() {
  if (!clickCb_) return;
  auto keep = shared_from_this();  // the callback may remove the widget
  auto cb = clickCb_;
  cb(this);
}

void Widget::emitTouchEvent(TouchEventType type) {
  if (!touchCb_) return;
  auto keep = shared_from_this();
  auto cb = touchCb_;  // a copy: the callback may replace itself
  cb(this, type);
}

void Widget::onExit() {
  // A widget that leaves the scene while pressed must not come back still looking pressed.
  setHighlighted(false);
  Node::onExit();
}

// ---- Size ----

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  if (ignore) {
    Node::setContentSize(getVirtualRendererSize());
  } else {
    if (!hasCustomSize_) {
      // The first switch to a fixed size without one set freezes the current size. A size set
      // earlier survives the ignoring phase: with 100x40 set and a 64x64 picture, ignoring shows
      // 64x64 and switching back gives 100x40.
      customSize_ = getContentSize();
      hasCustomSize_ = true;
    }
    Node::setContentSize(customSize_);
  }
  onSizeChanged();
}

void Widget::setContentSize(Size size) {
  // Remembered even while the widget follows its picture, ready for when it stops doing so.
  customSize_ = size;
  hasCustomSize_ = true;
  Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
  onSizeChanged();
}

// A custom size wins only while the picture's size isn't being followed. onSizeChanged runs even
// if the size stays, because the new picture still has to be fitted.
void Widget::updateSizeFromRenderer() {
  if (ignoreSize_) Node::setContentSize(getVirtualRendererSize());
  else if (!hasCustomSize_) Node::setContentSize(getVirtualRendererSize());
  onSizeChanged();
}

// ---- Drawing ----

void Widget::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  if (!shade_.active()) {
    Node::visit(canvas, parentWorld);
    return;
  }
  // The wrapper lives for this visit only; the whole subtree draws through it, which is how the
  // shade reaches the children.
  ShadedCanvas shaded(canvas, shade_);
  Node::visit(shaded, parentWorld);
}

// ---- Parts and copies ----

void Widget::addProtectedChild(std::shared_ptr<Node> part, int localZ) {
  if (!part) return;
  // Marked before it is added, so it is already internal when it joins the children.
  markInternal(*part);
  addChild(std::move(part), localZ);
}

std::shared_ptr<Widget> Widget::createCloneInstance() const { return Widget::create(); }

void Widget::copyNodeProperties(const Widget& from) { copyCommonNodeProperties(from, *this); }

void Widget::copySpecialProperties(const Widget& from) {
  touchCb_ = from.touchCb_;
  clickCb_ = from.clickCb_;
  setSwallowTouches(from.swallow_);
  // Goes through the setter so the copy registers its own listener, bound to itself. The size
  // fields below are copied raw, since clone() applies the size afterwards.
  setTouchEnabled(from.touchEnabled_);
  setEnabled(from.enabled_);
  setBright(from.bright_);
  shade_ = from.shade_;
  margin_ = from.margin_;
  ignoreSize_ = from.ignoreSize_;
  customSize_ = from.customSize_;
  hasCustomSize_ = from.hasCustomSize_;
}

std::shared_ptr<Widget> Widget::clone() const {
  // The virtual factory decides the kind, and the virtual copy that follows fills in that kind's
  // properties. The size is then set through Node's setter, because Widget's would record a custom
  // size the original may never have had.
  std::shared_ptr<Widget> copy = createCloneInstance();
  copy->copySpecialProperties(*this);
  copy->copyNodeProperties(*this);
  // The size last: the picture set above may have changed it.
  if (ignoreSize_) copy->Node::setContentSize(copy->getVirtualRendererSize());
  else copy->Node::setContentSize(getContentSize());
  copy->onSizeChanged();
  for (const auto& child : getChildren()) {
    if (isInternal(*child)) continue;
    // A child for which cloneNode gives null is left out of the copy.
    if (auto c = cloneNode(*child)) copy->addChild(std::move(c), child->getLocalZOrder());
  }
  return copy;
}

}  // namespace engine::ui
