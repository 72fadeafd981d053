/*
 * Decides when the waiting is over and offers a way out when it takes too long. The watched bus
 * messages serve only as triggers: checkStatus ignores their content and reads every condition
 * anew, then doFinishAction plays the end. A timer on the panel runs beside this and reports
 * through the same end callback, which can therefore be called several times, with a number for
 * panel events and empty at the finish. finishing_ is set once and not reset.
 */
#include "src/launch/scenes/TransitionScene.h"

#include "engine/layout/LayoutLookup.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchIpConfig.h"
#include "src/launch/configs/LaunchStringConfig.h"
#include "src/launch/utils/LaunchNodeEx.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/launch/views/SceneBackgroundMediator.h"

namespace launch {
namespace {
constexpr std::string_view kWatched[] = {"e_response_version", "e_response_game_parameters",
                                         "e_response_customise_datas", "e_regeng_status_flist_complete",
                                         "e_regeng_status_fail"};
}  // namespace

std::shared_ptr<TransitionScene> TransitionScene::create(EndCall endCall) {
  return std::shared_ptr<TransitionScene>(new TransitionScene(std::move(endCall)));
}

TransitionScene::TransitionScene(EndCall endCall) : LaunchScene(std::move(endCall)) {
  if (!loadLayout(kLayout)) return;
  makeBackground();
  if (bg_) bg_->showTip(std::string(StrTransitionTip));
  engine::Node* panel = engine::findChildBreadthFirst(*layout_, "pnlNetConform");
  pnlNetConform_ = engine::WeakRef<engine::Node>(panel);
  // Without the panel there is no timer either; the scene can still finish through checkStatus.
  if (!panel) return;
  panel->setVisible(false);
  if (engine::Node* right = engine::findChildBreadthFirst(*panel, "btnRight"))
    onClicked(right, [this] { onRightClicked(); });
  if (engine::Node* left = engine::findChildBreadthFirst(*panel, "btnLeft"))
    onClicked(left, [this] { onLeftClicked(); });
  startConformTimer();
}

void TransitionScene::startConformTimer() {
  engine::Node* panel = pnlNetConform_.get();
  if (!panel) return;
  // The timer is an action of the panel, not of the scene, so stopping the scene's actions leaves
  // it running and it has to be stopped on the panel itself.
  performWithDelay(
      *panel,
      [this] {
        showAuthConform();
        endScene(kPanelShown);
      },
      kConformSeconds);
}

void TransitionScene::showAuthConform() {
  stopAllActions();
  if (engine::Node* panel = pnlNetConform_.get()) panel->setVisible(true);
}

void TransitionScene::onRightClicked() {
  // The callback runs first and may itself lead to doFinishAction, which is why finishing_ is
  // tested only afterwards.
  endScene(kRetry);
  engine::Node* panel = pnlNetConform_.get();
  if (!panel || finishing_) return;
  // Clears a timer still pending before a new one starts, so at most one is running.
  panel->stopAllActions();
  panel->setVisible(false);
  startConformTimer();
}

void TransitionScene::onLeftClicked() { endScene(kQuit); }

void TransitionScene::onEntry() {
  for (std::string_view name : kWatched) listen(name, [this](const MsgEvent&) { checkStatus(); });
  // A reply that came before the listeners were registered sends no second message, so data
  // already present is checked at once.
  if (updateOperations().hasData()) checkStatus();
}

void TransitionScene::checkStatus() {
  if (finishing_ || !launchGlobals().userUrl) return;
  if (gLaunchMgr().getOnlineParamManager().isWaitParameters()) return;
  // The file list holds the scene up only if no app update is to be shown; with an update pending
  // the scene finishes without it.
  if (!updateOperations().isNeedShowUpdateAtLaunch() && regengOperations().isWaitDownloadFlist()) return;
  doFinishAction();
}

void TransitionScene::doFinishAction() {
  if (finishing_) return;
  finishing_ = true;
  // The panel will not come up any more.
  stopAllActions();
  if (engine::Node* panel = pnlNetConform_.get()) panel->stopAllActions();
  if (bg_) bg_->setProgress(100, kFinishSeconds);
  // Has to follow stopAllActions, which would otherwise cancel this delayed end as well and leave
  // the scene standing.
  callLater([this] { endScene(std::nullopt); }, kFinishSeconds);
}

}  // namespace launch
