#pragma once
// Enters the match dialogs in the view factory under their view names ("alert.SettleAlertLayer",
// "alert.ModeSelectAlertLayer", ...), in place of their stand-ins, and opens one dialog above
// another.
#include <memory>

namespace app::views {

class AlertLayerBase;

void registerMatchDialogViews();

// Pushes `dialog` on the alert stack `from` is on and shows it; a dialog that is on no stack
// (a test, a gallery page) gets it as a sibling drawn above it. The dialog, or null when the
// stack refused it.
AlertLayerBase* openAbove(AlertLayerBase& from, const std::shared_ptr<AlertLayerBase>& dialog);

}  // namespace app::views
