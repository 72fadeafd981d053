#pragma once
// The game the player sits at, the army-chess match or the card table: the alerts that confirm
// giving it up end it as lost through this. app_main installs the one that asks the game
// managers; without one nothing is ended.
#include <memory>

namespace app {

class CurrentGame {
 public:
  virtual ~CurrentGame() = default;
  // Leaving the table, and dropping out while staying at it.
  virtual void didUserLeaveTable() = 0;
  virtual void didUserDrop() = 0;
};

CurrentGame& currentGame();
// app_main's object (not owned); null takes it down.
void installService(CurrentGame* game);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<CurrentGame> game);

}  // namespace app
