// The wheels' spin: properties over random rests, sectors and frame lengths, the fixed phases
// and the tick rule, and where the pointer points for each sector of the lucky wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "src/app/uikit/reward/WheelSpin.h"

namespace app::uikit {
namespace {

constexpr double kDrawAngles[] = {135, 45, 180, 0, 225, 315, 90, 270};

double mod360(double a) { return std::fmod(std::fmod(a, 360) + 360, 360); }
// Signed distance between two angles, in (-180, 180].
double angleGap(double a, double b) {
  double d = mod360(a - b);
  return d > 180 ? d - 360 : d;
}

struct SpinRun {
  std::vector<double> rotations;
  std::vector<double> tickAt;  // distance covered at each tick
  double time = 0;
  int frames = 0;
};

SpinRun spinAll(WheelSpin& spin, std::mt19937& rng) {
  std::uniform_real_distribution<double> frame(0.005, 0.05);
  SpinRun run;
  while (run.frames < 100000) {
    const double dt = frame(rng);
    run.time += dt;
    const WheelSpin::Step s = spin.advance(dt);
    ++run.frames;
    run.rotations.push_back(s.rotation);
    if (s.tick) run.tickAt.push_back(s.rotation - spin.previous());
    if (s.finished) break;
  }
  return run;
}

TEST(WheelSpinTest, ThePointerTurnsForwardOnlyAndRestsInsideTheWonSector) {
  std::mt19937 rng(20261228);
  std::uniform_int_distribution<int> sector(0, 7);
  std::uniform_real_distribution<double> offset(-17.5, 17.5);
  double rest = 0;  // each spin starts from the last rest, as the dialog stores it
  for (int spinNo = 0; spinNo < 200; ++spinNo) {
    const double angle = kDrawAngles[sector(rng)];
    const double target = wheelTargetAngle(angle, offset(rng));
    WheelSpin spin(rest, target);
    ASSERT_GE(spin.cruiseTime(), 0);
    EXPECT_NEAR(spin.distance(), target + 12 * 360 - rest, 1e-9);
    const SpinRun run = spinAll(spin, rng);
    ASSERT_TRUE(spin.finished());
    for (std::size_t i = 1; i < run.rotations.size(); ++i) ASSERT_GE(run.rotations[i], run.rotations[i - 1]);
    const double end = run.rotations.back();
    EXPECT_DOUBLE_EQ(end, rest + spin.distance());
    EXPECT_NEAR(angleGap(end, target), 0, 1e-6);
    // Inside the sector with 5 degrees to spare: under the pointer when rotation = 450 - angle.
    EXPECT_LE(std::fabs(angleGap(end, 450 - angle)), 17.5 + 1e-6);
    rest = target;
  }
}

TEST(WheelSpinTest, TheSpinLastsItsFixedPhasesPlusTheCruiseOfTheRemainingDistance) {
  WheelSpin spin(0, 90);
  // 432 + 1485 + 675 degrees in the fixed phases.
  EXPECT_DOUBLE_EQ(spin.fixedDistance(), 2592);
  EXPECT_DOUBLE_EQ(spin.cruiseTime(), (90 + 4320 - 2592) / 1440.0);
  EXPECT_DOUBLE_EQ(spin.duration(), 4.6 + spin.cruiseTime());
  EXPECT_DOUBLE_EQ(spin.coveredAt(0.6), 432);
  EXPECT_DOUBLE_EQ(spin.coveredAt(0.6 + spin.cruiseTime()), spin.distance() - 1485 - 675);
  EXPECT_NEAR(spin.coveredAt(0.6 + spin.cruiseTime() + 1.5), spin.distance() - 675, 1e-9);
  EXPECT_DOUBLE_EQ(spin.coveredAt(spin.duration()), spin.distance());
  // Top speed in the cruise: 1440 degrees a second.
  const double mid = 0.6 + spin.cruiseTime() / 2;
  EXPECT_NEAR((spin.coveredAt(mid + 0.01) - spin.coveredAt(mid)) / 0.01, 1440, 1e-6);
  // A rest far beyond the wheel's range still turns forward to the target.
  WheelSpin far(100000, 90);
  EXPECT_GE(far.cruiseTime(), 0);
  EXPECT_NEAR(angleGap(far.previous() + far.distance(), 90), 0, 1e-6);
}

TEST(WheelSpinTest, TicksComeEachTimeThePointerHasTurnedMoreThanASectorPastTheLast) {
  std::mt19937 rng(7);
  WheelSpin spin(0, 200);
  const SpinRun run = spinAll(spin, rng);
  ASSERT_FALSE(run.tickAt.empty());
  EXPECT_GT(run.tickAt.front(), 135);
  double last = 90;
  for (double at : run.tickAt) {
    EXPECT_GT(at - last, 45);
    last = at;
  }
  // At top speed a tick every frame or two (45 degrees at 1440/s is 31 ms); far fewer while
  // accelerating than in the same time cruising.
  WheelSpin fixed(0, 200);
  int early = 0, cruise = 0;
  double t = 0;
  while (!fixed.finished()) {
    const WheelSpin::Step s = fixed.advance(1.0 / 60);
    t += 1.0 / 60;
    if (s.tick && t <= 0.6) ++early;
    if (s.tick && t > 0.6 && t <= 1.2) ++cruise;
  }
  EXPECT_LT(early, cruise);
}

TEST(WheelSpinTest, TheLuckyWheelsSectorsLieWhereItsPictureDrawsThem) {
  // Sector 7 (90) at the top, 4 (0) on the right, 3 (180) on the left, 8 (270) at the bottom.
  EXPECT_DOUBLE_EQ(mod360(450 - kDrawAngles[6]), 0);
  EXPECT_DOUBLE_EQ(mod360(450 - kDrawAngles[3]), 90);
  EXPECT_DOUBLE_EQ(mod360(450 - kDrawAngles[2]), 270);
  EXPECT_DOUBLE_EQ(mod360(450 - kDrawAngles[7]), 180);
  EXPECT_DOUBLE_EQ(wheelTargetAngle(90, 0), 360);
}

}  // namespace
}  // namespace app::uikit
