/*
 * Limits the drawing and hit testing of a subtree to the area of a stencil tree. Drawing starts in
 * visit, which takes the stencil's bounding rectangle from growBounds, pushes it as a clip and
 * draws the children through visitChildren. Hit testing starts in clipsOut, which walks the same
 * stencil tree with containsIn. Both walks begin with the stencil's own transform and so work in
 * this node's space; without a stencil the content rectangle takes its place.
 */
#include "engine/ui/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Canvas.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/NodeClone.h"

namespace engine::ui {

namespace {

// Far enough to cover any screen: the outside of an inverted stencil.
constexpr float kFar = 1e5f;

// Widens the running minimum and maximum by this node and then by its visible descendants. toClip
// maps the node's local space to the clipping node's, and each level adds the child's transform to
// it. A DrawNode counts by its shapes, whatever its content size.
void growBounds(const Node& node, const AffineTransform& toClip, float& minX, float& minY, float& maxX, float& maxY) {
  Rect r;
  bool has = false;
  if (auto* d = dynamic_cast<const DrawNode*>(&node)) {
    if (!d->getShapes().empty()) {
      r = d->getShapeBounds();
      has = true;
    }
  } else if (node.getContentSize().width > 0 && node.getContentSize().height > 0) {
    r = Rect(0, 0, node.getContentSize().width, node.getContentSize().height);
    has = true;
  }
  if (has) {
    // All four corners are needed: after a rotation, any of them can be the extreme one.
    const Vec2 corners[4] = {toClip.apply(r.origin), toClip.apply({r.getMaxX(), r.getMinY()}),
                             toClip.apply({r.getMinX(), r.getMaxY()}), toClip.apply({r.getMaxX(), r.getMaxY()})};
    for (Vec2 c : corners) {
      minX = std::min(minX, c.x);
      minY = std::min(minY, c.y);
      maxX = std::max(maxX, c.x);
      maxY = std::max(maxY, c.y);
    }
  }
  for (const auto& child : node.getChildren())
    if (child->isVisible()) growBounds(*child, toClip.concat(child->getNodeToParentTransform()), minX, minY, maxX, maxY);
}

// Takes the point back into each node's local space and stops at the first hit. Lines and outline
// rectangles widen the bounds in growBounds, but never count as a hit here.
bool containsIn(const Node& node, const AffineTransform& toClip, Vec2 p) {
  Vec2 local = toClip.inverse().apply(p);
  if (auto* d = dynamic_cast<const DrawNode*>(&node)) {
    if (d->containsLocalPoint(local)) return true;
  } else {
    Size s = node.getContentSize();
    if (s.width > 0 && s.height > 0 && Rect(0, 0, s.width, s.height).containsPoint(local)) return true;
  }
  for (const auto& child : node.getChildren())
    if (child->isVisible() && containsIn(*child, toClip.concat(child->getNodeToParentTransform()), p)) return true;
  return false;
}

}  // namespace

std::shared_ptr<ClippingNode> ClippingNode::create(std::shared_ptr<Node> stencil) {
  auto c = std::make_shared<ClippingNode>();
  c->setStencil(std::move(stencil));
  return c;
}

std::shared_ptr<ClippingNode> ClippingNode::createWithRect(Size size) {
  auto c = create();
  c->setContentSize(size);
  return c;
}

void ClippingNode::setStencil(std::shared_ptr<Node> stencil) { stencil_ = std::move(stencil); }

Rect ClippingNode::getStencilBounds() const {
  Size cs = getContentSize();
  if (!stencil_) return Rect(0, 0, cs.width, cs.height);
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  growBounds(*stencil_, stencil_->getNodeToParentTransform(), minX, minY, maxX, maxY);
  // No node contributed, so the limits are still the infinities they started with.
  if (minX > maxX) return {};
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool ClippingNode::stencilContains(Vec2 local) const {
  if (!stencil_) {
    Size cs = getContentSize();
    return Rect(0, 0, cs.width, cs.height).containsPoint(local);
  }
  return containsIn(*stencil_, stencil_->getNodeToParentTransform(), local);
}

// A point is cut when it is outside a normal stencil (false == false) or inside an inverted one
// (true == true).
bool ClippingNode::clipsOut(Vec2 world) const { return stencilContains(convertToNodeSpace(world)) == inverted_; }

// The stencil is cloned because each copy needs its own tree. Content size and children are not
// copied here.
std::shared_ptr<ClippingNode> ClippingNode::cloneClipping() const {
  auto copy = create(stencil_ ? cloneNode(*stencil_) : nullptr);
  copy->inverted_ = inverted_;
  copy->alphaThreshold_ = alphaThreshold_;
  return copy;
}

// Draws children with negative z order, then this node, then the rest. The first loop stops at the
// first non-negative z, so it relies on the children being sorted.
void ClippingNode::visitChildren(Canvas& canvas, const AffineTransform& world) {
  const auto& children = getChildren();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) children[i]->visit(canvas, world);
  draw(canvas, world, getDisplayedOpacity());
  for (; i < children.size(); ++i) children[i]->visit(canvas, world);
}

void ClippingNode::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  if (!isVisible()) return;
  AffineTransform world = parentWorld.concat(getNodeToParentTransform());
  Rect b = getStencilBounds();
  if (!inverted_) {
    if (b.size.width <= 0 || b.size.height <= 0) return;  // an empty stencil shows nothing
    canvas.pushClip(world, b);
    visitChildren(canvas, world);
    canvas.popClip();
    return;
  }
  if (b.size.width <= 0 || b.size.height <= 0) {
    visitChildren(canvas, world);
    return;
  }
  // Below, above, left and right of the hole.
  const Rect bands[4] = {Rect(-kFar, -kFar, 2 * kFar, kFar + b.getMinY()),
                         Rect(-kFar, b.getMaxY(), 2 * kFar, kFar - b.getMaxY()),
                         Rect(-kFar, b.getMinY(), kFar + b.getMinX(), b.size.height),
                         Rect(b.getMaxX(), b.getMinY(), kFar - b.getMaxX(), b.size.height)};
  // For a hole at (100, 50) of size 200 x 100, the bands end at y = 50, start at y = 150, end at x
  // = 100 and start at x = 300. They meet without overlapping, so translucent children are not
  // blended twice. The children are visited once per band, four times a frame.
  for (const Rect& band : bands) {
    canvas.pushClip(world, band);
    visitChildren(canvas, world);
    canvas.popClip();
  }
}

}  // namespace engine::ui
