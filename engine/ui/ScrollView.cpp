/*
 * Scrolls content by moving an inner container behind a clipped view. Nearly all movement goes
 * through moveContainerTo, which emits the scroll events; drags, jumps and timed scrolls differ
 * only in how they pick the position. The container sits at 0 when the bottom or left edge shows
 * and at a negative offset when the top or right edge does. A touch is seen first by an overlay
 * that tracks the drag, then by the content, then by the view's own listener, and flags shared by
 * these handlers decide who keeps it. Children added to the view itself are moved into the
 * container on enter, update and visit.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/ui/NodeClone.h"

namespace engine::ui {

namespace {

// The container holds the content. It is a kind of its own so that a widget copy skips it
// (cloneNode knows no such kind) and the view copies the content itself.
class ScrollContainer final : public Node {
 public:
  const char* getClassName() const override { return "ScrollContainer"; }
};

constexpr float kInertiaTime = 0.6f;
// A slower release stops where it is instead of gliding.
constexpr float kMinInertiaSpeed = 100;  // design units per second
constexpr double kVelocityWindow = 0.1;  // seconds of finger movement used for the speed

// Cubic ease-out: fast at first and flat at the end, so half the time covers 1 - 0.5³ = 0.875 of
// the way. Its slope at the start is 3, which onDragReleased relies on to match the finger's
// speed.
float easeOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

// Drawn over the content and first to hear touches inside the view (it is on top).
class ScrollView::Overlay final : public Node {
 public:
  explicit Overlay(ScrollView& view) : view_(view) {}
  ~Overlay() override {
    // The callbacks capture this object, so the listener must not outlive it. At shutdown the
    // Director may be gone already, and asking for its instance then has to be avoided.
    if (listener_ && Director::isAlive()) Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
  }
  const char* getClassName() const override { return "ScrollOverlay"; }

  void listen() {
    listener_ = EventListenerTouchOneByOne::create();
    // Not swallowing lets the content and the view's own listener hear the same touch after the
    // overlay has claimed it.
    listener_->setSwallowTouches(false);
    // The overlay belongs to the view and removes its listener when it goes.
    listener_->onTouchBegan = [this](const Touch& t) { return view_.catchBegan(t); };
    listener_->onTouchMoved = [this](const Touch& t) { view_.catchMoved(t); };
    listener_->onTouchEnded = [this](const Touch& t) { view_.catchEnded(t, false); };
    listener_->onTouchCancelled = [this](const Touch& t) { view_.catchEnded(t, true); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
  }

  void draw(Canvas& canvas, const AffineTransform& world, uint8_t opacity) override {
    view_.drawOverlay(canvas, world, opacity);
  }

 private:
  ScrollView& view_;
  std::shared_ptr<EventListenerTouchOneByOne> listener_;
};

// The overlay gets the highest z order so that it draws above the content and hears touches before
// it. It is attached before it starts to listen, because its listener takes its priority from its
// place in the scene graph.
ScrollView::ScrollView() {
  container_ = std::make_shared<ScrollContainer>();
  addChild(container_, 0);
  overlay_ = std::make_shared<Overlay>(*this);
  addProtectedChild(overlay_, std::numeric_limits<int>::max());
  overlay_->listen();
  setClippingEnabled(true);
  setTouchEnabled(true);
}

ScrollView::~ScrollView() = default;

std::shared_ptr<ScrollView> ScrollView::create() { return std::make_shared<ScrollView>(); }

void ScrollView::setDirection(ScrollDirection direction) { direction_ = direction; }

bool ScrollView::scrollsVertically() const {
  return direction_ == ScrollDirection::Vertical || direction_ == ScrollDirection::Both;
}

bool ScrollView::scrollsHorizontally() const {
  return direction_ == ScrollDirection::Horizontal || direction_ == ScrollDirection::Both;
}

// ---- Container ----

void ScrollView::addContent(std::shared_ptr<Node> child, int localZ) { container_->addChild(std::move(child), localZ); }

void ScrollView::removeAllContent() { container_->removeAllChildren(); }

// The content never gets smaller than the view, which keeps the scroll limits valid. Growing from
// a height of 300 to 500 lowers the container by 200, so its top edge stays where it was; the
// clamp afterwards may still shift it if that position is out of range. The move is made directly
// and emits no Scrolling event.
void ScrollView::setInnerContainerSize(Size size) {
  Size view = getContentSize();
  size.width = std::max(size.width, view.width);
  size.height = std::max(size.height, view.height);
  Size old = container_->getContentSize();
  Vec2 pos = container_->getPosition();
  // Keep the top edge in place on screen.
  pos.y += old.height - size.height;
  container_->setContentSize(size);
  container_->setPosition(clampToLimits(pos));
  onContainerMoved();
}

Size ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

void ScrollView::setInnerContainerPosition(Vec2 position) { moveContainerTo(position); }

Vec2 ScrollView::getInnerContainerPosition() const { return container_->getPosition(); }

// A view 200 high with content 500 high can move down to -300. Content no larger than the view
// gives 0, the same as the maximum, so that axis has no room to move.
Vec2 ScrollView::minContainerPosition() const {
  Size view = getContentSize(), inner = container_->getContentSize();
  return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Vec2 ScrollView::maxContainerPosition() const { return {0, 0}; }

Vec2 ScrollView::clampToLimits(Vec2 p) const {
  Vec2 lo = minContainerPosition(), hi = maxContainerPosition();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::restoreOwnParts() {
  // removeAllChildren() on the view takes its parts too: that empties the content, as callers
  // mean, and the parts come back.
  if (container_->getParent() != this) {
    container_->removeAllChildren();
    addChild(container_, 0);
  }
  if (overlay_->getParent() != this) addProtectedChild(overlay_, std::numeric_limits<int>::max());
}

void ScrollView::adoptStrayChildren() {
  restoreOwnParts();
  // Runs on every update and visit, so the usual case with just the two own parts must leave
  // early.
  if (getChildrenCount() <= 2) return;  // the container and the overlay
  // The strays are collected first, because moving one changes the child list being walked.
  std::vector<std::shared_ptr<Node>> stray;
  for (const auto& child : getChildren())
    if (child != container_ && !isInternal(*child)) stray.push_back(child);
  for (auto& child : stray) {
    int z = child->getLocalZOrder();
    // Moved without cleanup, so its actions and timers go on.
    child->removeFromParentAndCleanup(false);
    container_->addChild(child, z);
  }
}

// ---- Moving ----

void ScrollView::emitScrollEvent(ScrollEventType type) {
  // The callback may drop the last outside reference to the view or replace scrollCb_. The shared
  // pointer and the copied function keep both alive until the call returns.
  if (!scrollCb_) return;
  auto keep = shared_from_this();
  auto cb = scrollCb_;
  cb(this, type);
}

// Does not clamp, since an elastic drag needs positions past the edges; callers that want the
// limits clamp first. An unchanged position returns early and emits nothing.
void ScrollView::moveContainerTo(Vec2 position) {
  Vec2 before = container_->getPosition();
  if (position == before) return;
  container_->setPosition(position);
  onContainerMoved();
  emitScrollEvent(ScrollEventType::Scrolling);
  reportEdgesReached(before, position);
}

// Reports an edge only on arrival. With a minimum of -300, moving from -290 to -300 reports the
// top; going on to -320 or springing back to -300 does not report it again. An axis without room
// to scroll is skipped, as it would sit at both edges at once.
void ScrollView::reportEdgesReached(Vec2 before, Vec2 after) {
  Vec2 lo = minContainerPosition(), hi = maxContainerPosition();
  if (scrollsVertically() && lo.y < hi.y) {
    if (after.y <= lo.y && before.y > lo.y) emitScrollEvent(ScrollEventType::ScrollToTop);
    if (after.y >= hi.y && before.y < hi.y) emitScrollEvent(ScrollEventType::ScrollToBottom);
  }
  if (scrollsHorizontally() && lo.x < hi.x) {
    if (after.x >= hi.x && before.x < hi.x) emitScrollEvent(ScrollEventType::ScrollToLeft);
    if (after.x <= lo.x && before.x > lo.x) emitScrollEvent(ScrollEventType::ScrollToRight);
  }
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }
void ScrollView::jumpToTopLeft() { jumpToPercentBothDirection({0, 0}); }
void ScrollView::jumpToTopRight() { jumpToPercentBothDirection({100, 0}); }
void ScrollView::jumpToBottomLeft() { jumpToPercentBothDirection({0, 100}); }
void ScrollView::jumpToBottomRight() { jumpToPercentBothDirection({100, 100}); }

namespace {
// The container position for percentages (0 top/left, 100 bottom/right) between the limits.
Vec2 positionForPercent(Vec2 lo, Vec2 percent) {
  // The vertical share is inverted because the top is the lowest position. With a minimum of -300,
  // 0 percent gives -300, 25 percent gives -225 and 100 percent gives 0. Only the lower limit is
  // needed, since the upper one is 0.
  float px = std::clamp(percent.x, 0.f, 100.f) / 100, py = std::clamp(percent.y, 0.f, 100.f) / 100;
  return {lo.x * px, lo.y * (1 - py)};
}
}  // namespace

void ScrollView::jumpToPercentVertical(float percent) {
  // A timed scroll left running would overwrite the jump at the next update.
  stopAutoScroll();
  Vec2 p = positionForPercent(minContainerPosition(), {0, percent});
  moveContainerTo({container_->getPositionX(), p.y});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  stopAutoScroll();
  Vec2 p = positionForPercent(minContainerPosition(), {percent, 0});
  moveContainerTo({p.x, container_->getPositionY()});
}

void ScrollView::jumpToPercentBothDirection(Vec2 percent) {
  stopAutoScroll();
  moveContainerTo(positionForPercent(minContainerPosition(), percent));
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) { scrollToPercentHorizontal(100, time, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
  Vec2 p = positionForPercent(minContainerPosition(), {0, percent});
  // The other axis keeps its present position as the target, so only one axis moves.
  scrollToPosition({container_->getPositionX(), p.y}, time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
  Vec2 p = positionForPercent(minContainerPosition(), {percent, 0});
  scrollToPosition({p.x, container_->getPositionY()}, time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(Vec2 percent, float time, bool attenuated) {
  scrollToPosition(positionForPercent(minContainerPosition(), percent), time, attenuated);
}

void ScrollView::scrollToPosition(Vec2 position, float time, bool attenuated) {
  // Ends with AutoscrollEnded alone, as no drag came before it.
  startAutoScroll(clampToLimits(position), time, attenuated, false);
}

// Any scroll still running is ended first, so its hook hears of the interruption before auto_ is
// reset. A time of zero or less goes straight to the target yet still emits the closing events, so
// callers need no special case.
void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated, bool afterDrag) {
  stopAutoScroll();
  auto_ = {};
  auto_.to = target;
  auto_.afterDrag = afterDrag;
  if (time <= 0) {
    finishAutoScroll();
    return;
  }
  auto_.active = true;
  auto_.attenuated = attenuated;
  auto_.afterDrag = afterDrag;
  auto_.from = container_->getPosition();
  auto_.to = target;
  auto_.duration = time;
}

// The hook gets false for an interrupted scroll and true from finishAutoScroll for a completed
// one. AutoscrollEnded is not emitted here.
void ScrollView::stopAutoScroll() {
  if (!auto_.active) return;
  auto_.active = false;
  onAutoScrollEnded(false);
}

void ScrollView::finishAutoScroll() {
  // Read before anything is emitted, because a callback may start another scroll and overwrite
  // auto_. Clearing active first also keeps such a call from treating this scroll as still
  // running.
  bool afterDrag = auto_.afterDrag;
  auto_.active = false;
  moveContainerTo(auto_.to);
  emitScrollEvent(ScrollEventType::AutoscrollEnded);
  if (afterDrag) emitScrollEvent(ScrollEventType::ScrollingEnded);
  onAutoScrollEnded(true);
}

void ScrollView::onEnter() {
  adoptStrayChildren();
  Widget::onEnter();
  // The timed scroll and the adoption of new children both depend on update being called.
  scheduleUpdate();
}

void ScrollView::update(float dt) {
  adoptStrayChildren();
  if (!auto_.active) return;
  auto_.elapsed += dt;
  if (auto_.elapsed >= auto_.duration) {
    finishAutoScroll();
    return;
  }
  // Elapsed is below duration here, so t stays under 1 and the exact end position is set by
  // finishAutoScroll instead. Each step is computed from the starting point, so rounding does not
  // build up.
  float t = auto_.elapsed / auto_.duration;
  if (auto_.attenuated) t = easeOut(t);
  moveContainerTo(auto_.from + (auto_.to - auto_.from) * t);
}

// ---- Touch ----
// Two listeners take part: the overlay's (on top, never swallowing) follows every touch that
// begins in the view; the view's own widget listener (below the content, swallowing) shields
// what lies under the view and, coming after the content in every dispatch, is where the
// content's claims are cancelled so no child hears the same event after its cancel.

bool ScrollView::catchBegan(const Touch& touch) {
  // Returning false leaves this touch unclaimed by the overlay, and the drag state of the view is
  // not touched.
  if (!isTouchEnabled() || !isEnabled() || !isVisibleInTree() || !isRunning()) return false;
  if (!hitTest(touch.getLocation())) return false;
  // Touching a gliding view halts it at once.
  stopAutoScroll();
  tracking_ = true;
  // All flags of the previous touch are cleared together here. touchDragged_ in particular
  // outlives the drag and is reset nowhere else.
  decided_ = dragging_ = touchDragged_ = ownClaimed_ = cancelPending_ = false;
  dragStart_ = touch.getLocation();
  dragStartPosition_ = container_->getPosition();
  samples_.clear();
  samples_.push_back({Director::getInstance().getTotalTime(), dragStart_});
  // Swallowing children would hide the touch from the view's own listener.
  relaxContentSwallowing();
  onPressed(dragStart_);
  return true;
}

// A perfectly diagonal move counts as vertical: (10, 10) fits a vertical view but not a horizontal
// one, so exactly one of two nested views with crossing directions takes it.
bool ScrollView::directionFits(Vec2 delta) const {
  float ax = std::fabs(delta.x), ay = std::fabs(delta.y);
  switch (direction_) {
    case ScrollDirection::Vertical: return ay >= ax;
    case ScrollDirection::Horizontal: return ax > ay;
    case ScrollDirection::Both: return true;
    case ScrollDirection::None: return false;
  }
  return false;
}

Vec2 ScrollView::elastic(Vec2 raw) const {
  Vec2 lo = minContainerPosition(), hi = maxContainerPosition();
  auto axis = [this](float v, float l, float h) {
    // With bouncing off the content stops dead at the limits. With it on, a raw position of 40
    // past a limit of 0 becomes 20, and -340 past a limit of -300 becomes -320.
    if (!bounce_) return std::clamp(v, l, h);
    // Past an edge the content follows the finger at half speed, at most half the view.
    if (v > h) return h + (v - h) * 0.5f;
    if (v < l) return l + (v - l) * 0.5f;
    return v;
  };
  // An axis the view does not scroll keeps its current position, whatever the finger does.
  Vec2 out = container_->getPosition();
  if (scrollsHorizontally()) out.x = axis(raw.x, lo.x, hi.x);
  if (scrollsVertically()) out.y = axis(raw.y, lo.y, hi.y);
  return out;
}

void ScrollView::catchMoved(const Touch& touch) {
  // Normally the view's own onTouchBegan has restored this already. It is repeated here for
  // touches that never reached that listener.
  restoreContentSwallowing();
  if (!tracking_) return;
  Vec2 location = touch.getLocation();
  Vec2 delta = location - dragStart_;
  if (!decided_) {
    // Small movements leave the touch undecided, so a slightly unsteady tap still counts as a tap.
    // The direction is judged once, at the first move past the threshold.
    if (delta.length() < kDragThreshold) return;
    decided_ = true;
    if (!directionFits(delta)) {
      tracking_ = false;  // across our direction: an inner or outer view may take it
      return;
    }
    dragging_ = touchDragged_ = true;
    emitScrollEvent(ScrollEventType::ScrollingBegan);
    // The callback just run may have ended the tracking, for instance by cancelling the touch.
    if (!tracking_) return;
    // If the view's own listener holds the touch, it hears this same move after the content, so
    // the cancel waits for it in onTouchMoved. Otherwise no later call would come and the content
    // is cancelled now.
    if (ownClaimed_) cancelPending_ = true;
    else cancelContentTouches();
  }
  double now = Director::getInstance().getTotalTime();
  samples_.push_back({now, location});
  // Drops samples older than twice the window, which keeps the list short during a long drag.
  std::erase_if(samples_, [now](const Sample& s) { return now - s.time > kVelocityWindow * 2; });
  // Measured from where the drag began, not from the last position, so the halved movement past an
  // edge is not halved again with every event.
  moveContainerTo(elastic(dragStartPosition_ + delta));
}

// Samples run from oldest to newest, so the first one inside the window gives the longest usable
// stretch. With samples at 0.00, 0.05 and 0.12 s the first is too old; 70 units covered since the
// second give 70 / 0.07 = 1000 units per second. The lower bound on dt avoids dividing by almost
// nothing.
Vec2 ScrollView::releaseVelocity() const {
  if (samples_.size() < 2) return {};
  const Sample& last = samples_.back();
  for (const Sample& s : samples_) {
    double dt = last.time - s.time;
    if (dt <= kVelocityWindow && dt > 1e-4) {
      Vec2 d = last.location - s.location;
      return {static_cast<float>(d.x / dt), static_cast<float>(d.y / dt)};
    }
  }
  return {};
}

void ScrollView::catchEnded(const Touch&, bool cancelled) {
  restoreContentSwallowing();
  if (!tracking_) return;
  tracking_ = false;
  if (dragging_) {
    dragging_ = false;
    // A cancelled drag settles just like a released one, since the content may be past an edge. A
    // cancelled tap, by contrast, is not reported.
    onDragReleased(releaseVelocity());
  } else if (!cancelled && !decided_) {
    onTapped(dragStart_);
  }
}

void ScrollView::onDragReleased(Vec2 velocity) {
  Vec2 pos = container_->getPosition();
  Vec2 inside = clampToLimits(pos);
  // Out of bounds, springing back takes precedence over inertia. A position below the minimum
  // means the content was pulled past its top, so -320 against -300 reports BounceTop.
  if (!(inside == pos)) {
    if (pos.y < inside.y) emitScrollEvent(ScrollEventType::BounceTop);
    if (pos.y > inside.y) emitScrollEvent(ScrollEventType::BounceBottom);
    if (pos.x > inside.x) emitScrollEvent(ScrollEventType::BounceLeft);
    if (pos.x < inside.x) emitScrollEvent(ScrollEventType::BounceRight);
    startAutoScroll(inside, kBounceTime, true, true);
    return;
  }
  // Sideways speed on a locked axis must neither count towards the minimum speed nor move the
  // target.
  if (!scrollsHorizontally()) velocity.x = 0;
  if (!scrollsVertically()) velocity.y = 0;
  if (inertia_ && velocity.length() >= kMinInertiaSpeed) {
    // An ease-out over kInertiaTime starts at 3 * distance / time: match the finger's speed.
    Vec2 target = clampToLimits(pos + velocity * (kInertiaTime / 3));
    if (!(target == pos)) {
      startAutoScroll(target, kInertiaTime, true, true);
      return;
    }
  }
  // Reached only when nothing moves on after the finger. In the other cases finishAutoScroll emits
  // this event once the movement is complete.
  emitScrollEvent(ScrollEventType::ScrollingEnded);
}

// Only widgets that were swallowing are switched and remembered, so restoring does not turn the
// setting on for others. The restore at the start keeps a list from an earlier touch from being
// mixed in.
void ScrollView::relaxContentSwallowing() {
  restoreContentSwallowing();
  std::vector<Node*> stack{container_.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    for (const auto& child : n->getChildren()) {
      if (auto* w = dynamic_cast<Widget*>(child.get()); w && w->isSwallowTouches()) {
        w->setSwallowTouches(false);
        relaxed_.emplace_back(w);
      }
      stack.push_back(child.get());
    }
  }
}

void ScrollView::restoreContentSwallowing() {
  for (auto& ref : relaxed_)
    if (Widget* w = ref.get()) w->setSwallowTouches(true);
  relaxed_.clear();
}

void ScrollView::cancelContentTouches() {
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // The dispatcher's per-node cancel: every claim held by a listener of a content node ends
  // with a cancel to that listener.
  std::vector<std::shared_ptr<Node>> stack{container_};
  while (!stack.empty()) {
    auto n = std::move(stack.back());
    stack.pop_back();
    dispatcher.onNodeExit(n.get());
    for (const auto& child : n->getChildren()) stack.push_back(child);
  }
}

bool ScrollView::onTouchBegan(const Touch& touch) {
  // A child that would have swallowed the touch took it: the view only stays in the dispatch to
  // cancel that claim once the touch becomes a drag, and reports nothing of its own.
  contentClaimed_ = false;
  // A highlighted widget among those relaxed has accepted this touch. This has to be checked
  // before the restore below, which empties the list.
  for (auto& ref : relaxed_)
    if (Widget* w = ref.get(); w && w->isHighlighted()) contentClaimed_ = true;
  restoreContentSwallowing();
  if (contentClaimed_) {
    // Without tracking there is no drag to wait for, so the touch is not claimed either.
    ownClaimed_ = tracking_;
    return ownClaimed_;
  }
  bool claimed = Widget::onTouchBegan(touch);
  // Tells catchMoved whether a move will still arrive at this listener after the content has heard
  // it.
  ownClaimed_ = claimed && tracking_;
  return claimed;
}

void ScrollView::onTouchMoved(const Touch& touch) {
  if (!contentClaimed_) Widget::onTouchMoved(touch);
  // Set by the overlay earlier in the same dispatch. The content has had its move by now, so the
  // cancel is the last thing it hears of this touch.
  if (cancelPending_) {
    cancelPending_ = false;
    cancelContentTouches();
  }
}

void ScrollView::onTouchEnded(const Touch& touch) {
  ownClaimed_ = false;
  if (contentClaimed_) return;
  // A drag is no click on the view.
  if (touchDragged_) Widget::onTouchCancelled(touch);
  else Widget::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(const Touch& touch) {
  ownClaimed_ = false;
  if (contentClaimed_) return;
  Widget::onTouchCancelled(touch);
}

// ---- Drawing ----

void ScrollView::onSizeChanged() {
  Widget::onSizeChanged();
  // There is nothing to resize until the constructor has made the overlay.
  if (!overlay_) return;
  overlay_->setContentSize(getContentSize());
  // Passing the current size again raises the container to the new view size where needed and
  // brings its position back within the limits.
  setInnerContainerSize(container_->getContentSize());
}

Rect ScrollView::verticalScrollBarRect() const {
  Size view = getContentSize(), inner = container_->getContentSize();
  if (!scrollsVertically() || inner.height <= view.height) return {};
  float track = view.height - 2 * barCorner_.y;
  // A view of 200 over content of 500 gives a bar of 80 on a track of 200. The lower bound of
  // twice the bar's width keeps it visible for very long content.
  float length = std::max(track * view.height / inner.height, 2 * barWidth_);
  Vec2 lo = minContainerPosition();
  // The early return above guarantees that lo.y is negative, so the division is defined. The clamp
  // holds the bar at the end of its track while the content is pulled past an edge.
  float f = std::clamp((container_->getPositionY() - lo.y) / -lo.y, 0.f, 1.f);  // 0 top, 1 bottom
  return {view.width - barCorner_.x - barWidth_, barCorner_.y + (track - length) * (1 - f), barWidth_, length};
}

Rect ScrollView::horizontalScrollBarRect() const {
  Size view = getContentSize(), inner = container_->getContentSize();
  if (!scrollsHorizontally() || inner.width <= view.width) return {};
  float track = view.width - 2 * barCorner_.x;
  float length = std::max(track * view.width / inner.width, 2 * barWidth_);
  Vec2 lo = minContainerPosition();
  float f = std::clamp(container_->getPositionX() / lo.x, 0.f, 1.f);  // 0 left, 1 right
  return {barCorner_.x + (track - length) * f, barCorner_.y, length, barWidth_};
}

void ScrollView::drawOverlay(Canvas& canvas, const AffineTransform& world, uint8_t opacity) {
  // With auto-hide on, the bars show only during a drag or a timed scroll.
  if (!barEnabled_ || (barAutoHide_ && !dragging_ && !auto_.active)) return;
  // The bar's own opacity is multiplied by the inherited one: 128 and 128 give 64.
  Color4B color(barColor_, static_cast<uint8_t>(barOpacity_ * opacity / 255));
  for (const Rect& r : {verticalScrollBarRect(), horizontalScrollBarRect()})
    if (r.size.width > 0 && r.size.height > 0) canvas.fillRect(world, r, color);
}

void ScrollView::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  // Done before drawing so that a child added since the last update already appears inside the
  // container in this frame.
  adoptStrayChildren();
  Widget::visit(canvas, parentWorld);
}

// ---- Copies ----

std::shared_ptr<Widget> ScrollView::createCloneInstance() const { return ScrollView::create(); }

void ScrollView::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  auto* other = dynamic_cast<const ScrollView*>(&from);
  if (!other) return;
  direction_ = other->direction_;
  scrollCb_ = other->scrollCb_;
  bounce_ = other->bounce_;
  inertia_ = other->inertia_;
  barEnabled_ = other->barEnabled_;
  barAutoHide_ = other->barAutoHide_;
  barWidth_ = other->barWidth_;
  barColor_ = other->barColor_;
  barOpacity_ = other->barOpacity_;
  barCorner_ = other->barCorner_;
  Node::setContentSize(other->getContentSize());
  overlay_->setContentSize(other->getContentSize());
  // Size and position are written straight to the container, so the copy shows the same part of
  // the content without emitting scroll events.
  container_->setContentSize(other->container_->getContentSize());
  container_->setPosition(other->container_->getPosition());
  copyContent(*other);
}

void ScrollView::copyContent(const ScrollView& from) {
  for (const auto& child : from.container_->getChildren()) {
    // The view's internal nodes are skipped, and so is a child that cloneNode cannot copy. The
    // rest are added with their z order kept; existing content is not cleared first.
    if (isInternal(*child)) continue;
    if (auto c = cloneNode(*child)) container_->addChild(std::move(c), child->getLocalZOrder());
  }
}

}  // namespace engine::ui
