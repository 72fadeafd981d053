#pragma once
// What the invitation and mail dialogs share: the services they reach outside the invitation and
// mail managers (toasts, the game's clock, the player's facts, statistics, customer service) and
// the sprite frames, and their entry in the view factory.
#include <optional>
#include <string_view>

#include "engine/base/Types.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/DeviceActions.h"
#include "src/app/views/alert/DialogStatistics.h"
#include "src/app/views/alert/PlayerFacts.h"

namespace app::views {

namespace social {
// The size of a sprite frame that exists.
std::optional<engine::Size> frameSize(std::string_view frame);
}  // namespace social

// Enters the invitation and mail dialogs in the view factory under their view names.
void registerSocialDialogViews();

}  // namespace app::views
