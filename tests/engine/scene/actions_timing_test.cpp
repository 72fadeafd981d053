// Composition and timing on the stepped clock: in which frame things happen.
#include <string>
#include <vector>

#include "actions_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

using ActionTiming = ActionsFixture;

struct DelayCase {
  float delay;
  float dt;
  // Counted from 1, so a delay of 0 is expected in frame 1: the first step runs it, not the call
  // that starts the action.
  int firesInFrame;
};

void PrintTo(const DelayCase& c, std::ostream* os) {
  *os << c.delay << " s delay in steps of " << c.dt << " s";
}

class DelayThenCall : public ActionsFixture, public ::testing::WithParamInterface<DelayCase> {};

// The call fires in the frame where the summed frame times reach the delay, even when the float
// sum falls a hair short of it.
TEST_P(DelayThenCall, FiresInTheFrameTheDelayIsReached) {
  const DelayCase c = GetParam();
  int firedAt = -1;
  node_->runAction(Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] {
                                      EXPECT_EQ(firedAt, -1) << "fired twice";
                                      // While actions are being stepped, frame() still gives the
                                      // number of frames already finished, so the current one is
                                      // that plus 1. The other tests here that record frames count
                                      // in the same way.
                                      firedAt = frame() + 1;
                                    })));
  // Stops one frame short to show that the call is not early. When firesInFrame is 1 this steps no
  // frames, and the check below then covers the time right after runAction.
  frames(c.firesInFrame - 1, c.dt);
  EXPECT_EQ(firedAt, -1);
  frames(1, c.dt);
  EXPECT_EQ(firedAt, c.firesInFrame);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// The expected frame is the delay divided by the step, rounded up: 9.5 s at 1/30 s gives 285, and
// 0.01 s at 1/30 s gives 1. The long delays are there because rounding errors add up over
// thousands of steps.
INSTANTIATE_TEST_SUITE_P(Clocks, DelayThenCall,
                         ::testing::Values(DelayCase{1, 1.0f / 30, 30}, DelayCase{1, 1.0f / 60, 60},
                                           DelayCase{1, 0.1f, 10}, DelayCase{0.5f, 1.0f / 30, 15},
                                           DelayCase{9.5f, 1.0f / 30, 285},
                                           DelayCase{60, 1.0f / 30, 1800},
                                           DelayCase{60, 1.0f / 60, 3600},
                                           DelayCase{0.01f, 1.0f / 30, 1},
                                           // float(0.01) is a hair below 0.01: the sum falls short
                                           DelayCase{1, 0.01f, 100}, DelayCase{0.3f, 0.01f, 30},
                                           DelayCase{25, 0.01f, 2500}, DelayCase{0, 1.0f / 30, 1}),
                         testcases::namedByPrint);

TEST_F(ActionTiming, RunForOfTheDurationCompletesAnAction) {
  bool fired = false;
  node_->runAction(
      Sequence::create(DelayTime::create(0.61f), CallFunc::create([&] { fired = true; })));
  // Ends 0.01 s before the delay does. The second run is shorter than a frame, so the call fires
  // only if the two runs add up to 0.61 s with nothing lost or rounded to whole frames.
  director().runFor(0.6);
  EXPECT_FALSE(fired);
  director().runFor(0.01);
  EXPECT_TRUE(fired);
}

TEST_F(ActionTiming, InstantsOfASequenceRunInOneFrameInOrder) {
  std::string log;
  node_->runAction(
      Sequence::create(CallFunc::create([&] { log += 'a'; }), Hide::create(),
                       CallFuncN::create([&](Node* n) { log += n->isVisible() ? 'V' : 'h'; }),
                       CallFunc::create([&] { log += 'c'; })));
  EXPECT_EQ(log, "");  // nothing runs before the next frame
  frames(1);
  // The 'h' shows that Hide had already taken effect when the next child ran in the same frame.
  EXPECT_EQ(log, "ahc");
  // More frames must add nothing, as a finished sequence does not start over.
  frames(3);
  EXPECT_EQ(log, "ahc");
}

