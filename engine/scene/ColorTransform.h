#pragma once
// Gray and hue shading as a transform of drawn colours. Header-only so every layer that draws
// (canvases, widgets) shares one formula without linking the renderer.
//
// Order: the hue turn comes first, then gray. Nested transforms compose (see composedWith):
// hue turns add up, and once anything inside is gray the outer hue no longer matters, since
// a hue turn leaves grays alone.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/base/Types.h"

namespace engine {

struct ColorTransform {
  bool gray = false;
  float hueDegrees = 0;

  static ColorTransform grayscale() { return {true, 0}; }
  static ColorTransform hue(float degrees) { return {false, degrees}; }
  bool active() const { return gray || hueDegrees != 0; }
  bool operator==(const ColorTransform&) const = default;

  // This transform applied around `inner` (inner first, then this one).
  ColorTransform composedWith(const ColorTransform& inner) const {
    if (inner.gray) return inner;
    return {gray, hueDegrees + inner.hueDegrees};
  }
};

// The transform with its coefficients worked out once, for applying to many pixels.
class ColorTransformer {
 public:
  explicit ColorTransformer(const ColorTransform& t) : gray_(t.gray), hue_(t.hueDegrees != 0) {
    if (!hue_) return;
    // A true rotation about the gray (1,1,1) axis (Rodrigues' formula): grays stay, a third
    // of a turn takes red to green exactly, and a turn back undoes it.
    float rad = t.hueDegrees * std::numbers::pi_v<float> / 180;
    float cs = std::cos(rad), sn = std::sin(rad);
    float same = cs + (1 - cs) / 3, share = (1 - cs) / 3, turn = sn / std::numbers::sqrt3_v<float>;
    m_[0] = same;         m_[1] = share - turn; m_[2] = share + turn;
    m_[3] = share + turn; m_[4] = same;         m_[5] = share - turn;
    m_[6] = share - turn; m_[7] = share + turn; m_[8] = same;
  }

  // Alpha is kept.
  Color4B apply(Color4B c) const {
    if (hue_) {
      float r = c.r, g = c.g, b = c.b;
      c = {clamp8(r * m_[0] + g * m_[1] + b * m_[2]), clamp8(r * m_[3] + g * m_[4] + b * m_[5]),
           clamp8(r * m_[6] + g * m_[7] + b * m_[8]), c.a};
    }
    if (gray_) {
      // Luminance with Rec. 601 weights.
      uint8_t y = clamp8(0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
      c = {y, y, y, c.a};
    }
    return c;
  }

 private:
  static uint8_t clamp8(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
  bool gray_, hue_;
  float m_[9] = {};
};

inline Color4B applyColorTransform(const ColorTransform& t, Color4B c) {
  return t.active() ? ColorTransformer(t).apply(c) : c;
}

}  // namespace engine
