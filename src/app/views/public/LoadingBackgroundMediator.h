#pragma once
// Drives the version line and the percent bar of the shared loading background: the fill, the
// percent text with its backdrop and the marker that travels along the bar. The bar creeps
// towards a target at a set speed from a per-frame update on the bar's background, so it stops
// with its screen.
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/Mediator.h"

namespace engine::ui {
class Text;
}

namespace app::views {

class LoadingBackgroundMediator : public mvc::Mediator {
 public:
  static constexpr float kMarkerMoveSeconds = 0.01f;
  static constexpr const char* kUpdateKey = "LoadingBackgroundMediator.update";

  // `component` is the node "layer_loading_bg"; missing widgets are skipped.
  explicit LoadingBackgroundMediator(engine::Node* component);
  ~LoadingBackgroundMediator() override;

  // Target clamped to 0..100. Going back, or no time, draws the target at once.
  void setProgress(float target, float seconds);
  // Shows `text` in place of the percent until the next updateProgress.
  void setTips(const std::string& text);
  void onLoginFailed() {}
  // Draws `percent` at once.
  void updateProgress(float percent);

  float getCurrentProgress() const { return currentProgress_; }
  void setCurrentProgress(float p) { currentProgress_ = p; }
  float getMaxProgress() const { return maxProgress_; }
  void setMaxProgress(float p) { maxProgress_ = p; }
  float getProgressSpeed() const { return progressSpeed_; }
  void setProgressSpeed(float s) { progressSpeed_ = s; }

 private:
  void tick(float dt);

  float currentProgress_ = 0;
  float maxProgress_ = 0;
  float progressSpeed_ = 0;  // percent per second

  engine::Size barSize_;
  engine::WeakRef<engine::Node> barBg_;
  engine::WeakRef<engine::ui::Text> percentText_;
  engine::WeakRef<engine::Node> barFill_;
  engine::WeakRef<engine::Node> percentBackdrop_;
  engine::WeakRef<engine::Node> marker_;

  float markerWidth_ = 0;
  float markerStep_ = 0;  // travel per percent
  float markerLayoutX_ = 0;
  float markerStartX_ = 0;
  float markerMoved_ = 0;
};

}  // namespace app::views