TEST_F(ActionTiming, ActionStartedMidFrameGetsItsFirstTimeNextFrame) {
  auto mover = addNode();
  // The delay ends in frame 10, so the mover's action is started from inside that frame's action
  // step.
  node_->runAction(Sequence::create(DelayTime::create(10 * kDt), CallFunc::create([&] {
                                      mover->runAction(MoveBy::create(1, {30, 0}));
                                    })));
  frames(10);
  // Still 0 after frame 10: the new action gets no share of the frame that started it. From then
  // on it moves 30 / 30 = 1 unit a frame and is done 30 frames later, in frame 40.
  EXPECT_EQ(mover->getPosition().x, 0);
  frames(1);
  EXPECT_NEAR(mover->getPosition().x, 1, 1e-4);
  frames(29);
  EXPECT_NEAR(mover->getPosition().x, 30, 1e-4);
  EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, SequenceChildrenStartFromWhereThePreviousLeftOff) {
  node_->setPosition(5, 5);
  // Each child must read its start when its turn comes. The node goes from (5, 5) to (15, 5), then
  // to (0, 0), then to (0, 30); had the last move taken its start when the sequence began, it
  // would end at y = 35.
  auto seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveTo::create(0.5f, {0, 0}),
                              MoveBy::create(1, {0, 30}));
  EXPECT_FLOAT_EQ(seq->getDuration(), 2);
  node_->runAction(seq);
  frames(15);
  EXPECT_NEAR(node_->getPosition().x, 15, 1e-4);
  frames(15);
  EXPECT_NEAR(node_->getPosition().x, 0, 1e-4);
  EXPECT_NEAR(node_->getPosition().y, 0, 1e-4);
  frames(15);
  EXPECT_NEAR(node_->getPosition().y, 15, 1e-4);
  frames(15);
  EXPECT_NEAR(node_->getPosition().y, 30, 1e-4);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, AFrameLongerThanSeveralChildrenRunsThemAll) {
  std::string log;
  node_->runAction(Sequence::create(
      MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { log += '1'; }),
      MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { log += '2'; }), DelayTime::create(1)));
  // One step of 0.5 s covers both 0.1 s moves and leaves 0.3 s for the delay. Each child passed
  // over must still reach its end value, hence 10 + 10 = 20, and the calls between them must keep
  // their order.
  frames(1, 0.5f);
  EXPECT_EQ(log, "12");
  EXPECT_NEAR(node_->getPosition().x, 20, 1e-4);
}

TEST_F(ActionTiming, SpawnRunsTogetherAndLastsAsTheLongest) {
  node_->setOpacity(255);
  auto spawn =
      Spawn::create(MoveBy::create(1, {30, 0}), FadeOut::create(0.5f), ScaleTo::create(0.2f, 2));
  EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
  node_->runAction(spawn);
  // The scale is done at frame 6 and the fade at frame 15. Both keep their end values while the
  // move, the longest child, holds the spawn open until frame 30.
  frames(15);
  EXPECT_NEAR(node_->getPosition().x, 15, 1e-4);
  EXPECT_EQ(node_->getOpacity(), 0);
  EXPECT_FLOAT_EQ(node_->getScale(), 2);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
  frames(15);
  EXPECT_NEAR(node_->getPosition().x, 30, 1e-4);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatRestartsItsActionAndEndsOnTime) {
  std::vector<int> calls;
  auto rep =
      Repeat::create(Sequence::create(MoveBy::create(0.2f, {1, 0}),
                                      CallFunc::create([&] { calls.push_back(frame() + 1); })),
                     5);
  EXPECT_FLOAT_EQ(rep->getDuration(), 1);
  node_->runAction(rep);
  frames(30);
  // One round is 0.2 s, or 6 frames. The call closing a round fires in the frame where the round
  // ends, and the last one is not lost when the repeat itself ends in frame 30.
  EXPECT_EQ(calls, (std::vector<int>{6, 12, 18, 24, 30}));
  EXPECT_NEAR(node_->getPosition().x, 5, 1e-4);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, NestedCompositionsEndInTheFrameOfTheirSummedDuration) {
  int doneAt = -1;
  // The spawn lasts 0.2 s, as long as its longer child, so one round is 0.1 + 0.2 = 0.3 s, or 9
  // frames.
  auto inner = Sequence::create(DelayTime::create(0.1f), Spawn::create(MoveBy::create(0.1f, {1, 0}),
                                                                       DelayTime::create(0.2f)));
  node_->runAction(
      Sequence::create(Repeat::create(inner, 4), CallFunc::create([&] { doneAt = frame() + 1; })));
  // Runs past the expected frame, so a late end shows up as a wrong number and not as a call that
  // never came.
  frames(40);
  EXPECT_EQ(doneAt, 36);  // 4 x 0.3 s = 1.2 s
  EXPECT_NEAR(node_->getPosition().x, 4, 1e-4);
}

