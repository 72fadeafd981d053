/*
 * Makes the reward dialogs creatable by view name, loads their sprite sheet through the current
 * controller, and opens the amount pop-up over another dialog.
 */
#include "src/app/views/alert/RewardDialogViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"
#include "src/app/views/alert/SignAlertLayer.h"
#include "src/app/views/alert/TaskAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

void registerRewardDialogViews() {
  mvc::registerLayerView<GotAmountAlertLayer>("alert.GotAmountAlertLayer");
  mvc::registerLayerView<HongzuanBoxAlertLayer>("alert.HongzuanBoxAlertLayer");
  mvc::registerLayerView<HongzuanDrawAlertLayer>("alert.HongzuanDrawAlertLayer");
  mvc::registerLayerView<TaskAlertLayer>("alert.TaskAlertLayer");
  mvc::registerLayerView<SignAlertLayer>("alert.SignAlertLayer");
}

void loadRewardSheet() { addPlistTo(currentController(), "texture/reward.plist"); }

// A dialog on an alert stack leaves the opening to that stack. Otherwise the pop-up becomes a
// sibling one z-order higher and takes over the target of `from`. The returned pointer is not
// owning: the parent node holds the pop-up, so it is valid only while the pop-up stays in the
// scene. Without a parent nothing is created.
AlertLayerBase* openGotAmountAbove(AlertLayerBase& from, const nlohmann::ordered_json& data) {
  if (auto* stack = dynamic_cast<AlertRootLayer*>(from.getAlertTarget())) return stack->showGotAmountAlert(data);
  engine::Node* parent = from.getParent();
  if (!parent) return nullptr;
  auto popup = mvc::LayerBase::create<GotAmountAlertLayer>(data);
  popup->setTarget(from.getTarget());
  parent->addChild(popup, from.getLocalZOrder() + 1);
  return popup.get();
}

}  // namespace app::views
