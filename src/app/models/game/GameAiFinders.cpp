/*
 * Searches the board by simple rules and returns one proposed move or flip, or an empty record.
 * Most finders gather the pieces of one colour that can move, ask classify_moves where they can
 * go, and test the cells with is_safe_grid before choosing. The Sight value passed down decides
 * whether face-down pieces are taken into account. Finders with a const board change nothing; the
 * two flip finders take it mutable because they draw from its random source. Results depend on
 * walking order, since ties go to the first candidate met.
 */
#include "src/app/models/game/GameAiFinders.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "src/app/models/game/GameOperator.h"

namespace game::GameAi {

using namespace GameConst;
using GameOperator::check_chess_color;
using GameOperator::check_chess_value;
using GameOperator::get_grid_col_row;

namespace {

ActionRecord move_of(const GameChess& c, int key, int value = 0) {
  return {c.get_chess_id(), c.get_col(), c.get_row(), key, value, 0, 0};
}

// The id stays 0 although the piece is known: a non-zero id would make the record count as a move.
ActionRecord flip_of(const GameChess& c) { return {0, 0, 0, 0, 0, c.get_col(), c.get_row()}; }

bool seen_by(const GameChess& c, Sight sight) { return sight == Sight::AllKinds || c.is_visible(); }

// The pieces of a colour that can move and that the opponent counts, in board order.
template <class F>
void for_each_mover(const GameChessBoard& board, int color, Sight sight, F&& f) {
  // The callback cannot end the walk, so a caller that wants the first match has to ignore later
  // calls itself.
  for (int cell = 0; cell < kCellCount; ++cell) {
    const GameChess* c = board.get_game_chess(board.chess_at(cell));
    if (c && check_chess_color(c->get_chess_id()) == color && is_mobile_kind(check_chess_value(c->get_chess_id())) &&
        seen_by(*c, sight))
      f(*c);
  }
}

// Judges the cell as if the piece stood there; the board itself is not changed.
bool safe_at(const GameChessBoard& board, int key, const GameChess& c, Sight sight) {
  const GridPos p = get_grid_col_row(key);
  return is_safe_grid(board, p.col, p.row, c, sight);
}

// Free, kill, trade and camp lists joined in that order.
CellList reach_of(const MoveLists& l) {
  // The joining order matters to find_flag_capture, where the first of several equally good cells
  // wins.
  CellList out;
  for (const CellList* list : {&l.free, &l.kill, &l.trade, &l.camp})
    for (int key : *list) out.push(key);
  return out;
}

struct Reach {
  const GameChess* chess;
  CellList cells;
};

}  // namespace

// Entries whose mark is not 1 are ignored, so a kind can be switched off without removing its row.
bool enemy_has_kind(const GameChessBoard& board, int color, const std::map<int, int>& kinds) {
  const int enemy = other_color(color);
  for (const auto& [kind, marked] : kinds)
    if (marked == 1 && board.get_side_chess_count(enemy, kind) > 0) return true;
  return false;
}

// Three passes from strongest to weakest: take the flag, step onto a safe cell from which it can
// be reached, or go to the safe cell nearest to it.
ActionRecord find_flag_capture(const GameChessBoard& board, int color, Sight sight) {
  if (board.get_side_chess_count(other_color(color), DILEI) > 0) return {};
  // The flag sought is the opponent's: red looks for JUNQI2_1, the other colour for JUNQI1_1.
  const int flagId = color == RED_COLOR ? JUNQI2_1 : JUNQI1_1;
  const GameChess* flag = board.get_game_chess(flagId);
  // A face-down flag ends the search under Sight::FaceUp, so the opponent does not act on what it
  // cannot see.
  if (!flag || board.get_remove_chess(flagId) || !seen_by(*flag, sight)) return {};
  const int flagKey = GameOperator::get_chess_pos(*flag);
  // Where the flag could go if it moved: the cells from which it is reached.
  const CellList flagReach = reach_of(classify_moves(board, *flag, sight, {.legalOnly = false, .threats = false}));

  std::array<Reach, SIDE_CHESS_COUNT> pieces;
  int n = 0;
  for_each_mover(board, color, sight, [&](const GameChess& c) {
    pieces[static_cast<size_t>(n++)] = {&c, reach_of(classify_moves(board, c, sight, {.legalOnly = true, .threats = false}))};
  });
  const auto used = std::span(pieces).first(static_cast<size_t>(n));

  // Taking the flag is not subject to the safety test, unlike the two passes below.
  for (const Reach& r : used)
    if (r.cells.contains(flagKey)) return move_of(*r.chess, flagKey);
  for (const Reach& r : used)
    for (int key : flagReach)
      if (r.cells.contains(key) && safe_at(board, key, *r.chess, sight)) return move_of(*r.chess, key);

  ActionRecord best;
  int bestDistance = std::numeric_limits<int>::max();
  const GridPos f = get_grid_col_row(flagKey);
  for (const Reach& r : used) {
    for (int key : r.cells) {
      const GridPos p = get_grid_col_row(key);
      // Column and row differences added: a flag at column 2, row 1 and a cell at column 4, row 4
      // give 2 + 3 = 5.
      const int distance = std::abs(p.col - f.col) + std::abs(p.row - f.row);
      // The cheap distance test comes first, so the safety walk runs just for cells that would
      // improve the result. On equal distance the earlier cell stays.
      if (distance < bestDistance && safe_at(board, key, *r.chess, sight)) {
        bestDistance = distance;
        best = move_of(*r.chess, key);
      }
    }
  }
  return best;
}

ActionRecord find_engineer_to_mine(const GameChessBoard& board, int color, Sight sight) {
  const int enemy = other_color(color);
  const int mines = board.get_side_chess_count(enemy, DILEI);
  if (mines == 0) return {};
  // With 2 engineers against 3 mines a dig must end on a safe cell; with 3 against 3 any reachable
  // mine will do.
  const bool fewer = board.get_side_chess_count(color, GONGBING) < mines;
  ActionRecord found;
  // The engineer has to be face up whatever sight was passed; sight serves the safety test alone.
  for_each_mover(board, color, Sight::FaceUp, [&](const GameChess& c) {
    if (found.found() || check_chess_value(c.get_chess_id()) != GONGBING) return;
    const CellSet reach = GameOperator::allow_move_grid_dict(board, c).reach;
    // Visits the set bits from the lowest up, as s &= s - 1 clears the lowest one: bits 2 and 4
    // give cell 2, then cell 4. The loop condition also keeps zero away from __builtin_ctzll,
    // whose result would be undefined.
    for (CellSet s = reach; s; s &= s - 1) {
      const int cell = __builtin_ctzll(s);
      const int id = board.chess_at(cell);
      if (!id || check_chess_color(id) != enemy || check_chess_value(id) != DILEI) continue;
      if (fewer && !safe_at(board, cell_key(cell), c, sight)) continue;
      found = move_of(c, cell_key(cell));
      return;
    }
  });
  return found;
}

ActionRecord find_escape_move(const GameChessBoard& board, int color, Sight sight) {
  std::array<const GameChess*, SIDE_CHESS_COUNT> pieces{};
  int n = 0;
  for_each_mover(board, color, sight, [&](const GameChess& c) { pieces[static_cast<size_t>(n++)] = &c; });
  const auto used = std::span(pieces).first(static_cast<size_t>(n));
  // Highest id first, so which piece is helped first does not depend on where the pieces stand.
  std::sort(used.begin(), used.end(),
            [](const GameChess* a, const GameChess* b) { return a->get_chess_id() > b->get_chess_id(); });

  auto first_safe = [&](const CellList& list, const GameChess& c) {
    for (int key : list)
      if (safe_at(board, key, c, sight)) return key;
    // 0 means no cell was found, which relies on no cell key being 0.
    return 0;
  };
  bool threatened = false;
  for (const GameChess* c : used) {
    const MoveLists l = classify_moves(board, *c, sight);
    if (l.threat.empty()) continue;
    threatened = true;
    // Camp and trade moves are taken without a safety test; free and kill cells must pass it. If
    // this piece has no way out, the loop goes on to the next threatened one.
    if (!l.camp.empty()) return move_of(*c, l.camp.front());
    if (!l.trade.empty()) return move_of(*c, l.trade.front());
    if (const int key = first_safe(l.free, *c)) return move_of(*c, key);
    if (const int key = first_safe(l.kill, *c)) return move_of(*c, key);
  }
  // A threatened piece with no way out: moving another piece would not help it.
  if (threatened) return {};
  // Reached when no piece is threatened. Kills now come first, trades are left out, and the chosen
  // cell must be safe.
  for (const GameChess* c : used) {
    const MoveLists l = classify_moves(board, *c, sight);
    for (const CellList* list : {&l.kill, &l.camp, &l.free})
      if (const int key = first_safe(*list, *c)) return move_of(*c, key);
  }
  return {};
}

namespace {

// One piece with its move lists, used for hunters and prey alike so that their lists can be
// intersected.
struct KillData {
  const GameChess* chess = nullptr;
  CellList free, camp, kill, trade;
};

KillData collect_kill_data(const GameChessBoard& board, const GameChess& c, Sight sight, bool legal) {
  MoveLists l = classify_moves(board, c, sight, {.legalOnly = legal, .threats = false});
  return {&c, l.free, l.camp, l.kill, l.trade};
}

}  // namespace

// Looks first for a target that can be taken now, and only if there is none for a cell that brings
// a hunter close to one. Both passes share one choice, so a heavier target replaces a lighter one.
ActionRecord find_target_kill(const GameChessBoard& board, int color, const TargetKillSet& set, bool trades,
                              Sight sight) {
  const int enemy = other_color(color);
  auto targets_of = [&](int kind) -> const std::vector<int>* {
    auto it = set.dict.find(kind);
    return it == set.dict.end() || it->second.empty() ? nullptr : &it->second;
  };
  std::array<KillData, SIDE_CHESS_COUNT> hunters;
  std::array<KillData, SIDE_CHESS_COUNT> prey;
  int nh = 0, np = 0;
  for_each_mover(board, color, sight, [&](const GameChess& c) {
    if (targets_of(check_chess_value(c.get_chess_id())))
      hunters[static_cast<size_t>(nh++)] = collect_kill_data(board, c, sight, true);
  });
  // Prey are enemy pieces of a marked kind standing outside the camps. Their lists skip the
  // legal-move filter, as they describe surroundings and not a move about to be played.
  for (int cell = 0; cell < kCellCount; ++cell) {
    const GameChess* c = board.get_game_chess(board.chess_at(cell));
    if (!c || check_chess_color(c->get_chess_id()) != enemy || !seen_by(*c, sight) ||
        cell_in(board.geometry().safe, cell))
      continue;
    auto marked = set.enemy.find(check_chess_value(c->get_chess_id()));
    if (marked != set.enemy.end() && marked->second == 1)
      prey[static_cast<size_t>(np++)] = collect_kill_data(board, *c, sight, false);
  }

  // The flip-mode opponent weighs a target by its price, the hidden-piece one by its kind.
  auto weight = [&](int kind) {
    if (kind == 0) return 0;
    if (sight == Sight::AllKinds) return kind;
    const auto it = PRICE_DICT().find(kind);
    return it == PRICE_DICT().end() ? 0 : it->second;
  };
  ActionRecord choice;
  // Kind 0 weighs 0, so consider passes over a kind that has no price.
  int choiceKind = 0;
  auto consider = [&](const KillData& h, int key, int kind) {
    // Strictly heavier, so among equal weights the first hunter in table order keeps the choice.
    if (weight(kind) > weight(choiceKind) && safe_at(board, key, *h.chess, sight)) {
      choice = move_of(*h.chess, key, kind);
      choiceKind = kind;
    }
  };
  // Walks the hunters in table order: hunter kind, hunter, target kind.
  auto walk = [&](auto&& visit) {
    for (int kind : set.list) {
      const std::vector<int>* targets = targets_of(kind);
      if (!targets) continue;
      for (int i = 0; i < nh; ++i) {
        const KillData& h = hunters[static_cast<size_t>(i)];
        if (check_chess_value(h.chess->get_chess_id()) != kind) continue;
        for (int t : *targets) visit(h, t);
      }
    }
  };

  walk([&](const KillData& h, int t) {
    auto visit_cells = [&](const CellList& cells) {
      for (int key : cells) {
        if (check_chess_value(board.chess_at(cell_index_of_key(key))) != t) continue;
        if (t == ZHADAN) {
          // A bomb is worth meeting wherever it stands.
          choice = move_of(*h.chess, key, t);
          choiceKind = t;
          // Ends this hunter's cells for the kind and skips its trades. The walk itself goes on,
          // so a later bomb, or a heavier safe target, can still replace this one.
          return true;
        }
        consider(h, key, t);
      }
      return false;
    };
    if (!visit_cells(h.kill) && trades) visit_cells(h.trade);
  });
  if (choice.found()) return choice;

  // Approach pass: a cell that both hunter and prey can reach puts the hunter within striking
  // distance. The record's best_value then names the prey, not a piece on the target cell.
  walk([&](const KillData& h, int t) {
    for (int j = 0; j < np; ++j) {
      const KillData& p = prey[static_cast<size_t>(j)];
      if (check_chess_value(p.chess->get_chess_id()) != t) continue;
      for (int key : intersect_lists(h.camp, p.camp)) consider(h, key, t);
      for (int key : intersect_lists(h.free, p.free)) consider(h, key, t);
    }
  });
  return choice;
}

ActionRecord find_target_kill_in_order(const GameChessBoard& board, int color, Sight sight) {
  // True once the enemy has no SILING, JUNZHANG or ZHADAN left. The fourth set then runs ahead of
  // the second and third; otherwise it is skipped.
  const bool forth = !enemy_has_kind(board, color, CHESS_SECOND_ENEMY_DICT());
  const struct {
    TargetKillSet set;
    bool trades;
    bool tried;
  } passes[] = {{CHESS_TOP_SET(), false, true},
                {CHESS_FORTH_SET(), true, forth},
                {CHESS_SECOND_SET(), true, true},
                {CHESS_THIRD_SET(), true, true}};
  for (const auto& p : passes)
    if (p.tried)
      if (ActionRecord a = find_target_kill(board, color, p.set, p.trades, sight); a.found()) return a;
  return {};
}

ActionRecord find_safe_flip(GameChessBoard& board, int color) {
  // Gives up if any face-up piece of the colour is threatened, since a flip would leave it
  // standing there.
  for (int cell = 0; cell < kCellCount; ++cell) {
    const GameChess* c = board.get_game_chess(board.chess_at(cell));
    if (c && c->is_visible() && check_chess_color(c->get_chess_id()) == color &&
        !classify_moves(board, *c, Sight::FaceUp, {.legalOnly = false}).threat.empty())
      return {};
  }
  std::vector<int> own, enemy;
  for (int id : board.get_open_and_close_chess_list().first)
    (check_chess_color(id) == color ? own : enemy).push_back(id);
  // Shuffling first makes the first safe piece a random one among the safe ones.
  board.random_table(own);
  for (int id : own) {
    const GameChess* c = board.get_game_chess(id);
    if (c && is_safe_grid(board, c->get_col(), c->get_row(), *c, Sight::FaceUp)) return flip_of(*c);
  }
  board.random_table(enemy);
  // An enemy piece is flipped without a safety test, and only when no own piece qualified.
  if (!enemy.empty())
    if (const GameChess* c = board.get_game_chess(enemy.front())) return flip_of(*c);
  return {};
}

ActionRecord find_random_flip(GameChessBoard& board, int side) {
  std::vector<int> hidden = board.get_open_and_close_chess_list().first;
  const int fixed = board.get_npc_choose_color();
  // While colours are undecided the computer's draw is narrowed to its fixed colour; if no
  // face-down piece has it, the full list stays in use.
  if (board.get_game_state() == READY_ROUND && side == NPC_SIDE && fixed != 0) {
    std::vector<int> ofColor;
    for (int id : hidden)
      if (check_chess_color(id) == fixed) ofColor.push_back(id);
    if (!ofColor.empty()) hidden = std::move(ofColor);
  }
  if (hidden.empty()) return {};
  // The draw starts at 1, hence the r - 1: of 5 pieces, a draw of 5 picks index 4. The empty check
  // above keeps the range from becoming 1 to 0.
  const int r = board.random().uniform(1, static_cast<int>(hidden.size()));
  const GameChess* c = board.get_game_chess(hidden[static_cast<size_t>(r - 1)]);
  return c ? flip_of(*c) : ActionRecord{};
}

}  // namespace game::GameAi
