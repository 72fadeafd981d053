#include "engine/ui/Shading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {

namespace {
uint8_t clamp8(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Color4B grayOf(Color4B c) {
  uint8_t y = clamp8(0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
  return {y, y, y, c.a};
}

Color4B rotateHue(Color4B c, float degrees) {
  // The usual hue-rotation matrix: a rotation about the (1,1,1) axis in RGB space.
  float rad = degrees * std::numbers::pi_v<float> / 180;
  float cs = std::cos(rad), sn = std::sin(rad);
  float r = c.r, g = c.g, b = c.b;
  float nr = r * (0.213f + cs * 0.787f - sn * 0.213f) + g * (0.715f - cs * 0.715f - sn * 0.715f) +
             b * (0.072f - cs * 0.072f + sn * 0.928f);
  float ng = r * (0.213f - cs * 0.213f + sn * 0.143f) + g * (0.715f + cs * 0.285f + sn * 0.140f) +
             b * (0.072f - cs * 0.072f - sn * 0.283f);
  float nb = r * (0.213f - cs * 0.213f - sn * 0.787f) + g * (0.715f - cs * 0.715f + sn * 0.715f) +
             b * (0.072f + cs * 0.928f + sn * 0.072f);
  return {clamp8(nr), clamp8(ng), clamp8(nb), c.a};
}

Color4B applyShade(const Shade& shade, Color4B c) {
  if (shade.hueDegrees != 0) c = rotateHue(c, shade.hueDegrees);
  if (shade.gray) c = grayOf(c);
  return c;
}

void ShadedCanvas::fillRect(const AffineTransform& m, const Rect& local, Color4B color) {
  inner_.fillRect(m, local, shade(color));
}

void ShadedCanvas::strokeRect(const AffineTransform& m, const Rect& local, Color4B color, float width) {
  inner_.strokeRect(m, local, shade(color), width);
}

void ShadedCanvas::drawLine(const AffineTransform& m, Vec2 from, Vec2 to, Color4B color, float width) {
  inner_.drawLine(m, from, to, shade(color), width);
}

void ShadedCanvas::fillPolygon(const AffineTransform& m, const Vec2* points, int count, Color4B color) {
  inner_.fillPolygon(m, points, count, shade(color));
}

void ShadedCanvas::drawText(const AffineTransform& m, const Rect& box, std::string_view utf8,
                            const TextStyle& style, Color4B color) {
  if (style.outlineSize > 0 || style.shadow) {
    // Effects carry colours of their own. One reused copy: assigning keeps its string capacity.
    static TextStyle shaded;
    shaded = style;
    shaded.outlineColor = shade(style.outlineColor);
    shaded.shadowColor = shade(style.shadowColor);
    inner_.drawText(m, box, utf8, shaded, shade(color));
    return;
  }
  inner_.drawText(m, box, utf8, style, shade(color));
}

bool ShadedCanvas::drawImage(const AffineTransform& m, const Rect& local, const std::string& file,
                             const Rect& sourceRegion, Color4B tint) {
  return inner_.drawImage(m, local, file, sourceRegion, shade(tint));
}

}  // namespace engine::ui
