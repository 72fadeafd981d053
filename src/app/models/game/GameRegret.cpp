#include "src/app/models/game/GameRegret.h"

#include "src/app/models/game/GameObserver.h"
#include "src/app/models/game/GameOperator.h"

namespace game {

using namespace GameConst;

namespace {

void undo_flip(GameChessBoard& board, IRegretView& view, const OperationEntry& e) {
  if (GameChess* chess = board.get_game_chess_by_grid(e.col, e.row)) chess->set_visible(0);
  view.set_cell_image(e.col, e.row, std::string(UNKNOWN_IMAGE));
  view.set_cell_hongbao(e.col, e.row, false);
}

void undo_move(GameChessBoard& board, IRegretView& view, const OperationEntry& e) {
  board.set_grid_chess(e.col, e.row, e.chess_id);
  view.set_cell_image(e.col, e.row, e.image);
  view.set_cell_hongbao(e.col, e.row, board.check_hongbao_chess(e.chess_id) != 0);
  if (e.last_chess_id == 0) {
    view.set_cell_image(e.last_col, e.last_row, std::string(EMPTY_IMAGE));
    // The mover's mark went along with it.
    view.set_cell_hongbao(e.last_col, e.last_row, false);
    return;
  }
  // A capture, a trade and a refused attack are taken back alike.
  board.set_grid_chess(e.last_col, e.last_row, e.last_chess_id);
  board.clear_remove_chess(e.chess_id);
  board.clear_remove_chess(e.last_chess_id);
  view.set_cell_image(e.last_col, e.last_row, e.last_image);
  view.set_cell_hongbao(e.last_col, e.last_row, board.check_hongbao_chess(e.last_chess_id) != 0);
}

// The computer's flag is shown only while its commander is gone.
void rehide_npc_flag(GameChessBoard& board, IRegretView& view) {
  const int color = board.get_npc_color();
  const int flagId = color * 1000 + JUNQI * 10 + 1;
  const int commanderId = color * 1000 + SILING * 10 + 1;
  GameChess* flag = board.get_game_chess(flagId);
  if (!flag || !flag->is_visible() || board.get_remove_chess(flagId) || board.get_remove_chess(commanderId)) return;
  flag->set_visible(0);
  const std::string& mark = flag->get_flag_image();
  view.set_cell_image(flag->get_col(), flag->get_row(), mark.empty() ? std::string(UNKNOWN_IMAGE) : mark);
}

}  // namespace

RegretResult regret_chess(GameChessBoard& board, IRegretView* view) {
  if (!view) return RegretResult::NoScreen;
  if (board.is_play_ended() || board.get_game_state() == STOP_ROUND) return RegretResult::PlayEnded;
  if (board.get_moving_chess()) return RegretResult::MoveInFlight;
  const auto& log = board.get_operating_data();
  if (log.size() < static_cast<size_t>(REGRET_CHESS_COUNT)) return RegretResult::NothingToTake;
  // Only the player's own actions, before the computer has answered them.
  if (board.get_cur_side() != NPC_SIDE) return RegretResult::NotPlayersTurn;
  for (size_t i = log.size() - REGRET_CHESS_COUNT; i < log.size(); ++i)
    if (log[i].side != PLAYER_SIDE) return RegretResult::NotPlayersTurn;

  const bool hidden = !board.is_fanfan_mode();
  for (const OperationEntry& e : board.get_regret_data()) {
    if (e.type == MOVE_OPERATING)
      undo_move(board, *view, e);
    else if (e.type == OPEN_OPERATING && !hidden)
      undo_flip(board, *view, e);
  }
  if (hidden) rehide_npc_flag(board, *view);
  view->refresh_all_small_chess_state();
  // An odd count gives the turn back to the side that acted; an even one leaves it as it is.
  if (REGRET_CHESS_COUNT % 2 == 1) GameObserver::after_next_side(board);
  view->regret_chess();
  return RegretResult::Done;
}

}  // namespace game
