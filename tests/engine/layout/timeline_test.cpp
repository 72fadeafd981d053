// Timelines on the stepped clock: values at chosen frames, frame events once per pass, loops,
// starting part-way, and playback ending with its root.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/layout/LayoutLookup.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "layout_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

// ccs/test/node_anim: 30 frames per second, frames 0..60; events start@10, removeSelf@30,
// second@30, end@60. "left" moves (0,0)->(300,60) over frames 0..30; "right" fades 0->255 and
// turns 0->90 over 0..60; the root scales 1->(2,3); img_vs hides at 40 and shows vs_2 from 20.
class TimelineTest : public LayoutFixture {
 protected:
  // A failed assertion here ends SetUp early, and gtest then skips the test body, so the tests can
  // use root_ and timeline_ without checking them for null.
  void SetUp() override {
    LayoutFixture::SetUp();
    scene_ = runScene();
    LayoutResult r = loader().load("ccs/test/node_anim");
    ASSERT_TRUE(r);
    ASSERT_NE(r.timeline, nullptr);
    root_ = r.root;
    timeline_ = r.timeline;
    scene_->addChild(root_);
    // Each event is stored as name@frame, so comparing one vector checks name, frame, order and
    // number of firings together. Some tests replace this callback and then record in their own
    // form.
    timeline_->setFrameEventCallback([this](const std::string& name, int frame) {
      events_.push_back(name + "@" + std::to_string(frame));
    });
    timeline_->setLastFrameCallback([this] { ++lastFrames_; });
  }

  // The name must exist below root_, because the search result is dereferenced without a null
  // check. The search starts at root_ and not at the scene, so it still works after the root has
  // been removed from its parent.
  Node& node(const char* name) { return *findChildBreadthFirst(*root_, name); }
  // Steps the director one timeline frame at a time (the default interval is 1/30 s).
  void runTimelineFrames(int n) { director().runFor(n / 30.0); }

  std::shared_ptr<Scene> scene_;
  // Held here as well as by the scene, so the nodes outlive removeFromParent() and their last
  // values can still be read.
  std::shared_ptr<Node> root_;
  std::shared_ptr<Timeline> timeline_;
  std::vector<std::string> events_;
  int lastFrames_ = 0;
};

// The expected state of the tree once playback from frame 0 has run for the given number of
// frames.
struct FrameCase {
  int frame;
  Vec2 left;
  // Whole numbers after rounding to the nearest: 255 * 15 / 60 = 63.75 is expected as 64, and 255
  // * 45 / 60 = 191.25 as 191.
  int rightOpacity;
  float rightRotation;
  Vec2 rootScale;
  bool vsVisible;
  std::string vsFrame;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FrameCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << "frame " << c.frame;
}

class TimelineValues : public TimelineTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TimelineValues, AtTheFrameReached) {
  const FrameCase& c = GetParam();
  timeline_->play(*root_, 0, false);
  runTimelineFrames(c.frame);
  // Without looping, playback holds the last frame: after 90 frames of time the current frame is
  // still 60.
  EXPECT_EQ(timeline_->getCurrentFrame(), std::min(c.frame, 60));
  EXPECT_NEAR(node("left").getPositionX(), c.left.x, 1e-3);
  EXPECT_NEAR(node("left").getPositionY(), c.left.y, 1e-3);
  EXPECT_EQ(node("right").getOpacity(), c.rightOpacity);
  EXPECT_NEAR(node("right").getRotation(), c.rightRotation, 1e-3);
  EXPECT_NEAR(root_->getScaleX(), c.rootScale.x, 1e-3);
  EXPECT_NEAR(root_->getScaleY(), c.rootScale.y, 1e-3);
  // The cast is unchecked and relies on img_vs being a Sprite in the layout; the resource name is
  // read through that type.
  auto& vs = static_cast<Sprite&>(node("img_vs"));
  EXPECT_EQ(vs.isVisible(), c.vsVisible);
  EXPECT_EQ(vs.getResourceName(), c.vsFrame);
  // Playback counts as ended on reaching frame 60 itself, not one step later.
  EXPECT_EQ(timeline_->isPlaying(), c.frame < 60);
}

