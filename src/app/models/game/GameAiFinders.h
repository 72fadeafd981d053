#pragma once
// The rule-based finders of the computer opponents. Each reads the board and answers one action
// record, or an empty one when it finds nothing; none of them taps.
#include "src/app/models/game/GameAiConst.h"
#include "src/app/models/game/GameAiMoves.h"
#include "src/app/models/game/GameChessBoard.h"

namespace game::GameAi {

struct ActionRecord {
  // A move: the piece, its cell and the target cell key.
  int chess_id = 0;
  int check_col = 0, check_row = 0;
  int pos = 0;
  int best_value = 0;  // the target's kind, from the targeted kills
  // A flip: the face-down piece's cell.
  int col = 0, row = 0;

  bool is_move() const { return chess_id != 0; }
  bool is_flip() const { return chess_id == 0 && col != 0 && row != 0; }
  bool found() const { return is_move() || is_flip(); }
  bool operator==(const ActionRecord&) const = default;
};

// Takes the enemy flag, or closes in on it, once the enemy has no mine left anywhere.
ActionRecord find_flag_capture(const GameChessBoard& board, int color, Sight sight);
// Sends a face-up engineer onto an enemy mine it can reach.
ActionRecord find_engineer_to_mine(const GameChessBoard& board, int color, Sight sight);
// Moves a threatened piece out of reach, or, with none threatened, a piece onto a safe cell.
ActionRecord find_escape_move(const GameChessBoard& board, int color, Sight sight);
// Hunts by one table set. The flip-mode opponent weighs targets by price, the hidden-piece
// opponent by kind number.
ActionRecord find_target_kill(const GameChessBoard& board, int color, const GameConst::TargetKillSet& set,
                              bool trades, Sight sight);
// The hunt of both opponents: the top set without trades, then the fourth set (only while the
// enemy still has a kind of the second enemy table), the second and the third, with trades.
ActionRecord find_target_kill_in_order(const GameChessBoard& board, int color, Sight sight);
// A flip that exposes nothing: an own face-down piece safe where it lies, else an enemy one.
// Shuffles through the board's random source.
ActionRecord find_safe_flip(GameChessBoard& board, int color);
// A random face-down piece: of the colour the rigged deal fixed for the computer while the
// colours are being decided, else of either colour.
ActionRecord find_random_flip(GameChessBoard& board, int side);

// Whether the enemy of `color` has a piece of a kind marked in the table, face-down ones too.
bool enemy_has_kind(const GameChessBoard& board, int color, const std::map<int, int>& kinds);

}  // namespace game::GameAi
