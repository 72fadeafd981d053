// The action manager: tags, pause, removal and mutation while it runs, targets going away.
#include <stdexcept>
#include <string>
#include <vector>

#include "actions_fixture.h"
#include "engine/base/Log.h"
#include "engine/scene/WeakRef.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

using ActionManagerTest = ActionsFixture;

// Tags the action before it is handed to runAction, and returns it so that both fit in one
// expression.
std::shared_ptr<Action> tagged(std::shared_ptr<Action> a, int tag) {
  a->setTag(tag);
  return a;
}

TEST_F(ActionManagerTest, TagsFindAndStopTheFirstOrAll) {
  Action* first = node_->runAction(tagged(MoveBy::create(1, {30, 0}), 7));
  node_->runAction(tagged(RotateBy::create(1, 90), 7));
  node_->runAction(tagged(DelayTime::create(1), 8));
  EXPECT_EQ(node_->getActionByTag(7), first);
  EXPECT_EQ(node_->getActionByTag(9), nullptr);
  EXPECT_EQ(node_->getActionByTag(Action::kInvalidTag), nullptr);

  node_->stopActionByTag(7);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 2u);
  ASSERT_NE(node_->getActionByTag(7), nullptr);
  EXPECT_NE(node_->getActionByTag(7), first);
  // 15 frames of 1/30 s make half a second, so the surviving rotation is halfway through its 90
  // degrees.
  frames(15);
  EXPECT_EQ(node_->getPosition().x, 0);  // the stopped move never ran
  EXPECT_NEAR(node_->getRotation(), 45, 1e-3);

  node_->runAction(tagged(ScaleTo::create(1, 2), 7));
  node_->stopAllActionsByTag(7);
  EXPECT_EQ(node_->getActionByTag(7), nullptr);
  // The rotation and the new scale shared tag 7 and are both gone; the delay with tag 8 remains
  // and ends with the next 15 frames, one second after it started.
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
  frames(15);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(node_->getActionByTag(8), nullptr);  // a finished action leaves its tag
}

// The target doubles as the running mark: set while the manager holds the action, null once it is
// stopped. The test keeps its own reference in move, so the pointer is still valid for the second
// stopAction.
TEST_F(ActionManagerTest, StopCallsStopOnceAndFreesTheActionForReuse) {
  auto move = MoveBy::create(1, {30, 0});
  node_->runAction(move);
  EXPECT_EQ(move->getTarget(), node_.get());
  node_->runAction(move);  // already running: refused
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
  node_->stopAction(move.get());
  EXPECT_EQ(move->getTarget(), nullptr);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
  node_->stopAction(move.get());  // not running any more: nothing
}

TEST_F(ActionManagerTest, ANodeOffStageKeepsItsActionsPausedUntilItEnters) {
  auto later = Node::create();
  // A node outside the running scene registers its action paused, so the ten frames below use up
  // none of its time.
  later->runAction(MoveBy::create(1, {30, 0}));
  frames(10);
  EXPECT_EQ(later->getPosition().x, 0);
  scene_->addChild(later);
  frames(1);
  EXPECT_NEAR(later->getPosition().x, 1, 1e-4);

  // Passing false skips the cleanup that would drop the actions. Elapsed time is kept as well: one
  // frame before leaving and 29 after returning add up to the full 30 units.
  later->removeFromParentAndCleanup(false);  // leaves, keeps its actions
  frames(10);
  EXPECT_NEAR(later->getPosition().x, 1, 1e-4);
  EXPECT_EQ(later->getNumberOfRunningActions(), 1u);
  scene_->addChild(later);
  frames(29);
  EXPECT_NEAR(later->getPosition().x, 30, 1e-4);
}

