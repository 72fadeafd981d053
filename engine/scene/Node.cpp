/*
 * Implements the scene tree: ownership of children, lazy transforms, inherited opacity and colour,
 * drawing, and the enter and exit sequence. A parent owns its children through shared pointers and
 * each child points back with a raw pointer, so attaching, detaching and destruction must keep the
 * two in step. Sorting and the local transform are put off behind dirty flags, while displayed
 * opacity and colour are pushed down as soon as they change. Actions, timers and listeners live in
 * the director's managers, keyed by the node's address. User callbacks can edit the tree at nearly
 * every step, hence the repeated tests of running_ and parent_.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Action.h"
#include "engine/scene/actions/ActionManager.h"

namespace engine {

namespace {
// One rising counter for all nodes. It breaks ties between siblings of equal z, so the one that
// arrived later is drawn on top.
std::uint64_t g_arrival = 0;

// Rounds to nearest and keeps 255 neutral: 200 with 255 stays 200, 128 with 128 gives 64.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
Color3B mulColor(Color3B a, Color3B b) { return {mul8(a.r, b.r), mul8(a.g, b.g), mul8(a.b, b.b)}; }
}  // namespace

Node::Node() = default;

Node::~Node() {
  // Nothing may keep a raw pointer to a dead node: actions, timers and listeners go with it.
  if (Director::isAlive()) {
    auto& d = Director::getInstance();
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllFor(this);
    d.getEventDispatcher().removeEventListenersForTarget(this);
  }
  // A child may live on through another shared pointer and must not be left pointing at this node.
  for (auto& child : children_) child->parent_ = nullptr;
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

// ---- Tree ----

void Node::addChild(std::shared_ptr<Node> child, int localZ) { attachChild(std::move(child), localZ); }

void Node::addChild(std::shared_ptr<Node> child, int localZ, int tag) {
  // Set before attaching, so enter callbacks already see the tag. It stays set even if the attach
  // is refused.
  if (child) child->tag_ = tag;
  attachChild(std::move(child), localZ);
}

void Node::addChild(std::shared_ptr<Node> child, int localZ, const std::string& name) {
  if (child) child->name_ = name;
  attachChild(std::move(child), localZ);
}

void Node::attachChild(std::shared_ptr<Node> child, int localZ) {
  if (!child || child.get() == this) {
    log(LogLevel::Error, "Node", "addChild: null child or the node itself");
    return;
  }
  // A child must be removed from its old parent first; otherwise it would sit in two child lists
  // with only one parent pointer.
  if (child->parent_) {
    log(LogLevel::Error, "Node", "addChild: the child already has a parent");
    return;
  }
  // Adding an ancestor would close a loop: walks up through parent_ would not end, and the nodes
  // would own each other.
  for (Node* p = parent_; p; p = p->parent_) {
    if (p == child.get()) {
      log(LogLevel::Error, "Node", "addChild: the child is an ancestor");
      return;
    }
  }
  // Taken now, because the shared pointer is moved into the list below.
  Node* c = child.get();
  c->parent_ = this;
  c->localZ_ = localZ;
  // A fresh number on each attach, so a node that is removed and added again goes on top of
  // siblings with the same z.
  c->arrival_ = ++g_arrival;
  children_.push_back(std::move(child));
  childrenDirty_ = true;
  // Inherited values are brought up to date before onEnter(), so its callbacks read the right
  // ones.
  c->updateDisplayedOpacity(opacityForChildren());
  c->updateDisplayedColor(colorForChildren());
  if (running_) {
    c->onEnter();
    // While this node's own transition is still open, the child is left to the later
    // onEnterTransitionDidFinish() pass. The other tests cover a child that was removed or stopped
    // during its onEnter().
    if (transitionFinished_ && c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
  }
}

// A running child goes through exit start, exit and detach, in that order; one that is not running
// is just detached. With cleanup false its actions and timers are kept, so it can be added again
// and carry on.
void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  if (child->running_) {
    child->onExitTransitionDidStart();
    if (child->parent_ != this) return;  // removed meanwhile by its own callback
    child->onExit();
    if (child->parent_ != this) return;
  }
  detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool doCleanup) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::shared_ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Moved out before the erase, so the child survives the calls below even if the list held the
  // last reference.
  std::shared_ptr<Node> keep = std::move(*it);
  children_.erase(it);
  child->parent_ = nullptr;
  // Without a parent the node shows its own values: 255 and white are the neutral factors.
  child->updateDisplayedOpacity(255);
  child->updateDisplayedColor(Color3B::white());
  if (doCleanup) child->cleanup();
  // Hands the reference to the director instead of dropping it here, since the child's own method
  // may be what asked for the removal.
  if (Director::isAlive()) Director::getInstance().releaseLater(std::move(keep));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
  // removeChild() edits children_, so the list cannot be walked directly.
  forEachChildSnapshot([this](Node& child) { removeChild(&child, true); });
}

// Sorts only after an add or a z change. Siblings have different arrival numbers, so the order is
// fully determined and std::sort need not be stable.
void Node::sortChildren() const {
  if (!childrenDirty_) return;
  std::sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

// The reference is to the live list: adding or removing a child while iterating over it
// invalidates the iterators.
const std::vector<std::shared_ptr<Node>>& Node::getChildren() const {
  sortChildren();
  return children_;
}

// Looks at direct children only. With duplicate names the first in drawing order wins, that is,
// the lowest.
Node* Node::getChildByName(std::string_view name) const {
  sortChildren();
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::getChildByTag(int tag) const {
  sortChildren();
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Null when the topmost node is not a Scene, as in a subtree that is not attached yet.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
  if (z == localZ_) return;
  localZ_ = z;
  // A changed z also counts as a new arrival. If A and B are at z 1 and C moves from 0 to 1, C is
  // drawn after both; setting the same z again returns early and keeps the place.
  arrival_ = ++g_arrival;
  if (parent_) parent_->childrenDirty_ = true;
}

// ---- Geometry ----

void Node::setPosition(Vec2 p) {
  position_ = p;
  // Only this node's own matrix is cached. World transforms are computed on request, so
  // descendants need no notice.
  transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  transformDirty_ = true;
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  transformDirty_ = true;
}

void Node::setScale(float s) {
  scaleX_ = scaleY_ = s;
  transformDirty_ = true;
}

void Node::setScaleX(float sx) {
  scaleX_ = sx;
  transformDirty_ = true;
}

void Node::setScaleY(float sy) {
  scaleY_ = sy;
  transformDirty_ = true;
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (transformDirty_) {
    // Scale, then rotate clockwise (y up), then place the anchor at the position.
    float c = 1, s = 0;
    if (rotation_ != 0) {
      float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
      c = std::cos(rad);
      s = std::sin(rad);
    }
    AffineTransform m{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0};
    // The anchor is a fraction of the content size, and the translation is chosen so that this
    // point lands on the position. For size 100 x 50, anchor 0.5 and 0.5, scale 2, no rotation and
    // position (200, 100), the anchor (50, 25) maps to (100, 50), which leaves a translation of
    // (100, 50).
    Vec2 a{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Vec2 pa = m.apply(a);
    m.tx = position_.x - pa.x;
    m.ty = position_.y - pa.y;
    transform_ = m;
    transformDirty_ = false;
  }
  return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform m = getNodeToParentTransform();
  // Each parent goes on the left, so a point passes through the node's own transform first and the
  // root's last.
  for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform().concat(m);
  return m;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getNodeToWorldTransform().inverse().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

bool Node::containsWorldPoint(Vec2 world) const {
  return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(convertToNodeSpace(world));
}

Rect Node::getBoundingBox() const {
  const AffineTransform& m = getNodeToParentTransform();
  // A rotated box may have its extremes at any corner, so all four are mapped. The result is in
  // the parent's space and leaves children out: 100 x 50 turned by 90 degrees gives about 50 x
  // 100.
  Vec2 corners[4] = {m.apply({0, 0}), m.apply({contentSize_.width, 0}), m.apply({0, contentSize_.height}),
                     m.apply({contentSize_.width, contentSize_.height})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- Appearance ----

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

void Node::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  updateDisplayedOpacity(parent_ ? parent_->opacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  uint8_t before = displayedOpacity_;
  displayedOpacity_ = mul8(opacity_, parentOpacity);
  // An unchanged value ends the walk, since the children already hold the matching result. Without
  // cascading the children do not depend on this node's opacity.
  if (cascadeOpacity_ && before != displayedOpacity_)
    for (auto& c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
  if (cascadeOpacity_ == on) return;
  cascadeOpacity_ = on;
  // Recomputed in both directions: switching cascading off must also free the children from the
  // factor they had inherited.
  for (auto& c : children_) c->updateDisplayedOpacity(opacityForChildren());
}

void Node::setColor(Color3B color) {
  color_ = color;
  updateDisplayedColor(parent_ ? parent_->colorForChildren() : Color3B::white());
}

void Node::updateDisplayedColor(Color3B parentColor) {
  Color3B before = displayedColor_;
  displayedColor_ = mulColor(color_, parentColor);
  // Same early stop as for opacity, comparing all three channels together.
  if (cascadeColor_ && !(before == displayedColor_))
    for (auto& c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
  if (cascadeColor_ == on) return;
  cascadeColor_ = on;
  for (auto& c : children_) c->updateDisplayedColor(colorForChildren());
}

// ---- Drawing ----

void Node::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  // Skips the whole subtree, not just this node's own drawing.
  if (!visible_) return;
  AffineTransform world = parentWorld.concat(getNodeToParentTransform());
  sortChildren();
  // The clip covers the node's own drawing and all its children, and is popped at the end so that
  // later siblings are not cut.
  if (clipping_) canvas.pushClip(world, Rect(0, 0, contentSize_.width, contentSize_.height));
  // Indexes, not iterators: a draw that edits the tree must not invalidate the walk.
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(canvas, world);
  draw(canvas, world, displayedOpacity_);
  for (; i < children_.size(); ++i) children_[i]->visit(canvas, world);
  if (clipping_) canvas.popClip();
}

// ---- Lifecycle ----
// A callback may remove the node itself; each step checks the node is still where it was.

void Node::onEnter() {
  // Set before the callback, so an action started in it is added unpaused and a child added in it
  // enters at once.
  running_ = true;
  transitionFinished_ = false;
  resumeSelf();
  if (onEnterCb_) onEnterCb_();
  if (!running_) return;
  forEachChildSnapshot([this](Node& c) {
    // A child that the callback added is already running by now and must not enter twice.
    if (running_ && !c.running_) c.onEnter();
  });
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  if (onEnterDoneCb_) onEnterDoneCb_();
  if (!running_) return;
  forEachChildSnapshot([this](Node& c) {
    // Children that did not enter, or have left since, are passed over.
    if (running_ && c.running_) c.onEnterTransitionDidFinish();
  });
}

void Node::onExitTransitionDidStart() {
  if (onExitStartCb_) onExitStartCb_();
  // Nothing is marked as stopped yet: the subtree is still running until onExit().
  forEachChildSnapshot([](Node& c) {
    if (c.running_) c.onExitTransitionDidStart();
  });
}

void Node::onExit() {
  if (!running_) return;
  if (onExitCb_) onExitCb_();
  if (!running_) return;  // the callback removed the node, which already exited
  pauseSelf();
  running_ = false;
  transitionFinished_ = false;
  // Comes after running_ is cleared, so a touch cancel sent from here reaches a listener whose
  // node already counts as stopped.
  if (Director::isAlive()) Director::getInstance().getEventDispatcher().onNodeExit(this);
  forEachChildSnapshot([](Node& c) { c.onExit(); });
}

// Takes actions and timers off the whole subtree, running or not. Event listeners are left alone;
// they stay registered until the node is destroyed, but are inactive while it is not running.
void Node::cleanup() {
  if (Director::isAlive()) {
    auto& d = Director::getInstance();
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllFor(this);
  }
  if (onCleanupCb_) onCleanupCb_();
  forEachChildSnapshot([](Node& c) { c.cleanup(); });
}

void Node::pauseSelf() {
  // Only actions are paused here; the scheduler is not told.
  if (Director::isAlive()) Director::getInstance().getActionManager().pauseTarget(this);
}

void Node::resumeSelf() {
  if (Director::isAlive()) Director::getInstance().getActionManager().resumeTarget(this);
}

// ---- Actions ----

Action* Node::runAction(std::shared_ptr<Action> action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  // On a node that is not running the action is added paused, and resumeSelf() in onEnter() starts
  // it. The manager receives the ownership, so the returned pointer is only for looking at or
  // stopping the action.
  Director::getInstance().getActionManager().addAction(std::move(action), this, !running_);
  return raw;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
  if (action) Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
  Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
  return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---- Timers ----

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  // The timer is filed under this node and the key, the same pair that unschedule() and
  // isScheduled() look up.
  Director::getInstance().getScheduler().scheduleFor(this, std::move(fn), interval, repeat, delay, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // Repeat 0 means a single call; the waiting is done by the delay, so the interval is 0.
  schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unscheduleFor(this, key); }

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllFor(this); }

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance().getScheduler().isScheduledFor(this, key);
}

// The update callback takes no key, so it is stopped through unscheduleUpdate() rather than
// unschedule().
void Node::scheduleUpdate() { Director::getInstance().getScheduler().scheduleUpdateFor(this); }

void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdateFor(this); }

}  // namespace engine
