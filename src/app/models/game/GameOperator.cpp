// Pictures, combat, the move search and mobility.
#include "src/app/models/game/GameOperator.h"

namespace game::GameOperator {

using namespace GameConst;

// An id of 0 or below decodes to kind 0, and a kind the table does not list costs 0.
int check_chess_price(int id) {
  const auto& prices = PRICE_DICT();
  auto it = prices.find(check_chess_value(id));
  return it == prices.end() ? 0 : it->second;
}

std::string get_chess_big_image(int id) {
  const int color = check_chess_color(id);
  const std::string_view prefix = IMAGE_PATH_MAPPING(color, check_chess_value(id));
  return prefix.empty() ? std::string() : std::string(prefix) + std::to_string(color) + ".png";
}

std::string get_chess_flag_image(int kind, int color) {
  const std::string_view prefix = IMAGE_PATH_MAPPING(color, kind);
  return prefix.empty() ? std::string() : std::string(prefix) + std::to_string(color) + ".png";
}

// Appends n, "_small" and the side to the prefix: n 2 and side 1 add "2_small1". Unlike the
// picture names above, it gets no ".png".
std::string get_chess_small_widget(int kind, int side, int n) {
  const std::string_view prefix = IMAGE_PATH_MAPPING(side, kind);
  if (prefix.empty()) return {};
  return std::string(prefix) + std::to_string(n) + "_small" + std::to_string(side);
}

// ---------------------------------------------------------------------------------------------
// Combat

CombatOutcome combat_outcome(const GameChessBoard& board, const GameChess& attacker, const GameChess& defender) {
  // The rules below are tried in order and the first match decides, so moving one changes the
  // result for the special kinds.
  const int p = attacker.get_chess_id(), q = defender.get_chess_id();
  const int kp = check_chess_value(p), kq = check_chess_value(q);
  const int cp = check_chess_color(p), cq = check_chess_color(q);
  using enum CombatOutcome;
  // In flip mode a face-down piece is no target, whatever its kind or colour.
  if (board.is_fanfan_mode() && !defender.is_visible()) return Refused;
  // Once its side has no mines left, a flag falls to an enemy piece of whatever kind, so this
  // stands before the tests on the attacker.
  if (kq == JUNQI && cq != cp && board.get_side_chess_count(cq, DILEI) == 0) return DefenderFalls;
  if (cp == cq) return Refused;
  if (kp == kq) return BothFall;
  if ((kp == ZHADAN || kq == ZHADAN) && kq != JUNQI) return BothFall;
  if (kp < 1 || kp > 10) return Refused;
  if (kp == GONGBING && kq == DILEI) return DefenderFalls;
  // Must stay ahead of the rank comparison, so that a mine is never judged by its number; the
  // GONGBING case has already been answered above.
  if (kq == DILEI) return Refused;
  // The higher kind wins: where no earlier rule applies, 7 attacking 5 takes it, while 5 attacking
  // 7 is refused.
  if (kq < kp) return DefenderFalls;
  return Refused;
}

CombatAnswer compare_chess_value(const GameChessBoard& board, const GameChess& attacker, const GameChess& defender) {
  const int p = attacker.get_chess_id(), q = defender.get_chess_id();
  switch (combat_outcome(board, attacker, defender)) {
    case CombatOutcome::DefenderFalls: return {true, {q}};
    case CombatOutcome::BothFall: return {true, {p, q}};
    case CombatOutcome::Refused: break;
  }
  // The list stays empty although a refused attack that is carried out loses the attacker;
  // resolve_moving_chess sees to that removal.
  return {};
}

CombatAnswer compare_chess_value(const GameChessBoard& board, int attackerId, int defenderId) {
  const GameChess* p = board.get_game_chess(attackerId);
  const GameChess* q = board.get_game_chess(defenderId);
  return p && q ? compare_chess_value(board, *p, *q) : CombatAnswer{};
}

// ---------------------------------------------------------------------------------------------
// Move search

namespace {

// One search for one piece: the constructor fixes the start cell, mode and colour, and run
// collects the result in out_. It holds references to the board and the piece, so it must not
// outlive them; allow_move_grid_dict uses it as a temporary.
class MoveSearch {
 public:
  MoveSearch(const GameChessBoard& board, const GameChess& piece)
      : board_(board),
        geo_(board.geometry()),
        piece_(piece),
        start_(cell_index(piece.get_col(), piece.get_row())),
        engineer_(check_chess_value(piece.get_chess_id()) == GONGBING),
        fanfan_(board.is_fanfan_mode()),
        color_(check_chess_color(piece.get_chess_id())) {}

  MoveReach run() {
    if (start_ < 0 || !board_.has_cells()) return out_;
    // Diagonals first, then right, up, down, left.
    static constexpr Dir kTries[] = {kUpLeft, kUpRight, kDownLeft, kDownRight, kRight, kUp, kDown, kLeft};
    for (Dir d : kTries) {
      if (geo_.link[start_][d] == 0) continue;
      const int t = geo_.next[start_][d];
      if (t < 0) continue;
      // An occupied neighbour ends this direction, whether or not it can be attacked.
      if (const int id = board_.chess_at(t)) {
        // A piece in a camp cannot be attacked.
        if (!cell_in(geo_.safe, t) && attackable(id)) record(t, 1, -1);
        continue;
      }
      record(t, 1, -1);
      // Only a straight step from a railway cell can go further; elsewhere the reach is a single
      // step.
      if (!is_straight(d) || !cell_in(geo_.railway, start_)) continue;
      // The walk starts on the neighbour itself, whose second recording is ignored because its
      // depth is no smaller.
      walk(t, 1, d, -1);
    }
    return out_;
  }

