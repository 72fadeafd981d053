#pragma once
// A seeded random source with a fixed mapping to ranges, so a seed gives the same draws on
// every platform and standard library.
#include <cstdint>
#include <random>

#include "src/app/models/game/GameServices.h"

namespace game {

class SeededGameRandom final : public IGameRandom {
 public:
  explicit SeededGameRandom(std::uint32_t seed) : engine_(seed) {}
  int uniform(int lo, int hi) override;

 private:
  std::mt19937 engine_;
};

}  // namespace game
