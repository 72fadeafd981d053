#pragma once
// At z 100 of the controller: at most one guide overlay. A guide step places an overlay that
// darkens the screen but a highlight rectangle around the node to tap, with a pointing hand and
// a bubble. The step in progress changes only when a step or the home guide starts; removing
// the overlay keeps it, so the same step cannot start twice in a row.
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace engine::ui {
class Scale9Sprite;
}

namespace app::views {

class SceneController;

// A guide bubble that takes the step's callback (a callback cannot travel in the view record).
class GuideCallbackReceiver {
 public:
  virtual ~GuideCallbackReceiver() = default;
  virtual void setGuideCallBack(std::function<void()> callBack) = 0;
};

// What a step points at: `node` to tap, `layer` (step 6) the panel holding it, and the callback
// the bubble of step 3 runs.
struct GuideStepData {
  engine::Node* node = nullptr;
  engine::Node* layer = nullptr;
  std::function<void()> callBack;
};

// Where a step puts its overlay and bubble, in world coordinates (the rectangle's origin is its
// lower-left corner, the hand position the top-left corner of the hand picture).
struct GuideStepGeometry {
  engine::Size rect;
  engine::Vec2 origin;
  engine::Vec2 handPos;
  engine::Vec2 bubblePos;
};

class GuideRootLayer : public mvc::LayerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr const char* kGuideSheet = "texture/guide.plist";
  static constexpr const char* kGlowFrame = "#btn_glow_03.png";
  static constexpr int kOverlayZ = 10;
  static constexpr int kTutorialZ = 100;
  static constexpr float kHomeGuideDelay = 0.2f;
  static constexpr int kFirstStep = 1;
  static constexpr int kLastStep = 6;

  explicit GuideRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "GuideRootLayer"; }

  SceneController* getController() const;
  void setController(SceneController* controller);
  engine::Node* getGuideLayer() const { return guideLayer_.get(); }
  void setGuideLayer(engine::Node* layer) { guideLayer_ = engine::WeakRef<engine::Node>(layer); }
  int getExecuteingGuideId() const { return executeingGuideId_; }
  std::optional<int> getCurrentTutorialGuideId() const { return currentTutorialGuideId_; }

  // Stops this layer's pending actions (a delayed home guide too) and removes the overlay.
  void removeGuideLayer();

  bool checkGuideProgress(int guideLine, int stepId) const;
  void setGuideStepIsDone(int guideLine, int stepId, bool done);
  // False when the step is in progress already or has no operation.
  bool executeGuideStep(int stepId, const GuideStepData& data);
  bool executeHomeGuide(int guideId, const Value& data);
  bool executeGameTutorialGuide(Value record = nullptr);
  // A pulsing glow over the node (a child of it at z 10).
  engine::ui::Scale9Sprite* showGrowAnim(engine::Node* node);

  static bool hasGuideStep(int stepId) { return stepId >= kFirstStep && stepId <= kLastStep; }
  // The geometry of steps 2 to 6 (none for other steps); step 6 first moves the data's layer.
  static std::optional<GuideStepGeometry> guideStepGeometry(int stepId, const GuideStepData& data);

 private:
  bool runGuideStep(int stepId, const GuideStepData& data);
  void placeGuide(int stepId, const GuideStepGeometry& geometry, const Value& overlayOptions, Value bubbleArgs,
                  const std::function<void()>& callBack);

  engine::WeakRef<engine::Node> controller_;
  engine::WeakRef<engine::Node> guideLayer_;
  int executeingGuideId_ = 0;
  std::optional<int> currentTutorialGuideId_;
};

}  // namespace app::views
