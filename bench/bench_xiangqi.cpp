// The Chinese-chess engines: perft(4) of the start position on both position classes, a
// fixed-depth search from the start position by each engine, with the positions per second, and
// the computer's level-4 move of each engine over a fixed set of positions in CPU time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/app/models/chess/xiangqi/AlphaBetaSearch.h"
#include "src/app/models/chess/xiangqi/ChessPlay.h"
#include "src/app/models/chess/xiangqi/HashSearch.h"

namespace {

using namespace xiangqi;

template <class P>
std::uint64_t perft(P& p, int depth) {
  MoveList list;
  p.GenerateMoves(list);
  std::uint64_t n = 0;
  for (int m : list) {
    if (!p.MakeMove(m)) continue;
    n += depth == 1 ? 1 : perft(p, depth - 1);
    undoMove(p, m);
  }
  return n;
}

template <class P>
void BM_XiangqiPerft4(benchmark::State& state) {
  P p;
  p.Startup();
  std::uint64_t leaves = 0;
  for (auto _ : state) {
    leaves = perft(p, 4);
    benchmark::DoNotOptimize(leaves);
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["leaves/s"] =
      benchmark::Counter(static_cast<double>(leaves) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XiangqiPerft4<Position>)->Name("BM_XiangqiPerft4/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XiangqiPerft4<HashedPosition>)->Name("BM_XiangqiPerft4/hashed")->Unit(benchmark::kMillisecond);

std::int64_t stopped() { return 0; }

// The plain engine's iterations 1 to depth from the start position.
void BM_XiangqiAlphaBeta(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  long long nodes = 0;
  for (auto _ : state) {
    Position p;
    p.Startup();
    AlphaBetaSearch<Position> search(stopped);
    benchmark::DoNotOptimize(search.SearchMain(p, depth, 1 << 30, BAN_VALUE));
    nodes += search.nodes;
  }
  state.counters["nodes"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XiangqiAlphaBeta)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

// The hashed engine at a level's depth (tables cleared by every search, as in play).
void BM_XiangqiHashSearch(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  HashSearch search(stopped, [](int lo, int hi) { return (lo + hi) / 2; });
  search.limitDepth = depth;
  search.timeLimitMs = 1 << 30;
  long long nodes = 0;
  for (auto _ : state) {
    HashedPosition p;
    p.Startup();
    benchmark::DoNotOptimize(search.SearchMain_lv6(p));
    nodes += search.nodes;
  }
  state.counters["nodes"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XiangqiHashSearch)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

std::int64_t wallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The fixed positions: the plies of six games of the hashed engine at level 1 against itself
// (seeded jitter), taken after 10, 20, 30, 40 and 50 plies while the game goes on.
const std::vector<std::vector<int>>& levelFourPositions() {
  static const std::vector<std::vector<int>> positions = [] {
    std::vector<std::vector<int>> out;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      std::uint32_t state = seed * 2654435761u;
      ChessManagerTT m([] { return std::int64_t{0}; }, [&state](int lo, int hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int>((state >> 16) % static_cast<std::uint32_t>(hi - lo + 1));
      });
      while (m.getGameData().aiLevel != 1) m.chgAiLevel();
      std::vector<int> plies;
      for (int ply = 1; ply <= 50 && m.startAiDoing(); ++ply) {
        plies.push_back(m.mvLast());
        if (m.getGameData().status != 1) break;
        if (ply % 10 == 0) out.push_back(plies);
      }
    }
    return out;
  }();
  return positions;
}

template <class M>
std::unique_ptr<M> makeManager();
template <>
std::unique_ptr<ChessManagerBasic> makeManager<ChessManagerBasic>() {
  return std::make_unique<ChessManagerBasic>(wallMs);
}
template <>
std::unique_ptr<ChessManagerTT> makeManager<ChessManagerTT>() {
  return std::make_unique<ChessManagerTT>(wallMs, [](int lo, int hi) { return (lo + hi) / 2; });
}

// One level-4 computer move from each fixed position, on the real clock, each timed in the
// thread's CPU time: the median and the maximum, against the level's time limit.
template <class M>
void BM_XiangqiLevel4Move(benchmark::State& state) {
  const auto& positions = levelFourPositions();
  std::vector<double> times;
  int refused = 0;
  for (auto _ : state) {
    times.clear();
    for (const std::vector<int>& plies : positions) {
      auto m = makeManager<M>();
      for (int mv : plies) refused += m->moveChess(mv) ? 0 : 1;
      while (m->getGameData().aiLevel != 4) m->chgAiLevel();
      const double start = threadCpuMs();
      refused += m->startAiDoing() ? 0 : 1;
      times.push_back(threadCpuMs() - start);
    }
  }
  std::sort(times.begin(), times.end());
  state.counters["moves"] = static_cast<double>(times.size());
  state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
  state.counters["max_ms"] = times.empty() ? 0 : times.back();
  state.counters["limit_ms"] = M::kLevels[3].timeMs;
  state.counters["refused"] = refused;
}
BENCHMARK(BM_XiangqiLevel4Move<ChessManagerBasic>)
    ->Name("BM_XiangqiLevel4Move/plain")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XiangqiLevel4Move<ChessManagerTT>)
    ->Name("BM_XiangqiLevel4Move/hashed")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
