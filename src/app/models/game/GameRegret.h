#pragma once
// Undo of the player's last action: the board, its log and the turn are put back here; the
// match screen only redraws the cells involved and lowers its action count. Both computer
// opponents' regret_chess forward to regret_chess below.
#include <string>

#include "src/app/models/game/GameChessBoard.h"

namespace game {

// The match screen as undo draws on it; the view bridge implements it.
class IRegretView {
 public:
  virtual ~IRegretView() = default;
  virtual void set_cell_image(int col, int row, const std::string& image) = 0;
  virtual void set_cell_hongbao(int col, int row, bool shown) = 0;
  // The side panels of dead, hidden and shown pieces.
  virtual void refresh_all_small_chess_state() = 0;
  // The screen's own count: moveNum lowered by REGRET_CHESS_COUNT and the step label redrawn.
  virtual void regret_chess() = 0;
};

enum class RegretResult {
  Done,
  NoScreen,        // nothing to draw on: the board and the log stay as they are
  NothingToTake,   // the log is empty
  MoveInFlight,    // a decided move has not resolved yet
  NotPlayersTurn,  // the newest action is not the player's, or the turn has passed back
  PlayEnded,
};

// Takes back the newest REGRET_CHESS_COUNT actions when they are the player's own and the
// computer has not answered: pieces, removal marks, cell pictures and red-packet marks of the
// cells involved, the side panels, the turn (through the turn pass with its end checks) and
// the action count. A red-packet piece whose reward was offered stays spent, and in the
// hidden-piece mode a flag revealed by the commander's fall is hidden again when the commander
// comes back. Refused cases change nothing.
RegretResult regret_chess(GameChessBoard& board, IRegretView* view);

}  // namespace game
