#pragma once
// An image node. Sprite::create("#name") shows a sprite frame, anything else is an image file.
// Frames are resolved through a hook (the sprite-frame cache installs it): a frame is either a
// region of an image file or a placeholder (shape, colour, text) so that the game stays legible
// without artwork. An unknown frame, or a file that cannot be drawn, shows a neutral
// placeholder with the name on it and is logged once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// A ring is the band of a circle along its edge, `ringWidth` wide (a frame around a picture).
enum class PlaceholderShape { Rect, RoundedRect, Circle, Ring };

// A stroke, box, ring or label a placeholder draws over its shape and under its text, in frame
// space (origin bottom-left, y up).
struct PlaceholderMark {
  enum class Kind : std::uint8_t { Line, Rect, Circle, Text };
  Kind kind = Kind::Line;
  Vec2 a;             // line: from; rect: bottom-left corner; circle, text: centre
  Vec2 b;             // line: to; rect: size; circle: (radius, 0)
  float width = 1;    // line and outline width
  float round = 0;    // a rect's corner radius
  Color4B fill{0, 0, 0, 0};
  Color4B stroke{0, 0, 0, 0};  // a line's colour, an outline's, a label's
  float fontSize = 16;
  std::string text;
};

// Marks are shared by every copy of a frame; `hash` identifies their content.
struct PlaceholderMarks {
  std::vector<PlaceholderMark> items;
  std::uint64_t hash = 0;
};

struct SpriteFrame {
  enum class Kind { Image, Placeholder };
  Kind kind = Kind::Placeholder;
  // Image: `region` of `file` (pixels, origin top-left of the image). The trimmed region sits
  // at `offset` (from the bottom-left) inside a frame of `originalSize`.
  std::string file;
  Rect region;
  Vec2 offset;
  Size originalSize;
  // Placeholder: drawn in a rectangle of originalSize.
  PlaceholderShape shape = PlaceholderShape::RoundedRect;
  Color4B color{200, 200, 200, 255};
  std::string text;
  std::optional<Color4B> border;     // the outline (transparent: none); none: a neutral one
  float borderWidth = 1;
  std::optional<Color4B> textColor;  // none: a dark neutral
  float fontSize = 0;                // 0: by the frame's height
  float ringWidth = 0;               // Ring: the band's width; 0: a fifth of the radius
  std::shared_ptr<const PlaceholderMarks> marks;
};

// The part of the ellipse filling `box` that a hand sweeps clockwise from twelve o'clock through
// `sweep` radians (counter-clockwise when `reverse`), as simple polygons of at most a quarter
// turn each: wedges from the centre, or, when band > 0, pieces of the band that wide along the
// edge. Nothing for a sweep of 0 or an empty box.
std::vector<std::vector<Vec2>> ellipseSweep(Rect box, float band, float sweep, bool reverse);
// The band of a Ring placeholder of that size (its ringWidth, or the default).
float ringBand(const SpriteFrame& frame, Size size);

// Identifies what a placeholder draws (shape, colours, size, text, marks), so a renderer can
// keep it drawn.
std::uint64_t placeholderArtKey(const SpriteFrame& frame);

class Sprite : public Node {
 public:
  // Frame names are given without the leading '#'.
  using FrameResolver = std::function<std::optional<SpriteFrame>(std::string_view frameName)>;
  // Size of an image file in pixels, or nothing when it cannot be read.
  using ImageSizer = std::function<std::optional<Size>(const std::string& file)>;
  static constexpr Size kPlaceholderSize{64, 64};

  Sprite();
  static std::shared_ptr<Sprite> create();  // empty: draws nothing
  static std::shared_ptr<Sprite> create(const std::string& name);
  const char* getClassName() const override { return "Sprite"; }

  static void setFrameResolver(FrameResolver resolver);
  static void setImageSizer(ImageSizer sizer);

  // "#name" or "name": a frame; the content size becomes the frame's size.
  void setSpriteFrame(std::string_view name);
  void setSpriteFrame(const SpriteFrame& frame, std::string_view name = {});
  // An image file drawn whole.
  void setTexture(const std::string& file);
  const std::string& getResourceName() const { return resourceName_; }
  const SpriteFrame& getSpriteFrame() const { return frame_; }
  // True when neither the resolver nor the image sizer knew the name.
  bool isMissing() const { return missing_; }

  void setFlippedX(bool on) { flippedX_ = on; }
  void setFlippedY(bool on) { flippedY_ = on; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 private:
  void drawPlaceholder(Canvas& canvas, const AffineTransform& m, Color4B tint) const;
  void drawMarks(Canvas& canvas, const AffineTransform& m, Color4B tint) const;

  SpriteFrame frame_;
  std::uint64_t artKey_ = 0;
  std::string resourceName_;
  bool hasContent_ = false;
  bool missing_ = false;
  bool flippedX_ = false;
  bool flippedY_ = false;
};

}  // namespace engine
