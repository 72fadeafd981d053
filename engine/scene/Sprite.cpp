/*
 * Turns a sprite name or image file into one SpriteFrame and paints it, falling back to drawn
 * placeholder art when no picture can be shown. Both the frame and the texture route end in
 * setSpriteFrame(frame, name), which stores the frame, computes its art key and resets the missing
 * flag, so callers set that flag afterwards. draw then tries the image, next a picture cached
 * under the art key, and last paints the placeholder shape by shape. The two lookup hooks are
 * process-wide, shared by all sprites, and should be installed before names are resolved, since a
 * stored frame is not looked up again.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/scene/Canvas.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the hook can be installed even during another
// file's static initialisation. It stays empty until then, and callers test it before calling.
Sprite::FrameResolver& resolver() {
  static Sprite::FrameResolver fn;
  return fn;
}

Sprite::ImageSizer& sizer() {
  static Sprite::ImageSizer fn;
  return fn;
}

// The set is keyed by the name alone and shared by all the messages: a name warned about once
// stays quiet even if it later fails for a different reason.
void logMissingOnce(std::string_view what, std::string_view name) {
  static std::unordered_set<std::string> seen;
  if (seen.emplace(name).second) log(LogLevel::Warning, "Sprite", std::string(what) + std::string(name));
}

// Rounded product of two 0..255 values read as fractions of 255. Multiplying by 255 changes
// nothing and by 0 gives 0; 190 * 128 gives (24320 + 127) / 255 = 95.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
Color4B tinted(Color4B c, Color4B tint) {
  return {mul8(c.r, tint.r), mul8(c.g, tint.g), mul8(c.b, tint.b), mul8(c.a, tint.a)};
}

constexpr Color4B kNeutralFill{190, 190, 190, 255};
constexpr Color4B kNeutralBorder{90, 90, 90, 255};
constexpr Color4B kPlaceholderText{40, 40, 40, 255};
// The identity tint: every channel passes through mul8 unchanged.
constexpr Color4B kOpaqueWhite{255, 255, 255, 255};

// FNV-1a, enough to tell pictures apart.
struct ArtHash {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes, so pass only types without padding, whose stray bytes could make equal
  // values differ. Structs are fed in field by field for that reason.
  template <class T>
  void value(const T& v) { bytes(&v, sizeof v); }
  void color(Color4B c) { value(c.r), value(c.g), value(c.b), value(c.a); }
  // The length goes in first, so the end of a string cannot be confused with the start of the next
  // field.
  void text(std::string_view s) { value(s.size()), bytes(s.data(), s.size()); }
};

// Corners (or the whole outline, for a circle) as a polygon; a few points per quarter do.
int roundedOutline(Rect box, float radius, bool circle, Vec2 (&pts)[24]) {
  constexpr int kPerQuarter = 6;
  float w = box.size.width, h = box.size.height, x = box.getMinX(), y = box.getMinY();
  // A circle ignores `radius` and takes half of each side, which makes an ellipse in an oblong
  // box. Otherwise the radius is capped at half the shorter side, so that opposite corners never
  // overlap.
  float rx = circle ? w / 2 : std::min(radius, std::min(w, h) / 2);
  float ry = circle ? h / 2 : rx;
  const Vec2 centres[4] = {{x + w - rx, y + h - ry}, {x + rx, y + h - ry}, {x + rx, y + ry}, {x + w - rx, y + ry}};
  int n = 0;
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i < kPerQuarter; ++i) {
      // Runs counter-clockwise from the right-hand side, each quarter including both its ends:
      // steps of 18 degrees, 0 to 90 for the first corner. The straight sides come from joining
      // one corner's last point to the next one's first. Four quarters of six points fill `pts`
      // exactly, so raising kPerQuarter needs a larger array in every caller.
      float a = (q + i / float(kPerQuarter - 1)) * std::numbers::pi_v<float> / 2;
      pts[n++] = {centres[q].x + rx * std::cos(a), centres[q].y + ry * std::sin(a)};
    }
  }
  return n;
}

void strokeOutline(Canvas& canvas, const AffineTransform& m, const Vec2* pts, int n, Color4B color, float width) {
  // The modulo joins the last point back to the first and closes the outline.
  for (int i = 0; i < n; ++i) canvas.drawLine(m, pts[i], pts[(i + 1) % n], color, width);
}

}  // namespace

std::vector<std::vector<Vec2>> ellipseSweep(Rect box, float band, float sweep, bool reverse) {
  constexpr float kQuarter = std::numbers::pi_v<float> / 2;
  constexpr int kStepsPerQuarter = 8;
  std::vector<std::vector<Vec2>> out;
  const float rx = box.size.width / 2, ry = box.size.height / 2;
  sweep = std::min(sweep, 4 * kQuarter);
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(sweep > 0) || !(rx > 0) || !(ry > 0)) return out;
  const Vec2 c{box.getMinX() + rx, box.getMinY() + ry};
  // A band as wide as the radius is the whole disc.
  const bool ring = band > 0 && band < std::min(rx, ry);
  // The band is taken off both radii: a 100 x 60 box with a band of 10 has an outer edge of 50 and
  // 30 and an inner one of 40 and 20.
  const float irx = ring ? rx - band : 0, iry = ring ? ry - band : 0;
  // Angles start at twelve o'clock, hence sine for x and cosine for y; `reverse` only mirrors x.
  auto at = [&](float a, float sx, float sy) {
    const float x = std::sin(a) * sx;
    return Vec2(c.x + (reverse ? -x : x), c.y + std::cos(a) * sy);
  };
  // One polygon per quarter turn or remainder: a sweep of 2.0 radians gives a piece up to 1.571 in
  // 8 steps and one of 0.429 in 3. The small tolerance keeps rounding from adding a sliver after
  // the last full quarter.
  for (float from = 0; from < sweep - 1e-5f; from += kQuarter) {
    const float to = std::min(from + kQuarter, sweep);
    const int steps = std::max(1, static_cast<int>(std::ceil(kStepsPerQuarter * (to - from) / kQuarter)));
    std::vector<Vec2> poly;
    if (!ring) poly.push_back(c);
    for (int i = 0; i <= steps; ++i) poly.push_back(at(from + (to - from) * i / steps, rx, ry));
    // The inner edge is walked backwards, so the outline goes round the piece without crossing
    // itself.
    if (ring)
      for (int i = steps; i >= 0; --i) poly.push_back(at(from + (to - from) * i / steps, irx, iry));
    out.push_back(std::move(poly));
  }
  return out;
}

float ringBand(const SpriteFrame& frame, Size size) {
  const float radius = std::min(size.width, size.height) / 2;
  // For a 64 x 64 frame the radius is 32: the default band is 6.4, and a ringWidth of 40 is cut to
  // 32, which ellipseSweep fills as a whole disc.
  return frame.ringWidth > 0 ? std::min(frame.ringWidth, radius) : radius / 5;
}

// Anything new that changes how a placeholder looks must be added here, or two different pictures
// will share a key.
std::uint64_t placeholderArtKey(const SpriteFrame& f) {
  ArtHash h;
  h.value(static_cast<int>(f.kind));
  h.value(static_cast<int>(f.shape));
  h.color(f.color);
  h.value(f.originalSize.width), h.value(f.originalSize.height);
  h.text(f.text);
  // has_value() is hashed too, because an absent border draws a neutral outline while a
  // transparent one draws none.
  h.color(f.border.value_or(Color4B{0, 0, 0, 0})), h.value(f.border.has_value()), h.value(f.borderWidth);
  h.color(f.textColor.value_or(Color4B{0, 0, 0, 0})), h.value(f.textColor.has_value()), h.value(f.fontSize);
  h.value(f.marks ? f.marks->hash : 0);
  h.value(f.marks ? f.marks->items.size() : 0);
  h.value(f.ringWidth);
  return h.h;
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  // The empty check comes first because front() on an empty string is undefined. "#coin" asks for
  // the frame "coin"; an empty name goes to setTexture.
  if (!name.empty() && name.front() == '#') s->setSpriteFrame(std::string_view(name).substr(1));
  else s->setTexture(name);
  return s;
}

void Sprite::setFrameResolver(FrameResolver fn) { resolver() = std::move(fn); }
void Sprite::setImageSizer(ImageSizer fn) { sizer() = std::move(fn); }

void Sprite::setSpriteFrame(std::string_view name) {
  if (!name.empty() && name.front() == '#') name.remove_prefix(1);
  std::optional<SpriteFrame> frame;
  // With no resolver installed, every name ends up as the neutral placeholder below.
  if (resolver()) frame = resolver()(name);
  if (frame) {
    setSpriteFrame(*frame, name);
    return;
  }
  SpriteFrame placeholder;
  placeholder.kind = SpriteFrame::Kind::Placeholder;
  placeholder.originalSize = kPlaceholderSize;
  placeholder.shape = PlaceholderShape::RoundedRect;
  placeholder.color = kNeutralFill;
  placeholder.text = std::string(name);
  setSpriteFrame(placeholder, name);
  // Has to follow setSpriteFrame, which clears the flag and recomputes the key.
  missing_ = true;
  artKey_ ^= 0x9e3779b97f4a7c15ull;  // drawn neutral, not in the frame's colours
  logMissingOnce("missing sprite frame: ", name);
}

void Sprite::setSpriteFrame(const SpriteFrame& frame, std::string_view name) {
  frame_ = frame;
  artKey_ = placeholderArtKey(frame);
  resourceName_ = std::string(name);
  missing_ = false;
  hasContent_ = true;
  Size size = frame.originalSize;
  // A frame without a usable original size takes its region's: 0 x 0 with a 48 x 32 region gives a
  // content size of 48 x 32.
  if (size.width <= 0 || size.height <= 0) size = frame.region.size;
  setContentSize(size);
}

void Sprite::setTexture(const std::string& file) {
  std::optional<Size> size;
  if (sizer()) size = sizer()(file);
  SpriteFrame frame;
  frame.kind = SpriteFrame::Kind::Image;
  frame.file = file;
  frame.text = file;
  frame.originalSize = size ? *size : kPlaceholderSize;
  // An unknown size leaves the region empty: the renderer then draws the whole image.
  if (size) frame.region = Rect(0, 0, size->width, size->height);
  setSpriteFrame(frame, file);
  // Set after setSpriteFrame, which clears it. Without a sizer the size is unknown as well, but no
  // warning is logged because the file was never looked up.
  missing_ = !size;
  if (!size && sizer()) logMissingOnce("missing image: ", file);
}

void Sprite::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  if (!hasContent_) return;
  Color4B tint(getDisplayedColor(), displayedOpacity);
  Size cs = getContentSize();
  AffineTransform m = world;
  if (flippedX_ || flippedY_) {
    // Mirrors within the content box by negating the axis and shifting back by its length: at
    // width 64, x = 10 lands on 54.
    AffineTransform flip{flippedX_ ? -1.0f : 1.0f, 0, 0, flippedY_ ? -1.0f : 1.0f,
                         flippedX_ ? cs.width : 0.0f, flippedY_ ? cs.height : 0.0f};
    m = world.concat(flip);
  }
  if (frame_.kind == SpriteFrame::Kind::Image && !missing_) {
    // A trimmed region keeps its own size at its offset: 40 x 50 at (12, 6) covers (12, 6) to (52,
    // 56), whatever the content size.
    Rect local = frame_.region.size.width > 0
                     ? Rect(frame_.offset.x, frame_.offset.y, frame_.region.size.width, frame_.region.size.height)
                     : Rect(0, 0, cs.width, cs.height);
    if (canvas.drawImage(m, local, frame_.file, frame_.region, tint)) return;
    // Falls through to the placeholder. The image is tried again at the next draw, so this result
    // is not kept in the picture cache.
    logMissingOnce("cannot draw image: ", frame_.file);
  }
  // Placeholder art is the same every frame: a canvas that can keeps it drawn.
  if (frame_.kind == SpriteFrame::Kind::Placeholder || missing_) {
    const Rect box(0, 0, cs.width, cs.height);
    // Painted untinted, with the tint handed to the canvas separately, so a fade or colour change
    // does not alter the key. Placeholders use `world` rather than `m`, so flipping does not
    // mirror their text.
    auto paint = [this](Canvas& c, const AffineTransform& local) { drawPlaceholder(c, local, kOpaqueWhite); };
    if (canvas.drawCachedPicture(world, box, artKey_, tint, paint)) return;
  }
  drawPlaceholder(canvas, world, tint);
}

void Sprite::drawPlaceholder(Canvas& canvas, const AffineTransform& m, Color4B tint) const {
  Size cs = getContentSize();
  Rect box(0, 0, cs.width, cs.height);
  bool image = frame_.kind == SpriteFrame::Kind::Image;
  // Only a resolved placeholder uses its own colours, border, marks and font; images and missing
  // frames are drawn neutral.
  bool own = !image && !missing_;
  Color4B fill = tinted(own ? frame_.color : kNeutralFill, tint);
  Color4B border = tinted(own && frame_.border ? *frame_.border : kNeutralBorder, tint);
  float borderWidth = own ? frame_.borderWidth : 1;
  PlaceholderShape shape = image ? PlaceholderShape::RoundedRect : frame_.shape;

  if (shape == PlaceholderShape::Rect) {
    canvas.fillRect(m, box, fill);
    if (border.a) canvas.strokeRect(m, box, border, borderWidth);
  } else if (shape == PlaceholderShape::Ring) {
    const float band = ringBand(frame_, cs);
    // A ring has a hole, which one simple polygon cannot describe, so the full turn is filled as
    // quarter pieces.
    for (const auto& piece : ellipseSweep(box, band, 2 * std::numbers::pi_v<float>, false))
      canvas.fillPolygon(m, piece.data(), static_cast<int>(piece.size()), fill);
    if (border.a) {
      // Both edges of the band.
      Vec2 pts[24];
      int n = roundedOutline(box, 0, true, pts);
      strokeOutline(canvas, m, pts, n, border, borderWidth);
      n = roundedOutline(Rect(band, band, cs.width - 2 * band, cs.height - 2 * band), 0, true, pts);
      strokeOutline(canvas, m, pts, n, border, borderWidth);
    }
  } else {
    Vec2 pts[24];
    // The outline lies inside the frame, so a wide one is not cut at its edges.
    float inset = borderWidth > 1 ? borderWidth / 2 : 0;
    Rect inner(inset, inset, cs.width - 2 * inset, cs.height - 2 * inset);
    // The corner radius is 15% of the shorter side, 9.6 for a 64 x 64 frame.
    int n = roundedOutline(inner, std::min(cs.width, cs.height) * 0.15f, shape == PlaceholderShape::Circle, pts);
    canvas.fillPolygon(m, pts, n, fill);
    if (border.a) strokeOutline(canvas, m, pts, n, border, borderWidth);
  }
  if (own && frame_.marks) drawMarks(canvas, m, tint);
  // A picture file that cannot be shown is a plain box: its path, wrapped into a box sized for
  // the picture, reads as noise (the log names it).
  static const std::string kNoText;
  const std::string& text = image ? kNoText : frame_.text;
  if (!text.empty()) {
    TextStyle style;
    // Without a size of its own the text is a quarter of the height, held to 8..20: a height of 64
    // gives 16, 20 gives 8 and 200 gives 20.
    style.fontSize = own && frame_.fontSize > 0 ? frame_.fontSize : std::clamp(cs.height * 0.25f, 8.0f, 20.0f);
    style.hAlign = TextHAlign::Center;
    style.vAlign = TextVAlign::Center;
    style.wrap = true;
    style.bold = own && frame_.textColor.has_value();
    canvas.drawText(m, box, text, style, tinted(own && frame_.textColor ? *frame_.textColor : kPlaceholderText, tint));
  }
}

// Needs frame_.marks to be set, which the caller checks. Marks are painted in list order, later
// ones on top.
void Sprite::drawMarks(Canvas& canvas, const AffineTransform& m, Color4B tint) const {
  for (const PlaceholderMark& k : frame_.marks->items) {
    const Color4B fill = tinted(k.fill, tint), stroke = tinted(k.stroke, tint);
    switch (k.kind) {
      case PlaceholderMark::Kind::Line:
        canvas.drawLine(m, k.a, k.b, stroke, k.width);
        break;
      case PlaceholderMark::Kind::Rect: {
        Rect r(k.a.x, k.a.y, k.b.x, k.b.y);
        // Square corners use the canvas's rectangle calls; only rounded ones need a polygon
        // outline.
        if (k.round <= 0) {
          if (fill.a) canvas.fillRect(m, r, fill);
          if (stroke.a) canvas.strokeRect(m, r, stroke, k.width);
          break;
        }
        Vec2 pts[24];
        int n = roundedOutline(r, k.round, false, pts);
        if (fill.a) canvas.fillPolygon(m, pts, n, fill);
        if (stroke.a) strokeOutline(canvas, m, pts, n, stroke, k.width);
        break;
      }
      case PlaceholderMark::Kind::Circle: {
        Vec2 pts[24];
        float r = k.b.x;
        int n = roundedOutline(Rect(k.a.x - r, k.a.y - r, 2 * r, 2 * r), r, true, pts);
        if (fill.a) canvas.fillPolygon(m, pts, n, fill);
        if (stroke.a) strokeOutline(canvas, m, pts, n, stroke, k.width);
        break;
      }
      case PlaceholderMark::Kind::Text: {
        // A label is coloured by `stroke`; `fill` plays no part.
        TextStyle style;
        style.fontSize = k.fontSize;
        style.hAlign = TextHAlign::Center;
        style.vAlign = TextVAlign::Center;
        style.bold = true;
        // A box around the centre, wide enough for any label a mark carries.
        Rect box(k.a.x - 200, k.a.y - k.fontSize, 400, 2 * k.fontSize);
        canvas.drawText(m, box, k.text, style, stroke);
        break;
      }
    }
  }
}

}  // namespace engine
