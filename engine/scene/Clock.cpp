/*
 * Reads the system clock, which can jump backwards when adjusted.
 */
#include "engine/scene/Clock.h"

#include <chrono>

namespace engine {

double SystemClock::now() const {
  using namespace std::chrono;
  // Floating-point seconds keep the fraction.
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
