#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/scene/Canvas.h"

namespace engine::ui {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Clockwise angle from twelve o'clock of `p` seen from `m`, in [0, 2π).
float clockAngle(Vec2 m, Vec2 p) {
  float a = std::atan2(p.x - m.x, p.y - m.y);
  return a < 0 ? a + kTwoPi : a;
}

// Where the ray from `m` at clock angle `a` leaves the unit square.
Vec2 boundaryHit(Vec2 m, float a) {
  Vec2 d{std::sin(a), std::cos(a)};
  float t = std::numeric_limits<float>::infinity();
  if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
  if (!std::isfinite(t)) t = 0;
  return {std::clamp(m.x + t * d.x, 0.0f, 1.0f), std::clamp(m.y + t * d.y, 0.0f, 1.0f)};
}

uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

int radialSector(float percent, Vec2 mid, bool reverse, std::array<Vec2, 8>& out) {
  percent = std::clamp(percent, 0.0f, 100.0f);
  if (percent <= 0) return 0;
  mid = {std::clamp(mid.x, 0.0f, 1.0f), std::clamp(mid.y, 0.0f, 1.0f)};
  // A reversed sweep is the clockwise sweep of the mirrored square, mirrored back.
  Vec2 m = reverse ? Vec2(1 - mid.x, mid.y) : mid;
  float sweep = percent / 100 * kTwoPi;

  int n = 0;
  out[n++] = m;
  out[n++] = {m.x, 1};
  // Corners in clockwise order from twelve o'clock.
  const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  for (Vec2 c : corners) {
    float a = clockAngle(m, c);
    if (a > 0 && a < sweep) out[n++] = c;
  }
  out[n++] = percent >= 100 ? Vec2(m.x, 1) : boundaryHit(m, sweep);
  if (reverse)
    for (int i = 0; i < n; ++i) out[i].x = 1 - out[i].x;
  return n;
}

Rect barRect(float percent, Vec2 mid, Vec2 rate, bool reverse) {
  float alpha = std::clamp(percent, 0.0f, 100.0f) / 100;
  // An axis with rate 0 always shows whole; rate 1 grows with the percentage.
  Vec2 half{((1 - rate.x) + alpha * rate.x) / 2, ((1 - rate.y) + alpha * rate.y) / 2};
  Vec2 lo = mid - half, hi = mid + half;
  if (lo.x < 0) { hi.x -= lo.x; lo.x = 0; }
  if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
  if (lo.y < 0) { hi.y -= lo.y; lo.y = 0; }
  if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
  lo = {std::max(lo.x, 0.0f), std::max(lo.y, 0.0f)};
  Size size{hi.x - lo.x, hi.y - lo.y};
  if (reverse) {  // grows from the opposite side along the axes that change
    if (rate.x > 0) lo.x = 1 - hi.x;
    if (rate.y > 0) lo.y = 1 - hi.y;
  }
  return Rect(lo.x, lo.y, size.width, size.height);
}

ProgressTimer::ProgressTimer(std::shared_ptr<Sprite> sprite) {
  setAnchorPoint({0.5f, 0.5f});
  setSprite(std::move(sprite));
}

std::shared_ptr<ProgressTimer> ProgressTimer::create(std::shared_ptr<Sprite> sprite) {
  return std::make_shared<ProgressTimer>(std::move(sprite));
}

void ProgressTimer::setSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  if (sprite_) setContentSize(sprite_->getContentSize());
}

void ProgressTimer::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

std::shared_ptr<ProgressTimer> ProgressTimer::cloneTimer() const {
  std::shared_ptr<Sprite> s;
  if (sprite_) {
    s = Sprite::create();
    s->setSpriteFrame(sprite_->getSpriteFrame(), sprite_->getResourceName());
  }
  auto copy = create(std::move(s));
  copy->type_ = type_;
  copy->reverse_ = reverse_;
  copy->midpoint_ = midpoint_;
  copy->changeRate_ = changeRate_;
  copy->percent_ = percent_;
  return copy;
}

void ProgressTimer::draw(Canvas& canvas, const AffineTransform& world, uint8_t opacity) {
  if (!sprite_ || percent_ <= 0) return;
  Size cs = getContentSize();
  // The sprite draws in its own box; scaled to ours when the sizes differ.
  Size ss = sprite_->getContentSize();
  AffineTransform m = world;
  if (ss.width > 0 && ss.height > 0 && !(ss == cs)) m = world.concat({cs.width / ss.width, 0, 0, cs.height / ss.height, 0, 0});
  sprite_->setColor(getDisplayedColor());

  if (type_ == Type::Bar) {
    Rect r = barRect(percent_, midpoint_, changeRate_, reverse_);
    canvas.pushClip(m, Rect(r.origin.x * ss.width, r.origin.y * ss.height, r.size.width * ss.width,
                            r.size.height * ss.height));
    sprite_->draw(canvas, m, opacity);
    canvas.popClip();
    return;
  }
  if (percent_ >= 100) {
    sprite_->draw(canvas, m, opacity);
    return;
  }
  const SpriteFrame& f = sprite_->getSpriteFrame();
  Color3B tint = getDisplayedColor();
  const bool ownPlaceholder = f.kind == SpriteFrame::Kind::Placeholder && !sprite_->isMissing();
  if (ownPlaceholder && (f.shape == PlaceholderShape::Circle || f.shape == PlaceholderShape::Ring) &&
      midpoint_ == Vec2(0.5f, 0.5f)) {
    // A round placeholder sweeps as its own shape: a wedge of the disc, or of the ring's band.
    const float band = f.shape == PlaceholderShape::Ring && ss.width > 0 ? ringBand(f, ss) * cs.width / ss.width : 0;
    const Color4B fill{mul8(f.color.r, tint.r), mul8(f.color.g, tint.g), mul8(f.color.b, tint.b), mul8(f.color.a, opacity)};
    for (const auto& piece : ellipseSweep(Rect(0, 0, cs.width, cs.height), band, percent_ / 100 * kTwoPi, reverse_))
      canvas.fillPolygon(world, piece.data(), static_cast<int>(piece.size()), fill);
    return;
  }
  std::array<Vec2, 8> pts;
  int n = radialSector(percent_, midpoint_, reverse_, pts);
  if (f.kind == SpriteFrame::Kind::Image && !sprite_->isMissing() && ss.width > 0 && ss.height > 0) {
    // The sector in the sprite's box, over the image placed as the sprite places it.
    std::array<Vec2, 8> local;
    for (int i = 0; i < n; ++i) local[i] = {pts[i].x * ss.width, pts[i].y * ss.height};
    Rect placed = f.region.size.width > 0
                      ? Rect(f.offset.x, f.offset.y, f.region.size.width, f.region.size.height)
                      : Rect(0, 0, ss.width, ss.height);
    if (canvas.drawImagePolygon(m, placed, f.file, f.region, local.data(), n, Color4B(tint, opacity))) return;
  }
  for (int i = 0; i < n; ++i) pts[i] = {pts[i].x * cs.width, pts[i].y * cs.height};
  Color4B base = ownPlaceholder ? f.color : Color4B(255, 255, 255, 255);
  Color4B fill{mul8(base.r, tint.r), mul8(base.g, tint.g), mul8(base.b, tint.b), mul8(base.a, opacity)};
  canvas.fillPolygon(world, pts.data(), n, fill);
}

}  // namespace engine::ui
