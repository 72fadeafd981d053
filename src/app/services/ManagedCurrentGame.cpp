#include "src/app/services/ManagedCurrentGame.h"

#include <string_view>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/manager.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/game/GameManager.h"

namespace app {
namespace {

// At the card table leaving and dropping belong to the table-game manager, never to the
// army-chess match.
bool atCardTable() {
  const ControllerBase* controller = ControllerBase::current();
  return controller && std::string_view(controller->getClassName()) == "TableController";
}

}  // namespace

void ManagedCurrentGame::didUserLeaveTable() {
  if (atCardTable()) getChessManager().leaveTable();
  else if (auto* manager = gMgr().getGameManager()) manager->didUserLeaveTable();
}

void ManagedCurrentGame::didUserDrop() {
  if (atCardTable()) {
    rummy::RummyTable& table = getChessManager().table();
    table.didUserDrop(table.myUserId());
  } else if (auto* manager = gMgr().getGameManager()) {
    manager->didUserDrop();
  }
}

}  // namespace app
