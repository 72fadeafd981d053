#pragma once
// Draws its children only where the stencil is (or, inverted, only where it is not). The
// stencil is a node tree of its own, placed in this node's space: DrawNode shapes and the
// rectangles of other nodes with a size (sprites, colour layers) make it up.
//
// The canvas clips to rectangles, so drawing uses the stencil's bounding rectangle; an
// inverted stencil draws the children in the four bands around it (a dimmer with a hole).
// Hit tests of widgets inside follow the exact shapes. The alpha threshold is kept for callers
// but has no effect.
#include <memory>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ClippingNode : public Node, public ClipRegion {
 public:
  static std::shared_ptr<ClippingNode> create(std::shared_ptr<Node> stencil = nullptr);
  // A plain rectangle clip of the content size.
  static std::shared_ptr<ClippingNode> createWithRect(Size size);
  const char* getClassName() const override { return "ClippingNode"; }

  void setStencil(std::shared_ptr<Node> stencil);
  Node* getStencil() const { return stencil_.get(); }
  void setInverted(bool on) { inverted_ = on; }
  bool isInverted() const { return inverted_; }
  void setAlphaThreshold(float t) { alphaThreshold_ = t; }
  float getAlphaThreshold() const { return alphaThreshold_; }

  // The stencil's bounds in this node's space (the content rectangle without a stencil).
  Rect getStencilBounds() const;
  // Whether a point in this node's space is inside the stencil.
  bool stencilContains(Vec2 local) const;
  bool clipsOut(Vec2 world) const override;

  std::shared_ptr<ClippingNode> cloneClipping() const;
  void visit(Canvas& canvas, const AffineTransform& parentWorld) override;

 private:
  void visitChildren(Canvas& canvas, const AffineTransform& world);

  std::shared_ptr<Node> stencil_;
  bool inverted_ = false;
  float alphaThreshold_ = 1;
};

}  // namespace engine::ui
