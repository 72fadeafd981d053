/*
 * Draws a container's background and places its children in a column or a row. Changes of size or
 * layout type just mark the layout dirty, and the next visit places the children before anything
 * is drawn. The background colour is painted by draw, while the background picture is a protected
 * child kept at the container's size. Moving or resizing a child does not mark the layout, so such
 * a change needs requestDoLayout or forceDoLayout.
 */
#include "engine/ui/Layout.h"

#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Canvas.h"

namespace engine::ui {

namespace {

// Multiplies two values on a 0 to 255 scale with rounding: 128 and 128 give 64, and 255 leaves the
// other value as it is.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
// The added 0.5 rounds instead of truncating: halfway from 0 to 255 is 128.
uint8_t lerp8(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(a + (b - a) * t + 0.5f); }

// Children that are not widgets are placed too, with an empty margin.
Margin marginOf(const Node& n) {
  auto* w = dynamic_cast<const Widget*>(&n);
  return w ? w->getLayoutMargin() : Margin{};
}

}  // namespace

Layout::Layout() : image_(std::make_shared<Scale9Sprite>()) {
  image_->setScale9Enabled(false);
  image_->setAnchorPoint({0, 0});
  image_->setVisible(false);
  addProtectedChild(image_, -1000);
}

std::shared_ptr<Layout> Layout::create() { return std::make_shared<Layout>(); }

void Layout::setLayoutType(Type type) {
  // Going back to Absolute leaves the children where the last layout put them.
  type_ = type;
  layoutDirty_ = true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
  image_->load(name, type, false);
  image_->setVisible(!name.empty());
  // Needed here because onSizeChanged runs at later size changes, not when a picture is set.
  image_->setContentSize(getContentSize());
}

void Layout::removeBackGroundImage() {
  image_->load({});
  image_->setVisible(false);
}

void Layout::onSizeChanged() {
  if (image_) image_->setContentSize(getContentSize());
  layoutDirty_ = true;
}

void Layout::forceDoLayout() {
  layoutDirty_ = false;
  if (type_ == Type::Absolute) return;
  Size cs = getContentSize();
  // y points up, so a column starts at the top edge and counts down.
  float cursor = type_ == Type::Vertical ? cs.height : 0;
  for (const auto& child : getChildren()) {
    if (isInternal(*child) || !child->isVisible()) continue;
    Margin m = marginOf(*child);
    Rect box = child->getBoundingBox();
    Vec2 offset = child->getPosition() - box.origin;  // from the box's corner to the position
    if (type_ == Type::Vertical) {
      // With a height of 200, a top margin of 10, a box 40 high and a bottom margin of 5, the
      // cursor goes to 190, the box's lower edge lands at 150, and the next child starts from 145.
      cursor -= m.top;
      child->setPosition(m.left + offset.x, cursor - box.size.height + offset.y);
      cursor -= box.size.height + m.bottom;
    } else {
      cursor += m.left;
      child->setPosition(cursor + offset.x, cs.height - m.top - box.size.height + offset.y);
      cursor += box.size.width + m.right;
    }
  }
}

void Layout::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  if (layoutDirty_) forceDoLayout();
  Widget::visit(canvas, parentWorld);
}

void Layout::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  if (colorType_ == BackGroundColorType::None) return;
  Size cs = getContentSize();
  uint8_t alpha = mul8(colorOpacity_, displayedOpacity);
  if (colorType_ == BackGroundColorType::Solid) {
    canvas.fillRect(world, Rect(0, 0, cs.width, cs.height), Color4B(color_, alpha));
    return;
  }
  // Start colour at the top, end colour at the bottom, in bands.
  constexpr int kBands = 16;
  float h = cs.height / kBands;
  for (int i = 0; i < kBands; ++i) {
    // Sampled at the middle of the band. Band 0 is the lowest, with t = 0.03125, so it is nearly
    // the end colour.
    float t = (i + 0.5f) / kBands;
    Color4B c{lerp8(gradientEnd_.r, gradientStart_.r, t), lerp8(gradientEnd_.g, gradientStart_.g, t),
              lerp8(gradientEnd_.b, gradientStart_.b, t), alpha};
    canvas.fillRect(world, Rect(0, i * h, cs.width, h), c);
  }
}

std::shared_ptr<Widget> Layout::createCloneInstance() const { return std::make_shared<Layout>(); }

void Layout::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  const auto* l = dynamic_cast<const Layout*>(&from);
  if (!l) return;
  type_ = l->type_;
  colorType_ = l->colorType_;
  color_ = l->color_;
  gradientStart_ = l->gradientStart_;
  gradientEnd_ = l->gradientEnd_;
  colorOpacity_ = l->colorOpacity_;
  image_->setScale9Enabled(l->image_->isScale9Enabled());
  image_->setCapInsets(l->image_->getCapInsets());
  if (l->image_->hasPicture()) setBackGroundImage(l->image_->getResourceName(), TextureResType::Local);
  layoutDirty_ = true;
}

}  // namespace engine::ui
