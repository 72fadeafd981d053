/*
 * Re-applies percent sizes and positions down a node tree, settling each node's own size before
 * its children are visited; a node with no record keeps its geometry, yet its subtree is still
 * walked.
 */
#include "engine/layout/LayoutPass.h"

#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

void applyPercent(Node& node, Size parentSize) {
  const LayoutParameter* p = getLayoutParameter(node);
  if (!p) return;
  if (p->hasPercentSize) {
    Size s{p->percentSize.x * parentSize.width, p->percentSize.y * parentSize.height};
    if (!(s == node.getContentSize())) node.setContentSize(s);
  }
  if (p->hasPercentPosition) {
    node.setPosition(p->percentPosition.x * parentSize.width, p->percentPosition.y * parentSize.height);
  }
}

void layoutChildren(Node& node) {
  // A percentPosition.x of 0.5 under a 200 wide node becomes x = 100.
  const Size size = node.getContentSize();
  for (const auto& child : node.getChildren()) doLayout(*child, size);
}

}  // namespace

void doLayout(Node& root, Size parentSize) {
  applyPercent(root, parentSize);
  layoutChildren(root);
}

void fitToSize(Node& root, Size size) {
  root.setContentSize(size);
  layoutChildren(root);
}

}  // namespace engine
