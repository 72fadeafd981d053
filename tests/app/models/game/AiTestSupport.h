#pragma once
// A board fixture for the computer opponents: crafted positions on the computer's turn, list
// conversions and a full snapshot of what a search must leave untouched.
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "src/app/models/game/GameAi.h"
#include "src/app/models/game/GameAnQiAi.h"

namespace game::testing {

inline std::vector<int> keys(const GameAi::CellList& list) { return {list.begin(), list.end()}; }

// Everything about the pieces, cells and opponent memory that a search or a finder could touch.
struct BoardSnapshot {
  std::vector<int> cells;
  std::vector<int> pieces;  // per id: col, row, visible, removed
  std::vector<std::string> memory;
  size_t logSize = 0;
  bool operator==(const BoardSnapshot&) const = default;

  static BoardSnapshot of(const GameChessBoard& board) {
    BoardSnapshot s;
    for (int i = 0; i < kCellCount; ++i) s.cells.push_back(board.chess_at(i));
    for (int color : {GameConst::RED_COLOR, GameConst::BLUE_COLOR})
      for (int id : GameConst::CHESS_ID_LIST(color)) {
        const GameChess* c = board.get_game_chess(id);
        s.pieces.insert(s.pieces.end(), {c ? c->get_col() : -1, c ? c->get_row() : -1, c ? c->is_visible() : -1,
                                         board.get_remove_chess(id)});
      }
    for (const auto& m : board.get_ai_best_step_data()) s.memory.push_back(m.dump());
    s.logSize = board.get_operating_data().size();
    return s;
  }
};

// The player is red, the computer blue; positions are laid with the computer to move.
class AiFixture : public BoardFixture {
 protected:
  void lay(const std::vector<Placed>& pieces, std::string_view mode = GameConst::FANFAN_MODE,
           int state = GameConst::START_GAME_ROUND, int side = GameConst::NPC_SIDE) {
    place(pieces, mode, state);
    if (board.get_cur_side() != side) board.next_side();
  }
  const GameChess& piece(int id) { return *board.get_game_chess(id); }
  GameAi::MoveLists lists(int id, GameAi::Sight sight = GameAi::Sight::FaceUp) {
    return GameAi::classify_moves(board, piece(id), sight);
  }
  // The move decided by the last taps (the record the view bridge animates), or nothing.
  std::pair<int, int> moving() const {
    const auto& m = board.get_moving_chess();
    return m ? std::pair{m->chess_id, m->min_move_path_list.back()} : std::pair{0, 0};
  }
};

}  // namespace game::testing
