#pragma once
// The scene-graph node. Nodes are held by std::shared_ptr: a parent owns its children and the
// director owns the scenes; everything else refers to a node through WeakRef.
//
// Removing a node is safe at any moment, also from inside its own callbacks: the node is taken
// out of the tree and cleaned up at once, and its last strong reference is parked in the
// director's release queue until the end of the frame (the next one, if removed between frames).
//
// Lifecycle (each virtual; overrides call the base): onEnter when the node joins a running
// tree, onEnterTransitionDidFinish once the scene is fully shown, onExitTransitionDidStart when
// its scene starts leaving (or the node is removed), onExit when it leaves the running tree,
// cleanup after it has left the tree (actions and timers stopped). The plain callbacks set with
// setOn...Callback run at the same moments, before the children are notified.
//
// Colour and opacity: a node's displayed values are its own multiplied by its parent's
// displayed values when the parent cascades. Cascade is off for plain nodes and sprites, on for
// scenes and layers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Action;
class Canvas;
class Scene;

class Node : public std::enable_shared_from_this<Node> {
 public:
  static constexpr int kInvalidTag = -1;

  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::shared_ptr<Node> create();
  virtual const char* getClassName() const { return "Node"; }

  // ---- Tree ----
  void addChild(std::shared_ptr<Node> child, int localZ = 0);
  void addChild(std::shared_ptr<Node> child, int localZ, int tag);
  void addChild(std::shared_ptr<Node> child, int localZ, const std::string& name);
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren();
  // Sorted by local z; equal z in order of arrival, later on top.
  const std::vector<std::shared_ptr<Node>>& getChildren() const;
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getChildByName(std::string_view name) const;
  Node* getChildByTag(int tag) const;
  Node* getParent() const { return parent_; }
  // The scene at the root of this node's tree, or nullptr when it is not under a scene.
  Scene* getScene() const;

  // Changing the z moves the node on top of the siblings of its new z.
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& getName() const { return name_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // ---- Geometry (parent space, y up) ----
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }
  void setScale(float s);
  void setScaleX(float sx);
  void setScaleY(float sy);
  float getScale() const { return scaleX_; }  // the x scale when they differ
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise positive.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  Rect getBoundingBox() const;  // the content rectangle's bounds in parent space
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  // Hit test on the content rectangle (rotation, scale and anchor included).
  bool containsWorldPoint(Vec2 world) const;

  // ---- Appearance ----
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // Visible itself and through all its ancestors.
  bool isVisibleInTree() const;
  void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  void setCascadeOpacityEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setColor(Color3B color);
  Color3B getColor() const { return color_; }
  Color3B getDisplayedColor() const { return displayedColor_; }
  void setCascadeColorEnabled(bool on);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  // Clips this node's drawing and its children to the content rectangle.
  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }

  // ---- Drawing ----
  // Draws this node alone, in node space through `world`. The default draws nothing.
  virtual void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {}
  // Draws the subtree: negative-z children, the node, the other children, clipped if asked.
  virtual void visit(Canvas& canvas, const AffineTransform& parentWorld);

  // ---- Lifecycle ----
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  virtual void cleanup();
  bool isRunning() const { return running_; }
  void setOnEnterCallback(std::function<void()> fn) { onEnterCb_ = std::move(fn); }
  void setOnExitCallback(std::function<void()> fn) { onExitCb_ = std::move(fn); }
  void setOnEnterTransitionDidFinishCallback(std::function<void()> fn) { onEnterDoneCb_ = std::move(fn); }
  void setOnExitTransitionDidStartCallback(std::function<void()> fn) { onExitStartCb_ = std::move(fn); }
  void setOnCleanupCallback(std::function<void()> fn) { onCleanupCb_ = std::move(fn); }

  // ---- Actions (run by the director's action manager; paused while not running) ----
  Action* runAction(std::shared_ptr<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // ---- Timers (paused while not running, removed by cleanup) ----
  // Repeats every `interval` seconds until unscheduled.
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);
  // Fires repeat + 1 times (kRepeatForever: until unscheduled), the first after `delay`
  // when > 0, otherwise after `interval`.
  void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();  // timers and the per-frame update
  bool isScheduled(const std::string& key) const;
  void scheduleUpdate();  // update(dt) every frame while running
  void unscheduleUpdate();
  virtual void update(float dt) {}

 protected:
  // Runs `fn` for each child present now; children removed meanwhile are skipped.
  template <class Fn>
  void forEachChildSnapshot(Fn&& fn);
  void sortChildren() const;
  void updateDisplayedOpacity(uint8_t parentOpacity);
  void updateDisplayedColor(Color3B parentColor);
  // The displayed values this node passes to its children.
  uint8_t opacityForChildren() const { return cascadeOpacity_ ? displayedOpacity_ : 255; }
  Color3B colorForChildren() const { return cascadeColor_ ? displayedColor_ : Color3B::white(); }
  void markTransformDirty() { transformDirty_ = true; }

 private:
  void attachChild(std::shared_ptr<Node> child, int localZ);
  void detachChild(Node* child, bool doCleanup);
  void pauseSelf();
  void resumeSelf();

  Node* parent_ = nullptr;
  mutable std::vector<std::shared_ptr<Node>> children_;
  mutable bool childrenDirty_ = false;
  std::uint64_t arrival_ = 0;
  int localZ_ = 0;
  int tag_ = kInvalidTag;
  std::string name_;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;

  bool visible_ = true;
  bool running_ = false;
  bool transitionFinished_ = false;
  bool clipping_ = false;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  uint8_t opacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  Color3B color_;
  Color3B displayedColor_;

  std::function<void()> onEnterCb_, onExitCb_, onEnterDoneCb_, onExitStartCb_, onCleanupCb_;
};

template <class Fn>
void Node::forEachChildSnapshot(Fn&& fn) {
  if (children_.empty()) return;
  sortChildren();
  std::vector<std::shared_ptr<Node>> snapshot = children_;
  for (auto& child : snapshot) {
    if (child->parent_ == this) fn(*child);
  }
}

}  // namespace engine
