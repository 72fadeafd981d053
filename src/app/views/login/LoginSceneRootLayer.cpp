/*
 * Loads the login layout, fits it to the window and passes progress calls on to the mediator that
 * drives the loading background. If the layout or its background node is not found, bg_ stays null
 * and those calls do nothing.
 */
#include "src/app/views/login/LoginSceneRootLayer.h"

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/public/LoadingBackgroundMediator.h"

namespace app::views {

LoginSceneRootLayer::LoginSceneRootLayer(const mvc::ViewArgs& args) : SceneRootLayer(args) {
  auto layout = ex::getCcsViewByName(kLayout);
  if (!layout.root) return;
  engine::fitToSize(*layout.root, engine::Director::getInstance().getWinSize());
  addChild(layout.root, -1);
  setMainLayer(layout.root.get());
  if (auto* bg = ex::findViewByName(*layout.root, "layer_loading_bg"))
    bg_ = std::make_unique<LoadingBackgroundMediator>(bg);
}

// Defined here because unique_ptr needs the mediator's complete type to delete it.
LoginSceneRootLayer::~LoginSceneRootLayer() = default;

void LoginSceneRootLayer::setProgressValueTo(float fraction, float seconds) {
  // The mediator counts in percent, so 0.25 is passed as 25.
  if (bg_) bg_->setProgress(fraction * 100, seconds);
}

void LoginSceneRootLayer::stopProgress() {
  if (bg_) bg_->setMaxProgress(bg_->getCurrentProgress());
}

void LoginSceneRootLayer::onLoginFailed() {
  if (bg_) bg_->onLoginFailed();
}

float LoginSceneRootLayer::getProgress() const { return bg_ ? bg_->getCurrentProgress() : 0; }

}  // namespace app::views
