#pragma once
// The container widget (a "Panel" in layouts): an optional background colour (solid or a
// vertical gradient) with its own opacity, an optional background picture stretched to the
// size, clipping of what it holds, and a layout of its children: absolute (as placed),
// vertical (stacked from the top) or horizontal (from the left), with each widget's margin.
#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
 public:
  enum class Type { Absolute, Vertical, Horizontal };
  enum class BackGroundColorType { None, Solid, Gradient };

  Layout();
  static std::shared_ptr<Layout> create();
  const char* getClassName() const override { return "Layout"; }

  void setLayoutType(Type type);
  Type getLayoutType() const { return type_; }
  // Places the children now (otherwise done before the next drawing after a change).
  void forceDoLayout();
  void requestDoLayout() { layoutDirty_ = true; }

  void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
  BackGroundColorType getBackGroundColorType() const { return colorType_; }
  void setBackGroundColor(Color3B color) { color_ = color; }
  void setBackGroundColor(Color3B start, Color3B end) {
    gradientStart_ = start;
    gradientEnd_ = end;
  }
  Color3B getBackGroundColor() const { return color_; }
  Color3B getBackGroundStartColor() const { return gradientStart_; }
  Color3B getBackGroundEndColor() const { return gradientEnd_; }
  void setBackGroundColorOpacity(uint8_t opacity) { colorOpacity_ = opacity; }
  uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }

  void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
  const std::string& getBackGroundImageFile() const { return image_->getResourceName(); }
  void removeBackGroundImage();
  void setBackGroundImageScale9Enabled(bool on) { image_->setScale9Enabled(on); }
  bool isBackGroundImageScale9Enabled() const { return image_->isScale9Enabled(); }
  void setBackGroundImageCapInsets(Rect insets) { image_->setCapInsets(insets); }
  Size getBackGroundImageTextureSize() const { return image_->getOriginalSize(); }

  void visit(Canvas& canvas, const AffineTransform& parentWorld) override;
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;

 private:
  std::shared_ptr<Scale9Sprite> image_;
  Type type_ = Type::Absolute;
  BackGroundColorType colorType_ = BackGroundColorType::None;
  Color3B color_{150, 200, 255};
  Color3B gradientStart_{255, 255, 255}, gradientEnd_{0, 0, 0};
  uint8_t colorOpacity_ = 255;
  bool layoutDirty_ = true;
};

}  // namespace engine::ui
