/*
 * Shows one picture by handing the work to a Scale9Sprite held as a protected child. Loading
 * passes the name to that renderer, then sizes the widget from it; later size changes flow back
 * through onSizeChanged, which recentres and stretches the renderer. Nine-patch mode swaps the
 * size policy and puts the earlier one back when it ends.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

ImageView::ImageView() : renderer_(std::make_shared<Scale9Sprite>()) {
  ignoreSize_ = true;
  renderer_->setScale9Enabled(false);
  addProtectedChild(renderer_, -1);
  setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<ImageView> ImageView::create(const std::string& name, TextureResType type) {
  auto v = std::make_shared<ImageView>();
  if (!name.empty()) v->loadTexture(name, type);
  return v;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
  renderer_->load(name, type);
  // A leading '#' marks a frame whatever type was passed: "#a.png" with Local is stored as Plist.
  type_ = !name.empty() && name[0] == '#' ? TextureResType::Plist : type;
  updateSizeFromRenderer();
}

void ImageView::setScale9Enabled(bool on) {
  if (scale9_ == on) return;
  scale9_ = on;
  renderer_->setScale9Enabled(on);
  if (on) {
    ignoreBeforeScale9_ = ignoreSize_;
    // A nine-patch keeps the size it is given.
    ignoreContentAdaptWithSize(false);
  } else {
    ignoreContentAdaptWithSize(ignoreBeforeScale9_);
  }
}

void ImageView::onSizeChanged() {
  Size cs = getContentSize();
  renderer_->setPosition(cs.width / 2, cs.height / 2);
  renderer_->setContentSize(cs);
}

std::shared_ptr<Widget> ImageView::createCloneInstance() const { return std::make_shared<ImageView>(); }

void ImageView::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  const auto* v = dynamic_cast<const ImageView*>(&from);
  if (!v) return;
  // Set directly, since setScale9Enabled would overwrite the saved size policy.
  scale9_ = v->scale9_;
  ignoreBeforeScale9_ = v->ignoreBeforeScale9_;
  renderer_->setScale9Enabled(scale9_);
  renderer_->setCapInsets(v->renderer_->getCapInsets());
  if (v->renderer_->hasPicture()) renderer_->load(v->getRenderFile(), v->type_);
  type_ = v->type_;
}

}  // namespace engine::ui
