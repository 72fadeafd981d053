#pragma once
// The rules module: id decoding and picture names, cell keys, the move search, combat, mobility,
// the tap handling of both modes and the starts of a match. Plain functions over the one board.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/game/GameCell.h"
#include "src/app/models/game/GameChessBoard.h"
#include "src/app/models/game/GameSetting.h"
#include "src/app/models/game/MoveReach.h"

namespace game::GameOperator {

// --- ids and pictures ---
constexpr int check_chess_color(int id) { return id <= 0 ? 0 : (id / 1000) % 10; }
constexpr int check_chess_value(int id) { return id <= 0 ? 0 : ((id / 100) % 10) * 10 + (id / 10) % 10; }
int check_chess_price(int id);
std::string get_chess_big_image(int id);
std::string get_chess_flag_image(int kind, int color);
std::string get_chess_small_widget(int kind, int side, int n);

// --- cell keys ---
constexpr int get_grid_pos(int col, int row) { return row * 100 + col; }
inline GridPos get_grid_col_row(int key) { return {key - (key / 100) * 100, key / 100}; }
inline int get_chess_pos(const GameChess& chess) { return get_grid_pos(chess.get_col(), chess.get_row()); }

// --- combat ---
struct CombatAnswer {
  bool allowed = false;
  std::vector<int> removed;  // 0, 1 or 2 ids
  bool operator==(const CombatAnswer&) const = default;
};
CombatAnswer compare_chess_value(const GameChessBoard& board, const GameChess& attacker, const GameChess& defender);
// The same judgement without building the list, for the computer opponents' hot paths.
enum class CombatOutcome : std::uint8_t { Refused, DefenderFalls, BothFall };
CombatOutcome combat_outcome(const GameChessBoard& board, const GameChess& attacker, const GameChess& defender);
// The same by ids (0 or unknown ids: refused).
CombatAnswer compare_chess_value(const GameChessBoard& board, int attackerId, int defenderId);

// --- move search ---
// Reach set and paths of the piece on its current cell, in the board's mode.
MoveReach allow_move_grid_dict(const GameChessBoard& board, const GameChess& chess);
// The path to a target key (first step to target), or nothing when the tap is not a move.
std::optional<std::vector<int>> find_move_path(const MoveReach& reach, int targetKey);

// --- mobility ---
// Whether the side has an action left. Flip mode: a face-down own piece that is no mine or
// flag, or a face-up one that can step or run. Hidden-piece mode: an own piece the move search
// gives any reach.
bool can_self_chess_move(const GameChessBoard& board, int side);

// --- taps and starts ---
void try_click_chessboard(GameChessBoard& board, int col, int row);
void try_click_anqi_chessboard(GameChessBoard& board, int col, int row);
void start_fanfanqi_game(GameChessBoard& board, int level);
void start_anqi_game(GameChessBoard& board, int level);
// Deals a hidden-piece board from the saved deployment with that index; nothing for no index
// or an index that names no deployment.
void load_anqi_board(GameChessBoard& board, std::optional<int> index);

// The end of a move's animation: carries out the decided move (step, capture, trade or a
// refused attack), records the mover's trail and passes the turn. Also what completes a move in
// flight at once when the match screen goes away. Answers false when no move was in flight.
bool resolve_moving_chess(GameChessBoard& board);

// The computer's first turn of a rigged flip-mode deal, after the opening wait: it acts only
// while nothing has been played since the deal.
bool start_npc_opening_turn(GameChessBoard& board);

#if !JUNQI_IS_RELEASE
// Debug operations.
// The board as a nested table after the line "\n当前棋盘格式": "{", then the 12 rows from row 1,
// each a tab and its five cells {face-up flag,id} ({0,0} for an empty one) in braces, rows
// joined by ",\n", then "\n}": the rows of a layout, as load_game_chess takes them. Logged and
// returned.
std::string output_chessboard_info(const GameChessBoard& board);
void anqi_show_enemy_chess(GameChessBoard& board);
void anqi_open_all_chess(GameChessBoard& board);
#endif

}  // namespace game::GameOperator
