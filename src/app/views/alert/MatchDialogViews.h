#pragma once
// Enters the match dialogs in the view factory under their view names ("alert.SettleAlertLayer",
// "alert.ModeSelectAlertLayer", ...), in place of their stand-ins.
namespace app::views {

void registerMatchDialogViews();

}  // namespace app::views
