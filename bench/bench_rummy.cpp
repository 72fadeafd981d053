// Whole rummy deals of computer players, from the deal to the settlement, on a table whose
// host answers every request at once.
#include <benchmark/benchmark.h>

#include <random>

#include "src/app/models/chess/rummy/RummyTable.h"

namespace {

using namespace rummy;

// The fixed seed makes the draws repeatable from run to run. An empty or reversed range returns
// lo, because uniform_int_distribution requires lo <= hi.
class Random final : public IRummyRandom {
 public:
  int uniform(int lo, int hi) override { return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi)(engine); }
  std::mt19937 engine{7};
};

// Time stands still at one value, so the deals do not depend on the real clock.
class Clock final : public IRummyClock {
 public:
  std::int64_t now() override { return 1'800'000'000; }
};

class Host final : public IRummyHost {
 public:
  void send(const std::string&, const Json&) override {}
  void toast(const std::string&) override {}
  void log(const std::string&) override {}
  // The reply runs before this method returns, so the table is called back in the middle of its
  // own request. Opening a match gets the fields of a match; other requests get code 200 with an
  // empty object.
  bool sendGameServer(const std::string& name, const Json&, Reply reply) override {
    reply(200, name == "RummyRtOpenMatch" ? Json{{"match_id", 1}, {"rt_type", 0}, {"win_rt_round", 0}} : Json::object());
    return true;
  }
  SeatRecord myself() override { return {1, "me", 1}; }
  std::vector<SeatRecord> computerPlayers(int count) override {
    std::vector<SeatRecord> out;
    // For a count of 3 the ids are 100 to 102 and the last fields 2 to 4, so neither repeats the 1
    // and 1 of myself.
    for (int i = 0; i < count; ++i) out.push_back({100 + i, "bot", i + 2});
    return out;
  }
  void updUserProperty(const Json&) override {}
  void creditComputer(std::int64_t, std::int64_t, bool) override {}
  void saveState(const Json&) override {}
};

// range(0): the number of computer players beside the player's own seat on auto-play.
void BM_RummyComputerDeal(benchmark::State& state) {
  Host host;
  Random random;
  Clock clock;
  RummyTable table(host, random, clock);
  table.getTableData().pCount = static_cast<int>(state.range(0));
  table.getTableData().rentRate = 1000;
  std::int64_t steps = 0;
  for (auto _ : state) {
    // One table serves all iterations, so the previous game is left before a new one is set up.
    table.exitGame();
    table.getTableData().matchStatus = 2;
    table.startTable(0);
    table.requestOpenMatch();
    // Puts the player's own seat on auto-play too, since nobody is there to move for it. The loop
    // below stops when the game is over or when a step returns false.
    table.setAutoPlay(table.myUserId(), true);
    while (table.getTableData().gameStatus != GameStatus::over && table.stepAutoPlayers()) ++steps;
  }
  state.counters["deals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["steps/deal"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RummyComputerDeal)->Arg(1)->Arg(3)->Arg(5);

}  // namespace
