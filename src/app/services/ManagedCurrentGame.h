#pragma once
// The game the player sits at, as the managers know it: at the card table the table-game
// manager's table, anywhere else the army-chess game manager's match.
#include "src/app/controllers/CurrentGame.h"

namespace app {

class ManagedCurrentGame final : public CurrentGame {
 public:
  void didUserLeaveTable() override;
  void didUserDrop() override;
};

}  // namespace app
