/*
 * Checks when timers fire, first on a bare Scheduler that is ticked by hand and then through nodes
 * and the director. The hand-ticked tests pick the frame length, so the due frame can be worked
 * out exactly. The node tests add the rule that timers, updates and actions progress only while
 * the node runs and the director is not paused. Cancelling, clearing and creating timers from
 * inside a callback is covered as well, since the scheduler is in the middle of a tick then.
 */
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

struct TimerCase {
  const char* what;
  float interval;
  unsigned times;  // kRepeatForever for endless
  float delay;
  double dt;
  int frames;
  std::vector<int> fireFrames;  // 1-based frames in which the callback runs
  // This is the time since the timer was scheduled, not the frame length: a timer due after three
  // frames of 1/30 s gets 0.1.
  float firstDt;                // dt handed to the first call
};

void PrintTo(const TimerCase& c, std::ostream* os) {
  *os << c.what;
}

class GlobalTimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(GlobalTimerTable, FiresOnTheExpectedFrames) {
  const TimerCase& c = GetParam();
  Scheduler s;
  std::vector<int> fired;
  std::vector<float> dts;
  int frame = 0;
  // The callback reads frame by reference, so the loop below must advance this same variable and
  // not declare its own.
  s.scheduleRepeat([&](float dt) { fired.push_back(frame); dts.push_back(dt); }, c.interval, c.times, c.delay);
  for (frame = 1; frame <= c.frames; ++frame) s.tickGlobal(c.dt);
  EXPECT_EQ(fired, c.fireFrames) << c.what;
  // front() on an empty vector is undefined, so a timer that never fired has to stop the test
  // here.
  ASSERT_FALSE(dts.empty());
  EXPECT_NEAR(dts.front(), c.firstDt, 1e-5) << c.what;
}

// Three frames of 1/30 s sum to about 0.1, just below 0.1f, which is about 0.1000000015; firing in
// frame 3 therefore needs some tolerance. With delay 0.25 and interval 0.1 at 0.05 per frame,
// calls fall at 0.25, 0.35 and 0.45, which are frames 5, 7 and 9. Frames of 0.25 s span more than
// two intervals but still give one call.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, GlobalTimerTable,
    ::testing::Values(
        TimerCase{"once after 0.1 s at 30 fps: three frames make 0.1 exactly", 0, 1, 0.1f, 1.0 / 30, 6, {3}, 0.1f},
        TimerCase{"delay 0 is the next frame", 0, 1, 0, 1.0 / 30, 3, {1}, 1.0f / 30},
        TimerCase{"three calls every 0.1 s", 0.1f, 3, 0, 1.0 / 30, 12, {3, 6, 9}, 0.1f},
        TimerCase{"delay then interval", 0.1f, kRepeatForever, 0.25f, 0.05, 10, {5, 7, 9}, 0.25f},
        TimerCase{"interval shorter than a frame fires once per frame", 0.01f, kRepeatForever, 0, 0.05, 4,
                  {1, 2, 3, 4}, 0.05f},
        TimerCase{"long frames drop missed calls", 0.1f, kRepeatForever, 0, 0.25, 3, {1, 2, 3}, 0.25f}),
    testcases::namedByPrint);

TEST(Scheduler, TimerNotYetDueStaysScheduled) {
  Scheduler s;
  TimerId id = s.scheduleOnce([](float) {}, 0.5f);
  for (int i = 0; i < 4; ++i) s.tickGlobal(0.1);
  EXPECT_TRUE(s.isScheduled(id));
  s.tickGlobal(0.1);
  EXPECT_FALSE(s.isScheduled(id));
  // A one-shot that has fired is gone, so cancelling its id reports false.
  EXPECT_FALSE(s.cancel(id));
}

TEST(Scheduler, SameFrameTimersFireInDueOrderThenCreationOrder) {
  Scheduler s;
  std::string order;
  s.scheduleOnce([&](float) { order += 'A'; }, 0.09f);
  s.scheduleOnce([&](float) { order += 'B'; }, 0.05f);
  s.scheduleOnce([&](float) { order += 'C'; }, 0.09f);
  s.scheduleOnce([&](float) { order += 'D'; }, 0.02f);
  s.tickGlobal(0.1);
  // The four are due in the same tick. They run by due time, 0.02 and then 0.05, and the tie at
  // 0.09 goes to A, which was created before C.
  EXPECT_EQ(order, "DBAC");
}

