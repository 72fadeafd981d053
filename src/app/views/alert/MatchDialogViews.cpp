/*
 * Puts the match dialogs into the view factory and stacks one dialog above another. enterPlain
 * hands the factory a creator rather than a dialog, while openAbove takes a dialog that already
 * exists, attaches it and then shows it.
 */
#include "src/app/views/alert/MatchDialogViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/alert/ChangeComplaceNameAlertLayer.h"
#include "src/app/views/alert/GameSetFlagAlert.h"
#include "src/app/views/alert/HelpAlertLayer.h"
#include "src/app/views/alert/ModeSelectAlertLayer.h"
#include "src/app/views/alert/PlacementMapLayer.h"
#include "src/app/views/alert/SettleAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {

namespace {
// A dialog the builders open without arguments.
template <class T>
void enterPlain(const char* name) {
  // The view arguments are dropped and T's own constructor defaults apply; ModeSelectAlertLayer,
  // for one, then uses the registry's game manager.
  mvc::registerView(name, [](const mvc::ViewArgs&) -> std::shared_ptr<engine::Node> {
    return mvc::LayerBase::create<T>();
  });
}
}  // namespace

void registerMatchDialogViews() {
  mvc::registerLayerView<SettleAlertLayer>("alert.SettleAlertLayer");
  enterPlain<PlacementMapLayer>("alert.PlacementMapLayer");
  enterPlain<ImportMapAlertLayer>("alert.ImportMapAlertLayer");
  mvc::registerLayerView<ChangeComplaceNameAlertLayer>("alert.ChangeComplaceNameAlertLayer");
  enterPlain<ModeSelectAlertLayer>("alert.ModeSelectAlertLayer");
  mvc::registerLayerView<HelpAlertLayer>("alert.HelpAlertLayer");
  enterPlain<GameSetFlagAlert>("alert.GameSetFlagAlert");
}

AlertLayerBase* openAbove(AlertLayerBase& from, const std::shared_ptr<AlertLayerBase>& dialog) {
  if (!dialog) return nullptr;
  if (auto* stack = dynamic_cast<AlertRootLayer*>(from.getAlertTarget())) {
    if (!stack->pushAlertLayer(dialog)) return nullptr;
  } else if (engine::Node* parent = from.getParent()) {
    // One z-order higher than `from`: over a dialog at 5 the new one sits at 6.
    parent->addChild(dialog, from.getLocalZOrder() + 1);
  } else {
    return nullptr;
  }
  // Reached only once the dialog hangs on a stack or a parent; the branches that could not attach
  // it have returned null.
  dialog->show();
  return dialog.get();
}

}  // namespace app::views