TEST_F(ActionTiming, RepeatForeverCarriesTheOvershootSoTicksDoNotDrift) {
  std::vector<int> ticks;
  node_->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(0.25f), CallFunc::create([&] { ticks.push_back(frame() + 1); }))));
  frames(30 * 60);  // a minute of 7.5-frame loops
  ASSERT_EQ(ticks.size(), 240u);
  // This is 7.5 * i rounded up in whole numbers: ticks 1, 2 and 3 fall in frames 8, 15 and 23. If
  // each loop dropped its overshoot it would take 8 frames, and the minute would hold 225 ticks,
  // not 240.
  for (int i = 1; i <= 240; ++i) ASSERT_EQ(ticks[i - 1], (15 * i + 1) / 2) << "tick " << i;
}

TEST_F(ActionTiming, RepeatForeverWithALoopNotAMultipleOfTheFrameKeepsItsAverage) {
  int ticks = 0;
  // A loop lasts 1.5 frames, so time left over from one loop has to count towards the next.
  // Without that, each loop would take 2 frames and the first 30 frames would give 15 ticks.
  node_->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++ticks; }))));
  frames(30);
  EXPECT_EQ(ticks, 20);  // 1 s / 0.05 s, some frames running two loops
  frames(300);
  EXPECT_EQ(ticks, 220);
}

TEST_F(ActionTiming, RepeatForeverOfAnInstantRunsOncePerFrame) {
  int ticks = 0;
  // An instant uses up no time, so a loop that repeats until the frame's time is spent would never
  // end; one run per frame is the limit.
  node_->runAction(RepeatForever::create(CallFunc::create([&] { ++ticks; })));
  frames(7);
  EXPECT_EQ(ticks, 7);
}

TEST_F(ActionTiming, RepeatForeverKeepsRotating) {
  node_->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  frames(45);
  // 45 frames are one and a half turns, and the angle keeps growing past 360 instead of wrapping.
  // The next 100 s add 100 turns, or 36000 degrees, with a wider tolerance for the float error
  // gathered on the way.
  EXPECT_NEAR(node_->getRotation(), 540, 1e-2);
  frames(30 * 100);
  EXPECT_NEAR(node_->getRotation(), 540 + 36000, 0.5);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, PulseOfScaleToRepeatedForever) {
  node_->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, 1.03f), ScaleTo::create(0.5f, 1))));
  frames(15);
  EXPECT_NEAR(node_->getScale(), 1.03f, 1e-5);
  frames(15);
  EXPECT_NEAR(node_->getScale(), 1, 1e-5);
  // 20 whole pulses and a half, so the run ends at the peak again. Both targets are absolute, so
  // errors cannot build up from pulse to pulse.
  frames(30 * 20 + 15);
  EXPECT_NEAR(node_->getScale(), 1.03f, 1e-5);
}

TEST_F(ActionTiming, SpeedScalesTimeAndCanChangeWhileRunning) {
  auto fast = Speed::create(MoveBy::create(1, {30, 0}), 2);
  node_->runAction(fast);
  frames(5);
  EXPECT_NEAR(node_->getPosition().x, 10, 1e-4);
  // The new speed applies only to time still to come: 5 frames at double speed gave 10 units, and
  // 10 frames at half speed add 5. Applying it to all the time passed would make the node jump.
  fast->setSpeed(0.5f);
  frames(10);
  EXPECT_NEAR(node_->getPosition().x, 15, 1e-4);
}

TEST_F(ActionTiming, ClonesRunIndependently) {
  auto original = Sequence::create(MoveBy::create(1, {30, 0}), RotateBy::create(1, 90));
  auto other = addNode();
  node_->runAction(original);
  frames(15);
  // Cloned when the original is half way through its move. The clone starts from its own
  // beginning, so 15 frames later it stands at 15 while the original has reached 30.
  other->runAction(original->clone());
  frames(15);
  EXPECT_NEAR(node_->getPosition().x, 30, 1e-4);
  EXPECT_NEAR(other->getPosition().x, 15, 1e-4);
  auto copy = cloneAction(*original);
  EXPECT_FLOAT_EQ(copy->getDuration(), 2);
}

// A finished action can be run again, on the same or another node.
TEST_F(ActionTiming, AnActionRunsAgainAfterItFinished) {
  // The same object is started twice, so the second run must reset the elapsed time and read the
  // start again: it goes from 1 to 2, neither ending at once nor returning to 1.
  auto move = MoveBy::create(0.1f, {1, 0});
  node_->runAction(move);
  frames(3);
  node_->runAction(move);
  frames(3);
  EXPECT_NEAR(node_->getPosition().x, 2, 1e-4);
}

}  // namespace
}  // namespace engine::testing
