/*
 * Gives the cash-out dialogs their common steps and enters the dialogs in the view factory. The
 * widget helpers pass over a null button, label or node, so a dialog can hand them the result of a
 * layout lookup untested. Nothing is cached here: the alert stack and the close target are looked
 * up again on each call.
 */
#include "src/app/views/alert/CashoutDialogs.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/GameApp.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/alert/AliCashoutAlertLayer.h"
#include "src/app/views/alert/AttestAlertLayer.h"
#include "src/app/views/alert/HongzuanAlertLayer.h"
#include "src/app/views/alert/HongzuanWumkexAlert.h"
#include "src/app/views/alert/TXHisAlertLayer.h"
#include "src/app/views/alert/VemoCashoutAlertLayer.h"
#include "src/app/views/alert/WXCashoutAlertLayer.h"
#include "src/app/views/public/AlertDelegates.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

namespace cashout {

// The cast gives null both for a dialog with no target and for a target of another type; either
// way the screen's own stack is the answer.
AlertRootLayer* alertRoot(AlertLayerBase& dialog) {
  if (auto* root = dynamic_cast<AlertRootLayer*>(dialog.getAlertTarget())) return root;
  return screenAlerts().alertRoot();
}

void closeThroughTarget(AlertLayerBase& dialog) {
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(dialog.getTarget())) {
    // The handler takes over the whole close, so the return keeps hide() from running on top of
    // it.
    handler->alertDidClickedClose(dialog);
    return;
  }
  dialog.hide(true);
}

// The callback is moved into the button's click handler and lives as long as that does, so
// whatever it captures must stay valid until then.
void onTap(engine::ui::Button* button, std::function<void()> fn) {
  if (!button) return;
  ex::setClickHandler(*button, {{}, [fn = std::move(fn)](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
}

void setText(engine::ui::Text* label, const std::string& text) {
  if (label) label->setString(text);
}

void setVisible(engine::Node* node, bool on) {
  if (node) node->setVisible(on);
}

void toastCopied(bool ok) { toasts().showToast(ok ? "拷贝成功" : "拷贝失败"); }

}  // namespace cashout

void registerCashoutDialogViews() {
  mvc::registerLayerView<HongzuanAlertLayer>("alert.HongzuanAlertLayer");
  // The registered name is shorter than the class name; a lookup must use this string, not the
  // class's spelling.
  mvc::registerLayerView<VemoCashoutAlertLayer>("alert.VemoCashAlertLayer");
  mvc::registerLayerView<AliCashoutAlertLayer>("alert.AliCashoutAlertLayer");
  mvc::registerLayerView<AliCashoutRetAlertLayer>("alert.AliCashoutRetAlertLayer");
  mvc::registerLayerView<WXCashoutAlertLayer>("alert.WXCashoutAlertLayer");
  mvc::registerLayerView<WXCashoutHelpAlertLayer>("alert.WXCashoutHelpAlertLayer");
  mvc::registerLayerView<TXHisAlertLayer>("alert.TXHisAlertLayer");
  mvc::registerLayerView<HongzuanWumkexAlert>("alert.HongzuanWumkexAlert");
  mvc::registerLayerView<AttestAlertLayer>("alert.AttestAlertLayer");
}

}  // namespace app::views
