/*
 * Settles the consequences of a board action and reports them through messages sent by the board.
 * A decided move is stored as the move in flight; once it is resolved, one of the two removal
 * functions settles an attack, and after_next_side then passes the turn and tests whether play is
 * over. Both a captured flag and the turn pass can end play through stop_game. The functions keep
 * no state of their own: everything they share lives on the board.
 */
#include "src/app/models/game/GameObserver.h"

#include "src/app/models/game/GameOperator.h"

namespace game::GameObserver {

using namespace GameConst;
using GameOperator::check_chess_color;
using GameOperator::check_chess_value;

nlohmann::ordered_json grid_dict_json(CellSet reach) {
  auto dict = nlohmann::ordered_json::object();
  // Clearing the lowest set bit each round yields the cells in ascending index: bits 2 and 4 give
  // cell 2, then cell 4. The loop stops at 0, for which __builtin_ctzll has no defined result.
  for (CellSet s = reach; s; s &= s - 1) dict[std::to_string(cell_key(__builtin_ctzll(s)))] = 1;
  return dict;
}

int capture_task_id(int kind) {
  switch (kind) {
    case GONGBING: return 30;   // kEatGongbing
    case PAIZHANG: return 31;   // kEatPaizhang
    case LIANZHANG: return 32;  // kEatLianzhang
    case YINGZHANG: return 33;  // kEatYingzhang
    case LVZHANG: return 34;    // kEatLvzhang
    case SHIZHANG: return 35;   // kEatShizhang
    case DILEI: return 36;      // kEatDilei
    default: return 0;
  }
}

void after_set_chess_visible(GameChessBoard& board, int col, int row) {
  board.send("set_chess_visible", {{"col", col}, {"row", row}});
}

void after_choose_chess(GameChessBoard& board, int col, int row, CellSet reach) {
  board.send("choose_chess", {{"col", col}, {"row", row}, {"grid_dict", grid_dict_json(reach)}});
}

void after_move_chess(GameChessBoard& board, int chessId, int sourceCol, int sourceRow, CellSet reach,
                      const std::vector<int>& path) {
  // Stored before the message goes out, so a handler of "move_chess" finds the move on the board;
  // taps are refused while it stays set.
  board.set_moving_chess(MovingChess{1, chessId, sourceCol, sourceRow, reach, path});
  board.send("move_chess");
}

void stop_game(GameChessBoard& board, int winState) {
  board.set_play_ended(true);
  board.send("stop_game", {{"win_state", winState}});
}

void after_remove_chess(GameChessBoard& board, int moverId, const std::vector<int>& removed, int col, int row) {
  board.set_moving_chess(std::nullopt);
  IGameRewards* rewards = board.services().rewards;
  for (int id : removed) {
    board.remove_chess(id);
    board.clear_accumulate_remove_step();
    const int kind = check_chess_value(id);
    // A captured flag ends play inside the loop, so "stop_game" goes out before the
    // "remove_game_chess" of the same attack.
    if (kind == JUNQI) stop_game(board, check_chess_color(id) != board.get_player_color() ? WIN_RESULT : LOSS_RESULT);
    if (check_chess_color(id) != board.get_npc_color()) continue;
    // The computer's piece counts for the player whoever attacked.
    if (const int task = capture_task_id(kind); task && rewards) rewards->increaseMatchTaskData(task);
    if (board.check_hongbao_chess(id)) {
      board.consume_hongbao_chess(id);
      if (rewards) rewards->showGotAmountAlert({{"adPosId", kAdPosRdChess}});
    }
  }
  // One removed id is the defender, so the mover takes its cell. Two ids are a trade: the mover is
  // gone as well and must not be put back.
  if (removed.size() == 1) board.set_grid_chess(col, row, moverId);
  board.send("remove_game_chess", {{"source_chess_id", moverId},
                                   {"remove_list", removed},
                                   {"target_col", col},
                                   {"target_row", row}});
}

void after_self_remove_chess(GameChessBoard& board, int moverId, const std::vector<int>& removed, int col, int row) {
  // A refused attack costs the attacker its piece while the defender stays where it is.
  board.remove_chess(moverId);
  board.clear_accumulate_remove_step();
  board.send("remove_game_chess", {{"source_chess_id", moverId},
                                   {"remove_list", removed},
                                   {"target_col", col},
                                   {"target_row", row}});
}

void after_next_side(GameChessBoard& board) {
  const int side = board.next_side();
  // after_remove_chess has already ended play for a captured flag; going on could send a second
  // result.
  if (board.get_remove_chess(JUNQI1_1) || board.get_remove_chess(JUNQI2_1)) return;
  // A player without an action loses, also when the computer has none.
  if (!GameOperator::can_self_chess_move(board, PLAYER_SIDE)) return stop_game(board, LOSS_RESULT);
  if (!GameOperator::can_self_chess_move(board, NPC_SIDE)) return stop_game(board, WIN_RESULT);
  IGameSession* session = board.services().session;
  const int moveNum = session ? session->get_game_move_num().value_or(0) : 0;
  if (moveNum >= PEACE_MOVE_COUNT) return stop_game(board, PEACE_RESULT);
  // Counted only when the tests above let play go on; a removal clears the count.
  if (board.increase_accumulate_remove_step() >= PEACE_REMOVE_COUNT) return stop_game(board, PEACE_RESULT);
  board.send("next_side", {{"turner_side", side}});
}

}  // namespace game::GameObserver
