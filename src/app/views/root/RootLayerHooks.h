#pragma once
// What the root layers ask of the guide, marquee, toast-text and tutorial managers, which this
// build does not have. Each hook is optional; an empty one answers "nothing there" (no valid
// guide step, no marquee, no toast row), so the layers run on their own until a manager
// installs its hook.
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace app::views {

// The operations of the marquee strip; the box node made by createMarqueeBox implements them.
class MarqueeBoxProtocol {
 public:
  virtual ~MarqueeBoxProtocol() = default;
  virtual void showMessage() = 0;
  virtual bool isShowing() const = 0;
  virtual void clearShowContent() = 0;
  virtual void stopScroll() = 0;
};

// A guide bubble that takes the step's callback (a callback cannot travel in the view record).
class GuideCallbackReceiver {
 public:
  virtual ~GuideCallbackReceiver() = default;
  virtual void setGuideCallBack(std::function<void()> callBack) = 0;
};

struct RootLayerHooks {
  using Value = nlohmann::ordered_json;

  // ---- guide manager ----
  std::function<bool(int guideLine, int stepId)> isValidCurGuideStep;
  std::function<bool()> isGuideOpen;
  std::function<bool()> isMainlineGuideFinish;
  std::function<void(int guideLine, int stepId, bool done)> saveGuideStepState;
  // ---- tutorial manager: the record of a tutorial id, or none ----
  std::function<std::optional<Value>(int tutorialId)> getGameTutorialGuideInfoById;

  // ---- marquee manager and strip ----
  std::function<void()> getMarqueeInfo;
  std::function<int()> getMessageCount;
  // The strip for a box configuration; the node must implement MarqueeBoxProtocol.
  std::function<std::shared_ptr<engine::Node>(const Value& config)> createMarqueeBox;
  // Empty: the online switches decide (see SceneRootLayer::addMarqueeBox).
  std::function<bool()> canShowMarquee;

  // ---- toast texts: the row {content, showTime} of a toast id, placeholders filled ----
  std::function<std::optional<Value>(int toastId, const Value& params)> getToastData;
};

RootLayerHooks& rootLayerHooks();
// Back to all-empty hooks (tests).
void resetRootLayerHooks();

}  // namespace app::views
