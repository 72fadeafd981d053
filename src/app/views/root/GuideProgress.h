#pragma once
// What the guide root layer asks of the guide and tutorial managers: whether a guide step is
// due, saving a step's state, and a tutorial's record. This build wires no guide to the screens:
// the stand-in answers that no step is valid, the guide is closed and no tutorial has a record.
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

namespace app::views {

class GuideProgress {
 public:
  using Value = nlohmann::ordered_json;
  virtual ~GuideProgress() = default;
  virtual bool isValidCurGuideStep(int guideLine, int stepId) = 0;
  virtual bool isGuideOpen() = 0;
  virtual bool isMainlineGuideFinish() = 0;
  virtual void saveGuideStepState(int guideLine, int stepId, bool done) = 0;
  // The record of a tutorial id, or none.
  virtual std::optional<Value> getGameTutorialGuideInfoById(int tutorialId) = 0;
};

GuideProgress& guideProgress();
// An object of a test's own in front; null drops it.
void replaceService(std::unique_ptr<GuideProgress> progress);

}  // namespace app::views
