#include "NetworkPacing.h"

#include <algorithm>
#include <chrono>

#include "engine/net/NetLoop.h"
#include "engine/scene/Director.h"

namespace desktop {
namespace {

// The longest single wait, so a run that is told to quit does not hang on a silent server.
constexpr double kWaitSlice = 0.05;

}  // namespace

void runForPaced(engine::Director& director, double seconds, const std::function<bool()>& waitingFn) {
  using Clock = std::chrono::steady_clock;
  const std::function<bool()> waiting = waitingFn ? waitingFn : std::function<bool()>(engine::net::isWaiting);
  // Where a stretch of waiting began, in wall and simulated time. A flag beside a plain time
  // point, since GCC 12 at -O3 takes an optional time point here for maybe uninitialised.
  bool inWait = false;
  Clock::time_point wallStart{};
  double simStart = 0;
  double left = seconds;
  while (left > 1e-9 && !director.shouldQuit()) {
    const double dt = std::min(director.getAnimationInterval(), left);
    if (waiting()) {
      const auto now = Clock::now();
      if (!inWait) {
        inWait = true;
        wallStart = now;
        simStart = director.getTotalTime();
      }
      const double wall = std::chrono::duration<double>(now - wallStart).count();
      const double ahead = director.getTotalTime() + dt - simStart - wall;
      if (ahead > 0) {
        // The network's handlers run here, between two frames, as they would at the next poll.
        engine::net::runUntil([&] { return !waiting(); }, std::min(ahead, kWaitSlice));
        continue;
      }
    } else {
      inWait = false;
    }
    director.mainLoopPrecise(dt);
    left -= dt;
  }
}

}  // namespace desktop