// At frame 15, left is halfway through its 30 frames, so (150, 30); right has turned 90 * 15 / 60
// = 22.5; the scale is 1 + 15 / 60 = 1.25 and 1 + 2 * 15 / 60 = 1.5. Frames 19 and 20 stand on
// either side of the sprite frame change, which switches without blending. From frame 30 on, left
// stays at its last key.
INSTANTIATE_TEST_SUITE_P(
    Frames, TimelineValues,
    ::testing::Values(FrameCase{0, {0, 0}, 0, 0, {1, 1}, true, "vs_1.png"},
                      FrameCase{15, {150, 30}, 64, 22.5f, {1.25f, 1.5f}, true, "vs_1.png"},
                      FrameCase{19, {190, 38}, 81, 28.5f, {19 / 60.f + 1, 38 / 60.f + 1}, true, "vs_1.png"},
                      FrameCase{20, {200, 40}, 85, 30, {20 / 60.f + 1, 40 / 60.f + 1}, true, "vs_2.png"},
                      FrameCase{30, {300, 60}, 128, 45, {1.5f, 2}, true, "vs_2.png"},
                      FrameCase{45, {300, 60}, 191, 67.5f, {1.75f, 2.5f}, false, "vs_2.png"},
                      FrameCase{60, {300, 60}, 255, 90, {2, 3}, false, "vs_2.png"},
                      FrameCase{90, {300, 60}, 255, 90, {2, 3}, false, "vs_2.png"}),  // held after the end
    [](const auto& info) { return "Frame" + std::to_string(info.param.frame); });

TEST_F(TimelineTest, PlayShowsTheStartFrameAtOnce) {
  // A position no key produces, so the value checked below can only have been written by play(),
  // before the director takes a step.
  node("left").setPosition(999, 999);
  timeline_->play(*root_, 15, false);
  EXPECT_EQ(node("left").getPosition(), Vec2(150, 30));
  EXPECT_EQ(timeline_->getCurrentFrame(), 15);
  EXPECT_TRUE(timeline_->isPlaying());
  EXPECT_TRUE(events_.empty());
}

TEST_F(TimelineTest, ALongStepFiresEveryEventOnceInFrameOrder) {
  timeline_->play(*root_, 0, false);
  // Ten seconds are 300 timeline frames, so this single step jumps over the whole animation;
  // events have to be fired for the range crossed, not just for the frame landed on.
  director().mainLoop(10.0f);
  EXPECT_EQ(events_, (std::vector<std::string>{"start@10", "removeSelf@30", "second@30", "end@60"}));
  EXPECT_EQ(lastFrames_, 1);
  EXPECT_EQ(timeline_->getCurrentFrame(), 60);
  EXPECT_FALSE(timeline_->isPlaying());
  // A further step after the end must neither repeat events nor report the last frame again.
  director().mainLoop(10.0f);
  EXPECT_EQ(events_.size(), 4u);
  EXPECT_EQ(lastFrames_, 1);
}

TEST_F(TimelineTest, SmallStepsFireEachEventOnceOnItsFrame) {
  timeline_->play(*root_, 0, false);
  runTimelineFrames(9);
  EXPECT_TRUE(events_.empty());
  runTimelineFrames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"start@10"}));
  runTimelineFrames(20);
  EXPECT_EQ(events_, (std::vector<std::string>{"start@10", "removeSelf@30", "second@30"}));
  EXPECT_EQ(lastFrames_, 0);
}

// A pass over frames 0..60 takes 61 frames of time, because frame 60 is shown for its full length
// before the wrap.
TEST_F(TimelineTest, ALoopRestartsAndFiresItsEventsAgain) {
  timeline_->play(*root_, 0, true);
  runTimelineFrames(60);
  EXPECT_EQ(lastFrames_, 1);
  EXPECT_EQ(timeline_->getCurrentFrame(), 60);
  runTimelineFrames(1);  // past the last frame: back to the start
  EXPECT_EQ(timeline_->getCurrentFrame(), 0);
  EXPECT_EQ(node("left").getPosition(), Vec2(0, 0));
  // The first pass hid img_vs at frame 40; it is visible again because the wrap applies the values
  // of the start frame.
  EXPECT_TRUE(node("img_vs").isVisible());
  runTimelineFrames(10);
  EXPECT_EQ(events_, (std::vector<std::string>{"start@10", "removeSelf@30", "second@30", "end@60", "start@10"}));
  EXPECT_TRUE(timeline_->isPlaying());
  EXPECT_TRUE(timeline_->isLooping());
}

