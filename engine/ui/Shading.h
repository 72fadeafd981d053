#pragma once
// Gray and hue shading as a transform of the colours a subtree draws. ShadedCanvas wraps the
// real canvas for the duration of a visit; it lives on the stack, so shading costs nothing
// when it is off.
//
// A canvas that transforms colours itself (the SDL one: images too, pixel by pixel) is handed
// the transform and drawn through unchanged. Any other canvas gets every colour rewritten on
// the way, so there an image is shaded only through its tint.
#include "engine/scene/Canvas.h"
#include "engine/scene/ColorTransform.h"

namespace engine::ui {

using Shade = ColorTransform;

// Luminance gray (Rec. 601 weights); alpha is kept.
Color4B grayOf(Color4B c);
// Rotates the hue around the gray axis (120 degrees: red to green, green to blue).
Color4B rotateHue(Color4B c, float degrees);
Color4B applyShade(const Shade& shade, Color4B c);

class ShadedCanvas final : public Canvas {
 public:
  ShadedCanvas(Canvas& inner, const Shade& shade);
  ~ShadedCanvas() override;
  ShadedCanvas(const ShadedCanvas&) = delete;
  ShadedCanvas& operator=(const ShadedCanvas&) = delete;

  // True when the inner canvas does the shading.
  bool passesThrough() const { return passThrough_; }

  void fillRect(const AffineTransform& m, const Rect& local, Color4B color) override;
  void strokeRect(const AffineTransform& m, const Rect& local, Color4B color, float width) override;
  void drawLine(const AffineTransform& m, Vec2 from, Vec2 to, Color4B color, float width) override;
  void fillPolygon(const AffineTransform& m, const Vec2* points, int count, Color4B color) override;
  void drawText(const AffineTransform& m, const Rect& box, std::string_view utf8, const TextStyle& style,
                Color4B color) override;
  bool drawImage(const AffineTransform& m, const Rect& local, const std::string& file, const Rect& sourceRegion,
                 Color4B tint) override;
  bool drawImagePolygon(const AffineTransform& m, const Rect& local, const std::string& file,
                        const Rect& sourceRegion, const Vec2* points, int count, Color4B tint) override;
  void pushClip(const AffineTransform& m, const Rect& local) override { inner_.pushClip(m, local); }
  void popClip() override { inner_.popClip(); }
  // Nested shading reaches the inner canvas only while it does the shading; otherwise the
  // nested widget wraps this canvas again and the rewrites chain.
  bool pushColorTransform(const ColorTransform& t) override { return passThrough_ && inner_.pushColorTransform(t); }
  void popColorTransform() override {
    if (passThrough_) inner_.popColorTransform();
  }

 private:
  Color4B shade(Color4B c) const { return passThrough_ ? c : transformer_.apply(c); }
  Canvas& inner_;
  Shade shade_;
  ColorTransformer transformer_;
  bool passThrough_;
};

}  // namespace engine::ui
