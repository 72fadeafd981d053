/*
 * Sets up container nodes from the director's window size and a given colour, then leaves the
 * drawing of the coloured rectangle to the canvas.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
  // Read once, at construction.
  setContentSize(Director::getInstance().getWinSize());
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

// The Layer constructor runs first, so cascading is already on and the window size is replaced
// here.
LayerColor::LayerColor(Color4B color, float width, float height) {
  setContentSize(Size(width, height));
  setColor(Color3B{color.r, color.g, color.b});
  setOpacity(color.a);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
  return std::make_shared<LayerColor>(color, width, height);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
  Size win = Director::getInstance().getWinSize();
  return create(color, win.width, win.height);
}

void LayerColor::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  Size s = getContentSize();
  // Uses displayed values, so a parent's tint and fade apply.
  canvas.fillRect(world, Rect(0, 0, s.width, s.height), Color4B(getDisplayedColor(), displayedOpacity));
}

}  // namespace engine
