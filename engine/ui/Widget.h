#pragma once
// Base of the touchable widgets. A widget is a Node that can take taps: it claims a touch that
// begins inside its content rectangle (and inside every clipping ancestor), shows a pressed
// state while the finger stays on it, and reports Began/Moved/Ended/Canceled to its touch
// callback; a release outside is Canceled and is not a click.
//
// Parts a widget builds itself (a button's title label, its images) are added with
// addProtectedChild: they draw and move with the widget, name lookups skip them and clone()
// does not copy them as children (the clone builds its own).
//
// Size: a widget that shows a picture follows the picture's size while it ignores content
// adaptation (the default for pictures and texts); ignoreContentAdaptWithSize(false) makes
// setContentSize stick and the picture stretches to it.
//
// Shading: setGray / setHue change the colours of everything the widget and its subtree draw.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Shading.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

// Space kept around a widget by a linear Layout.
struct Margin {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const Margin&) const = default;
};

// Implemented by nodes that clip their children to something other than their content
// rectangle; hit tests of widgets below them ask it.
class ClipRegion {
 public:
  virtual ~ClipRegion() = default;
  virtual bool clipsOut(Vec2 world) const = 0;
};

class Widget : public Node {
 public:
  using TouchCallback = std::function<void(Widget*, TouchEventType)>;
  using ClickCallback = std::function<void(Widget*)>;

  Widget();
  ~Widget() override;
  static std::shared_ptr<Widget> create();
  const char* getClassName() const override { return "Widget"; }
  // The kind's name as layouts and debug dumps show it.
  virtual std::string getDescription() const { return getClassName(); }

  // ---- Touch ----
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const { return swallow_; }
  // A disabled widget ignores taps; subclasses also show their disabled look.
  virtual void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  void setBright(bool on);
  bool isBright() const { return bright_; }
  void setHighlighted(bool on);
  bool isHighlighted() const { return highlighted_; }

  // Inside the content rectangle and not cut away by a clipping ancestor.
  virtual bool hitTest(Vec2 world) const;
  bool isClippedByAncestors(Vec2 world) const;

  void addTouchEventListener(TouchCallback cb) { touchCb_ = std::move(cb); }
  void addClickEventListener(ClickCallback cb) { clickCb_ = std::move(cb); }
  Vec2 getTouchBeganPosition() const { return touchBegan_; }
  Vec2 getTouchMovePosition() const { return touchMoved_; }
  Vec2 getTouchEndPosition() const { return touchEnded_; }

  // ---- Size ----
  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
  void setContentSize(Size size) override;
  Size getCustomSize() const { return customSize_; }
  // The natural size of what the widget shows (its picture or measured text).
  virtual Size getVirtualRendererSize() const { return getContentSize(); }

  // Used when the parent is a vertical or horizontal Layout.
  void setLayoutMargin(Margin m) { margin_ = m; }
  Margin getLayoutMargin() const { return margin_; }

  // ---- Shading ----
  void setGray(bool on) { shade_.gray = on; }
  bool isGray() const { return shade_.gray; }
  // Rotates the hue of what is drawn by `degrees`; 0 switches it off.
  void setHue(float degrees) { shade_.hueDegrees = degrees; }
  float getHue() const { return shade_.hueDegrees; }
  const Shade& getShade() const { return shade_; }

  // ---- Copies ----
  // A deep copy: the widget's properties, callbacks and its (non-inner) children.
  std::shared_ptr<Widget> clone() const;

  void visit(Canvas& canvas, const AffineTransform& parentWorld) override;
  void onExit() override;

 protected:
  // The empty widget of the same kind; clone() then copies into it.
  virtual std::shared_ptr<Widget> createCloneInstance() const;
  // Copies the kind's own properties; overrides call their base first.
  virtual void copySpecialProperties(const Widget& from);
  // Adds an inner part (see the header comment).
  void addProtectedChild(std::shared_ptr<Node> part, int localZ = 0);

  // The picture changed size: while adapting, the widget takes it.
  void updateSizeFromRenderer();
  // After every change of the content size: lay the inner parts out.
  virtual void onSizeChanged() {}
  // Pressed/normal/disabled look after a change of highlight, enabled or bright.
  virtual void onPressStateChanged() {}

  // Touch phases; the defaults do the tap logic. Subclasses (sliders, check boxes) extend them.
  virtual bool onTouchBegan(const Touch& touch);
  virtual void onTouchMoved(const Touch& touch);
  virtual void onTouchEnded(const Touch& touch);
  virtual void onTouchCancelled(const Touch& touch);
  // A completed tap (released inside); the default calls the click callback.
  virtual void releaseUpEvent();
  void emitTouchEvent(TouchEventType type);

  bool ignoreSize_ = false;

 private:
  void copyNodeProperties(const Widget& from);
  void updateListener();

  std::shared_ptr<EventListenerTouchOneByOne> listener_;
  TouchCallback touchCb_;
  ClickCallback clickCb_;
  Vec2 touchBegan_, touchMoved_, touchEnded_;
  Size customSize_;
  bool hasCustomSize_ = false;
  bool touchEnabled_ = false;
  bool swallow_ = true;
  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  Shade shade_;
  Margin margin_;
};

}  // namespace engine::ui
