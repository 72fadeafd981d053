#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/scene/Canvas.h"

namespace engine {

namespace {

Sprite::FrameResolver& resolver() {
  static Sprite::FrameResolver fn;
  return fn;
}

Sprite::ImageSizer& sizer() {
  static Sprite::ImageSizer fn;
  return fn;
}

void logMissingOnce(std::string_view what, std::string_view name) {
  static std::unordered_set<std::string> seen;
  if (seen.emplace(name).second) log(LogLevel::Warning, "Sprite", std::string(what) + std::string(name));
}

uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
Color4B tinted(Color4B c, Color4B tint) {
  return {mul8(c.r, tint.r), mul8(c.g, tint.g), mul8(c.b, tint.b), mul8(c.a, tint.a)};
}

constexpr Color4B kNeutralFill{190, 190, 190, 255};
constexpr Color4B kNeutralBorder{90, 90, 90, 255};
constexpr Color4B kPlaceholderText{40, 40, 40, 255};

}  // namespace

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  if (!name.empty() && name.front() == '#') s->setSpriteFrame(std::string_view(name).substr(1));
  else s->setTexture(name);
  return s;
}

void Sprite::setFrameResolver(FrameResolver fn) { resolver() = std::move(fn); }
void Sprite::setImageSizer(ImageSizer fn) { sizer() = std::move(fn); }

void Sprite::setSpriteFrame(std::string_view name) {
  if (!name.empty() && name.front() == '#') name.remove_prefix(1);
  std::optional<SpriteFrame> frame;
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
  missing_ = true;
  logMissingOnce("missing sprite frame: ", name);
}

void Sprite::setSpriteFrame(const SpriteFrame& frame, std::string_view name) {
  frame_ = frame;
  resourceName_ = std::string(name);
  missing_ = false;
  hasContent_ = true;
  Size size = frame.originalSize;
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
  missing_ = !size;
  if (!size && sizer()) logMissingOnce("missing image: ", file);
}

void Sprite::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  if (!hasContent_) return;
  Color4B tint(getDisplayedColor(), displayedOpacity);
  Size cs = getContentSize();
  AffineTransform m = world;
  if (flippedX_ || flippedY_) {
    AffineTransform flip{flippedX_ ? -1.0f : 1.0f, 0, 0, flippedY_ ? -1.0f : 1.0f,
                         flippedX_ ? cs.width : 0.0f, flippedY_ ? cs.height : 0.0f};
    m = world.concat(flip);
  }
  if (frame_.kind == SpriteFrame::Kind::Image && !missing_) {
    Rect local = frame_.region.size.width > 0
                     ? Rect(frame_.offset.x, frame_.offset.y, frame_.region.size.width, frame_.region.size.height)
                     : Rect(0, 0, cs.width, cs.height);
    if (canvas.drawImage(m, local, frame_.file, frame_.region, tint)) return;
    logMissingOnce("cannot draw image: ", frame_.file);
  }
  drawPlaceholder(canvas, world, tint);
}

void Sprite::drawPlaceholder(Canvas& canvas, const AffineTransform& m, Color4B tint) const {
  Size cs = getContentSize();
  Rect box(0, 0, cs.width, cs.height);
  bool image = frame_.kind == SpriteFrame::Kind::Image;
  Color4B fill = tinted(image || missing_ ? kNeutralFill : frame_.color, tint);
  Color4B border = tinted(kNeutralBorder, tint);
  PlaceholderShape shape = image ? PlaceholderShape::RoundedRect : frame_.shape;

  if (shape == PlaceholderShape::Rect) {
    canvas.fillRect(m, box, fill);
    canvas.strokeRect(m, box, border, 1);
  } else {
    // Corners (or the whole outline, for a circle) as polygons; a few points per quarter do.
    constexpr int kPerQuarter = 6;
    Vec2 pts[4 * kPerQuarter];
    float w = cs.width, h = cs.height;
    float rx = shape == PlaceholderShape::Circle ? w / 2 : std::min(w, h) * 0.15f;
    float ry = shape == PlaceholderShape::Circle ? h / 2 : std::min(w, h) * 0.15f;
    const Vec2 centres[4] = {{w - rx, h - ry}, {rx, h - ry}, {rx, ry}, {w - rx, ry}};
    int n = 0;
    for (int q = 0; q < 4; ++q) {
      for (int i = 0; i < kPerQuarter; ++i) {
        float a = (q + i / float(kPerQuarter - 1)) * std::numbers::pi_v<float> / 2;
        pts[n++] = {centres[q].x + rx * std::cos(a), centres[q].y + ry * std::sin(a)};
      }
    }
    canvas.fillPolygon(m, pts, n, fill);
    for (int i = 0; i < n; ++i) canvas.drawLine(m, pts[i], pts[(i + 1) % n], border, 1);
  }
  const std::string& text = frame_.text;
  if (!text.empty()) {
    TextStyle style;
    style.fontSize = std::clamp(cs.height * 0.25f, 8.0f, 20.0f);
    style.hAlign = TextHAlign::Center;
    style.vAlign = TextVAlign::Center;
    style.wrap = true;
    canvas.drawText(m, box, text, style, tinted(kPlaceholderText, tint));
  }
}

}  // namespace engine
