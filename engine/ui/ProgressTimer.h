#pragma once
// A picture shown in part: radial (a sector swept clockwise from twelve o'clock around the
// midpoint, counter-clockwise when reversed) or bar (a rectangle growing from the midpoint
// along the axes the change rate names). ProgressTo/ProgressFromTo drive its percentage.
//
// A bar cuts the picture exactly. A radial sector of an image cuts the image where the canvas
// can draw image polygons (the SDL one can); elsewhere, and for placeholders, the sector is
// filled in the placeholder's (or the tint) colour: for a round placeholder (circle or ring)
// swept around its centre, the sector of that shape.
#include <array>
#include <memory>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/ProgressTarget.h"

namespace engine::ui {

// The visible sector of a radial timer in unit space ([0,1]², y up), as a polygon that starts at
// the midpoint; returns the number of points (0 when nothing shows, at most 7).
int radialSector(float percent, Vec2 midpoint, bool reverse, std::array<Vec2, 8>& out);
// The visible rectangle of a bar timer in unit space.
Rect barRect(float percent, Vec2 midpoint, Vec2 changeRate, bool reverse);

class ProgressTimer : public Node, public ProgressTarget {
 public:
  enum class Type { Radial, Bar };

  explicit ProgressTimer(std::shared_ptr<Sprite> sprite);
  static std::shared_ptr<ProgressTimer> create(std::shared_ptr<Sprite> sprite);
  const char* getClassName() const override { return "ProgressTimer"; }

  void setSprite(std::shared_ptr<Sprite> sprite);
  Sprite* getSprite() const { return sprite_.get(); }
  void setType(Type type) { type_ = type; }
  Type getType() const { return type_; }
  void setReverseDirection(bool on) { reverse_ = on; }
  bool isReverseDirection() const { return reverse_; }
  void setReverseProgress(bool on) { reverse_ = on; }
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 rate) { changeRate_ = rate; }
  Vec2 getBarChangeRate() const { return changeRate_; }

  void setPercentage(float percent) override;  // clamped to 0..100
  float getPercentage() const override { return percent_; }

  std::shared_ptr<ProgressTimer> cloneTimer() const;
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 private:
  std::shared_ptr<Sprite> sprite_;  // drawn by the timer, not a child
  Type type_ = Type::Radial;
  bool reverse_ = false;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 changeRate_{1, 1};
  float percent_ = 0;
};

}  // namespace engine::ui
