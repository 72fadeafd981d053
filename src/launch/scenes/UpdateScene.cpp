/*
 * Puts up the app-update alert while the scene is being constructed and, once on screen, turns the
 * alert's bus messages into the end of the scene or of the program.
 */
#include "src/launch/scenes/UpdateScene.h"

#include "engine/layout/LayoutLookup.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/utils/LaunchUtils.h"
#include "src/launch/views/SceneBackgroundMediator.h"

namespace launch {

std::shared_ptr<UpdateScene> UpdateScene::create(EndCall endCall) {
  return std::shared_ptr<UpdateScene>(new UpdateScene(std::move(endCall)));
}

UpdateScene::UpdateScene(EndCall endCall) : LaunchScene(std::move(endCall)) {
  // Shown once a run.
  updateOperations().setIsDidShowUpdateScene(true);
  if (loadLayout(kLayout)) {
    makeBackground();
    if (engine::Node* progress = engine::findChildBreadthFirst(*layout_, "Panel_progress")) progress->setVisible(false);
  }
  // The alert gets the scene rather than the layout, so it is asked for even when the layout
  // failed to load. The returned pointer is kept as long as the scene lives, without its type
  // being needed here.
  mediator_ = updateOperations().showUpdateAlert(*this);
}

void UpdateScene::onEntry() {
  listen("e_update_alert_cancel", [this](const MsgEvent&) { endScene(); });
  listen("e_update_alert_hide", [this](const MsgEvent&) { endScene(); });
  listen("e_update_alert_exit", [](const MsgEvent&) { LaunchUtils::exit(); });
}

}  // namespace launch
