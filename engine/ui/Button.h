#pragma once
// A push button: three pictures (normal, pressed, disabled), each a frame ("#name" or a name
// with TextureResType::Plist) or an image file, and an optional title. Pressed shows the
// pressed picture, or the normal one zoomed when the pressed action is on; disabled shows the
// disabled picture, or the normal one in gray. The size follows the normal picture unless
// content adaptation is off (nine-patch turns it off).
#include <memory>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
 public:
  Button();
  static std::shared_ptr<Button> create(const std::string& normal = {}, const std::string& pressed = {},
                                        const std::string& disabled = {},
                                        TextureResType type = TextureResType::Local);
  const char* getClassName() const override { return "Button"; }

  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    TextureResType type = TextureResType::Local);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
  // The names as loaded (without a leading '#'); empty when that state has no picture.
  const std::string& getNormalFileName() const { return normalName_; }
  const std::string& getPressedFileName() const { return pressedName_; }
  const std::string& getDisabledFileName() const { return disabledName_; }
  TextureResType getNormalTextureType() const { return normalType_; }
  TextureResType getPressedTextureType() const { return pressedType_; }
  TextureResType getDisabledTextureType() const { return disabledType_; }
  Size getNormalTextureSize() const { return normal_->getOriginalSize(); }

  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(Rect insets);
  Rect getCapInsetsNormalRenderer() const { return normal_->getCapInsets(); }

  void setPressedActionEnabled(bool on) { zoomOnPress_ = on; }
  bool isPressedActionEnabled() const { return zoomOnPress_; }
  // The extra scale of a pressed button without a pressed picture (0.1: 110 %).
  void setZoomScale(float scale) { zoomScale_ = scale; }
  float getZoomScale() const { return zoomScale_; }

  void setTitleText(const std::string& text);
  const std::string& getTitleText() const { return title_->getString(); }
  void setTitleColor(Color3B color);
  Color3B getTitleColor() const;
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return title_->getSystemFontSize(); }
  void setTitleFontName(const std::string& name);
  const std::string& getTitleFontName() const { return title_->getFontName(); }
  void setTitleAlignment(TextHAlign h, TextVAlign v = TextVAlign::Center) { title_->setAlignment(h, v); }
  Label* getTitleRenderer() const { return title_.get(); }

  Scale9Sprite* getRendererNormal() const { return normal_.get(); }
  Scale9Sprite* getRendererClicked() const { return pressed_.get(); }
  Scale9Sprite* getRendererDisabled() const { return disabled_.get(); }

  Size getVirtualRendererSize() const override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;
  void onPressStateChanged() override;

 private:
  void layoutRenderer(Scale9Sprite& r);

  std::shared_ptr<Scale9Sprite> normal_, pressed_, disabled_;
  std::shared_ptr<Label> title_;
  std::string normalName_, pressedName_, disabledName_;
  TextureResType normalType_ = TextureResType::Local;
  TextureResType pressedType_ = TextureResType::Local;
  TextureResType disabledType_ = TextureResType::Local;
  bool scale9_ = false;
  bool ignoreBeforeScale9_ = true;
  bool zoomOnPress_ = false;
  float zoomScale_ = 0.1f;
};

}  // namespace engine::ui
