/*
 * Ties a mediator to one node through a weak reference and a cleanup callback on that node.
 * Binding needs a shared pointer to own the object already, since weak_from_this is empty before
 * that. After cleanup the reference is empty, so lookups give null and visibility calls do
 * nothing.
 */
#include "src/launch/views/Mediator.h"

#include "engine/scene/Node.h"
#include "src/launch/utils/LaunchNodeEx.h"

namespace launch {

Mediator::Mediator(const std::shared_ptr<engine::Node>& component) : component_(component) {}

Mediator::~Mediator() {
  if (auto* c = component_.get()) c->setOnCleanupCallback(nullptr);
}

void Mediator::bind() {
  auto* c = component_.get();
  if (!c) return;
  std::weak_ptr<Mediator> self = weak_from_this();
  c->setOnCleanupCallback([self] {
    if (auto m = self.lock()) m->onCleanup();
  });
}

void Mediator::onCleanup() {
  component_ = {};
  unregAllLaunchMsg(*this);
}

engine::Node* Mediator::findViewByName(std::string_view name) {
  auto* c = component_.get();
  return c ? launch::findViewByName(*c, name) : nullptr;
}

void Mediator::setVisible(bool visible) {
  if (auto* c = component_.get()) c->setVisible(visible);
}

bool Mediator::isVisible() const {
  auto* c = component_.get();
  return c && c->isVisible();
}

}  // namespace launch
