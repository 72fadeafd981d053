#pragma once
// Whole matches with a computer opponent on both sides, moves resolved at once as the view bridge
// resolves them at the end of their animation. Shared by the tests and the benchmark.
#include <time.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "src/app/models/game/GameAi.h"
#include "src/app/models/game/GameAnQiAi.h"
#include "src/app/models/game/GameObserver.h"
#include "src/app/models/game/GameOperator.h"

namespace game::testing {

// The thread's CPU time in microseconds: what a decision costs, without the time the scheduler
// of a busy machine gives to others in the middle of it.
inline double threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct AiMatchResult {
  int result = 99;     // win_state of "stop_game"; 99 when the match did not end
  int actions = 0;     // flips and moves played
  int idleTurns = 0;   // turns passed without an action (the ring ran out)
  int refused = 0;     // actions chosen but not taken by the tap handling
  std::uint64_t signature = 1469598103934665603ull;  // of every action, in order
};

class AiMatch : public IGameBus, public IGameSession {
 public:
  AiMatch() : board_({this, &random_, nullptr, nullptr, this}) {}

  // Plays one match from a seed, both sides through try_best_ai. `beforeDecision` runs before
  // each decision; with `timings` set, each decision's CPU time in microseconds is appended there.
  AiMatchResult play(const nlohmann::ordered_json& setting, std::string_view mode, int level, std::uint32_t seed,
                     const std::function<void(GameChessBoard&)>& beforeDecision = {}) {
    if (!board_.has_cells()) board_.initialize(setting);
    random_ = SeededGameRandom(seed);
    result_ = {};
    moveNum_ = 0;
    if (mode == GameConst::FANFAN_MODE) {
      GameOperator::start_fanfanqi_game(board_, level);
      GameOperator::start_npc_opening_turn(board_);
    } else {
      board_.set_player_color(seed % 2 ? GameConst::RED_COLOR : GameConst::BLUE_COLOR);
      GameOperator::load_anqi_board(board_, 1 + static_cast<int>(seed % 3));
      GameOperator::start_anqi_game(board_, level);
    }
    const bool flip = board_.is_fanfan_mode();
    for (int turn = 0; turn < 4000 && !board_.is_play_ended(); ++turn) {
      if (beforeDecision) beforeDecision(board_);
      const int side = board_.get_cur_side();
      const double start = threadCpuMicros();
      const GameAi::AiDecision d = flip ? GameAi::try_best_ai(board_, side) : GameAnQiAi::try_best_ai(board_, side);
      if (timings)
        timings->push_back(threadCpuMicros() - start);
      if (d.played) {
        ++result_.actions;
        mix(d.action.chess_id * 100000 + d.action.pos * 100 + d.action.col * 10 + d.action.row);
        GameOperator::resolve_moving_chess(board_);
      } else {
        if (d.action.found()) ++result_.refused;
        ++result_.idleTurns;
        GameObserver::after_next_side(board_);
      }
    }
    return result_;
  }

  GameChessBoard& board() { return board_; }
  std::vector<double>* timings = nullptr;

  // IGameBus: counts actions as the match screen does and keeps the result.
  void send(const std::string& name, const nlohmann::ordered_json& payload) override {
    if (name == "move_chess" || name == "set_chess_visible") ++moveNum_;
    else if (name == "stop_game") result_.result = payload["win_state"].get<int>();
  }
  // IGameSession
  std::optional<int> get_game_move_num() override { return moveNum_; }
  int getMatchTotal() override { return 0; }
  void setGameStatus(int) override {}
  std::optional<std::vector<int>> pack_complace_map_data(int index, int color) override {
    for (const auto& e : GameConst::COMPLACE_MAP_LIST()) {
      if (e.index != index) continue;
      std::map<int, int> counter;
      std::vector<int> ids;
      for (const auto& line : e.default_map_data)
        for (int kind : line)
          if (kind) ids.push_back(color * 1000 + kind * 10 + ++counter[kind]);
      return ids;
    }
    return std::nullopt;
  }

 private:
  void mix(int v) { result_.signature = (result_.signature ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; }

  SeededGameRandom random_{0};
  GameChessBoard board_;
  AiMatchResult result_;
  int moveNum_ = 0;
};

}  // namespace game::testing