TEST_F(TimelineTest, ALongStepInALoopFinishesThePassAndGoesOnInTheNext) {
  timeline_->play(*root_, 0, true);
  // 75 - 61 leaves frame 14 of the second pass, where left is at 300 * 14 / 30 = 140 and 60 * 14 /
  // 30 = 28. That is past start@10, so this event appears twice.
  director().mainLoop(75 / 30.0f);  // one pass of 61 frames, then 14 more
  EXPECT_EQ(events_, (std::vector<std::string>{"start@10", "removeSelf@30", "second@30", "end@60", "start@10"}));
  EXPECT_EQ(lastFrames_, 1);
  EXPECT_EQ(timeline_->getCurrentFrame(), 14);
  EXPECT_EQ(node("left").getPosition(), Vec2(140, 28));
}

// The pass covers frames 20..60, which is 41 frames of time. The last run of 30 frames ends at
// frame 50, so the events at 30 fire a second time, end@60 does not, and start@10 is never
// reached.
TEST_F(TimelineTest, PlayingFromAFrameSkipsEarlierEventsAndLoopsBackToIt) {
  timeline_->play(*root_, 20, true);
  EXPECT_EQ(node("left").getPosition(), Vec2(200, 40));
  runTimelineFrames(40);
  EXPECT_EQ(timeline_->getCurrentFrame(), 60);
  runTimelineFrames(1);
  EXPECT_EQ(timeline_->getCurrentFrame(), 20);
  EXPECT_EQ(node("left").getPosition(), Vec2(200, 40));
  runTimelineFrames(30);
  EXPECT_EQ(events_, (std::vector<std::string>{"removeSelf@30", "second@30", "end@60", "removeSelf@30", "second@30"}));
}

TEST_F(TimelineTest, StopsWhenTheRootIsRemovedAndEndsWithIt) {
  timeline_->play(*root_, 0, true);
  runTimelineFrames(15);
  root_->removeFromParent();
  // Checked before the next director step: removing the root stops playback at once, and the later
  // steps leave frame and position as they were.
  EXPECT_FALSE(timeline_->isPlaying());
  runTimelineFrames(30);
  EXPECT_EQ(timeline_->getCurrentFrame(), 15);
  EXPECT_EQ(node("left").getPosition(), Vec2(150, 30));

  // The timer owned the playing timeline; with the root gone nothing keeps it.
  LayoutResult other = loader().load("ccs/test/node_anim");
  scene_->addChild(other.root);
  // A weak pointer observes the timeline without keeping it alive, so expired() tells whether
  // another owner remains.
  std::weak_ptr<Timeline> watch = other.timeline;
  other.timeline->play(*other.root, 0, true);
  other.timeline.reset();
  runTimelineFrames(3);
  EXPECT_FALSE(watch.expired());  // still playing through the root's timer
  other.root->removeFromParent();
  // Removal takes away the parent's reference, but this result still holds the root; both must go
  // before the node can be destroyed.
  other.root.reset();
  runTimelineFrames(1);
  EXPECT_TRUE(watch.expired());
}

// The root is removed from inside the callback at frame 30. The event named second lies on that
// same frame and must not fire any more, nor may the last-frame callback.
TEST_F(TimelineTest, AnEventThatRemovesTheRootEndsThePass) {
  timeline_->setFrameEventCallback([this](const std::string& name, int frame) {
    events_.push_back(name);
    if (name == "removeSelf") root_->removeFromParent();
  });
  timeline_->play(*root_, 0, false);
  director().mainLoop(10.0f);
  EXPECT_EQ(events_, (std::vector<std::string>{"start", "removeSelf"}));
  EXPECT_EQ(lastFrames_, 0);
  EXPECT_FALSE(timeline_->isPlaying());
}

