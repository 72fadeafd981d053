/*
 * Ties the names under which dialogs and ad views are asked for to the classes that build them,
 * and loads the sprite sheets they draw from. The two functions are separate steps: registering
 * here does not call the sheet loader.
 */
#include "src/app/views/alert/side/SideDialogViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/advertisement/side/ADAlertLayer.h"
#include "src/app/views/advertisement/side/ADTestNode.h"
#include "src/app/views/advertisement/side/ADUiBgLayer.h"
#include "src/app/views/alert/side/FinalPhaseAlertLayer.h"
#include "src/app/views/alert/side/GotRoundRdAlert.h"
#include "src/app/views/alert/side/HongzuanWumkAlert.h"
#include "src/app/views/alert/side/RegisterHongzuanAlertLayer.h"
#include "src/app/views/alert/side/RevoteBoxAlertLayer.h"
#include "src/app/views/alert/side/SettleFPAlertLayer.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

// The shared reward sheet goes through its own loader; only the side sheet is added here, to the
// controller that is current at the time of the call.
void loadSideSheets() {
  loadRewardSheet();
  addPlistTo(currentController(), "texture/side.plist");
}

// The strings are lookup keys, so renaming one means changing every place that asks for the view
// by that name.
void registerSideDialogViews() {
  mvc::registerLayerView<GotRoundRdAlert>("alert.GotRoundRdAlert");
  mvc::registerLayerView<HongzuanWumkAlert>("alert.HongzuanWumkAlert");
  mvc::registerLayerView<RegisterHongzuanAlertLayer>("alert.RegisterHongzuanAlertLayer");
  mvc::registerLayerView<RevoteBoxAlertLayer>("alert.RevoteBoxAlertLayer");
  mvc::registerLayerView<FinalPhaseAlertLayer>("alert.FinalPhaseAlertLayer");
  mvc::registerLayerView<SettleFPAlertLayer>("alert.SettleFPAlertLayer");
  mvc::registerLayerView<ADAlertLayer>("advertisement.ADAlertLayer");
  mvc::registerLayerView<ADNormalLayer>("advertisement.ADNormalLayer");
  mvc::registerLayerView<ADUiBg1Layer>("advertisement.ADUiBg1Layer");
  mvc::registerLayerView<ADUiBg2Layer>("advertisement.ADUiBg2Layer");
  mvc::registerLayerView<ADUiBg3Layer>("advertisement.ADUiBg3Layer");
  mvc::registerLayerView<ADUiBg4Layer>("advertisement.ADUiBg4Layer");
  // This one is a plain node, not a layer, so it is registered with a factory that hands the view
  // arguments on whole.
  mvc::registerView("advertisement.ADTestNode", [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return mvc::NodeBase::create<ADTestNode>(args);
  });
}

}  // namespace app::views
