#pragma once
// The launcher's loading background ("layer_loading_bg" of the transition, update and hot-update
// scenes): the version line and a percent bar that creeps towards a target at a set speed. The
// creep runs on the bar's own per-frame update, so it stops with its scene.
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/WeakRef.h"
#include "src/launch/views/Mediator.h"

namespace engine::ui {
class Text;
}

namespace launch {

class SceneBackgroundMediator : public Mediator {
 public:
  static constexpr const char* kUpdateKey = "SceneBackgroundMediator.update";

  ~SceneBackgroundMediator() override;

  // Target clamped to 0..100; going back, or no time, draws it at once.
  void setProgress(float target, float seconds);
  void updateProgress(float percent);
  // Neither changes anything on screen.
  void showTip(const std::string& text) { tip_ = text; }
  void showLoadingBar(bool flag) { loadingBarShown_ = flag; }
  const std::string& getTip() const { return tip_; }

  float getCurrentProgress() const { return currentProgress_; }
  void setCurrentProgress(float p) { currentProgress_ = p; }
  float getMaxProgress() const { return maxProgress_; }
  void setMaxProgress(float p) { maxProgress_ = p; }
  float getProgressSpeed() const { return progressSpeed_; }
  void setProgressSpeed(float s) { progressSpeed_ = s; }

 protected:
  friend class Mediator;
  using Mediator::Mediator;
  void onCreate() override;

 private:
  void tick(float dt);

  float currentProgress_ = 0;
  float maxProgress_ = 0;
  float progressSpeed_ = 0;  // percent per second
  engine::Size barSize_;
  engine::WeakRef<engine::Node> barBg_;
  engine::WeakRef<engine::Node> bar_;
  engine::WeakRef<engine::ui::Text> percentText_;
  std::string tip_;
  bool loadingBarShown_ = true;
};

}  // namespace launch
