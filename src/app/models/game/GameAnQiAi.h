#pragma once
// The hidden-piece computer opponent: the flip-mode priorities, judging every piece by its
// kind, with no flips, a difficulty roll before the targeted kills and no repetition guard.
#include "src/app/models/game/GameAi.h"

namespace game::GameAnQiAi {

using GameAi::AiDecision;
using GameAi::AiStep;

// Plays one move for the side's colour, or nothing (outside START_GAME_ROUND, or when no step
// finds a move; the turn then passes when the side's ring runs out).
AiDecision try_best_ai(GameChessBoard& board, int side);

// The threshold of the difficulty roll at a level; 0 for a level without an entry.
int difficulty_threshold(int level);

}  // namespace game::GameAnQiAi
