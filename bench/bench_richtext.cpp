// The rich label's markup parser on server-sized texts: a mail body full of "<" that no ">"
// closes must cost time in proportion to its length (the complexity line should read O(N)).
#include <benchmark/benchmark.h>

#include <string>

#include "src/app/uikit/richlabel/LabelParser.h"

namespace {

void BM_LabelParserUnclosedTags(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), '<');
  for (auto _ : state) benchmark::DoNotOptimize(app::uikit::labelparser::parse(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LabelParserUnclosedTags)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();

void BM_LabelParserMailBody(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += "<font color=#ff0000 size=20>第" + std::to_string(i) + "行</font><br/>";
  for (auto _ : state) benchmark::DoNotOptimize(app::uikit::labelparser::parse(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LabelParserMailBody)->RangeMultiplier(4)->Range(1 << 6, 1 << 12)->Complexity();

}  // namespace