TEST_F(ActionManagerTest, PausedTargetSkipsItsActionsAndOthersGoOn) {
  auto other = addNode();
  node_->runAction(MoveBy::create(1, {30, 0}));
  other->runAction(MoveBy::create(1, {30, 0}));
  manager().pauseTarget(node_.get());
  // The pause belongs to the target, not to single actions, so one added later is held back too.
  node_->runAction(RotateBy::create(1, 30));  // joins the paused target
  frames(15);
  EXPECT_EQ(node_->getPosition().x, 0);
  EXPECT_EQ(node_->getRotation(), 0);
  EXPECT_NEAR(other->getPosition().x, 15, 1e-4);
  manager().resumeTarget(node_.get());
  frames(15);
  // Resuming doesn't catch up on the paused time: 15 frames give 15 units, not 30.
  EXPECT_NEAR(node_->getPosition().x, 15, 1e-4);
  EXPECT_NEAR(node_->getRotation(), 15, 1e-4);
}

TEST_F(ActionManagerTest, PausingItsOwnTargetFromACallbackStopsTheRestOfTheFrame) {
  // Added before the move, so it is stepped first. The pause must cut off the rest of this
  // target's list in the same frame; otherwise the move would take one step and x would be 1.
  node_->runAction(CallFunc::create([&] { manager().pauseTarget(node_.get()); }));
  node_->runAction(MoveBy::create(1, {30, 0}));
  frames(3);
  EXPECT_EQ(node_->getPosition().x, 0);
}

// The move lasts three frames, and the removal follows in the frame that completes it. That has to
// end the sequence before its last callback and take the separate rotation along, while the node
// itself lives until the frame is over.
TEST_F(ActionManagerTest, RemoveSelfInASequenceStopsItThereAndReleasesAtFrameEnd) {
  bool after = false;
  auto doomed = addNode();
  WeakRef<Node> watch(doomed);
  doomed->runAction(Sequence::create(MoveBy::create(0.1f, {3, 0}), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; })));
  doomed->runAction(RotateBy::create(1, 90));
  doomed.reset();  // the scene is its only owner now
  frames(2);
  ASSERT_FALSE(watch.expired());
  frames(1);
  EXPECT_TRUE(watch.expired());  // removed in frame 3, released at its end
  EXPECT_FALSE(after);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
  // Steps on after the node is released, so that an entry left behind for it would be used here.
  frames(3);
}

