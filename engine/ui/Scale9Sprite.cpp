/*
 * Draws one picture at whatever size the node has, either cut into nine pieces or stretched whole.
 * The picture lives in a Sprite kept outside the node tree: load and setSpriteFrame fill it, and
 * draw reads its frame to find the image file and region. Drawing cuts the frame with
 * computeNinePatch and sends the pieces to the canvas; if the canvas refuses, the Sprite draws
 * itself, stretched. Loading normally also resets the content size, so a size wanted by the caller
 * has to be set after the load or the load told not to adopt one.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Shading.h"

namespace engine::ui {

namespace {

// Cuts `total` into a start, a middle and an end for a target length: the ends keep their
// length while they fit, otherwise they share the target in proportion and the middle is 0.
struct Span {
  float start, middle, end;
};
// Ends of 20 and 30 fit a target of 100 and leave a middle of 50. For a target of 25 they are
// scaled by 25 / 50, giving 10, 0 and 15. The zero test guards the division when both ends are
// empty.
Span fitSpan(float startLen, float endLen, float target) {
  if (startLen + endLen <= target) return {startLen, target - startLen - endLen, endLen};
  float s = startLen + endLen > 0 ? target / (startLen + endLen) : 0;
  return {startLen * s, 0, endLen * s};
}

}  // namespace

std::array<NinePatchPiece, 9> computeNinePatch(Size frame, Rect caps, Size target) {
  if (caps.size.width <= 0 || caps.size.height <= 0)
    caps = Rect(frame.width / 3, frame.height / 3, frame.width / 3, frame.height / 3);
  // The start is clamped before the middle, so the upper bound of the second clamp cannot be
  // negative for a valid frame. Insets at x 20 with width 50 in a frame 60 wide give 20, 40 and 0:
  // the three lengths always add up to the frame.
  float left = std::clamp(caps.origin.x, 0.0f, frame.width);
  float top = std::clamp(caps.origin.y, 0.0f, frame.height);
  float midW = std::clamp(caps.size.width, 0.0f, frame.width - left);
  float midH = std::clamp(caps.size.height, 0.0f, frame.height - top);
  float right = frame.width - left - midW;
  float bottom = frame.height - top - midH;

  const float srcX[3] = {0, left, left + midW};
  const float srcW[3] = {left, midW, right};
  const float srcY[3] = {0, top, top + midH};  // rows from the top
  const float srcH[3] = {top, midH, bottom};

  // A 30 x 30 frame without insets is cut at 10 and 20. Drawn at 100 x 40 its columns become 10,
  // 80, 10 and its rows 10, 20, 10.
  Span h = fitSpan(left, right, target.width);
  Span v = fitSpan(top, bottom, target.height);
  const float dstX[3] = {0, h.start, h.start + h.middle};
  const float dstW[3] = {h.start, h.middle, h.end};
  const float dstH[3] = {v.start, v.middle, v.end};
  // Source rows count down from the top while node space counts up, so the order flips here. With
  // rows of 10, 20, 10 in a height of 40 they start at 30, 10 and 0.
  const float dstY[3] = {target.height - v.start, v.end, 0};  // y up: the top row is highest

  std::array<NinePatchPiece, 9> pieces;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      pieces[row * 3 + col] = {Rect(srcX[col], srcY[row], srcW[col], srcH[row]),
                               Rect(dstX[col], dstY[row], dstW[col], dstH[row])};
  return pieces;
}

Scale9Sprite::Scale9Sprite() : picture_(std::make_shared<Sprite>()) { setAnchorPoint({0.5f, 0.5f}); }
Scale9Sprite::~Scale9Sprite() = default;

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& name, Rect capInsets) {
  auto s = std::make_shared<Scale9Sprite>();
  s->setCapInsets(capInsets);
  s->load(name);
  return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createPlain() {
  auto r = std::make_shared<Scale9Sprite>();
  r->setScale9Enabled(false);
  return r;
}

// Clearing with an empty name returns early and leaves the content size as it was.
void Scale9Sprite::load(std::string_view name, TextureResType type, bool adoptSize) {
  if (name.empty()) {
    hasPicture_ = false;
    name_.clear();
    return;
  }
  // The prefix wins over the type passed in, and it is stripped, so name_ holds the bare frame
  // name.
  if (name.front() == '#') {
    name.remove_prefix(1);
    type = TextureResType::Plist;
  }
  if (type == TextureResType::Plist) {
    picture_->setSpriteFrame(name);
  } else {
    picture_->setTexture(std::string(name));
    // The cache is asked only after the file has failed, so a readable file takes precedence over
    // a frame of the same name.
    if (picture_->isMissing()) {
      if (auto frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))
        picture_->setSpriteFrame(*frame, name);
    }
  }
  name_ = std::string(name);
  hasPicture_ = true;
  // This must follow hasPicture_ = true, because getOriginalSize reports an empty size until then.
  if (adoptSize) setContentSize(getOriginalSize());
}

void Scale9Sprite::setSpriteFrame(const SpriteFrame& frame, std::string_view name, bool adoptSize) {
  picture_->setSpriteFrame(frame, name);
  name_ = std::string(name);
  hasPicture_ = true;
  if (adoptSize) setContentSize(getOriginalSize());
}

const SpriteFrame& Scale9Sprite::getSpriteFrame() const { return picture_->getSpriteFrame(); }

Size Scale9Sprite::getOriginalSize() const { return hasPicture_ ? picture_->getContentSize() : Size(); }

std::shared_ptr<Scale9Sprite> Scale9Sprite::cloneScale9() const {
  auto copy = std::make_shared<Scale9Sprite>();
  // Copying the frame itself avoids a second lookup by name. No size is adopted, and the content
  // size is not copied here, so it is up to the caller.
  if (hasPicture_) copy->setSpriteFrame(picture_->getSpriteFrame(), name_, false);
  copy->capInsets_ = capInsets_;
  copy->scale9_ = scale9_;
  copy->gray_ = gray_;
  return copy;
}

// The gray look comes from wrapping the canvas for the length of this visit, so it covers the
// children as well as the picture.
void Scale9Sprite::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  if (!gray_) {
    Node::visit(canvas, parentWorld);
    return;
  }
  Shade shade;
  shade.gray = true;
  ShadedCanvas shaded(canvas, shade);
  Node::visit(shaded, parentWorld);
}

// False only when the file cannot be drawn; empty pieces count as drawn.
bool Scale9Sprite::drawPiece(Canvas& canvas, const AffineTransform& world, const Rect& src, const Rect& dst,
                             Color4B tint) const {
  if (dst.size.width <= 0 || dst.size.height <= 0 || src.size.width <= 0 || src.size.height <= 0) return true;
  const SpriteFrame& f = picture_->getSpriteFrame();
  // Piece sources are relative to the frame, whereas the canvas wants file pixels. A piece at (10,
  // 0) of a frame at (100, 50) is read from (110, 50).
  Rect region(f.region.origin.x + src.origin.x, f.region.origin.y + src.origin.y, src.size.width, src.size.height);
  return canvas.drawImage(world, dst, f.file, region, tint);
}

void Scale9Sprite::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  if (!hasPicture_) return;
  Size cs = getContentSize();
  const SpriteFrame& f = picture_->getSpriteFrame();
  bool image = f.kind == SpriteFrame::Kind::Image && !picture_->isMissing() && f.region.size.width > 0;
  Color4B tint(getDisplayedColor(), displayedOpacity);
  if (image) {
    if (!scale9_) {
      // A refusal by the canvas falls through to the stretched drawing at the end.
      if (canvas.drawImage(world, Rect(0, 0, cs.width, cs.height), f.file, f.region, tint)) return;
    } else {
      bool drawn = true;
      for (const auto& p : computeNinePatch(f.region.size, capInsets_, cs)) {
        if (!drawPiece(canvas, world, p.source, p.dest, tint)) {
          drawn = false;  // the file cannot be drawn: fall back once, below
          break;
        }
      }
      if (drawn) return;
    }
  }
  // Placeholders (and pictures that cannot be drawn) simply stretch.
  picture_->Node::setContentSize(cs);
  // The picture is outside the tree and inherits nothing, so size, colour and opacity are handed
  // to it on each such draw.
  picture_->setColor(getDisplayedColor());
  picture_->draw(canvas, world, displayedOpacity);
}

}  // namespace engine::ui
