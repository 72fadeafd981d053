#include "src/app/models/game/GameAiSearch.h"

#include <algorithm>

#include "src/app/models/game/GameOperator.h"

namespace game::GameAi {

using namespace GameConst;
using GameOperator::check_chess_color;
using GameOperator::check_chess_price;
using GameOperator::check_chess_value;
using GameOperator::get_grid_col_row;

nlohmann::ordered_json StepRecord::to_json() const {
  auto removed = nlohmann::ordered_json::array();
  for (int i = 0; i < remove_count; ++i) removed.push_back(remove_list[static_cast<size_t>(i)]);
  return {{"step_index", step_index},         {"member_color", member_color}, {"step_price", step_price},
          {"source_chess_id", source_chess_id}, {"target_pos", target_pos},     {"remove_list", removed}};
}

bool replaces_kept_line(const KeptLine& kept, const KeptLine& line) {
  return !(line.best_step_list[0].step_price < kept.best_step_list[0].step_price ||
           line.best_step_list[1].step_price > kept.best_step_list[1].step_price);
}

namespace {

constexpr int kUnsetHistory = 9999;

bool moves_in_search(const GameChess& c, int color, Sight sight) {
  const int id = c.get_chess_id();
  return check_chess_color(id) == color && is_mobile_kind(check_chess_value(id)) &&
         (sight == Sight::AllKinds || c.is_visible());
}

class CaptureSearch {
 public:
  CaptureSearch(GameChessBoard& board, int color, Sight sight) : board_(board), color_(color), sight_(sight) {}

  std::vector<KeptLine> run() {
    own_steps();
    std::vector<KeptLine> lines;
    lines.reserve(static_cast<size_t>(keptCount_));
    for (int i = 0; i < keptCount_; ++i) lines.push_back(kept_[static_cast<size_t>(keptOrder_[i])]);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const KeptLine& a, const KeptLine& b) { return a.best_total_point > b.best_total_point; });
    return lines;
  }

 private:
  int signed_price(int id) const { return check_chess_color(id) == color_ ? -check_chess_price(id) : check_chess_price(id); }

  // Depth 1: each own step is played, answered, and taken back.
  void own_steps() {
    summarise_replies();
    for (int cell = 0; cell < kCellCount; ++cell) {
      const GameChess* c = board_.get_game_chess(board_.chess_at(cell));
      if (!c || !moves_in_search(*c, color_, sight_)) continue;
      const int id = c->get_chess_id();
      const MoveLists lists = classify_moves(board_, *c, sight_, {.legalOnly = true, .threats = false});
      for (const CellList* list : {&lists.kill, &lists.free, &lists.camp, &lists.trade})
        for (int target : *list) try_own_step(id, cell, target);
    }
  }

  void try_own_step(int id, int from, int target) {
    StepRecord& step = line_.best_step_list[0];
    step = {1, color_, 0, id, target, {}, 0};
    const int to = cell_index_of_key(target);
    const int defender = board_.chess_at(to);
    if (defender) {
      const auto outcome =
          GameOperator::combat_outcome(board_, *board_.get_game_chess(id), *board_.get_game_chess(defender));
      if (outcome == GameOperator::CombatOutcome::BothFall) {
        step.remove_list[static_cast<size_t>(step.remove_count++)] = id;
        step.step_price += signed_price(id);
      }
      if (outcome != GameOperator::CombatOutcome::Refused) {
        step.remove_list[static_cast<size_t>(step.remove_count++)] = defender;
        step.step_price += signed_price(defender);
      }
    }
    // A trade ends the line unkept, so it is judged without being played.
    if (step.remove_count == 2) return;
    const bool captured = step.remove_count == 1;
    if (captured) board_.remove_chess(defender);
    board_.set_grid_chess(cell_col(to), cell_row(to), id);
    answer_with_worst_reply(from, to, captured ? defender : 0);
    board_.set_grid_chess(cell_col(from), cell_row(from), id);
    if (captured) {
      board_.clear_remove_chess(defender);
      board_.set_grid_chess(cell_col(to), cell_row(to), defender);
    }
  }

