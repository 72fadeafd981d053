#pragma once
// The spin of a reward wheel's pointer, as pure arithmetic a test can drive frame by frame:
// from its previous rest the pointer turns forward through a fixed number of whole turns to the
// target, speeding up evenly, cruising at top speed, slowing evenly to a middle speed and then
// to a stop. A tick sound is due whenever the pointer has turned more than a sector's width
// past the last tick.
#include <cstdint>

namespace app::uikit {

struct WheelSpinProfile {
  double topSpeed = 1440;  // degrees a second
  double midSpeed = 540;
  double accelTime = 0.6;  // seconds
  double slowTime = 1.5;   // top speed to middle speed
  double stopTime = 2.5;   // middle speed to rest
  int turns = 12;
  double tickStep = 45;    // degrees between ticks
  double firstTick = 90;   // the angle the last tick starts at
};

class WheelSpin {
 public:
  struct Step {
    double rotation = 0;  // the pointer's rotation after the step
    bool tick = false;    // a tick sound is due
    bool finished = false;
  };

  // `previous` is the pointer's last rest, `target` the rest to reach (both in degrees).
  WheelSpin(double previous, double target, const WheelSpinProfile& profile = {});

  // Adds the frame's time; from the end of the last phase on the distance is exact.
  Step advance(double dt);

  double previous() const { return previous_; }
  // The whole distance turned: target + turns x 360 - previous (whole turns are added when a
  // stored rest lies so far on that the fixed phases alone would overshoot).
  double distance() const { return distance_; }
  double cruiseTime() const { return cruiseTime_; }
  double duration() const;
  double elapsed() const { return elapsed_; }
  double covered() const { return covered_; }
  bool finished() const { return finished_; }
  // Distance covered after `t` seconds.
  double coveredAt(double t) const;
  // Distances of the accelerating, slowing and stopping phases.
  double fixedDistance() const;

 private:
  WheelSpinProfile profile_;
  double previous_ = 0;
  double distance_ = 0;
  double cruiseTime_ = 0;
  double elapsed_ = 0;
  double covered_ = 0;
  double lastTick_ = 0;
  bool finished_ = false;
};

// Where a wheel stops for a sector counted counter-clockwise from 3 o'clock, with the pointer
// drawn pointing up at rotation 0 and rotations clockwise: 360 - angle + offset + 90.
double wheelTargetAngle(double sectorAngle, double offset);

}  // namespace app::uikit
