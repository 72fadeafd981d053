#pragma once
// The flip-mode computer opponent: one decision per call, taken by fixed priorities and played
// through the same taps as the player's.
#include <cstdint>

#include "src/app/models/game/GameAiFinders.h"
#include "src/app/models/game/GameAiSearch.h"
#include "src/app/models/game/GameChessBoard.h"

namespace game::GameAi {

// The priority that produced the action.
enum class AiStep : std::uint8_t {
  None,            // nothing played
  FlagCapture,     // T1
  EngineerToMine,  // T2
  Escape,          // T4
  TargetKill,      // T5
  SafeFlip,        // T6
  BestLine,        // T7
  RandomFlip,      // T8
};

struct AiDecision {
  AiStep step = AiStep::None;
  ActionRecord action;
  bool played = false;  // the taps were taken: a flip, or a move now in flight
};

// Plays one action for the side's colour (NPC_SIDE: the computer's, PLAYER_SIDE: the player's).
// It acts only on that side's turn, with no move in flight and play not ended.
AiDecision try_best_ai(GameChessBoard& board, int side);

// Taps the action through the mode's tap handling; answers whether the board took it.
bool play_action(GameChessBoard& board, const ActionRecord& action);

// Whether the opponent may act now for the side.
bool may_act(const GameChessBoard& board, int side);

// The own step of a kept line as an action record.
ActionRecord action_of(const GameChessBoard& board, const StepRecord& step);

}  // namespace game::GameAi
