#pragma once
// A slider: a bar, the part of a progress picture up to the percentage, and a ball at that
// point. Touching the bar moves the ball to the finger and dragging follows it; every change
// of the percentage by touch is reported.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Slider : public Widget {
 public:
  enum class EventType { PercentChanged, SlideBallDown, SlideBallUp, SlideBallCancel };
  using Callback = std::function<void(Slider*, EventType)>;

  Slider();
  static std::shared_ptr<Slider> create(const std::string& bar = {}, const std::string& ball = {},
                                        TextureResType type = TextureResType::Local);
  const char* getClassName() const override { return "Slider"; }

  void loadBarTexture(const std::string& name, TextureResType type = TextureResType::Local);
  void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::Local);
  void loadSlidBallTextures(const std::string& normal, const std::string& pressed = {},
                            const std::string& disabled = {}, TextureResType type = TextureResType::Local);
  void setMaxPercent(int max);
  int getMaxPercent() const { return maxPercent_; }
  void setPercent(int percent);  // clamped to 0..max
  int getPercent() const { return percent_; }
  void addEventListener(Callback cb) { callback_ = std::move(cb); }

  Scale9Sprite* getSlidBallRenderer() const { return ball_.get(); }
  Size getVirtualRendererSize() const override { return bar_->getOriginalSize(); }
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;
  void onPressStateChanged() override;
  bool onTouchBegan(const Touch& touch) override;
  void onTouchMoved(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;
  void onTouchCancelled(const Touch& touch) override;

 private:
  void percentFromWorld(Vec2 world);
  void emit(EventType type);
  void placeBall();

  std::shared_ptr<Scale9Sprite> bar_, progress_, ball_, ballPressed_, ballDisabled_;
  std::string names_[5];
  TextureResType type_ = TextureResType::Local;
  Callback callback_;
  int percent_ = 0;
  int maxPercent_ = 100;
};

}  // namespace engine::ui
