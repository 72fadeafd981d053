/*
 * Draws boxes and position dots over a label so that its layout can be seen. debugDraw first
 * clears its earlier marks, then draws the label's own box into the label and each element's box
 * into container_, using the two static helpers, which can also be called alone.
 */
#include <array>

#include "engine/ui/DrawNode.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/uikit/richlabel/RichLabel.h"

namespace app::uikit {

namespace {

constexpr engine::Color4B kLabelColor{255, 0, 0, 128};
constexpr engine::Color4B kElementColor{0, 0, 255, 128};
// Above the elements, so the outlines are never hidden by what they outline.
constexpr int kDebugZ = 1000;

// Many marks share one name and getChildByName hands back one at a time, so the loop runs until
// none is left.
void removeDebugNodes(engine::Node& node) {
  while (engine::Node* old = node.getChildByName(RichLabel::kDebugNodeName)) old->removeFromParent();
}

}  // namespace

std::shared_ptr<engine::ui::DrawNode> RichLabel::drawdot(engine::Node& parent, engine::Vec2 pos, float radius,
                                                         engine::Color4B color) {
  auto dot = engine::ui::DrawNode::create();
  dot->drawDot(pos, radius, color);
  parent.addChild(dot);
  return dot;
}

std::shared_ptr<engine::ui::DrawNode> RichLabel::drawrect(engine::Node& parent, engine::Rect rect, float borderWidth,
                                                          engine::Color4B borderColor, bool fill) {
  auto node = engine::ui::DrawNode::create();
  const std::array<engine::Vec2, 4> corners{{{rect.getMinX(), rect.getMinY()},
                                             {rect.getMaxX(), rect.getMinY()},
                                             {rect.getMaxX(), rect.getMaxY()},
                                             {rect.getMinX(), rect.getMaxY()}}};
  // Alpha 0 leaves the inside empty while the border is still drawn.
  engine::Color4B inside = fill ? borderColor : engine::Color4B{0, 0, 0, 0};
  node->drawPolygon(corners.data(), static_cast<int>(corners.size()), inside, borderWidth, borderColor);
  parent.addChild(node);
  return node;
}

void RichLabel::debugDraw(int level) {
  if constexpr (kIsRelease) return;
  // Marks are not in allNodes_, so a new text leaves them in place until this clears both parents.
  removeDebugNodes(*this);
  removeDebugNodes(*container_);
  auto mark = [](const std::shared_ptr<engine::ui::DrawNode>& node) {
    node->setName(std::string(kDebugNodeName));
    node->setLocalZOrder(kDebugZ);
  };
  // The engine places a node's box by its anchor, so in the label's own space the box starts
  // at (0, 0) and the label's position lies at its anchor point.
  engine::Size size = getSize();
  engine::Vec2 anchor = getAnchorPoint();
  mark(drawrect(*this, engine::Rect(0, 0, size.width, size.height), 1, kLabelColor));
  // With a size of 200 by 40 and the anchor (0, 1), the dot lands at (0, 40), the top left corner.
  mark(drawdot(*this, {size.width * anchor.x, size.height * anchor.y}, 5, kLabelColor));
  if (level < 2) return;
  for (const auto& element : allNodes_) {
    // An element's box and position are given in its parent's space, so these marks go into
    // container_.
    mark(drawrect(*container_, element->getBoundingBox(), 1, kElementColor));
    mark(drawdot(*container_, element->getPosition(), 2, kElementColor));
  }
}

}  // namespace app::uikit
