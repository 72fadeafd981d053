#pragma once
// The reward dialogs of the lobby under their view names: the amount pop-up, the red-packet
// box, the lucky wheel, the task lists and the sign-in wheel.
#include <nlohmann/json.hpp>

namespace app::views {

class AlertLayerBase;

void registerRewardDialogViews();
// The reward dialogs' sprite sheet, loaded for the scene once (the controllers load only the
// common sheets).
void loadRewardSheet();
// Opens the amount pop-up with `data` as an open packet on the stack of `from` (beside it when
// it is on no stack). The pop-up, or null.
AlertLayerBase* openGotAmountAbove(AlertLayerBase& from, const nlohmann::ordered_json& data);

}  // namespace app::views
