#pragma once
// A clipped view onto an inner container that can be larger than the view and is dragged to
// scroll. The container's position is limited to the content: x in [viewW - innerW, 0],
// y in [viewH - innerH, 0] (the top is y = viewH - innerH, the bottom y = 0). The container is
// never smaller than the view.
//
// Children belong in the container: addContent() puts them there, and children added to the
// view itself are moved into it before the next frame is drawn (layouts build them so).
//
// Touches: the view watches every touch that begins inside it, also those that a child widget
// claims. Once a drag passes kDragThreshold along a direction the view scrolls, the view takes
// the touch over and the children's claims are cancelled (a button then reports Canceled and
// does not click). A drag across the view's direction is left to others, so a vertical list
// inside a horizontal page view scrolls on its own. Released out of bounds, the container
// springs back (bounce); released while moving, it glides on (inertia). All of it runs on the
// director's stepped clock.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/WeakRef.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class ScrollDirection { None, Vertical, Horizontal, Both };

enum class ScrollEventType {
  ScrollToTop, ScrollToBottom, ScrollToLeft, ScrollToRight,  // the container reached an edge
  Scrolling,                                                 // the container moved
  BounceTop, BounceBottom, BounceLeft, BounceRight,          // springing back from past an edge
  ScrollingBegan, ScrollingEnded,                            // a user's drag and what follows it
  AutoscrollEnded,                                           // a timed move arrived
};

class ScrollView : public Widget {
 public:
  using ScrollCallback = std::function<void(ScrollView*, ScrollEventType)>;

  // Distance a finger must travel before the touch is a drag rather than a tap.
  static constexpr float kDragThreshold = 10;
  static constexpr float kBounceTime = 0.3f;

  ScrollView();
  ~ScrollView() override;
  static std::shared_ptr<ScrollView> create();
  const char* getClassName() const override { return "ScrollView"; }

  virtual void setDirection(ScrollDirection direction);
  ScrollDirection getDirection() const { return direction_; }
  bool scrollsVertically() const;
  bool scrollsHorizontally() const;

  // ---- Container ----
  Node* getInnerContainer() const { return container_.get(); }
  void addContent(std::shared_ptr<Node> child, int localZ = 0);
  void removeAllContent();
  // At least the view's size. The top (and left) edge stays where it is on screen.
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const;
  // Placed as given (no limit applied).
  void setInnerContainerPosition(Vec2 position);
  Vec2 getInnerContainerPosition() const;
  // The lowest and highest positions the limits allow.
  Vec2 minContainerPosition() const;
  Vec2 maxContainerPosition() const;
  Vec2 clampToLimits(Vec2 position) const;

  // ---- Jumps (at once) and timed scrolls (`attenuated`: slowing down at the end) ----
  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  void jumpToTopLeft();
  void jumpToTopRight();
  void jumpToBottomLeft();
  void jumpToBottomRight();
  // 0 is the top (left), 100 the bottom (right).
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void jumpToPercentBothDirection(Vec2 percent);
  void scrollToTop(float time, bool attenuated);
  void scrollToBottom(float time, bool attenuated);
  void scrollToLeft(float time, bool attenuated);
  void scrollToRight(float time, bool attenuated);
  void scrollToPercentVertical(float percent, float time, bool attenuated);
  void scrollToPercentHorizontal(float percent, float time, bool attenuated);
  void scrollToPercentBothDirection(Vec2 percent, float time, bool attenuated);
  // A timed move of the container to `position` (limited to the content).
  void scrollToPosition(Vec2 position, float time, bool attenuated);
  void stopAutoScroll();
  bool isAutoScrolling() const { return auto_.active; }
  bool isDragging() const { return dragging_; }

  // ---- Behaviour ----
  void setBounceEnabled(bool on) { bounce_ = on; }
  bool isBounceEnabled() const { return bounce_; }
  void setInertiaScrollEnabled(bool on) { inertia_ = on; }
  bool isInertiaScrollEnabled() const { return inertia_; }
  void addEventListener(ScrollCallback cb) { scrollCb_ = std::move(cb); }

