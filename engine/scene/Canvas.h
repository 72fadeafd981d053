#pragma once
// The drawing surface that nodes draw themselves on. Coordinates are node-local; the transform
// maps them to design space (origin bottom-left, y up, 640 x 1138 by default).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Types.h"
#include "engine/scene/ColorTransform.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
  std::string fontName;  // a font file; empty means the default CJK font
  float fontSize = 24;
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  float outlineSize = 0;
  Color4B outlineColor{0, 0, 0, 255};
  bool shadow = false;
  Color4B shadowColor{0, 0, 0, 128};
  Vec2 shadowOffset{2, -2};
  float lineHeight = 0;  // 0: the font's own
  bool wrap = false;      // wrap inside the box width
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void fillRect(const AffineTransform& m, const Rect& local, Color4B color) = 0;
  virtual void strokeRect(const AffineTransform& m, const Rect& local, Color4B color, float width) = 0;
  virtual void drawLine(const AffineTransform& m, Vec2 from, Vec2 to, Color4B color, float width) = 0;
  // A filled convex or concave polygon given in node space.
  virtual void fillPolygon(const AffineTransform& m, const Vec2* points, int count, Color4B color) = 0;
  virtual void drawText(const AffineTransform& m, const Rect& box, std::string_view utf8,
                        const TextStyle& style, Color4B color) = 0;
  // Draws a region of an image file; returns false when the file cannot be loaded (the caller
  // then draws a placeholder).
  virtual bool drawImage(const AffineTransform& m, const Rect& local, const std::string& file,
                         const Rect& sourceRegion, Color4B tint) = 0;
  // Clipping nests; the clip is the intersection of the transformed rectangles' bounds.
  virtual void pushClip(const AffineTransform& m, const Rect& local) = 0;
  virtual void popClip() = 0;

  // Everything drawn until the matching pop goes through `transform` (composed with the ones
  // already pushed), images included. Returns false when this canvas cannot do that: then
  // nothing was pushed, popColorTransform must not be called, and the caller rewrites colours
  // itself (see ui::ShadedCanvas).
  virtual bool pushColorTransform(const ColorTransform& transform) { return false; }
  virtual void popColorTransform() {}

  // The part of an image inside a polygon: the image is placed as drawImage(m, local, file,
  // sourceRegion, tint) would place it, and only what lies inside `points` (node space, inside
  // `local`) shows. Returns false when the canvas cannot (the caller then fills the polygon)
  // or the file cannot be loaded.
  virtual bool drawImagePolygon(const AffineTransform& m, const Rect& local, const std::string& file,
                                const Rect& sourceRegion, const Vec2* points, int count, Color4B tint) {
    return false;
  }

  // A picture that is the same every frame (placeholder art), identified by `key`: `paint`
  // draws it, untinted, in `local` through the transform it is given. A canvas that keeps such
  // pictures paints each one once at the size it shows and afterwards copies it, tinted, as
  // one image. Returns false when this canvas keeps none; the caller then draws it itself.
  using PicturePainter = std::function<void(Canvas& canvas, const AffineTransform& m)>;
  virtual bool drawCachedPicture(const AffineTransform& m, const Rect& local, std::uint64_t key, Color4B tint,
                                 const PicturePainter& paint) {
    return false;
  }
};

// Measures text as a renderer would draw it. The default measure approximates glyph widths so
// headless layouts stay stable; the SDL renderer installs the real font metrics.
struct TextMetrics {
  Size size;
};

}  // namespace engine
