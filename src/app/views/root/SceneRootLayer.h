#pragma once
// The scene's own view at z 0 of its controller: main, profile, menu, background and
// update-progress views that subclasses set, and the marquee strip. Subclasses (the lobby's,
// the match's, the login's root layers) set their main layer in their constructor.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace app::views {

class SceneController;

class AlertRootLayer;
class GuideRootLayer;
class LoadingRootLayer;
class ToastRootLayer;

class SceneRootLayer : public mvc::LayerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr float kMarqueeDelay = 60;

  explicit SceneRootLayer(const mvc::ViewArgs& args = nullptr);
  ~SceneRootLayer() override;
  const char* getClassName() const override { return "SceneRootLayer"; }

  SceneController* getController() const;
  void setController(SceneController* controller);

  // The views are children the subclass owns; these only point at them.
  engine::Node* getMainLayer() const { return mainLayer_.get(); }
  void setMainLayer(engine::Node* node) { mainLayer_ = engine::WeakRef<engine::Node>(node); }
  engine::Node* getProfileLayer() const { return profileLayer_.get(); }
  void setProfileLayer(engine::Node* node) { profileLayer_ = engine::WeakRef<engine::Node>(node); }
  engine::Node* getMenuNode() const { return menuNode_.get(); }
  void setMenuNode(engine::Node* node) { menuNode_ = engine::WeakRef<engine::Node>(node); }
  engine::Node* getBackgroundLayer() const { return backgroundLayer_.get(); }
  void setBackgroundLayer(engine::Node* node) { backgroundLayer_ = engine::WeakRef<engine::Node>(node); }
  virtual engine::Node* getUpdateProgressNode() const { return updateProgressNode_.get(); }
  void setUpdateProgressNode(engine::Node* node) { updateProgressNode_ = engine::WeakRef<engine::Node>(node); }

  // The controller's root layers; null without a controller.
  AlertRootLayer* getAlertRootLayer() const;
  GuideRootLayer* getGuideRootLayer() const;
  LoadingRootLayer* getLoadingRootLayer() const;
  ToastRootLayer* getToastRootLayer() const;

  // Hooks of the subclasses; the controller calls reloadProfile when it is built and when it
  // has entered, and forwards its own reloadView.
  virtual void reloadProfile(const Value& data) {}
  virtual void reloadView(const Value& data) {}

  // Adds the strip only when the marquee, review and red-packet switches allow it.
  engine::Node* addMarqueeBox(float x, float y, int z, const Value& config);
  engine::Node* getMarquee() const { return marquee_.get(); }
  void scrollShowMarquee();
  void clearShowMarquee();

  // Only the first scene of the run whose marquee waited its 60 s fetches the list.
  static bool isMarqueeFirstFetch();
  static void setMarqueeFirstFetch(bool on);

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 private:
  void marqueeDelayDone();

  engine::WeakRef<engine::Node> controller_;
  engine::WeakRef<engine::Node> mainLayer_, profileLayer_, menuNode_, backgroundLayer_, updateProgressNode_;
  engine::WeakRef<engine::Node> marquee_;
};

}  // namespace app::views