TEST_F(ActionManagerTest, ARemovedNodeIsStillUsableInTheFrameItWasRemoved) {
  auto victim = addNode();
  Node* raw = victim.get();
  victim->runAction(MoveBy::create(1, {30, 0}));
  node_->runAction(CallFunc::create([&] {
    raw->removeFromParent();
    raw->setPosition(1, 1);  // still alive: the director holds it until the frame ends
  }));
  // Leaves the tree as the node's owner, so removeFromParent gives up that reference and only the
  // director's hold keeps raw valid for the next statement.
  victim.reset();
  frames(2);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

// A node destroyed outright in another action's callback, whether its entry comes before or
// after the callback's: its actions are never stepped again (the sanitizer catches a use).
class DestroyedTarget : public ActionsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(DestroyedTarget, IsNeverSteppedAgain) {
  const bool victimFirst = GetParam();
  auto victim = Node::create();  // outside the tree: only this test owns it
  // Goes to the manager directly with paused set to false: runAction on a node outside the tree
  // would leave the action paused, and it would never be stepped.
  auto addVictim = [&] { manager().addAction(MoveBy::create(1, {30, 0}), victim.get(), false); };
  if (victimFirst) addVictim();
  // The callback fires in frame 2, so the victim's actions are already under way when it is
  // destroyed. The frames after that would step a dangling target if its entry were still there.
  node_->runAction(
      Sequence::create(DelayTime::create(2 * kDt), CallFunc::create([&] { victim.reset(); })));
  if (!victimFirst) addVictim();
  manager().addAction(RotateBy::create(1, 30), victim.get(), false);
  frames(5);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

// Runs both orders, since an entry already passed in this update and one still to come are
// different cases for the loop. The leading colons are needed: inside engine::testing, plain
// testing means the engine's namespace.
INSTANTIATE_TEST_SUITE_P(Order, DestroyedTarget, ::testing::Bool(), testcases::namedByPrint);

TEST_F(ActionManagerTest, ANodeDestroyedByItsOwnCallbackEndsItsSequence) {
  auto victim = Node::create();
  bool moved = false;
  // The node dies while its own sequence is being stepped, so the sequence may not go on to start
  // the move on it.
  manager().addAction(
      Sequence::create(CallFunc::create([&] { victim.reset(); }), MoveBy::create(1, {30, 0}),
                       CallFunc::create([&] { moved = true; })),
      victim.get(), false);
  // This action never finishes by itself, so a count of 0 at the end proves that it was removed
  // with its target.
  manager().addAction(RepeatForever::create(RotateBy::create(1, 360)), victim.get(), false);
  // 40 frames outlast the one-second move, so a sequence that had wrongly gone on would have set
  // moved by then.
  frames(40);
  EXPECT_FALSE(moved);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StoppingOtherActionsFromACallbackTakesEffectAtOnce) {
  auto other = addNode();
  // Added before both moves and therefore stepped ahead of them. The delay ends in frame 5, when
  // each move has taken four steps of one unit, which is why x stays at 4. The callback also stops
  // the sequence it is running in, then adds a new action to the same target.
  node_->runAction(Sequence::create(DelayTime::create(5 * kDt), CallFunc::create([&] {
                                      other->stopAllActions();
                                      node_->stopAllActions();
                                      node_->runAction(MoveBy::create(1, {0, 30}));
                                    })));
  node_->runAction(MoveBy::create(1, {30, 0}));
  other->runAction(MoveBy::create(1, {30, 0}));
  frames(5);
  EXPECT_NEAR(node_->getPosition().x, 4, 1e-4);  // stopped before its frame-5 step
  EXPECT_NEAR(other->getPosition().x, 4, 1e-4);
  EXPECT_EQ(node_->getPosition().y, 0);  // the new move starts next frame
  frames(1);
  EXPECT_NEAR(node_->getPosition().y, 1, 1e-4);
  EXPECT_NEAR(other->getPosition().x, 4, 1e-4);
}

TEST_F(ActionManagerTest, AddingManyTargetsFromACallbackIsSafeAndTheyStartNextFrame) {
  std::vector<std::shared_ptr<Node>> spawned;
  node_->runAction(CallFunc::create([&] {
    for (int i = 0; i < 200; ++i) {
      spawned.push_back(addNode());
      spawned.back()->runAction(MoveBy::create(1, {30, 0}));
      // Adding to the list being walked can reallocate it, so the manager may not hold on to
      // references into it across a callback.
      node_->runAction(DelayTime::create(1));  // grows the stepping target's own list too
    }
  }));
  frames(1);
  ASSERT_EQ(spawned.size(), 200u);
  EXPECT_EQ(spawned.front()->getPosition().x, 0);
  // The callback itself has finished and left, so what remains is the 200 delays.
  EXPECT_EQ(node_->getNumberOfRunningActions(), 200u);
  frames(1);
  for (auto& n : spawned) ASSERT_NEAR(n->getPosition().x, 1, 1e-4);
}

TEST_F(ActionManagerTest, RemoveAllActionsFromACallback) {
  // Clears the manager from inside an action it is stepping. The rest of this sequence and the
  // targets still to come in the same update must both be dropped.
  node_->runAction(Sequence::create(CallFunc::create([&] { manager().removeAllActions(); }),
                                    MoveBy::create(1, {30, 0})));
  auto other = addNode();
  other->runAction(MoveBy::create(1, {30, 0}));  // stepped after the callback
  frames(3);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
  EXPECT_EQ(node_->getPosition().x, 0);
  EXPECT_EQ(other->getPosition().x, 0);
}

// Releasing a finished callback drops its captures; if that destroys a node with running
// actions, the manager is re-entered while it cleans up.
TEST_F(ActionManagerTest, ReleasingAnActionThatOwnsANodeReentersSafely) {
  auto owned = Node::create();
  Node* raw = owned.get();
  manager().addAction(RepeatForever::create(RotateBy::create(1, 360)), raw, false);
  // Moving the pointer into the lambda makes the callback the node's only owner. Releasing the
  // finished callback then destroys the node, which removes its endless rotation in the middle of
  // the manager's own cleanup. A copy would keep the node alive until the test ends.
  node_->runAction(CallFunc::create([keep = std::move(owned)] {}));
  frames(2);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ACallbackThatThrowsIsContainedAndReported) {
  std::vector<std::string> errors;
  // The sink refers to the local errors vector, so it is taken out again before the checks, where
  // a failed assertion could leave the test early.
  setLogSink([&](LogLevel level, std::string_view, std::string_view message) {
    if (level == LogLevel::Error) errors.emplace_back(message);
  });
  bool after = false;
  node_->runAction(Sequence::create(CallFunc::create([] { throw std::runtime_error("boom"); }),
                                    CallFunc::create([&] { after = true; })));
  frames(1);
  setLogSink(nullptr);
  // The exception costs only the callback that threw: the sequence goes on, and the next callback
  // runs within the same frame.
  EXPECT_TRUE(after);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(ActionManagerTest, CountsFollowStartsAndEnds) {
  auto other = addNode();
  node_->runAction(DelayTime::create(0.1f));
  node_->runAction(DelayTime::create(0.2f));
  other->runAction(DelayTime::create(0.3f));
  EXPECT_EQ(manager().getNumberOfRunningActions(), 3u);
  EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(node_.get()), 2u);
  // The delays last 3, 6 and 9 frames. After three frames the first has ended, and after six more
  // all of them have.
  frames(3);
  EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(node_.get()), 1u);
  frames(6);
  EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
  EXPECT_EQ(manager().getNumberOfRunningActionsInTarget(other.get()), 0u);
}

// A manager of its own, to show how the frame boundary decides the first step.
class FrameBoundary : public ::testing::Test {
 protected:
  // Drops unfinished actions while the node still exists, ahead of the members' destruction.
  void TearDown() override { mgr.removeAllActions(); }
  std::shared_ptr<Node> node = Node::create();
  ActionManager mgr;
};

TEST_F(FrameBoundary, AddedBetweenFramesGetsTheFullNextStep) {
  mgr.addAction(MoveBy::create(1, {30, 0}), node.get(), false);
  // The action was there before the frame began, so it gets the whole 1/30 s, one unit of the 30.
  mgr.beginFrame();
  mgr.update(1.0f / 30);
  EXPECT_NEAR(node->getPosition().x, 1, 1e-4);
}

TEST_F(FrameBoundary, AddedInsideTheFrameBeforeTheUpdateStartsWithAZeroStep) {
  std::string log;
  // Whatever is added between this call and update counts as started within the frame: its first
  // step has length zero, which leaves the move at 0 but is enough to fire a callback.
  mgr.beginFrame();  // then, say, a timer of this frame starts these
  mgr.addAction(MoveBy::create(1, {30, 0}), node.get(), false);
  mgr.addAction(CallFunc::create([&] { log += 'x'; }), node.get(), false);
  mgr.update(1.0f / 30);
  EXPECT_EQ(node->getPosition().x, 0);
  EXPECT_EQ(log, "x");  // instants still run in this frame
  mgr.beginFrame();
  mgr.update(1.0f / 30);
  EXPECT_NEAR(node->getPosition().x, 1, 1e-4);
}

TEST_F(FrameBoundary, AddedDuringTheUpdateWaitsForTheNextOne) {
  std::string log;
  mgr.addAction(CallFunc::create([&] {
                  log += 'a';
                  // Even an instant action added to the target being stepped has to wait, or a
                  // callback that keeps adding another one could hold the update in an endless
                  // loop. No beginFrame is called here, so the waiting comes from update itself.
                  mgr.addAction(CallFunc::create([&] { log += 'b'; }), node.get(), false);
                }),
                node.get(), false);
  mgr.update(0.1f);
  EXPECT_EQ(log, "a");
  mgr.update(0.1f);
  EXPECT_EQ(log, "ab");
}

}  // namespace
}  // namespace engine::testing
