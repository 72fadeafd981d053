/*
 * Answers two questions for the finders: where a piece could go, and whether a cell would be safe
 * for it. classify_moves walks the neighbour cells and the longer runs stored on the piece's grid
 * and sorts them into free, kill, trade, camp and threat lists, then can cut the move lists down
 * to legal moves. is_safe_grid walks the same kind of data from any cell and compares the
 * strongest kinds of both colours. Neither changes the board.
 */
#include "src/app/models/game/GameAiMoves.h"

#include "src/app/models/game/GameOperator.h"

namespace game::GameAi {

using namespace GameConst;
using GameOperator::check_chess_color;
using GameOperator::check_chess_value;
using GameOperator::combat_outcome;
using GameOperator::CombatOutcome;

namespace {

// Anything but a refusal counts, so a trade does as well.
bool wins(CombatOutcome o) { return o != CombatOutcome::Refused; }

// Fills the caller's lists for one piece. It holds references to the board, the piece and the
// lists, so it must not outlive them.
class Classifier {
 public:
  Classifier(const GameChessBoard& board, const GameChess& chess, Sight sight, bool threats, MoveLists& out)
      : board_(board),
        chess_(chess),
        sight_(sight),
        threats_(threats),
        out_(out),
        inCamp_(cell_in(board.geometry().safe, cell_index(chess.get_col(), chess.get_row()))) {}

  // A piece the opponent sees, or nullptr for an empty cell or (flip mode) a face-down piece.
  // `hidden` tells the two apart.
  const GameChess* seen(int cell, bool& hidden) const {
    hidden = false;
    const GameChess* q = board_.get_game_chess(board_.chess_at(cell));
    if (q && sight_ == Sight::FaceUp && !q->is_visible()) {
      hidden = true;
      return nullptr;
    }
    return q;
  }

  // Our own attack is judged first: an enemy we can take or trade with is not listed as a threat,
  // even if it could attack us too.
  void judge_occupied(int key, const GameChess& q) {
    const CombatOutcome mine = combat_outcome(board_, chess_, q);
    if (wins(mine)) {
      (mine == CombatOutcome::DefenderFalls ? out_.kill : out_.trade).push(key);
      return;
    }
    if (!inCamp_ && is_threat(q)) out_.threat.push(key);
  }

  // Asks the combat rule with the roles swapped. Mines and flags cannot move, so they are no
  // threat.
  bool is_threat(const GameChess& q) const {
    return threats_ && is_mobile_kind(check_chess_value(q.get_chess_id())) && wins(combat_outcome(board_, q, chess_));
  }

  void road(const GridPos& p) {
    const int cell = cell_index(p.col, p.row);
    if (cell < 0) return;
    out_.seen |= cell_bit(cell);
    const int key = cell_key(cell);
    bool hidden = false;
    const GameChess* q = seen(cell, hidden);
    // An occupied camp cannot be attacked, but the piece inside can still strike out and is
    // therefore checked as a threat.
    if (cell_in(board_.geometry().safe, cell)) {
      if (!board_.chess_at(cell)) out_.camp.push(key);
      else if (q && !inCamp_ && is_threat(*q)) out_.threat.push(key);
      return;
    }
    if (hidden) return;
    if (!q) out_.free.push(key);
    else judge_occupied(key, *q);
  }

  // Walks outward until something blocks. With an enemy on the third of four cells, the first two
  // are free, the third is judged and the fourth is not looked at.
  void run(const std::vector<GridPos>& cells) {
    for (const GridPos& p : cells) {
      const int cell = cell_index(p.col, p.row);
      if (cell < 0) return;
      out_.seen |= cell_bit(cell);
      bool hidden = false;
      const GameChess* q = seen(cell, hidden);
      if (hidden) return;
      if (!q) {
        out_.free.push(cell_key(cell));
        continue;
      }
      // A piece in a camp blocks the run without being judged.
      if (!cell_in(board_.geometry().safe, cell)) judge_occupied(cell_key(cell), *q);
      return;
    }
  }

 private:
  const GameChessBoard& board_;
  const GameChess& chess_;
  const Sight sight_;
  const bool threats_;
  MoveLists& out_;
  const bool inCamp_;
};

void keep_legal(CellList& list, CellSet legal) {
  CellList kept;
  for (int key : list)
    if (cell_in(legal, cell_index_of_key(key))) kept.push(key);
  list = kept;
}

}  // namespace

MoveLists classify_moves(const GameChessBoard& board, const GameChess& chess, Sight sight, ListNeeds needs) {
  MoveLists out;
  const GameGrid* grid = board.get_game_grid(chess.get_col(), chess.get_row());
  if (!grid) return out;
  Classifier c(board, chess, sight, needs.threats, out);
  const MoveGridData& data = grid->get_move_grid_data();
  for (const GridPos& p : data.one_grid_list) c.road(p);
  for (const auto& run : data.more_grid_list) c.run(run);
  // The threat list is left unfiltered because it names enemy cells, not moves. Pieces that cannot
  // move skip the filter, so a flag keeps the surroundings find_flag_capture asks for.
  if (needs.legalOnly && is_mobile_kind(check_chess_value(chess.get_chess_id()))) {
    const CellSet legal = GameOperator::allow_move_grid_dict(board, chess).reach;
    keep_legal(out.free, legal);
    keep_legal(out.kill, legal);
    keep_legal(out.trade, legal);
    keep_legal(out.camp, legal);
  }
  return out;
}

bool is_safe_grid(const GameChessBoard& board, int col, int row, const GameChess& chess, Sight sight) {
  const GameGrid* grid = board.get_game_grid(col, row);
  if (!grid) return false;
  if (grid->get_grid_style() == SAFE_GRID) return true;
  const int color = check_chess_color(chess.get_chess_id());
  // The piece itself counts as its side's first defender, so the result depends on which piece
  // would stand here.
  int ownMax = check_chess_value(chess.get_chess_id());
  int enemyMax = 0;
  // Counts the piece on the cell; answers whether the walk goes on past it.
  auto count = [&](const GridPos& p) {
    const GameChess* q = board.get_game_chess_by_grid(p.col, p.row);
    if (!q) return true;
    if (sight == Sight::FaceUp && !q->is_visible()) return false;
    const int kind = check_chess_value(q->get_chess_id());
    // Mines and flags cannot come to attack or defend, so their kinds are left out on both sides.
    if (kind != DILEI && kind != JUNQI) {
      int& best = check_chess_color(q->get_chess_id()) == color ? ownMax : enemyMax;
      if (kind > best) best = kind;
    }
    // The hidden-piece opponent looks no further than the first piece of a walk.
    return sight == Sight::FaceUp;
  };
  const MoveGridData& data = grid->get_move_grid_data();
  for (const GridPos& p : data.one_grid_list)
    if (!count(p)) break;
  for (const auto& run : data.more_grid_list)
    for (const GridPos& p : run)
      if (!count(p)) break;
  // Equal strength is not safe: the comparison is strict. With no enemy met, enemyMax stays 0.
  return enemyMax < ownMax;
}

// Keeps the order of the first list, which decides ties when find_target_kill walks the result.
CellList intersect_lists(const CellList& a, const CellList& b) {
  CellList out;
  for (int key : a)
    if (b.contains(key)) out.push(key);
  return out;
}

}  // namespace game::GameAi
