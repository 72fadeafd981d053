#pragma once
// A progress bar: its picture shown from one end up to the percentage (0..100, clamped).
#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
 public:
  enum class Direction { Left, Right };  // the end the bar grows from

  // The part of a bar of `size` that shows at `percent`, in node space.
  static Rect visibleRect(Size size, float percent, Direction direction);

  LoadingBar();
  static std::shared_ptr<LoadingBar> create(const std::string& name = {}, float percent = 0,
                                            TextureResType type = TextureResType::Local);
  const char* getClassName() const override { return "LoadingBar"; }

  void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
  const std::string& getRenderFile() const { return bar_->getResourceName(); }
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return bar_->isScale9Enabled(); }
  void setCapInsets(Rect insets) { bar_->setCapInsets(insets); }

  Size getVirtualRendererSize() const override { return bar_->getOriginalSize(); }
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;

 private:
  std::shared_ptr<Scale9Sprite> bar_;  // drawn cut by the bar, not a child
  TextureResType type_ = TextureResType::Local;
  Direction direction_ = Direction::Left;
  float percent_ = 100;
};

}  // namespace engine::ui
