/*
 * Decides and plays one turn of the flip-mode opponent. After the turn check, rule-based finders
 * and a line search are asked in a fixed order, and the first action found is tapped onto the
 * board. The finders only return records; play_action does the tapping. The total of the best
 * searched line decides which middle rules get a chance. Steps taken from a searched line are
 * stored on the board, where later calls read them to notice one piece leading again and again.
 */
#include "src/app/models/game/GameAi.h"

#include "src/app/models/game/GameAiConst.h"
#include "src/app/models/game/GameOperator.h"

namespace game::GameAi {

using namespace GameConst;
using GameOperator::get_grid_col_row;

// A board that has not reached START_GAME_ROUND still passes unless stopped, because try_best_ai
// can then fall through to a random flip.
bool may_act(const GameChessBoard& board, int side) {
  // A stopped board refuses every tap, so there is nothing to decide.
  return (side == NPC_SIDE || side == PLAYER_SIDE) && board.get_cur_side() == side && !board.is_play_ended() &&
         board.get_game_state() != STOP_ROUND && !board.get_moving_chess() && board.has_cells();
}

bool play_action(GameChessBoard& board, const ActionRecord& action) {
  const bool hidden = !board.is_fanfan_mode();
  auto tap = [&](int col, int row) {
    if (hidden) GameOperator::try_click_anqi_chessboard(board, col, row);
    else GameOperator::try_click_chessboard(board, col, row);
  };
  // Must be read before the taps: a longer log afterwards is the sign that the board took the
  // action. An empty record taps nothing and so answers false.
  const size_t logged = board.get_operating_data().size();
  if (action.is_flip()) {
    tap(action.col, action.row);
  } else if (action.is_move()) {
    // A second tap on the selected piece would deselect it.
    const auto& sel = board.get_turner_choose_grid();
    if (!sel || sel->col != action.check_col || sel->row != action.check_row) tap(action.check_col, action.check_row);
    const GridPos target = get_grid_col_row(action.pos);
    tap(target.col, target.row);
  }
  return board.get_operating_data().size() > logged;
}

// The start cell comes from the piece's present position, so convert the step before the move is
// played. An unknown id gives an empty record.
ActionRecord action_of(const GameChessBoard& board, const StepRecord& step) {
  const GameChess* c = board.get_game_chess(step.source_chess_id);
  if (!c) return {};
  return {step.source_chess_id, c->get_col(), c->get_row(), step.target_pos, 0, 0, 0};
}

namespace {

// A refused action still carries its step, with played false; no lower priority is tried in its
// place.
AiDecision play(GameChessBoard& board, AiStep step, const ActionRecord& action) {
  return {step, action, play_action(board, action)};
}

// T7: the best line's own step, unless its piece led both remembered steps; then a flip, or a
// draw among the lines tied for the top.
AiDecision best_line_with_guard(GameChessBoard& board, int side, const std::vector<KeptLine>& lines) {
  // Needs at least one line, and a first step in the line used.
  const StepRecord* step = &lines.front().best_step_list[0];
  int repeats = 0;
  for (const auto& record : board.get_ai_best_step_data())
    repeats += record.value("source_chess_id", 0) == step->source_chess_id;
  if (repeats >= 2) {
    // This path returns before the step is stored below.
    if (const ActionRecord flip = find_random_flip(board, side); flip.found()) return play(board, AiStep::RandomFlip, flip);
    int tied = 1;
    while (tied < static_cast<int>(lines.size()) &&
           lines[static_cast<size_t>(tied)].best_total_point == lines.front().best_total_point)
      ++tied;
    // The count relies on the best totals coming first: totals 8, 8, 5 give tied = 2, and a draw
    // of 1 or 2 picks index 0 or 1.
    step = &lines[static_cast<size_t>(board.random().uniform(1, tied) - 1)].best_step_list[0];
  }
  board.set_ai_best_step_data(step->to_json());
  return play(board, AiStep::BestLine, action_of(board, *step));
}

}  // namespace

AiDecision try_best_ai(GameChessBoard& board, int side) {
  if (!may_act(board, side)) return {};
  const int color = board.side_color(side);
  const Sight sight = Sight::FaceUp;
  if (board.get_game_state() == START_GAME_ROUND) {
    if (const ActionRecord a = find_flag_capture(board, color, sight); a.found())
      return play(board, AiStep::FlagCapture, a);
    if (const ActionRecord a = find_engineer_to_mine(board, color, sight); a.found())
      return play(board, AiStep::EngineerToMine, a);

    const std::vector<KeptLine> lines = search_steps(board, color, sight);
    const bool candidate = !lines.empty();
    const int best = candidate ? lines.front().best_total_point : 0;

    // A best total of -5 allows the escape and, further down, the flip; 0 allows just the flip; 12
    // allows neither. The targeted kill is tried in all three cases.
    if (candidate && best < 0)
      if (const ActionRecord a = find_escape_move(board, color, sight); a.found())
        return play(board, AiStep::Escape, a);

    if (const ActionRecord a = find_target_kill_in_order(board, color, sight); a.found())
      return play(board, AiStep::TargetKill, a);

    if (candidate && best <= 0)
      if (const ActionRecord a = find_safe_flip(board, color); a.found()) return play(board, AiStep::SafeFlip, a);

    if (candidate) return best_line_with_guard(board, side, lines);
  }
  if (const ActionRecord a = find_random_flip(board, side); a.found()) return play(board, AiStep::RandomFlip, a);
  return {};
}

}  // namespace game::GameAi
