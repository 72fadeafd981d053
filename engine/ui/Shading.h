#pragma once
// Gray and hue shading as a transform of the colours a subtree draws. ShadedCanvas wraps the
// real canvas for the duration of a visit and rewrites every colour it forwards; it lives on
// the stack, so shading costs nothing when it is off.
// Image pixels are only tinted by the canvas, so an image is shaded through its tint.
#include "engine/render/Canvas.h"

namespace engine::ui {

struct Shade {
  bool gray = false;
  float hueDegrees = 0;
  bool active() const { return gray || hueDegrees != 0; }
};

// Luminance gray (Rec. 601 weights); alpha is kept.
Color4B grayOf(Color4B c);
// Rotates the hue around the gray axis, keeping the luminance roughly.
Color4B rotateHue(Color4B c, float degrees);
Color4B applyShade(const Shade& shade, Color4B c);

class ShadedCanvas final : public Canvas {
 public:
  ShadedCanvas(Canvas& inner, const Shade& shade) : inner_(inner), shade_(shade) {}

  void fillRect(const AffineTransform& m, const Rect& local, Color4B color) override;
  void strokeRect(const AffineTransform& m, const Rect& local, Color4B color, float width) override;
  void drawLine(const AffineTransform& m, Vec2 from, Vec2 to, Color4B color, float width) override;
  void fillPolygon(const AffineTransform& m, const Vec2* points, int count, Color4B color) override;
  void drawText(const AffineTransform& m, const Rect& box, std::string_view utf8, const TextStyle& style,
                Color4B color) override;
  bool drawImage(const AffineTransform& m, const Rect& local, const std::string& file, const Rect& sourceRegion,
                 Color4B tint) override;
  void pushClip(const AffineTransform& m, const Rect& local) override { inner_.pushClip(m, local); }
  void popClip() override { inner_.popClip(); }

 private:
  Color4B shade(Color4B c) const { return applyShade(shade_, c); }
  Canvas& inner_;
  Shade shade_;
};

}  // namespace engine::ui
