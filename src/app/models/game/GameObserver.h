#pragma once
// What follows each action: the board events of flips, selections and decided moves, the
// removals of an attack with their consequences, and the turn pass with the end checks.
#include <vector>

#include "src/app/models/game/GameChessBoard.h"

namespace game::GameObserver {

void after_set_chess_visible(GameChessBoard& board, int col, int row);
void after_choose_chess(GameChessBoard& board, int col, int row, CellSet reach);
void after_move_chess(GameChessBoard& board, int chessId, int sourceCol, int sourceRow, CellSet reach,
                      const std::vector<int>& path);
void after_remove_chess(GameChessBoard& board, int moverId, const std::vector<int>& removed, int col, int row);
void after_self_remove_chess(GameChessBoard& board, int moverId, const std::vector<int>& removed, int col, int row);
void after_next_side(GameChessBoard& board);

// Ends play by the rules: taps are refused from here on and "stop_game" is sent.
void stop_game(GameChessBoard& board, int winState);

// The capture task of a kind taken from the computer, 0 for a kind without one.
int capture_task_id(int kind);

// The reach set as the payload's table: cell key -> 1.
nlohmann::ordered_json grid_dict_json(CellSet reach);

}  // namespace game::GameObserver
