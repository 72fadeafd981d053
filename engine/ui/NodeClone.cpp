/*
 * Copies a node tree from the top down. Widgets copy themselves whole; for other nodes cloneSelf
 * makes a bare node of the right kind, then the common properties, the content size and the
 * children are added in that order. A child that cannot be copied is left out together with its
 * subtree, while its siblings are still copied.
 */
#include "engine/ui/NodeClone.h"

#include <string>
#include <typeinfo>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {

// The first matching cast wins, so a kind derived from another one listed here must be tested
// before it. A subclass without a case of its own is copied as the listed kind it derives from,
// without its extra state.
std::shared_ptr<Node> cloneSelf(const Node& node) {
  if (auto* w = dynamic_cast<const Widget*>(&node)) return w->clone();
  if (auto* s = dynamic_cast<const Scale9Sprite*>(&node)) return s->cloneScale9();
  if (auto* d = dynamic_cast<const DrawNode*>(&node)) return d->cloneDrawNode();
  if (auto* p = dynamic_cast<const ProgressTimer*>(&node)) return p->cloneTimer();
  if (auto* c = dynamic_cast<const ClippingNode*>(&node)) return c->cloneClipping();
  if (auto* s = dynamic_cast<const Sprite*>(&node)) {
    auto copy = Sprite::create();
    copy->setSpriteFrame(s->getSpriteFrame(), s->getResourceName());
    copy->setFlippedX(s->isFlippedX());
    copy->setFlippedY(s->isFlippedY());
    return copy;
  }
  if (auto* l = dynamic_cast<const Label*>(&node)) {
    auto copy = Label::create();
    copy->setTextStyle(l->getTextStyle());
    copy->setTextColor(l->getTextColor());
    copy->setDimensions(l->getDimensions().width, l->getDimensions().height);
    copy->setString(l->getString());
    return copy;
  }
  if (auto* c = dynamic_cast<const LayerColor*>(&node)) {
    Size s = c->getContentSize();
    return LayerColor::create(Color4B(c->getColor(), c->getOpacity()), s.width, s.height);
  }
  // The exact type is compared here, since a cast to Node would match everything and turn unknown
  // kinds into empty nodes without a warning.
  if (typeid(node) == typeid(Node)) return Node::create();
  if (typeid(node) == typeid(Layer)) return Layer::create();
  static std::unordered_set<std::string> warned;
  // The insert succeeds only the first time a class name is seen, which keeps a template cloned
  // many times from repeating the message.
  if (warned.insert(node.getClassName()).second)
    log(LogLevel::Warning, "ui", std::string("cannot clone a node of kind ") + node.getClassName());
  return nullptr;
}

}  // namespace

void copyCommonNodeProperties(const Node& from, Node& to) {
  to.setName(from.getName());
  to.setTag(from.getTag());
  to.setPosition(from.getPosition());
  to.setAnchorPoint(from.getAnchorPoint());
  to.setScaleX(from.getScaleX());
  to.setScaleY(from.getScaleY());
  to.setRotation(from.getRotation());
  to.setVisible(from.isVisible());
  to.setCascadeOpacityEnabled(from.isCascadeOpacityEnabled());
  to.setCascadeColorEnabled(from.isCascadeColorEnabled());
  to.setOpacity(from.getOpacity());
  to.setColor(from.getColor());
  to.setClippingEnabled(from.isClippingEnabled());
  // Only the percentages marked as present are passed on, so the copy gains no layout rule the
  // source lacks.
  if (const LayoutParameter* p = getLayoutParameter(from)) {
    if (p->hasPercentPosition) setPercentPosition(to, p->percentPosition);
    if (p->hasPercentSize) setPercentSize(to, p->percentSize);
  }
}

std::shared_ptr<Node> cloneNode(const Node& node) {
  // Returning here keeps the loop below from adding a widget's children a second time.
  if (auto* w = dynamic_cast<const Widget*>(&node)) return w->clone();  // copies its own children
  std::shared_ptr<Node> copy = cloneSelf(node);
  if (!copy) return nullptr;
  copyCommonNodeProperties(node, *copy);
  // Set after cloneSelf, so a size given to the source by hand replaces the one the copy got from
  // its picture or text.
  copy->setContentSize(node.getContentSize());
  for (const auto& child : node.getChildren()) {
    if (isInternal(*child)) continue;
    if (auto c = cloneNode(*child)) copy->addChild(std::move(c), child->getLocalZOrder());
  }
  return copy;
}

}  // namespace engine::ui