  // What one piece of the other side can answer with: its cheapest kill for us (the first one of
  // that price) and its first quiet step. A trade reply ends its line unkept and counts nothing.
  struct ReplySummary {
    int id = 0;
    int killPrice = kUnsetHistory;
    int killTarget = 0;
    int quietTarget = 0;
    CellSet seen = 0;
  };

  ReplySummary summarise(const GameChess& c) const {
    const MoveLists lists = classify_moves(board_, c, sight_, {.legalOnly = false, .threats = false});
    ReplySummary r{c.get_chess_id(), kUnsetHistory, 0, 0, lists.seen};
    for (int target : lists.kill) {
      const int price = signed_price(board_.chess_at(cell_index_of_key(target)));
      if (price < r.killPrice) {
        r.killPrice = price;
        r.killTarget = target;
      }
    }
    r.quietTarget = !lists.free.empty() ? lists.free.front() : !lists.camp.empty() ? lists.camp.front() : 0;
    return r;
  }

  // The other side's pieces do not move during the own steps, so each one's answer is worked out
  // once and again only when an own step touches a cell it looks at.
  void summarise_replies() {
    const int other = other_color(color_);
    for (int cell = 0; cell < kCellCount; ++cell) {
      const GameChess* c = board_.get_game_chess(board_.chess_at(cell));
      if (c && moves_in_search(*c, other, sight_)) replies_[static_cast<size_t>(replyCount_++)] = summarise(*c);
    }
  }

  // Depth 2. The replies are tried in order, piece by piece and within a piece kill list, free
  // list, camp list; one goes on only when its price is below the lowest so far, and each that
  // goes on is offered as a line. The lines offered for one own step differ only in a falling
  // reply price, so the last one offered decides what is kept; and a reply ends its line, so
  // none needs playing.
  void answer_with_worst_reply(int from, int to, int captured) {
    int history = kUnsetHistory;
    StepRecord& reply = line_.best_step_list[1];
    const CellSet touched = cell_bit(from) | cell_bit(to);
    for (int i = 0; i < replyCount_; ++i) {
      const ReplySummary& base = replies_[static_cast<size_t>(i)];
      if (base.id == captured) continue;
      const ReplySummary r = (base.seen & touched) ? summarise(*board_.get_game_chess(base.id)) : base;
      if (r.killPrice < history) {
        history = r.killPrice;
        const int defender = board_.chess_at(cell_index_of_key(r.killTarget));
        reply = {2, other_color(color_), r.killPrice, r.id, r.killTarget, {defender, 0}, 1};
      }
      if (r.quietTarget && 0 < history) {
        history = 0;
        reply = {2, other_color(color_), 0, r.id, r.quietTarget, {}, 0};
      }
    }
    if (history != kUnsetHistory) offer();
  }

  void offer() {
    line_.best_total_point = line_.best_step_list[0].step_price + line_.best_step_list[1].step_price;
    const int slot = chess_slot(line_.best_step_list[0].source_chess_id);
    if (slot < 0) return;
    if (!has_[static_cast<size_t>(slot)]) {
      has_[static_cast<size_t>(slot)] = true;
      keptOrder_[keptCount_++] = slot;
      kept_[static_cast<size_t>(slot)] = line_;
    } else if (replaces_kept_line(kept_[static_cast<size_t>(slot)], line_)) {
      kept_[static_cast<size_t>(slot)] = line_;
    }
  }

  GameChessBoard& board_;
  const int color_;
  const Sight sight_;
  KeptLine line_;
  std::array<ReplySummary, SIDE_CHESS_COUNT> replies_{};
  int replyCount_ = 0;
  std::array<KeptLine, 50> kept_{};
  std::array<bool, 50> has_{};
  std::array<int, 50> keptOrder_{};
  int keptCount_ = 0;
};

}  // namespace

std::vector<KeptLine> search_steps(GameChessBoard& board, int color, Sight sight) {
  return CaptureSearch(board, color, sight).run();
}

}  // namespace game::GameAi
