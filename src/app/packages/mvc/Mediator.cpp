/*
 * Ties a wrapper to a scene node it does not own, so either side may go first.
 */
#include "src/app/packages/mvc/Mediator.h"

#include "src/app/ex/NodeEx.h"

namespace app::mvc {

Mediator::Mediator(engine::Node* component)
    : component_(std::make_shared<engine::WeakRef<engine::Node>>(component)), self_(std::make_shared<Mediator*>(this)) {
  if (!component) return;
  // A strong copy would keep the stored pointer reachable after its mediator was destroyed, and
  // the callback would call through it.
  std::weak_ptr<Mediator*> self = self_;
  component->setOnCleanupCallback([self] {
    if (auto m = self.lock()) (*m)->onCleanup();
  });
}

engine::Node* Mediator::findViewByName(std::string_view name) const {
  auto* c = getComponent();
  return c ? ex::findViewByName(*c, name) : nullptr;
}

void Mediator::setVisible(bool on) {
  if (auto* c = getComponent()) c->setVisible(on);
}

}  // namespace app::mvc
