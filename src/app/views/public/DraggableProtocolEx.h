#pragma once
// A layout aid: lets the player drag a node with a finger and shows the node's position on it.
// The component is a hidden child of the node; attaching it turns dragging on and shows the
// position at once.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
}  // namespace engine

namespace app::views {

class DraggableProtocolEx : public engine::Node {
 public:
  static constexpr std::string_view kComponentName = "DraggableProtocolEx";

  // Attaches the component to `target` (once: a second call gives the same component).
  static DraggableProtocolEx* exportMethods(engine::Node& target);
  static DraggableProtocolEx* of(const engine::Node& target);
  ~DraggableProtocolEx() override;
  const char* getClassName() const override { return "DraggableProtocolEx"; }

  engine::Node* setDraggableEnable(bool on);
  engine::Node* showPosition();
  engine::Node* hidePosition();
  void setUpdateCallback(std::function<void()> fn) { updateCallback_ = std::move(fn); }
  engine::Label* getPositionLabel() const { return label_.get(); }

 private:
  engine::Node* target() const { return getParent(); }
  void dropListener();
  void refreshLabel();

  std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
  std::shared_ptr<engine::Label> label_;
  std::function<void()> updateCallback_;
  engine::Vec2 previous_;
};

}  // namespace app::views
