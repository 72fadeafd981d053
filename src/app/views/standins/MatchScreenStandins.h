#pragma once
// Stand-ins for the player's managers that the match screen reaches, until the managers
// themselves are built: a player record kept here (updated by the settlement), the server's
// level table, no tasks, no video for the day, statistics written to the log.
#include "src/app/models/game/GameSessionServices.h"
#include "src/app/views/match/MatchScreenServices.h"

namespace app::views {

// The stand-in player record, also as the game manager reads and updates it.
game::IPlayerRecord& standinPlayerRecord();
// Installs every stand-in in the match screen's services (and keeps what is already set).
void installMatchScreenStandins();

}  // namespace app::views