TEST_F(TimelineTest, TheLastFrameCallbackMayPlayAgain) {
  Timeline* tl = timeline_.get();
  Node* root = root_.get();
  // The callback is stored in the timeline, so it captures raw pointers: a shared pointer to the
  // timeline would make it own itself. The fixture keeps both objects alive meanwhile.
  timeline_->setLastFrameCallback([this, tl, root] {
    // Restarts after the first finish only; later ones just count.
    if (++lastFrames_ == 1) tl->play(*root, 0, false);
  });
  director().mainLoop(0);  // nothing yet
  timeline_->play(*root_, 0, false);
  director().mainLoop(10.0f);
  EXPECT_EQ(lastFrames_, 1);
  EXPECT_TRUE(timeline_->isPlaying());
  // The time left over from the ten-second step is not carried into the new playback, which waits
  // at its start frame.
  EXPECT_EQ(timeline_->getCurrentFrame(), 0);
  runTimelineFrames(10);
  EXPECT_EQ(timeline_->getCurrentFrame(), 10);
  EXPECT_EQ(events_.back(), "start@10");
}

TEST_F(TimelineTest, StopAndGotoFrameAndPauseHoldTheFrame) {
  timeline_->play(*root_, 0, true);
  runTimelineFrames(5);
  timeline_->stop();
  EXPECT_FALSE(timeline_->isPlaying());
  runTimelineFrames(20);
  EXPECT_EQ(timeline_->getCurrentFrame(), 5);
  // Five of the 30 frames of movement: 300 * 5 / 30 = 50 and 60 * 5 / 30 = 10.
  EXPECT_EQ(node("left").getPosition(), Vec2(50, 10));
  EXPECT_TRUE(events_.empty());

  timeline_->gotoFrameAndPause(45);
  EXPECT_EQ(timeline_->getCurrentFrame(), 45);
  // Going to a frame also applies its values, even while stopped: img_vs is hidden from frame 40.
  EXPECT_FALSE(node("img_vs").isVisible());
  runTimelineFrames(20);
  EXPECT_EQ(timeline_->getCurrentFrame(), 45);
  EXPECT_TRUE(events_.empty());  // going to a frame fires nothing
}

TEST_F(TimelineTest, PlaysOnANodeOfAnotherTree) {
  // The way a separately loaded timeline drives a node found in a screen's layout.
  auto holder = Node::create();
  auto left = Node::create();
  left->setName("left");
  holder->addChild(left);
  scene_->addChild(holder);
  auto tl = loader().loadTimeline("ccs/test/node_anim.csb");
  ASSERT_NE(tl, nullptr);
  // Starting at 1 and running 14 frames reaches frame 15, the same values as in the table above.
  tl->play(*holder, 1, true);
  runTimelineFrames(14);
  EXPECT_EQ(left->getPosition(), Vec2(150, 30));
  EXPECT_EQ(holder->getScaleX(), 1.25f);  // the "" track drives the node played on
  // "right", index 3 and img_vs (two tracks) are not in this tree; they are skipped.
  EXPECT_EQ(warningsContaining("timeline track target not found"), 4);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Whatever the director's step, the frame reached after one second at 30 frames per second is
// frame 30 (summed float steps must not fall a frame short).
class TimelineSteps : public TimelineTest, public ::testing::WithParamInterface<double> {};

TEST_P(TimelineSteps, ReachTheFrameOfTheElapsedTime) {
  // Set before playing, so the whole second is run with the chosen step.
  director().setAnimationInterval(GetParam());
  timeline_->play(*root_, 0, false);
  director().runFor(1.0);
  EXPECT_EQ(timeline_->getCurrentFrame(), 30);
  EXPECT_EQ(node("left").getPosition(), Vec2(300, 60));
  EXPECT_EQ(events_, (std::vector<std::string>{"start@10", "removeSelf@30", "second@30"}));
}

// Long and short steps fail in different ways. At 1/7 s a step covers about 4.3 frames and passes
// over event frames; at 1/144 s about five steps fall within one frame, and an event must not fire
// on each of them.
INSTANTIATE_TEST_SUITE_P(Intervals, TimelineSteps,
                         ::testing::Values(1 / 60.0, 1 / 30.0, 1 / 7.0, 0.1, 0.02, 1 / 144.0),
                         testcases::namedByPrint);

}  // namespace
}  // namespace engine::testing
