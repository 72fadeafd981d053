#pragma once
// What the cash-out dialogs share: the services they reach outside the managers (toasts, the
// loading cover, the device's clipboard, the player's facts, the statistics, the screen's alert
// stack, the clock), the dialogs' common steps, and their entry in the view factory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/utils/KVTime.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/DeviceActions.h"
#include "src/app/views/alert/DialogStatistics.h"
#include "src/app/views/alert/LoadingCover.h"
#include "src/app/views/alert/PlayerFacts.h"
#include "src/app/views/alert/ScreenAlerts.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

namespace app::views {

class AlertLayerBase;
class AlertRootLayer;


namespace cashout {
// The alert stack the dialog is on, else the running controller's.
AlertRootLayer* alertRoot(AlertLayerBase& dialog);
// Hands the dialog to its target's close routing; without one it hides.
void closeThroughTarget(AlertLayerBase& dialog);
// Binds a tap on the button (nothing for a missing button).
void onTap(engine::ui::Button* button, std::function<void()> fn);
void setText(engine::ui::Text* label, const std::string& text);
void setVisible(engine::Node* node, bool on);
// A copy of the toast texts for a clipboard answer.
void toastCopied(bool ok);
}  // namespace cashout

// Enters the cash-out dialogs in the view factory under their view names.
void registerCashoutDialogViews();

}  // namespace app::views
