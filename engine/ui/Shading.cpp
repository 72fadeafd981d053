/*
 * Rewrites the colours of draw calls on their way to another canvas, or leaves them alone when
 * that canvas accepts the transform itself. The choice is made once, in the constructor, and holds
 * until the destructor; each drawing method then sends its colour through shade() and forwards
 * geometry unchanged.
 */
#include "engine/ui/Shading.h"

namespace engine::ui {

Color4B grayOf(Color4B c) { return ColorTransformer(ColorTransform::grayscale()).apply(c); }

Color4B rotateHue(Color4B c, float degrees) { return ColorTransformer(ColorTransform::hue(degrees)).apply(c); }

Color4B applyShade(const Shade& shade, Color4B c) { return applyColorTransform(shade, c); }

// The push comes last, and its result decides the mode: true means the inner canvas now holds the
// transform, so shade() must return colours untouched or they would be shaded twice.
ShadedCanvas::ShadedCanvas(Canvas& inner, const Shade& shade)
    : inner_(inner), shade_(shade), transformer_(shade), passThrough_(inner.pushColorTransform(shade)) {}

// Pops only what the constructor pushed. Wrappers must end in reverse order of creation, which
// stack lifetime gives.
ShadedCanvas::~ShadedCanvas() {
  if (passThrough_) inner_.popColorTransform();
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
  if (!passThrough_ && (style.outlineSize > 0 || style.shadow)) {
    // Effects carry colours of their own. One reused copy: assigning keeps its string capacity.
    static TextStyle shaded;
    // With nested wrappers `style` may already be this same object. The self-assignment is
    // harmless, and each colour is read before it is overwritten, so the transforms still chain.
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

bool ShadedCanvas::drawImagePolygon(const AffineTransform& m, const Rect& local, const std::string& file,
                                    const Rect& sourceRegion, const Vec2* points, int count, Color4B tint) {
  return inner_.drawImagePolygon(m, local, file, sourceRegion, points, count, shade(tint));
}

}  // namespace engine::ui
