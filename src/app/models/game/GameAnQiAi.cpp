/*
 * Picks one move by trying finders in a fixed order: the first that finds an action has it played
 * at once, and the later ones are skipped. The capture search runs after the flag and mine
 * finders, and its best total decides which of the remaining branches are open. The own step of
 * its top line is the last resort.
 */
#include "src/app/models/game/GameAnQiAi.h"

#include "src/app/models/game/GameAiConst.h"

namespace game::GameAnQiAi {

using namespace GameConst;
using namespace GameAi;

int difficulty_threshold(int level) {
  const auto& table = ANQI_DIFFCUITY_INTERVAL();
  const auto it = table.find(level);
  return it == table.end() ? 0 : it->second.second;
}

namespace {

AiDecision play(GameChessBoard& board, AiStep step, const ActionRecord& action) {
  return {step, action, play_action(board, action)};
}

}  // namespace

AiDecision try_best_ai(GameChessBoard& board, int side) {
  if (!may_act(board, side) || board.get_game_state() != START_GAME_ROUND) return {};
  const int color = board.side_color(side);
  const Sight sight = Sight::AllKinds;

  if (const ActionRecord a = find_flag_capture(board, color, sight); a.found())
    return play(board, AiStep::FlagCapture, a);
  if (const ActionRecord a = find_engineer_to_mine(board, color, sight); a.found())
    return play(board, AiStep::EngineerToMine, a);

  const std::vector<KeptLine> lines = search_steps(board, color, sight);
  const bool candidate = !lines.empty();
  const int best = candidate ? lines.front().best_total_point : 0;

  const int threshold = difficulty_threshold(board.get_game_level());
  // Drawn before the branches, so a call that gets this far takes one draw even when the roll is
  // not read.
  const int roll = board.random().uniform(ANQI_PROBABILITY.first, ANQI_PROBABILITY.second);

  if (candidate && best < 0)
    if (const ActionRecord a = find_escape_move(board, color, sight); a.found())
      return play(board, AiStep::Escape, a);

  const bool quiet = !candidate || best == 0;
  if (quiet && roll <= threshold) {
    if (const ActionRecord a = find_target_kill_in_order(board, color, sight); a.found())
      return play(board, AiStep::TargetKill, a);
  }

  // Reached with a gain, with a quiet position that gave no target kill, or with a loss that has
  // no escape. Just the own step is played; the reply in the line was a forecast.
  if (candidate) return play(board, AiStep::BestLine, action_of(board, lines.front().best_step_list[0]));
  return {};
}

}  // namespace game::GameAnQiAi
