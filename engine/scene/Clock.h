#pragma once
// Wall-clock time for the game (Unix seconds with a fraction). The director holds one; tests
// install a ManualClock so that "now" is whatever the test says.
#include <memory>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
  // Called by the director with every simulated step; a clock may follow simulated time.
  virtual void onSimulatedStep(double dt) {}
};

class SystemClock final : public Clock {
 public:
  double now() const override;
};

class ManualClock final : public Clock {
 public:
  // With followSimulatedTime the clock also advances by every director step, so "now" and
  // the director's simulated time move together in scenario tests.
  explicit ManualClock(double start = 1700000000.0, bool followSimulatedTime = false)
      : now_(start), follow_(followSimulatedTime) {}

  double now() const override { return now_; }
  void onSimulatedStep(double dt) override {
    if (follow_) now_ += dt;
  }
  void set(double t) { now_ = t; }
  void advance(double dt) { now_ += dt; }
  void setFollowSimulatedTime(bool on) { follow_ = on; }
  bool followsSimulatedTime() const { return follow_; }

 private:
  double now_;
  bool follow_;
};

}  // namespace engine
