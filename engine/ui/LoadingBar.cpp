/*
 * Shows a picture from one end up to a percentage by clipping it, so the percentage never
 * stretches or moves the picture itself. The Scale9Sprite is held outside the node tree, so the
 * widget hands it its size when that changes and its colour and opacity at each draw.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/scene/Canvas.h"

namespace engine::ui {

// A bar 200 wide at 25 percent shows x 0 to 50 for Left and 150 to 200 for Right.
Rect LoadingBar::visibleRect(Size size, float percent, Direction direction) {
  float w = size.width * std::clamp(percent, 0.0f, 100.0f) / 100;
  return direction == Direction::Left ? Rect(0, 0, w, size.height) : Rect(size.width - w, 0, w, size.height);
}

LoadingBar::LoadingBar() : bar_(std::make_shared<Scale9Sprite>()) {
  ignoreSize_ = true;
  bar_->setScale9Enabled(false);
  bar_->setAnchorPoint({0, 0});
  setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& name, float percent, TextureResType type) {
  auto b = std::make_shared<LoadingBar>();
  b->loadTexture(name, type);
  b->setPercent(percent);
  return b;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
  bar_->load(name, type);
  // A leading '#' counts as Plist whatever the caller passed; the stored type is what a copy later
  // loads with.
  type_ = !name.empty() && name[0] == '#' ? TextureResType::Plist : type;
  updateSizeFromRenderer();
}

void LoadingBar::setPercent(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

void LoadingBar::setScale9Enabled(bool on) {
  bar_->setScale9Enabled(on);
  // Switching scale-9 off again leaves the content adaptation as it is.
  if (on) ignoreContentAdaptWithSize(false);
}

void LoadingBar::onSizeChanged() { bar_->setContentSize(getContentSize()); }

void LoadingBar::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  if (percent_ <= 0 || !bar_->hasPicture()) return;
  // The picture is not in the tree: it takes this widget's displayed colour and opacity.
  bar_->setColor(getDisplayedColor());
  bar_->setOpacity(displayedOpacity);
  bool whole = percent_ >= 100;
  if (!whole) canvas.pushClip(world, visibleRect(getContentSize(), percent_, direction_));
  bar_->visit(canvas, world);
  if (!whole) canvas.popClip();
}

std::shared_ptr<Widget> LoadingBar::createCloneInstance() const { return std::make_shared<LoadingBar>(); }

void LoadingBar::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  const auto* b = dynamic_cast<const LoadingBar*>(&from);
  if (!b) return;
  bar_->setScale9Enabled(b->bar_->isScale9Enabled());
  bar_->setCapInsets(b->bar_->getCapInsets());
  // A bar without a picture copies only its settings, so no load with an empty name is attempted.
  if (b->bar_->hasPicture()) bar_->load(b->getRenderFile(), b->type_);
  type_ = b->type_;
  direction_ = b->direction_;
  percent_ = b->percent_;
}

}  // namespace engine::ui
