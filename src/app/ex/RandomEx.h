#pragma once
// Weighted and plain random choice. Every draw takes uniform whole numbers from one replaceable
// source, so tests can fix the numbers drawn and seeded runs are reproducible.
//
// Weight maps are JSON objects from a key to a whole weight. They are walked with the keys that
// read as numbers first, in ascending numeric order, then the other keys in insertion order;
// the order decides which key a number falls on, never the odds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::ex {

// Gives a uniform whole number from lo to hi, both included (lo <= hi).
using RandomSource = std::function<std::int64_t(std::int64_t lo, std::int64_t hi)>;

// Empty restores the default generator, seeded from the clock.
void setRandomSource(RandomSource source);
void seedRandom(std::uint64_t seed);
std::int64_t randomInt(std::int64_t lo, std::int64_t hi);

// True when a number drawn from 1 to 100 is at most the percentage; false for none.
bool RandomWithPro(std::optional<double> percentage);

struct WeightPick {
  int index = 0;  // 1-based; 0 only for an empty list
  std::int64_t total = 0;
};
// A total of 0 or none means the sum of the weights.
WeightPick RandomWithWeight(const std::vector<std::int64_t>& weights, std::optional<std::int64_t> total = {});

struct KeyPick {
  std::optional<std::string> key;
  std::int64_t total = 0;
};
KeyPick RandomWithWeightMap(const nlohmann::ordered_json* map);
// The chosen key as a whole number; none when there is no map, the weights sum to 0 or the
// key is not the text of a whole number.
std::optional<std::int64_t> getRandomWithWeightMap(const nlohmann::ordered_json* map);

// The walk order described above, with each weight read as a whole number (others count 0).
std::vector<std::pair<std::string, std::int64_t>> weightEntries(const nlohmann::ordered_json& map);

// Fisher-Yates, front to back, in place.
template <class T>
std::vector<T>& shuffleTable(std::vector<T>& list) {
  const auto n = static_cast<std::int64_t>(list.size());
  for (std::int64_t i = 0; i + 1 < n; ++i) {
    std::int64_t j = randomInt(i, n - 1);
    if (j != i) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
  }
  return list;
}

}  // namespace app::ex
