/*
 * Computes a wheel pointer's rotation from elapsed time alone. The constructor fixes the total
 * distance and gives the cruise phase whatever the accelerating, slowing and stopping phases leave
 * over; advance then adds up frame times, looks up the distance with coveredAt and reports when a
 * tick is due.
 */
#include "src/app/uikit/reward/WheelSpin.h"

#include <cmath>

namespace app::uikit {

WheelSpin::WheelSpin(double previous, double target, const WheelSpinProfile& profile)
    : profile_(profile), previous_(std::isfinite(previous) ? previous : 0), lastTick_(profile.firstTick) {
  if (!std::isfinite(target)) target = 0;
  // With the default profile, previous 0 and target 90 give 90 + 4320 = 4410 degrees; the fixed
  // phases take 2592, so the cruise lasts 1818 / 1440 = 1.2625 seconds.
  distance_ = target + profile_.turns * 360.0 - previous_;
  // Only a stored rest far beyond the wheel's range gets here; whole turns keep the target.
  const double fixed = fixedDistance();
  if (distance_ < fixed) distance_ += std::ceil((fixed - distance_) / 360.0) * 360.0;
  cruiseTime_ = profile_.topSpeed > 0 ? (distance_ - fixed) / profile_.topSpeed : 0;
}

double WheelSpin::fixedDistance() const {
  const WheelSpinProfile& p = profile_;
  // Each phase covers its mean speed times its length: 432 + 1485 + 675 = 2592 degrees by default.
  return p.topSpeed * p.accelTime / 2 + (p.topSpeed + p.midSpeed) / 2 * p.slowTime + p.midSpeed * p.stopTime / 2;
}

double WheelSpin::duration() const {
  return profile_.accelTime + cruiseTime_ + profile_.slowTime + profile_.stopTime;
}

double WheelSpin::coveredAt(double t) const {
  const WheelSpinProfile& p = profile_;
  if (t <= 0) return 0;
  const double accelDistance = p.topSpeed * p.accelTime / 2;
  // A phase of zero length is passed over by the time comparisons, so its division by that length
  // does not run.
  if (t <= p.accelTime) return p.topSpeed / p.accelTime * t * t / 2;
  const double cruiseEnd = p.accelTime + cruiseTime_;
  if (t <= cruiseEnd) return accelDistance + p.topSpeed * (t - p.accelTime);
  const double cruiseDistance = p.topSpeed * cruiseTime_;
  const double slowEnd = cruiseEnd + p.slowTime;
  if (t <= slowEnd) {
    const double u = t - cruiseEnd;
    const double slowing = (p.topSpeed - p.midSpeed) / p.slowTime;
    return accelDistance + cruiseDistance + p.topSpeed * u - slowing * u * u / 2;
  }
  const double stopEnd = slowEnd + p.stopTime;
  if (t < stopEnd) {
    const double u = t - slowEnd;
    const double slowing = p.midSpeed / p.stopTime;
    return accelDistance + cruiseDistance + (p.topSpeed + p.midSpeed) / 2 * p.slowTime + p.midSpeed * u -
           slowing * u * u / 2;
  }
  return distance_;
}

WheelSpin::Step WheelSpin::advance(double dt) {
  if (!finished_) {
    elapsed_ += dt > 0 ? dt : 0;
    if (elapsed_ >= duration()) {
      covered_ = distance_;
      finished_ = true;
    } else {
      // Rounding at a phase seam must never turn the pointer back.
      covered_ = std::fmax(covered_, std::fmin(coveredAt(elapsed_), distance_));
    }
  }
  Step step{previous_ + covered_, false, finished_};
  // Ticks are measured in distance covered, not rotation: by default the first comes after more
  // than 135 degrees, and a long frame gives one tick at most.
  if (covered_ - lastTick_ > profile_.tickStep) {
    step.tick = true;
    lastTick_ = covered_;
  }
  return step;
}

// A sector at 90 degrees with no offset gives 360, pointing straight up; one at 0 gives 450, a
// quarter turn clockwise.
double wheelTargetAngle(double sectorAngle, double offset) { return 360 - sectorAngle + offset + 90; }

}  // namespace app::uikit
