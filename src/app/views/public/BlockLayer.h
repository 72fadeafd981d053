#pragma once
// The dimmer behind an alert. It claims every touch nothing in front of it took, reports taps
// (and, when watched, long presses of three 0.2 s ticks) to its target. Showing and hiding
// touch only the colour layer's opacity and this layer's visibility; the colour layer's own
// visibility is left to owners that want touches blocked without a visible dimmer.
#include <memory>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace engine {
class LayerColor;
}

namespace app::views {

class BlockLayer;

struct BlockLayerDelegate {
  virtual ~BlockLayerDelegate() = default;
  virtual void blockLayerDidClicked(BlockLayer& layer) = 0;
  virtual void blockLayerDidLongClicked(BlockLayer&) {}
  virtual void blockLayerTouchEnd(BlockLayer&) {}
};

class BlockLayer : public mvc::LayerBase {
 public:
  static constexpr int kTickTag = 10000;
  static constexpr float kTickSeconds = 0.2f;
  static constexpr int kLongPressTicks = 3;

  BlockLayer();
  const char* getClassName() const override { return "BlockLayer"; }

  // Makes the colour layer the first time; later calls change nothing.
  BlockLayer& color(engine::Color4B color);
  BlockLayer& show(float duration, float opacity, float delay = 0);
  BlockLayer& hide(float duration);

  engine::LayerColor* getColorLayer() const { return colorLayer_.get(); }
  bool getShowing() const { return showing_; }
  void setShowing(bool on) { showing_ = on; }
  bool getIsCanLongClick() const { return isCanLongClick_; }
  void setIsCanLongClick(bool on) { isCanLongClick_ = on; }
  bool getIsTouchFalse() const { return isTouchFalse_; }
  void setIsTouchFalse(bool on) { isTouchFalse_ = on; }
  int getTickTimes() const { return tickTimes_; }
  // The alert that owns this layer; it is told before the view target, which a constructor
  // cannot set (the alert is not owned yet). The owner clears it when it goes.
  void setOwner(BlockLayerDelegate* owner) { owner_ = owner; }
  bool getIsLongClick() const { return isLongClick_; }

 protected:
  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;

 private:
  BlockLayerDelegate* delegate() const { return owner_ ? owner_ : getTargetAs<BlockLayerDelegate>(); }
  void tick();

  BlockLayerDelegate* owner_ = nullptr;
  std::shared_ptr<engine::LayerColor> colorLayer_;
  bool showing_ = false;
  int tickTimes_ = 0;
  bool isLongClick_ = false;
  bool isCanLongClick_ = false;
  bool isTouchFalse_ = false;
};

}  // namespace app::views