  // ---- Scroll bars (drawn over the content while it moves, or always without auto-hide) ----
  void setScrollBarEnabled(bool on) { barEnabled_ = on; }
  bool isScrollBarEnabled() const { return barEnabled_; }
  void setScrollBarWidth(float width) { barWidth_ = width; }
  float getScrollBarWidth() const { return barWidth_; }
  void setScrollBarColor(Color3B color) { barColor_ = color; }
  Color3B getScrollBarColor() const { return barColor_; }
  void setScrollBarOpacity(uint8_t opacity) { barOpacity_ = opacity; }
  uint8_t getScrollBarOpacity() const { return barOpacity_; }
  // Gap between the bar and the view's right (vertical bar) and bottom (horizontal bar) edges.
  void setScrollBarPositionFromCorner(Vec2 gap) { barCorner_ = gap; }
  Vec2 getScrollBarPositionFromCorner() const { return barCorner_; }
  void setScrollBarAutoHideEnabled(bool on) { barAutoHide_ = on; }
  bool isScrollBarAutoHideEnabled() const { return barAutoHide_; }
  // The bars' rectangles in view space (empty when a bar is not shown).
  Rect verticalScrollBarRect() const;
  Rect horizontalScrollBarRect() const;

  // Moves children added to the view itself into the container (done before every frame).
  virtual void adoptStrayChildren();

  void onEnter() override;
  void update(float dt) override;
  void visit(Canvas& canvas, const AffineTransform& parentWorld) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;

  bool onTouchBegan(const Touch& touch) override;
  void onTouchMoved(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;
  void onTouchCancelled(const Touch& touch) override;

  // Hooks for the views built on this one.
  // The container moved (by any means).
  virtual void onContainerMoved() {}
  // A timed move arrived (or was replaced by a jump or a new touch: `arrived` false).
  virtual void onAutoScrollEnded(bool arrived) {}
  // A drag was let go: the default springs back or glides on.
  virtual void onDragReleased(Vec2 velocity);
  // A touch began inside the view / ended as a tap (no drag), whoever else claimed it.
  virtual void onPressed(Vec2 world) {}
  virtual void onTapped(Vec2 world) {}
  // Drawn over the content, in view space.
  virtual void drawOverlay(Canvas& canvas, const AffineTransform& world, uint8_t opacity);
  // Copies `from`'s content into this view's container (widget copies skip the container).
  virtual void copyContent(const ScrollView& from);

  // Puts the container and the overlay back after a removeAllChildren() on the view.
  void restoreOwnParts();
  void emitScrollEvent(ScrollEventType type);
  // Moves the container, reporting edges reached and Scrolling.
  void moveContainerTo(Vec2 position);
  // Whether the last touch became a drag (valid until the next touch begins).
  bool lastTouchDragged() const { return touchDragged_; }
  // Whether a child widget took the current touch before the view's own listener.
  bool touchTakenByContent() const { return contentClaimed_; }
  Vec2 dragStartLocation() const { return dragStart_; }

 private:
  class Overlay;
  struct AutoScroll {
    bool active = false;
    bool attenuated = false;
    bool afterDrag = false;
    Vec2 from, to;
    float duration = 0, elapsed = 0;
  };
  struct Sample {
    double time;
    Vec2 location;
  };

  bool catchBegan(const Touch& touch);
  void catchMoved(const Touch& touch);
  void catchEnded(const Touch& touch, bool cancelled);
  bool directionFits(Vec2 delta) const;
  Vec2 elastic(Vec2 raw) const;
  Vec2 releaseVelocity() const;
  void relaxContentSwallowing();
  void restoreContentSwallowing();
  void cancelContentTouches();
  void startAutoScroll(Vec2 target, float time, bool attenuated, bool afterDrag);
  void finishAutoScroll();
  void reportEdgesReached(Vec2 before, Vec2 after);

  std::shared_ptr<Node> container_;
  std::shared_ptr<Overlay> overlay_;
  ScrollDirection direction_ = ScrollDirection::Vertical;
  ScrollCallback scrollCb_;
  bool bounce_ = false;
  bool inertia_ = true;

  // The touch being watched.
  bool tracking_ = false;
  bool decided_ = false;
  bool dragging_ = false;
  bool touchDragged_ = false;
  bool ownClaimed_ = false;
  bool cancelPending_ = false;
  bool contentClaimed_ = false;
  Vec2 dragStart_;
  Vec2 dragStartPosition_;
  std::vector<Sample> samples_;
  std::vector<WeakRef<Widget>> relaxed_;
  AutoScroll auto_;

  bool barEnabled_ = true;
  bool barAutoHide_ = true;
  float barWidth_ = 4;
  Color3B barColor_{52, 65, 87};
  uint8_t barOpacity_ = 100;
  Vec2 barCorner_{2, 2};
};

}  // namespace engine::ui
