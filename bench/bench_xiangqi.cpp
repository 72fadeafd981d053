// The Chinese-chess engines: perft(4) of the start position on both position classes, and a
// fixed-depth search from the start position by each engine, with the positions per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "src/app/models/chess/xiangqi/AlphaBetaSearch.h"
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

}  // namespace
