#pragma once
// The player's real managers behind the match screen's services: the record and the per-player
// store of the user manager, the tasks of the task manager, the rewarded videos of the ad
// manager and the statistics manager.
#include "src/app/models/game/GameSessionServices.h"
#include "src/app/views/match/MatchScreenServices.h"

namespace app::views {

// The user manager's record as the game manager reads and updates it at the settlement.
game::IPlayerRecord& managerPlayerRecord();
// The per-player store (the saved deployments live there).
game::IPlayerStore& managerPlayerStore();
// Puts the record, the tasks, the videos and the statistics into the match screen's services.
void installMatchScreenManagers();

}  // namespace app::views
