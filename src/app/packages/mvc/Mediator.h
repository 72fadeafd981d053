#pragma once
// Wraps a node loaded from a layout and forgets it when that node is cleaned up. It takes the
// node's cleanup callback.
#include <memory>
#include <string_view>

#include "engine/scene/Node.h"

namespace app::mvc {

class Mediator {
 public:
  explicit Mediator(engine::Node* component);
  virtual ~Mediator() = default;
  Mediator(const Mediator&) = delete;
  Mediator& operator=(const Mediator&) = delete;

  // Null once the component has been cleaned up (or destroyed).
  engine::Node* getComponent() const { return component_->get(); }
  // Null without a component.
  engine::Node* findViewByName(std::string_view name) const;
  void setVisible(bool on);

 protected:
  virtual void onCleanup() { component_->reset(); }

 private:
  std::shared_ptr<engine::WeakRef<engine::Node>> component_;
  std::shared_ptr<Mediator*> self_;  // lets the cleanup callback reach a live mediator only
};

}  // namespace app::mvc
