/*
 * Declares a widget that keeps little state of its own: the picture, cap insets and original size
 * live in the renderer, and the getters ask it. The widget holds the picture's type, the
 * nine-patch switch and the size policy to restore afterwards.
 */
#pragma once
// A picture widget: a frame or an image file, optionally nine-patch. Not touchable unless asked.
#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
 public:
  ImageView();
  static std::shared_ptr<ImageView> create(const std::string& name = {}, TextureResType type = TextureResType::Local);
  const char* getClassName() const override { return "ImageView"; }

  void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
  // The name as loaded (without a leading '#').
  const std::string& getRenderFile() const { return renderer_->getResourceName(); }
  TextureResType getRenderFileType() const { return type_; }

  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(Rect insets) { renderer_->setCapInsets(insets); }
  Rect getCapInsets() const { return renderer_->getCapInsets(); }
  // The pointer stays owned by this widget and must not outlive it.
  Scale9Sprite* getVirtualRenderer() const { return renderer_.get(); }

  Size getVirtualRendererSize() const override { return renderer_->getOriginalSize(); }

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;

 private:
  std::shared_ptr<Scale9Sprite> renderer_;
  // Kept because the renderer's name has lost its '#', so a copy needs the type to load it again.
  TextureResType type_ = TextureResType::Local;
  bool scale9_ = false;
  // Meaningful while scale9_ is true; it is then the value that switching off restores.
  bool ignoreBeforeScale9_ = true;
};

}  // namespace engine::ui
