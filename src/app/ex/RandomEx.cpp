/*
 * Draws uniform whole numbers and turns them into percentage checks and weighted picks. The draws
 * go through randomInt, which asks the installed source or, without one, a generator shared by the
 * process. Weighted picks add up weights until the sum reaches the number drawn; JSON maps are
 * first flattened into an ordered list of entries.
 */
#include "src/app/ex/RandomEx.h"
#include "src/app/utils/JsonFields.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>

namespace app::ex {

namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 gen(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return gen;
}

RandomSource& customSource() {
  static RandomSource source;
  return source;
}

// The whole text must parse: "12" gives 12, while "12a", " 5", "+5" and "" give none.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

std::optional<double> numericKey(const std::string& text) {
  if (text.empty()) return std::nullopt;
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

}  // namespace

void setRandomSource(RandomSource source) { customSource() = std::move(source); }

// Has no effect on numbers drawn while a custom source is installed.
void seedRandom(std::uint64_t seed) { generator().seed(seed); }

std::int64_t randomInt(std::int64_t lo, std::int64_t hi) {
  // Bounds may come in either order: (5, 1) draws from 1 to 5. The clamp below holds a custom
  // source to that range too.
  if (hi < lo) std::swap(lo, hi);
  if (customSource()) return std::clamp(customSource()(lo, hi), lo, hi);
  return std::uniform_int_distribution<std::int64_t>(lo, hi)(generator());
}

bool RandomWithPro(std::optional<double> percentage) {
  if (!percentage) return false;
  // The draw is whole, so a fraction adds nothing: 25.5 passes on 1 to 25, the same as 25.
  return static_cast<double>(randomInt(1, 100)) <= *percentage;
}

WeightPick RandomWithWeight(const std::vector<std::int64_t>& weights, std::optional<std::int64_t> total) {
  if (weights.empty()) return {0, 0};
  std::int64_t t = total.value_or(0);
  if (t == 0) {
    for (auto w : weights) t += w;
  }
  // Index 1 is the fallback: it stays when the total is not positive, or when a passed total
  // exceeds the sum and the draw lands past the last weight. With weights 10, 30, 60 a draw of 35
  // passes 10, stops at 40 and gives index 2.
  WeightPick pick{1, t};
  if (t > 0) {
    std::int64_t r = randomInt(1, t), sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      sum += weights[i];
      if (r <= sum) {
        pick.index = static_cast<int>(i) + 1;
        break;
      }
    }
  }
  return pick;
}

std::vector<std::pair<std::string, std::int64_t>> weightEntries(const nlohmann::ordered_json& map) {
  std::vector<std::pair<std::string, std::int64_t>> entries;
  if (!map.is_object()) return entries;
  for (const auto& [key, value] : map.items()) {
    std::int64_t w = fields::intValue(value, 0);
    entries.emplace_back(key, std::max<std::int64_t>(w, 0));
  }
  // Stability keeps the other keys in insertion order: "10", "b", "2", "a" becomes "2", "10", "b",
  // "a".
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    auto na = numericKey(a.first), nb = numericKey(b.first);
    if (na && nb) return *na < *nb;
    return na.has_value() && !nb.has_value();
  });
  return entries;
}

KeyPick RandomWithWeightMap(const nlohmann::ordered_json* map) {
  if (!map) return {};
  auto entries = weightEntries(*map);
  std::vector<std::int64_t> weights;
  std::int64_t sum = 0;
  for (const auto& e : entries) {
    weights.push_back(e.second);
    sum += e.second;
  }
  // Also catches an empty or non-object map, so there is at least one entry to index below.
  if (sum == 0) return {};
  WeightPick pick = RandomWithWeight(weights, sum);
  return {entries[static_cast<std::size_t>(pick.index - 1)].first, sum};
}

std::optional<std::int64_t> getRandomWithWeightMap(const nlohmann::ordered_json* map) {
  if (!map) return std::nullopt;
  auto entries = weightEntries(*map);
  std::int64_t sum = 0;
  for (const auto& e : entries) sum += e.second;
  if (sum <= 0) return std::nullopt;
  std::int64_t r = randomInt(1, sum), running = 0;
  for (const auto& [key, weight] : entries) {
    running += weight;
    // The draw is at least 1, so an entry of weight 0 is never the one that reaches it.
    if (running >= r) return wholeNumber(key);
  }
  return std::nullopt;
}

}  // namespace app::ex
