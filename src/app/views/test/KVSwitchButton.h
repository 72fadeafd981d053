#pragma once
// The debug panels' sliding on/off switch. The art of both states lies on one strip that slides
// inside a clipping node shaped by the mark, together with a thumb: with the switch off the
// strip's right part (the off art) fills the mark and the thumb stands left; on, the left part
// (the on art) fills it and the thumb stands right. A tap toggles; a drag is decided by the
// direction of its last horizontal movement.
#include <functional>
#include <memory>

#include "engine/ui/ClippingNode.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace app::views {

class KVSwitchButton : public mvc::NodeBase {
 public:
  using Listener = std::function<void(KVSwitchButton&)>;
  // A touch becomes a drag once it lies this far sideways from where it began.
  static constexpr float kDragThreshold = 3;

  KVSwitchButton() = default;
  // Null, with a "Warning: " info line, when the mark, off or on node is missing; the thumbs
  // and frames are optional.
  static std::shared_ptr<KVSwitchButton> create(std::shared_ptr<engine::Node> markNode,
                                                std::shared_ptr<engine::Node> offNode,
                                                std::shared_ptr<engine::Node> onNode,
                                                std::shared_ptr<engine::Node> offThumbNode = nullptr,
                                                std::shared_ptr<engine::Node> onThumbNode = nullptr,
                                                std::shared_ptr<engine::Node> offFrameNode = nullptr,
                                                std::shared_ptr<engine::Node> onFrameNode = nullptr);
  const char* getClassName() const override { return "KVSwitchButton"; }

  bool getOn() const { return on_; }
  // Snaps strip, thumb and art to the value without calling the listener.
  void setOn(bool value);
  // Called after a touch has changed the value.
  void setChangeValueListener(Listener fn) { listener_ = std::move(fn); }
  void playButtonEffect();

  engine::ui::ClippingNode* getClippingNode() const { return clipping_.get(); }
  void setClippingNode(std::shared_ptr<engine::ui::ClippingNode> n) { clipping_ = std::move(n); }
  engine::Node* getRootNode() const { return root_.get(); }
  void setRootNode(std::shared_ptr<engine::Node> n) { root_ = std::move(n); }
  engine::Node* getFrameNode() const { return frame_.get(); }
  void setFrameNode(std::shared_ptr<engine::Node> n) { frame_ = std::move(n); }
  engine::Node* getThumbNode() const { return thumb_.get(); }
  void setThumbNode(std::shared_ptr<engine::Node> n) { thumb_ = std::move(n); }
  engine::Node* getOnNode() const { return onNode_.get(); }
  void setOnNode(std::shared_ptr<engine::Node> n) { onNode_ = std::move(n); }
  engine::Node* getOffNode() const { return offNode_.get(); }
  void setOffNode(std::shared_ptr<engine::Node> n) { offNode_ = std::move(n); }
  engine::Node* getOnThumbNode() const { return onThumb_.get(); }
  void setOnThumbNode(std::shared_ptr<engine::Node> n) { onThumb_ = std::move(n); }
  engine::Node* getOffThumbNode() const { return offThumb_.get(); }
  void setOffThumbNode(std::shared_ptr<engine::Node> n) { offThumb_ = std::move(n); }
  engine::Node* getOnFrameNode() const { return onFrame_.get(); }
  void setOnFrameNode(std::shared_ptr<engine::Node> n) { onFrame_ = std::move(n); }
  engine::Node* getOffFrameNode() const { return offFrame_.get(); }
  void setOffFrameNode(std::shared_ptr<engine::Node> n) { offFrame_ = std::move(n); }

  // Touch steps in world coordinates, public so that tests can drive them.
  bool onTouchBegan(engine::Vec2 world);
  void onTouchMoved(engine::Vec2 world);
  void onTouchEnded(engine::Vec2 world);
  // -1 left, 1 right; kept from touch to touch.
  int getDirection() const { return direction_; }

 protected:
  // The view's own touch hooks, beside the steps above rather than hidden by them.
  using mvc::NodeBase::onTouchBegan;
  using mvc::NodeBase::onTouchEnded;
  using mvc::NodeBase::onTouchMoved;

 private:
  void setUp();
  void listen();
  void follow(float x);

  std::shared_ptr<engine::ui::ClippingNode> clipping_;
  std::shared_ptr<engine::Node> root_, frame_, thumb_, mark_;
  std::shared_ptr<engine::Node> offNode_, onNode_, offThumb_, onThumb_, offFrame_, onFrame_;
  bool on_ = false;
  float rootMinX_ = 0, rootMaxX_ = 0, thumbMinX_ = 0, thumbMaxX_ = 0;
  engine::Vec2 beginPos_, lastPos_;
  bool dragging_ = false;
  float rootBeginX_ = 0, thumbBeginX_ = 0;
  int direction_ = 1;
  Listener listener_;
};

}  // namespace app::views