 private:
  // Flip mode offers only attacks that combat allows. The hidden-piece mode offers every enemy
  // piece, so the reach does not give away which attacks would fail.
  bool attackable(int id) const {
    if (!fanfan_) return check_chess_color(id) != color_;
    const GameChess* q = board_.get_game_chess(id);
    return q && compare_chess_value(board_, piece_, *q).allowed;
  }

  void record(int cell, int depth, int prev) {
    // Only a shorter path replaces an earlier one: a cell recorded at depth 6 is overwritten by
    // depth 4, while a second path of depth 6 is ignored. On a tie the direction tried first
    // therefore wins.
    if (cell_in(out_.reach, cell) && out_.depth[cell] <= depth) return;
    out_.reach |= cell_bit(cell);
    out_.depth[cell] = static_cast<std::int8_t>(depth);
    out_.prev[cell] = static_cast<std::int8_t>(prev);
  }

  // A railway walk at x, `depth` cells from the start, heading `dir`, entered from `prev`.
  void walk(int x, int depth, Dir dir, int prev) {
    if (!cell_in(geo_.railway, x)) return;  // a road-only cell ends the walk where it stands
    // A piece may be the end of a path but is never passed.
    if (const int id = board_.chess_at(x)) {
      if (attackable(id)) record(x, depth, prev);
      return;
    }
    record(x, depth, prev);
    static constexpr Dir kStraight[] = {kLeft, kRight, kUp, kDown};
    for (Dir d : kStraight) {
      // Pieces other than the engineer keep their heading; the engineer may turn at each railway
      // cell.
      if (geo_.link[x][d] != RAILWAY_STYLE || (!engineer_ && d != dir)) continue;
      const int y = geo_.next[x][d];
      // The start is never recorded as a target, so a piece cannot move onto its own cell.
      if (y < 0 || y == start_) continue;
      // The engineer's walks are all simple paths over the railway; one that reaches a cell no
      // sooner than an earlier walk can add nothing, so it is cut there. Every reachable cell
      // keeps its shortest path, which is the path the tap takes.
      if (engineer_ && cell_in(out_.reach, y) && out_.depth[y] <= depth + 1) continue;
      walk(y, depth + 1, d, x);
    }
  }

  const GameChessBoard& board_;
  const BoardGeometry& geo_;
  const GameChess& piece_;
  const int start_;
  const bool engineer_;
  const bool fanfan_;
  const int color_;
  MoveReach out_;
};

}  // namespace

MoveReach allow_move_grid_dict(const GameChessBoard& board, const GameChess& chess) {
  return MoveSearch(board, chess).run();
}

std::optional<std::vector<int>> find_move_path(const MoveReach& reach, int targetKey) {
  const int cell = cell_index_of_key(targetKey);
  // move_selected takes the empty answer as a refused tap and drops the selection.
  if (!reach.can_reach(cell)) return std::nullopt;
  return reach.path_keys(cell);
}

// ---------------------------------------------------------------------------------------------
// Mobility

namespace {

// Answers only whether some action exists, from the neighbour lists stored in the grid, without
// building paths as the move search does.
bool can_step_flip_mode(const GameChessBoard& board, const GameChess& piece) {
  const BoardGeometry& geo = board.geometry();
  const GameGrid* grid = board.get_game_grid(piece.get_col(), piece.get_row());
  if (!grid) return false;
  // 1 when the cell counts as an action, 0 when it is passed over, -1 when it ends a run.
  auto judge = [&](const GridPos& p) {
    const int i = cell_index(p.col, p.row);
    if (i < 0) return -1;
    const int id = board.chess_at(i);
    if (id == 0) return 1;
    if (cell_in(geo.safe, i)) return 0;
    const GameChess* q = board.get_game_chess(id);
    // The visibility test spares the combat call for face-down pieces, which flip mode refuses
    // anyway.
    return q && q->is_visible() && compare_chess_value(board, piece, *q).allowed ? 1 : -1;
  };
  const MoveGridData& data = grid->get_move_grid_data();
  // For single steps 0 and -1 mean the same; the difference matters only in the runs below.
  for (const GridPos& p : data.one_grid_list)
    if (judge(p) == 1) return true;
  for (const auto& run : data.more_grid_list) {
    for (const GridPos& p : run) {
      const int v = judge(p);
      if (v == 1) return true;
      // Ends this run only; the remaining runs are still tried.
      if (v == -1) break;
    }
  }
  return false;
}

}  // namespace

bool can_self_chess_move(const GameChessBoard& board, int side) {
  const int color = board.side_color(side);
  const bool fanfan = board.is_fanfan_mode();
  for (int id : CHESS_ID_LIST(color)) {
    const GameChess* piece = board.get_game_chess(id);
    // The id list covers the whole colour, captured pieces included, so those must be skipped
    // here.
    if (!piece || board.get_remove_chess(id)) continue;
    const int kind = check_chess_value(id);
    if (kind == DILEI || kind == JUNQI) continue;
    if (fanfan) {
      // Turning a piece over is an action in itself, so a face-down piece needs no free cell
      // around it.
      if (!piece->is_visible() || can_step_flip_mode(board, *piece)) return true;
    } else if (!allow_move_grid_dict(board, *piece).empty()) {
      return true;
    }
  }
  return false;
}

}  // namespace game::GameOperator
