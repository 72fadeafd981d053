/*
 * Draws random numbers: weighted picks a key in proportion to its weight through one call of
 * uniform, which the seeded source answers without bias.
 */
#include "src/app/models/game/GameRandom.h"

namespace game {

std::optional<int> IGameRandom::weighted(const std::map<int, int>& weights) {
  long long total = 0;
  for (const auto& [key, weight] : weights) total += weight > 0 ? weight : 0;
  if (total <= 0 || total > INT32_MAX) return std::nullopt;
  // With weights 2 for key 5 and 3 for key 8, draws 1 to 2 give 5 and draws 3 to 5 give 8.
  const int r = uniform(1, static_cast<int>(total));
  long long sum = 0;
  for (const auto& [key, weight] : weights) {
    sum += weight > 0 ? weight : 0;
    if (sum >= r) return key;
  }
  return std::nullopt;
}

int SeededGameRandom::uniform(int lo, int hi) {
  if (hi <= lo) return lo;
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  const std::uint64_t range = std::uint64_t{1} << 32;
  const std::uint64_t limit = range - range % span;
  std::uint64_t x;
  do {
    x = engine_();
  } while (x >= limit);
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(x % span));
}

}  // namespace game
