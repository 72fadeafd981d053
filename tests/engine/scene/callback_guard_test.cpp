// A callback that throws is reported once and stops only itself: the other timers of the frame,
// the updates and the touch dispatch go on, and a throwing began handler claims nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/CallbackGuard.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"

namespace engine {
namespace {

// Collects each report as "where: what", so a test can check both the number of errors and their
// source.
class CallbackGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Director is shared by the whole process, so it is reset on both sides of a test to keep
    // timers and listeners from leaking across.
    Director::getInstance().reset();
    setCallbackErrorHandler([this](std::string_view where, std::string_view what) {
      // Copies both views into a string, because the text they point to need not outlive the call.
      reports.push_back(std::string(where) + ": " + std::string(what));
    });
  }
  void TearDown() override {
    // The handler captures this, so it must be removed before the fixture is destroyed.
    setCallbackErrorHandler({});
    Director::getInstance().reset();
  }
  std::vector<std::string> reports;
};

TEST_F(CallbackGuardTest, AThrowingTimerIsReportedAndTheOthersStillRun) {
  auto& scheduler = Director::getInstance().getScheduler();
  int ran = 0;
  // The throwing timer is added first and both are due at 0.1 s; if the exception ended the timer
  // loop, ran would stay 0.
  scheduler.scheduleOnce([](float) { throw std::runtime_error("boom"); }, 0.1f);
  scheduler.scheduleOnce([&](float) { ++ran; }, 0.1f);
  Director::getInstance().runFor(0.2);
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "timer: boom");
}

TEST_F(CallbackGuardTest, AThrowingBeganHandlerClaimsNothingAndTheNextListenerGetsTheTouch) {
  auto& director = Director::getInstance();
  auto scene = Scene::create();
  director.runWithScene(scene);
  director.runFrames(1);
  auto& dispatcher = director.getEventDispatcher();
  auto thrower = EventListenerTouchOneByOne::create();
  // The return type must be written out: a body that only throws would be deduced as void.
  thrower->onTouchBegan = [](const Touch&) -> bool { throw std::runtime_error("bad tap"); };
  bool secondClaimed = false;
  auto second = EventListenerTouchOneByOne::create();
  // The assignment both records the call and returns true, which claims the touch.
  second->onTouchBegan = [&](const Touch&) { return secondClaimed = true; };
  dispatcher.addEventListenerWithFixedPriority(thrower, 1);
  dispatcher.addEventListenerWithFixedPriority(second, 2);
  director.handleTouch(TouchPhase::Began, {10, 10});
  // handleTouch only queues the touch; the listeners are called in this frame.
  director.runFrames(1);
  EXPECT_TRUE(secondClaimed);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "touch: bad tap");
}

TEST(CallbackGuard, WithoutAHandlerTheErrorIsLoggedAndAFailingHandlerIsContained) {
  // An int is not a std::exception, so it has no message to read, but it must be caught all the
  // same; false means the callback threw.
  EXPECT_FALSE(guardCallback("test", [] { throw 42; }));
  setCallbackErrorHandler([](std::string_view, std::string_view) { throw std::runtime_error("x"); });
  EXPECT_FALSE(guardCallback("test", [] { throw std::runtime_error("y"); }));
  // This test has no fixture to clean up, so it must remove the process-wide handler itself.
  setCallbackErrorHandler({});
  EXPECT_TRUE(guardCallback("test", [] {}));
}

}  // namespace
}  // namespace engine
