#pragma once
// Full-screen containers. Layer cascades colour and opacity (so a fade of the layer fades what
// it holds); LayerColor also fills its content rectangle with its colour.
#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  Layer();  // content size = the director's window size
  static std::shared_ptr<Layer> create();
  const char* getClassName() const override { return "Layer"; }
};

class LayerColor : public Layer {
 public:
  // The colour's alpha becomes the node's opacity.
  LayerColor(Color4B color, float width, float height);
  static std::shared_ptr<LayerColor> create(Color4B color, float width, float height);
  static std::shared_ptr<LayerColor> create(Color4B color);  // full screen
  const char* getClassName() const override { return "LayerColor"; }
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;
};

}  // namespace engine
