#pragma once
// The opponents' capture search: every own step, each answered by the other side's worst reply
// for us, on piece prices. It plays the steps on the live board and takes each back, so the
// board is as it was when the search returns; it sends no board event.
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/game/GameAiMoves.h"
#include "src/app/models/game/GameChessBoard.h"

namespace game::GameAi {

struct StepRecord {
  int step_index = 0;  // 1 the own step, 2 the reply
  int member_color = 0;
  int step_price = 0;  // removed prices; pieces of the colour played count negative
  int source_chess_id = 0;
  int target_pos = 0;  // cell key
  std::array<int, 2> remove_list{};
  int remove_count = 0;
  nlohmann::ordered_json to_json() const;
};

// The line kept for one own piece.
struct KeptLine {
  std::array<StepRecord, 2> best_step_list;
  int best_total_point = 0;
};

// The kept lines, at most one per own piece, highest total first; lines of equal total keep the
// order in which their pieces were first kept.
std::vector<KeptLine> search_steps(GameChessBoard& board, int color, Sight sight);

// Whether `line` should replace `kept` as the line of its piece.
bool replaces_kept_line(const KeptLine& kept, const KeptLine& line);

}  // namespace game::GameAi
