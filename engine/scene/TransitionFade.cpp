/*
 * Draws a fade between two scenes from elapsed time: progress picks the scene to show and sets the
 * opacity of the colour painted over it.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Canvas.h"

namespace engine {

TransitionFade::TransitionFade(std::shared_ptr<Scene> outgoing, std::shared_ptr<Scene> incoming, float duration,
                               Color3B color)
    : outgoing_(std::move(outgoing)), incoming_(std::move(incoming)), duration_(std::max(0.0f, duration)),
      color_(color) {}

float TransitionFade::getProgress() const {
  // A zero duration counts as finished, which also avoids dividing by zero.
  return duration_ <= 0 ? 1.0f : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

uint8_t TransitionFade::getVeilAlpha() const {
  float p = getProgress();
  // Peaks at the midpoint: p = 0.25 gives alpha 128, p = 0.5 gives 255, hiding the scene swap in
  // visit().
  float a = p < 0.5f ? p * 2 : (1 - p) * 2;
  return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
}

void TransitionFade::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  Scene* shown = getProgress() < 0.5f ? outgoing_.get() : incoming_.get();
  if (shown) shown->visit(canvas, parentWorld);
  Size size = getContentSize();
  canvas.fillRect(parentWorld, Rect(0, 0, size.width, size.height), Color4B(color_, getVeilAlpha()));
}

}  // namespace engine
