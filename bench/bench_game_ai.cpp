// The computer opponents: move lists of a mid-game board, single decisions by mode and level,
// and whole computer-against-computer matches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "src/app/models/game/GameAi.h"
#include "src/app/models/game/GameSetting.h"
#include "tests/app/models/game/AiMatchSupport.h"

namespace {

using namespace game;
using namespace game::GameConst;
using game::testing::AiMatch;

// The static is filled on the first call, so later calls return a reference without loading the
// settings again.
const nlohmann::ordered_json& setting() {
  static const nlohmann::ordered_json s = GameOperator::load_json_file("game_setting");
  return s;
}

// Maps the "hidden" argument of the benchmarks to a mode: 0 is FANFAN_MODE, and other values give
// ANQI_MODE.
std::string_view mode_of(int64_t arg) { return arg == 0 ? FANFAN_MODE : ANQI_MODE; }

// A flip-mode board 60 actions into a seeded match.
void BM_MoveListsOfAllPieces(benchmark::State& state) {
  AiMatch match;
  int actions = 0;
  match.play(setting(), FANFAN_MODE, DIFFICULTY_LEVEL_MID, 5, [&](GameChessBoard& b) {
    // The test for equality ends the match at the 60th call, which leaves a half-played board to
    // measure.
    if (++actions == 60) b.set_play_ended(true);
  });
  GameChessBoard& board = match.board();
  // The ids are taken before the timed loop, so it measures the per-piece queries and not the
  // making of this list.
  const std::vector<int> ids = board.get_game_chess_list();
  for (auto _ : state) {
    int cells = 0;
    for (int id : ids) {
      const GameChess& c = *board.get_game_chess(id);
      // Both results go into one sum that is handed to DoNotOptimize, so neither query can be
      // dropped as unused.
      cells += GameAi::classify_moves(board, c, GameAi::Sight::FaceUp).free.size();
      cells += GameOperator::allow_move_grid_dict(board, c).count();
    }
    benchmark::DoNotOptimize(cells);
  }
  state.counters["pieces"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_MoveListsOfAllPieces);

// Every decision of 1,000 matches, each timed in the thread's CPU time: median, p99 and maximum.
void BM_Decision(benchmark::State& state) {
  const std::string_view mode = mode_of(state.range(0));
  const int level = static_cast<int>(state.range(1));
  std::vector<double> times;
  int unended = 0, refused = 0;
  for (auto _ : state) {
    // Without the clear, a second iteration would mix its times with those of the first.
    times.clear();
    AiMatch match;
    match.timings = &times;
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
      const auto r = match.play(setting(), mode, level, seed);
      // A result of 99 is counted as a match that did not end.
      unended += r.result == 99;
      refused += r.refused;
    }
  }
  std::sort(times.begin(), times.end());
  state.counters["decisions"] = static_cast<double>(times.size());
  state.counters["median_us"] = times.empty() ? 0 : times[times.size() / 2];
  // Integer division keeps the index inside the sorted list: 1,000 times give index 990, and a
  // single one gives 0.
  state.counters["p99_us"] = times.empty() ? 0 : times[times.size() * 99 / 100];
  state.counters["max_us"] = times.empty() ? 0 : times.back();
  state.counters["unended"] = unended;
  state.counters["refused"] = refused;
}
// Two modes by four levels make eight runs, each with a single iteration because that already
// plays 1,000 matches.
BENCHMARK(BM_Decision)
    ->ArgsProduct({{0, 1}, {DIFFICULTY_LEVEL_NONE, DIFFICULTY_LEVEL_LOW, DIFFICULTY_LEVEL_MID, DIFFICULTY_LEVEL_HIGH}})
    ->ArgNames({"hidden", "level"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_WholeMatch(benchmark::State& state) {
  const std::string_view mode = mode_of(state.range(0));
  AiMatch match;
  std::uint32_t seed = 0;
  // The seed grows with each iteration, so the reported time is an average over different matches,
  // starting from seed 1.
  for (auto _ : state) benchmark::DoNotOptimize(match.play(setting(), mode, DIFFICULTY_LEVEL_MID, ++seed).actions);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeMatch)->Arg(0)->Arg(1)->ArgName("hidden")->Unit(benchmark::kMillisecond);

}  // namespace