TEST(Scheduler, TiesMadeInDifferentFramesKeepCreationOrder) {
  Scheduler s;
  std::string order;
  s.scheduleOnce([&](float) { order += 'A'; }, 0.3f);  // due at 0.3
  s.tickGlobal(0.1);
  // In double precision 0.1 + 0.2f is about 0.300000003 and 0.3f about 0.300000012. An exact
  // comparison would run B first, so nearly equal due times must count as a tie.
  s.scheduleOnce([&](float) { order += 'B'; }, 0.2f);  // due at 0.1 + 0.2
  s.tickGlobal(0.1);
  s.tickGlobal(0.1);
  EXPECT_EQ(order, "AB");
}

TEST(Scheduler, CancelInsideACallback) {
  Scheduler s;
  std::string order;
  TimerId b = kInvalidTimer;
  TimerId self = kInvalidTimer;
  // b gets its id only on the next line. Capturing by reference lets the callback see it when it
  // fires, and B must then stay silent although it is due in the same tick.
  s.scheduleOnce([&](float) { order += 'A'; s.cancel(b); }, 0.01f);
  b = s.scheduleOnce([&](float) { order += 'B'; }, 0.02f);
  // Repeating, so only its cancel from inside the first call keeps it from firing again in the
  // remaining ticks.
  self = s.scheduleGlobal([&](float) { order += 'S'; s.cancel(self); }, 0.01f, true);
  for (int i = 0; i < 5; ++i) s.tickGlobal(0.05);
  EXPECT_EQ(order, "AS");
  EXPECT_FALSE(s.isScheduled(b));
  EXPECT_FALSE(s.isScheduled(self));
  EXPECT_EQ(s.globalTimerCount(), 0u);
}

TEST(Scheduler, TimerCreatedInACallbackWaitsForTheNextFrame) {
  Scheduler s;
  std::vector<int> fired;
  int frame = 0;
  s.scheduleOnce([&](float) {
    fired.push_back(frame);
    // Multiplying by 10 marks the inner call: it runs in frame 2 and logs 20. Had it run in the
    // frame that created it, the entry would be 10.
    s.scheduleOnce([&](float) { fired.push_back(frame * 10); }, 0);
  }, 0);
  for (frame = 1; frame <= 3; ++frame) s.tickGlobal(0.05);
  EXPECT_EQ(fired, (std::vector<int>{1, 20}));
}

TEST(Scheduler, ClearFromACallbackStopsTheRestOfTheFrame) {
  Scheduler s;
  int calls = 0;
  // Both timers are due in this tick, so clearing must also stop the one whose turn has not come
  // yet.
  s.scheduleOnce([&](float) { ++calls; s.clear(); }, 0);
  s.scheduleOnce([&](float) { ++calls; }, 0);
  s.tickGlobal(0.1);
  s.tickGlobal(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.globalTimerCount(), 0u);
}

TEST(Scheduler, RefusesEmptyTimers) {
  Scheduler s;
  EXPECT_EQ(s.scheduleOnce(nullptr, 1), kInvalidTimer);
  // Zero repetitions would be a timer that never fires, so it gets no id, just like an empty
  // callback.
  EXPECT_EQ(s.scheduleRepeat([](float) {}, 1, 0), kInvalidTimer);
  EXPECT_FALSE(s.cancel(kInvalidTimer));
}

// ---- Node timers and updates, through the director ----

class NodeTimers : public SceneFixture {};

TEST_F(NodeTimers, PausedUntilTheNodeRunsAndEndWithItsCleanup) {
  auto scene = runScene();
  auto node = Node::create();
  int calls = 0;
  node->schedule([&](float) { ++calls; }, 0.1f, "tick");
  director().runFor(0.5);
  EXPECT_EQ(calls, 0) << "not running yet";
  scene->addChild(node);
  // The half second spent off the tree does not count: the interval starts to run when the node
  // enters, giving calls at 0.1, 0.2 and 0.3.
  director().runFor(0.3);
  EXPECT_EQ(calls, 3);

  node->removeFromParentAndCleanup(false);  // kept: paused only
  director().runFor(0.3);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(node->isScheduled("tick"));
  scene->addChild(node);
  director().runFor(0.1);
  EXPECT_EQ(calls, 4);

  node->removeFromParent();
  EXPECT_FALSE(node->isScheduled("tick"));
  // Coming back to the scene does not revive the timer, because the removal above included
  // cleanup.
  scene->addChild(node);
  director().runFor(0.5);
  EXPECT_EQ(calls, 4);
}

