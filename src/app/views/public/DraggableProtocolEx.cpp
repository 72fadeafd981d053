/*
 * Makes the parent node follow a finger and prints its coordinates on it. exportMethods finds or
 * creates the hidden component and turns both features on. One touch listener does the dragging:
 * each move shifts the parent, refreshes a visible label and then runs the update callback, which
 * therefore sees the new position.
 */
#include "src/app/views/public/DraggableProtocolEx.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Label.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/AppLog.h"

namespace app::views {

DraggableProtocolEx* DraggableProtocolEx::exportMethods(engine::Node& target) {
  if (auto* existing = of(target)) return existing;
  auto component = std::make_shared<DraggableProtocolEx>();
  component->setName(std::string(kComponentName));
  component->setVisible(false);
  auto* raw = component.get();
  // Attaching has to come before the two calls below, since both reach the node through
  // getParent() and do nothing without one. The parent's child list then keeps the component
  // alive, so the raw pointer stays usable.
  target.addChild(component);
  raw->setDraggableEnable(true);
  raw->showPosition();
  return raw;
}

DraggableProtocolEx* DraggableProtocolEx::of(const engine::Node& target) {
  for (const auto& child : target.getChildren())
    if (auto* c = dynamic_cast<DraggableProtocolEx*>(child.get())) return c;
  return nullptr;
}

// The listener's callbacks capture this, so it must not outlive the component.
DraggableProtocolEx::~DraggableProtocolEx() { dropListener(); }

void DraggableProtocolEx::dropListener() {
  if (!listener_) return;
  if (engine::Director::isAlive())
    engine::Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
  listener_.reset();
}

engine::Node* DraggableProtocolEx::setDraggableEnable(bool on) {
  engine::Node* node = target();
  // Any earlier listener goes first, so enabling twice leaves one listener and the node is not
  // moved twice per touch.
  dropListener();
  if (!on || !node || !engine::Director::isAlive()) return node;
  auto l = engine::EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  l->onTouchBegan = [this](const engine::Touch& t) {
    engine::Node* n = target();
    if (!n || !ex::containsWorldPoint(*n, t.getLocation())) {
      print_app("DraggableProtocolEx - touch didn't in viewRect");
      return false;
    }
    previous_ = t.getLocation();
    return true;
  };
  l->onTouchMoved = [this](const engine::Touch& t) {
    engine::Node* n = target();
    if (!n) return;
    const engine::Vec2 now = t.getLocation();
    const engine::Vec2 at = n->getPosition();
    // Moving by the difference keeps the grabbed spot under the finger: from (100, 100) to (110,
    // 95), a node at (50, 50) goes to (60, 45).
    n->setPosition(at.x + now.x - previous_.x, at.y + now.y - previous_.y);
    previous_ = now;
    if (label_ && label_->isVisible()) refreshLabel();
    if (updateCallback_) updateCallback_();
  };
  l->onTouchEnded = [](const engine::Touch&) {};
  // Kept only when the dispatcher accepted it, so dropListener removes nothing that was not
  // registered.
  if (engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node)) listener_ = l;
  return node;
}

void DraggableProtocolEx::refreshLabel() {
  engine::Node* n = target();
  if (!n || !label_) return;
  char text[64];
  std::snprintf(text, sizeof text, "[%.1f, %.1f]", n->getPosition().x, n->getPosition().y);
  label_->setString(text);
}

engine::Node* DraggableProtocolEx::showPosition() {
  engine::Node* n = target();
  if (!n) return nullptr;
  if (!label_) {
    label_ = engine::Label::create("", {}, 20);
    label_->setTextColor({255, 0, 0, 255});
    label_->setHorizontalAlignment(engine::TextHAlign::Left);
    label_->setAnchorPoint({0, 0});
    // The label hangs on the target itself, because a child of the invisible component would not
    // be drawn.
    n->addChild(label_, 10);
  }
  refreshLabel();
  label_->setVisible(true);
  return n;
}

engine::Node* DraggableProtocolEx::hidePosition() {
  if (label_) label_->setVisible(false);
  return target();
}

}  // namespace app::views
