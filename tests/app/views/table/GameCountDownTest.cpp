/*
 * Drives a countdown ring through a running scene and checks the sweep percentage, the visibility
 * of its timer and how often the expiry callback fires. The fixture gives each test a fresh scene;
 * ring() puts a countdown into it and step() lets the director run on, so a sweep advances only
 * between steps. Expiries from the rings of a test add up in one shared counter.
 */
#include "src/app/views/table/GameCountDown.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ProgressTimer.h"

namespace app::views {
namespace {

class CountDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& director = engine::Director::getInstance();
    director.reset();
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.runFrames(1);
  }
  void TearDown() override {
    scene.reset();
    engine::Director::getInstance().reset();
  }
  CountDown& ring(float duration, std::optional<float> from, std::optional<float> to) {
    auto r = CountDown::create("table_head_bg.png", duration, from, to, [this] { ++expiries; });
    // The raw pointer is taken before the move empties r. The scene owns the ring from then on, so
    // the returned reference is good only while the scene keeps it.
    auto* raw = r.get();
    scene->addChild(std::move(r));
    return *raw;
  }
  static void step(double seconds) { engine::Director::getInstance().runFor(seconds); }

  std::shared_ptr<engine::Scene> scene;
  int expiries = 0;
};

TEST_F(CountDownTest, ASeatRingSweepsDownOverItsDurationAndReportsOnceWhenItRunsOut) {
  CountDown& seat = ring(20, 100, 0);
  EXPECT_FALSE(seat.getTimer()->isVisible());
  seat.start();
  step(10);
  EXPECT_TRUE(seat.getTimer()->isVisible());
  EXPECT_NEAR(seat.getTimer()->getPercentage(), 50, 1);
  EXPECT_TRUE(seat.getTimer()->isReverseDirection());
  // 10 + 9.9 = 19.9 s of the 20, just short of the end; the next 0.2 s crosses it without relying
  // on an exact frame.
  step(9.9);
  EXPECT_EQ(expiries, 0);
  step(0.2);
  EXPECT_EQ(expiries, 1);
  EXPECT_FALSE(seat.getTimer()->isVisible());
  EXPECT_FALSE(seat.isRunning());
  step(30);
  EXPECT_EQ(expiries, 1);
}

TEST_F(CountDownTest, AStopReportsUnlessToldNotToAndHidesUnlessToldNotTo) {
  CountDown& seat = ring(20, 100, 0);
  seat.start();
  step(1);
  seat.stop(true, false);  // how the turns stop a ring: quietly
  EXPECT_EQ(expiries, 0);
  EXPECT_FALSE(seat.getTimer()->isVisible());
  step(30);
  EXPECT_EQ(expiries, 0);

  seat.start();
  step(1);
  seat.stop(false, false);
  EXPECT_TRUE(seat.getTimer()->isVisible());
  seat.stop();  // the defaults report
  EXPECT_EQ(expiries, 1);
  EXPECT_FALSE(seat.getTimer()->isVisible());
}

TEST_F(CountDownTest, ARestartDropsTheRunningSweepWithoutAReport) {
  CountDown& seat = ring(20, 100, 0);
  seat.start(20);
  step(1);
  seat.start(20);
  step(0.05);
  EXPECT_NEAR(seat.getTimer()->getPercentage(), 100, 1);
  // The second sweep stands at 0.05 + 19.85 = 19.9 s, but the first would have run out 20 s after
  // its own start, so an expiry here would mean that it survived the restart.
  step(19.85);
  EXPECT_EQ(expiries, 0);
  step(0.2);  // 21 s after the first start
  EXPECT_EQ(expiries, 1);
}

TEST_F(CountDownTest, DefaultsSweepUpAndAZeroDurationEndsAtOnce) {
  CountDown& plain = ring(4, std::nullopt, std::nullopt);
  EXPECT_EQ(plain.get_start(), 0);
  EXPECT_EQ(plain.get_end(), 100);
  plain.start();
  step(2);
  EXPECT_NEAR(plain.getTimer()->getPercentage(), 50, 2);
  plain.stop(true, false);

  // A zero duration still reports through the callback and hides the timer, within the short step
  // that follows.
  plain.start(0);
  step(0.05);
  EXPECT_EQ(expiries, 1);
  EXPECT_FALSE(plain.getTimer()->isVisible());
}

}  // namespace
}  // namespace app::views