TEST_F(NodeTimers, RepeatCountDelayAndReplacement) {
  auto scene = runScene();
  auto node = Node::create();
  scene->addChild(node);
  std::vector<double> at;
  // The count here is of repeats after the first call, unlike the scheduler's own times argument.
  // With delay 0.5 and interval 0.1 the calls come at 0.5, 0.6 and 0.7.
  node->schedule([&](float) { at.push_back(director().getTotalTime()); }, 0.1f, 2, 0.5f, "k");
  director().runFor(1.0);
  ASSERT_EQ(at.size(), 3u);  // repeat 2: three calls
  EXPECT_NEAR(at[0], 0.5, 1e-6);
  EXPECT_NEAR(at[2], 0.7, 1e-6);

  int a = 0, b = 0;
  node->schedule([&](float) { ++a; }, 0.2f, "same");
  director().runFor(0.1);
  // The old timer was 0.1 s away from firing. The new one waits its full 0.2 s, so nothing happens
  // after the next 0.1 s and only b counts after the one that follows.
  node->schedule([&](float) { ++b; }, 0.2f, "same");  // replaces and restarts
  director().runFor(0.1);
  EXPECT_EQ(a + b, 0);
  director().runFor(0.1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(NodeTimers, DestroyedNodeTakesItsTimersAlong) {
  auto scene = runScene();
  int calls = 0;
  {
    auto node = Node::create();
    scene->addChild(node);
    node->scheduleOnce([&](float) { ++calls; }, 0.1f, "once");
    node->scheduleUpdate();
    node->removeFromParentAndCleanup(false);  // no cleanup: only destruction removes them
  }
  director().runFor(0.5);
  EXPECT_EQ(calls, 0);
}

// Writes its letter to a log it does not own, so the string must outlive the node's updates. The
// sum of dt shows how much time it was given.
class UpdatingNode final : public Node {
 public:
  UpdatingNode(std::string* log, char id) : log_(log), id_(id) {}
  void update(float dt) override {
    *log_ += id_;
    total += dt;
  }
  float total = 0;

 private:
  std::string* log_;
  char id_;
};

TEST_F(NodeTimers, UpdatesRunEveryFrameWhileRunningInRegistrationOrder) {
  auto scene = runScene();
  std::string log;
  auto b = std::make_shared<UpdatingNode>(&log, 'b');
  auto a = std::make_shared<UpdatingNode>(&log, 'a');
  auto idle = std::make_shared<UpdatingNode>(&log, 'x');
  scene->addChild(a);
  scene->addChild(b);
  // Registered in the opposite order to the adds above, so "baba" proves that updates follow
  // scheduleUpdate() and not the child order.
  b->scheduleUpdate();
  a->scheduleUpdate();
  idle->scheduleUpdate();  // never added: never updated
  director().runFrames(2);
  EXPECT_EQ(log, "baba");
  EXPECT_NEAR(a->total, 2.0 / 30, 1e-6);
  b->unscheduleUpdate();
  director().runFrames(1);
  EXPECT_EQ(log, "babaa");
}

TEST_F(NodeTimers, PausedDirectorStopsTimersActionsAndUpdatesButNotInputOrNetwork) {
  auto scene = runScene();
  auto node = Node::create();
  scene->addChild(node);
  auto steps = std::make_shared<int>(0);
  node->runAction(std::make_shared<CountingAction>(steps));
  int timer = 0, global = 0, polls = 0, keys = 0;
  // Interval 0 means one call per frame, which makes the timer count comparable with the action's
  // steps.
  node->schedule([&](float) { ++timer; }, 0, "every frame");
  director().getScheduler().scheduleGlobal([&](float) { ++global; }, 0, true);
  director().setNetworkPoller([&] { ++polls; });
  auto keyboard = EventListenerKeyboard::create();
  keyboard->onKeyReleased = [&](KeyCode) { ++keys; };
  director().getEventDispatcher().addEventListenerWithFixedPriority(keyboard, 1);

  director().runFrames(2);
  director().pause();
  // Sent while paused: input must still reach listeners, or a paused game could not react to the
  // back key.
  director().handleKey(KeyCode::Back, false);
  director().runFrames(3);
  EXPECT_EQ(*steps, 2);
  EXPECT_EQ(timer, 2);
  EXPECT_EQ(global, 2);
  // Two frames before the pause plus three during it: polling goes on, while the timer, the global
  // callback and the action stay at 2.
  EXPECT_EQ(polls, 5);
  EXPECT_EQ(keys, 1);
  EXPECT_NEAR(director().getTotalTime(), 5.0 / 30, 1e-9) << "simulated time goes on";
  director().resume();
  // One frame adds exactly one to the three counters, so the frames missed in the pause are not
  // made up.
  director().runFrames(1);
  EXPECT_EQ(*steps, 3);
  EXPECT_EQ(timer, 3);
  EXPECT_EQ(global, 3);
}

}  // namespace
}  // namespace engine::testing
