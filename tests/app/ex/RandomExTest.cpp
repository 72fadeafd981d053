/*
 * Checks weighted picks, percent chances, shuffling and seeded numbers. Most tests replace the
 * random source with given draws, so each result can be worked out by hand, and the recorded
 * ranges show what was asked for. The source is shared by the whole process and is put back after
 * each of those tests, which the seeded test depends on.
 */
#include "src/app/ex/RandomEx.h"

#include <gtest/gtest.h>

namespace app::ex {
namespace {

// Hands out the given numbers in turn and records the ranges asked for.
class FixedDraws : public ::testing::Test {
 protected:
  // Starts again from the first value at each call and repeats the values when they run out, so
  // the list must not be empty. The recorded ranges are not cleared.
  void draws(std::vector<std::int64_t> values) {
    values_ = std::move(values);
    next_ = 0;
    setRandomSource([this](std::int64_t lo, std::int64_t hi) {
      ranges_.emplace_back(lo, hi);
      return values_[next_++ % values_.size()];
    });
  }
  void TearDown() override { setRandomSource({}); }

  std::vector<std::int64_t> values_;
  std::size_t next_ = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
};

// Indexes count from 1. With weights 3 and 1, draws 1 to 3 give index 1 and draw 4 gives index 2.
// A zero weight is never hit by a draw: with 0, 5, 5 draw 1 already gives index 2.
TEST_F(FixedDraws, WeightedIndex) {
  struct Case {
    std::vector<std::int64_t> weights;
    std::optional<std::int64_t> total;
    std::int64_t draw;
    int index;
    std::int64_t usedTotal;
  } cases[] = {
      {{3, 1}, 4, 1, 1, 4}, {{3, 1}, 4, 3, 1, 4}, {{3, 1}, 4, 4, 2, 4},
      {{0, 5, 5}, {}, 1, 2, 10}, {{0, 5, 5}, {}, 10, 3, 10},
      {{0, 0}, {}, 1, 1, 0},      // nothing to draw: index 1, total 0
      {{1, 1}, 5, 5, 1, 5},       // a surplus total falls to index 1
  };
  for (const auto& c : cases) {
    draws({c.draw});
    auto pick = RandomWithWeight(c.weights, c.total);
    EXPECT_EQ(pick.index, c.index) << c.draw;
    EXPECT_EQ(pick.total, c.usedTotal) << c.draw;
  }
  // No weights at all give index 0, unlike a list of zeros, which gives 1.
  auto none = RandomWithWeight({});
  EXPECT_EQ(none.index, 0);
  EXPECT_EQ(none.total, 0);
}

TEST_F(FixedDraws, MapsWalkNumericKeysInAscendingOrder) {
  // Insertion order differs from numeric order on purpose.
  auto map = nlohmann::ordered_json::parse(R"({"10": 1, "2": 2, "abc": 3})");
  auto order = weightEntries(map);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].first, "2");
  EXPECT_EQ(order[1].first, "10");
  EXPECT_EQ(order[2].first, "abc");

  // In walking order the weights are 2, 1 and 3: draws 1 and 2 give key 2, draw 3 gives key 10,
  // and draws 4 to 6 give "abc".
  draws({2});
  EXPECT_EQ(getRandomWithWeightMap(&map), 2);
  draws({3});
  EXPECT_EQ(getRandomWithWeightMap(&map), 10);
  draws({4});
  EXPECT_EQ(getRandomWithWeightMap(&map), std::nullopt);  // "abc" is not a number
  // The draw covers 1 to the sum of the weights, both ends included.
  EXPECT_EQ(ranges_.back(), (std::pair<std::int64_t, std::int64_t>{1, 6}));
  draws({4});
  auto pick = RandomWithWeightMap(&map);
  EXPECT_EQ(pick.key, "abc");
  EXPECT_EQ(pick.total, 6);
}

TEST_F(FixedDraws, EmptyAndZeroMaps) {
  auto zeros = nlohmann::ordered_json::parse(R"({"1": 0, "2": 0})");
  // Maps with nothing to draw give no key, where a list of zeros still gives index 1.
  EXPECT_EQ(RandomWithWeightMap(&zeros).key, std::nullopt);
  EXPECT_EQ(RandomWithWeightMap(&zeros).total, 0);
  EXPECT_EQ(getRandomWithWeightMap(&zeros), std::nullopt);
  EXPECT_EQ(getRandomWithWeightMap(nullptr), std::nullopt);
  auto single = nlohmann::ordered_json::parse(R"({"3": 10})");
  for (std::int64_t d : {1, 5, 10}) {
    draws({d});
    EXPECT_EQ(getRandomWithWeightMap(&single), 3);
  }
}

TEST_F(FixedDraws, PercentAndShuffle) {
  draws({30});
  // The chance holds when the draw is not above it: 30 passes at 30 and fails at 29. No chance
  // given is never a hit.
  EXPECT_TRUE(RandomWithPro(30));
  EXPECT_FALSE(RandomWithPro(29));
  EXPECT_FALSE(RandomWithPro(std::nullopt));

  std::vector<int> one{7};
  shuffleTable(one);
  EXPECT_EQ(one, std::vector<int>{7});
  // Draw the last position every time: a front-to-back rotation.
  setRandomSource([](std::int64_t, std::int64_t hi) { return hi; });
  std::vector<int> list{1, 2, 3, 4};
  // Swapping each place in turn with the last gives 4 2 3 1, then 4 1 3 2, then 4 1 2 3.
  shuffleTable(list);
  EXPECT_EQ(list, (std::vector<int>{4, 1, 2, 3}));
}

TEST(RandomEx, SeededRunsRepeat) {
  seedRandom(42);
  std::vector<std::int64_t> a, b;
  for (int i = 0; i < 5; ++i) a.push_back(randomInt(1, 1000));
  // The same seed must start the same sequence again, whatever was drawn in between.
  seedRandom(42);
  for (int i = 0; i < 5; ++i) b.push_back(randomInt(1, 1000));
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace app::ex
