#pragma once
// The login screen: the shared loading background with its percent bar, behind everything the
// controller adds.
#include <memory>
#include <string_view>

#include "engine/scene/WeakRef.h"
#include "src/app/views/root/SceneRootLayer.h"

namespace app::views {

class LoadingBackgroundMediator;

class LoginSceneRootLayer : public SceneRootLayer {
 public:
  static constexpr std::string_view kLayout = "ccs/app/login/scene_login";

  explicit LoginSceneRootLayer(const mvc::ViewArgs& args = nullptr);
  ~LoginSceneRootLayer() override;
  const char* getClassName() const override { return "LoginSceneRootLayer"; }

  // Moves the bar to `fraction` (0 to 1) over `seconds`; at once for no time or a fraction not
  // above the current one.
  void setProgressValueTo(float fraction, float seconds);
  // Holds the bar where it is now.
  void stopProgress();
  // Nothing visible.
  void onLoginFailed();

  // Percent shown now; 0 without the layout.
  float getProgress() const;
  LoadingBackgroundMediator* getLoadingBackground() const { return bg_.get(); }

  // A slot for a progress node of the screen's own; nothing fills it today. Held weakly: the
  // node belongs to whoever adds it.
  engine::Node* getProgressNode() const { return progressNode_.get(); }
  void setProgressNode(engine::Node* node) { progressNode_ = engine::WeakRef<engine::Node>(node); }

 private:
  std::unique_ptr<LoadingBackgroundMediator> bg_;
  engine::WeakRef<engine::Node> progressNode_;
};

}  // namespace app::views
