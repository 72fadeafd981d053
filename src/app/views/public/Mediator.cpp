/*
 * Looks up named nodes in a layout by a breadth-first search and remembers each hit through a weak
 * reference. The layout is shared with its other owners until its cleanup callback makes the
 * mediator drop it; after that, lookups return null.
 */
#include "src/app/views/public/Mediator.h"

#include <vector>

#include "src/app/utils/AppLog.h"

namespace app::views {

Mediator::Mediator(std::shared_ptr<engine::Node> component) : component_(std::move(component)) {
  if (!component_) return;
  // The node may outlive this object. alive_ dies with the mediator, so the callback can tell
  // before touching `this`.
  std::weak_ptr<bool> alive = alive_;
  component_->setOnCleanupCallback([this, alive] {
    if (alive.expired()) return;
    // The director still holds a removed node until the end of the frame.
    cache_.clear();
    component_.reset();
  });
}

engine::Node* Mediator::findViewByName(std::string_view name) {
  visits_ = 0;
  if (!component_) return nullptr;
  if (auto it = cache_.find(name); it != cache_.end())
    if (engine::Node* cached = it->second.get()) return cached;
  // The component itself is never compared, only its descendants. If it holds A and B, and A holds
  // C, finding C takes 3 visits.
  std::vector<engine::Node*> generation = {component_.get()};
  while (!generation.empty()) {
    std::vector<engine::Node*> next;
    for (engine::Node* parent : generation)
      for (const auto& child : parent->getChildren()) {
        ++visits_;
        if (child->getName() == name) {
          cache_[std::string(name)] = engine::WeakRef<engine::Node>(child.get());
          return child.get();
        }
        next.push_back(child.get());
      }
    generation = std::move(next);
  }
  print_app("can not find : {}", name);
  return nullptr;
}

void Mediator::setVisible(bool on) {
  if (component_) component_->setVisible(on);
}

}  // namespace app::views
