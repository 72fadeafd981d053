/*
 * Drives the Director through whole frames and checks what can be seen from outside: the order of
 * work within a frame, simulated time, scene changes, screen mapping and host events. Most tests
 * make a log of strings that callbacks and small logging classes append to, then compare it with
 * the expected order. Touches, keys and scene changes are only requested by their calls and take
 * effect in a later frame, so the tests step the director between a request and its check. Going
 * to the background is the exception and acts at once. Tables of cases cover frame counts,
 * transition names and resolution policies.
 */
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Renderer.h"
#include "engine/scene/TransitionFade.h"
#include "scene_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

class DirectorTest : public SceneFixture {};

class LoggingRenderer final : public Renderer {
 public:
  // The log is borrowed, here and in the two classes below, so the vector must exist for as long
  // as the director may still render, update or step these objects.
  explicit LoggingRenderer(std::vector<std::string>* log) : log_(log) {}
  void render(Node& root) override { log_->push_back(std::string("render:") + root.getClassName()); }

 private:
  std::vector<std::string>* log_;
};

class LoggingNode final : public Node {
 public:
  explicit LoggingNode(std::vector<std::string>* log) : log_(log) {}
  // Reached only after scheduleUpdate() has been called on the node.
  void update(float) override { log_->push_back("update"); }

 private:
  std::vector<std::string>* log_;
};

class LoggingAction final : public Action {
 public:
  explicit LoggingAction(std::vector<std::string>* log) : log_(log) {}
  // The copy writes to the same log as the original.
  std::shared_ptr<Action> clone() const override { return std::make_shared<LoggingAction>(log_); }
  void step(float) override { log_->push_back("action"); }
  // Never finishes, so the action stays on its node and is stepped in every frame that runs
  // actions.
  bool isDone() const override { return false; }

 private:
  std::vector<std::string>* log_;
};

TEST_F(DirectorTest, MainLoopRunsItsStepsInTheDocumentedOrder) {
  std::vector<std::string> log;
  auto scene = runScene();
  auto node = std::make_shared<LoggingNode>(&log);
  scene->addChild(node);
  node->scheduleUpdate();
  // An interval of 0 makes the timer due in the very next frame, so a single frame is enough to
  // see it.
  node->schedule([&](float) { log.push_back("node timer"); }, 0, "t");
  node->runAction(std::make_shared<LoggingAction>(&log));
  director().getScheduler().scheduleGlobal([&](float) { log.push_back("global timer"); }, 0, true);
  director().setNetworkPoller([&] { log.push_back("network"); });
  auto keys = EventListenerKeyboard::create();
  director().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
  director().setRenderer(std::make_unique<LoggingRenderer>(&log));
  auto doomed = Node::create();
  scene->addChild(doomed);
  doomed->setOnExitCallback([&] { log.push_back("removed"); });
  WeakRef<Node> weakDoomed = doomed;
  // Drops the test's own reference. The scene now holds the node, and the weak reference can tell
  // when it is really destroyed.
  doomed.reset();

  // Only queues the key. The handler is assigned after this call and still gets the event, because
  // delivery happens inside mainLoop.
  director().handleKey(KeyCode::Enter, true);
  keys->onKeyPressed = [&](KeyCode) {
    log.push_back("input");
    weakDoomed.get()->removeFromParent();
    // The removed node must outlive the callback that removed it: the director keeps it until the
    // frame ends, so code still running on it is not left with a destroyed object.
    log.push_back(weakDoomed.expired() ? "released early" : "parked");
  };
  director().mainLoop(1.0f / 30);
  // Input comes after actions, updates and timers but before rendering, so what a handler changes
  // is visible in the same frame.
  EXPECT_EQ(log, (std::vector<std::string>{"network", "global timer", "action", "update", "node timer", "input",
                                           "removed", "parked", "render:Scene"}));
  EXPECT_TRUE(weakDoomed.expired()) << "released at the end of the frame";
}

struct RunForCase {
  double interval, seconds;
  // The run time divided by the interval, rounded up: 0.6 s in steps of 0.25 s takes 0.25, 0.25
  // and a last step of 0.1. The case of 0.1 s at 1/30 s must give 3 frames, with no tiny fourth
  // one from rounding.
  long expectedFrames;
};

void PrintTo(const RunForCase& c, std::ostream* os) {
  *os << c.seconds << " s in steps of " << c.interval << " s";
}

class RunFor : public DirectorTest, public ::testing::WithParamInterface<RunForCase> {};

TEST_P(RunFor, AdvancesExactlyWithAShortenedLastStep) {
  const RunForCase& c = GetParam();
  director().setAnimationInterval(c.interval);
  auto renderer = std::make_unique<HeadlessRenderer>();
  // Taken before the move, since setRenderer receives ownership. The pointer is valid only while
  // the director keeps this renderer.
  HeadlessRenderer* frames = renderer.get();
  director().setRenderer(std::move(renderer));
  runScene();
  int fired = 0;
  // Narrowing to float can put the due time just past the end of the run: float(0.6) is slightly
  // above 0.6. The timer must fire all the same.
  director().getScheduler().scheduleOnce([&](float) { ++fired; }, static_cast<float>(c.seconds));
  director().runFor(c.seconds);
  EXPECT_NEAR(director().getTotalTime(), c.seconds, 1e-12);
  EXPECT_EQ(frames->frames(), c.expectedFrames);
  EXPECT_EQ(fired, 1) << "a timer due at the end of the run fires within it";
}

INSTANTIATE_TEST_SUITE_P(Director, RunFor,
                         ::testing::Values(RunForCase{1.0 / 30, 1.0, 30}, RunForCase{1.0 / 30, 0.1, 3},
                                           RunForCase{1.0 / 30, 0.05, 2}, RunForCase{0.25, 0.6, 3},
                                           RunForCase{1.0 / 60, 2.5, 150}), testcases::namedByPrint);

TEST_F(DirectorTest, ManualClockCanFollowSimulatedTime) {
  auto fixed = std::make_shared<ManualClock>(1000.0);
  director().setClock(fixed);
  // This clock ignores simulated time and moves only through advance().
  director().runFor(2);
  EXPECT_DOUBLE_EQ(director().now(), 1000.0);
  fixed->advance(5);
  EXPECT_DOUBLE_EQ(director().now(), 1005.0);
  // With true as second argument the clock also moves with the frames: 50 + 1.5 = 51.5.
  director().setClock(std::make_shared<ManualClock>(50.0, true));
  director().runFor(1.5);
  EXPECT_NEAR(director().now(), 51.5, 1e-9);
}

// ---- Scenes ----

struct SceneLog {
  std::vector<std::string> events;
  // The callbacks capture this object by address and the name by value, so the SceneLog must stay
  // where it is for as long as any scene it made.
  std::shared_ptr<Scene> make(const std::string& name) {
    auto s = Scene::create();
    s->setName(name);
    s->setOnEnterCallback([this, name] { events.push_back(name + ".enter"); });
    s->setOnEnterTransitionDidFinishCallback([this, name] { events.push_back(name + ".enterDone"); });
    s->setOnExitTransitionDidStartCallback([this, name] { events.push_back(name + ".exitStart"); });
    s->setOnExitCallback([this, name] { events.push_back(name + ".exit"); });
    s->setOnCleanupCallback([this, name] { events.push_back(name + ".cleanup"); });
    return s;
  }
};

// The log outlives the scenes: the fixture's reset still calls their callbacks.
class SceneChange : public DirectorTest {
 protected:
  SceneLog log;
};

TEST_F(SceneChange, ReplaceWithoutTransitionHappensInTheNextFrame) {
  director().runWithScene(log.make("a"));
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.enter", "a.enterDone"}));
  log.events.clear();
  auto b = log.make("b");
  EXPECT_TRUE(director().replaceScene(b));
  // The first request is still waiting for its frame. A second one is refused, neither queued nor
  // put in its place.
  EXPECT_FALSE(director().replaceScene(log.make("c"))) << "one change at a time";
  EXPECT_TRUE(log.events.empty());
  director().runFrames(1);
  // Without a transition the old scene is taken down completely, cleanup included, before the new
  // one enters. With a fade, tested next, the two overlap.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"a.exitStart", "a.exit", "a.cleanup", "b.enter", "b.enterDone"}));
  EXPECT_EQ(director().getRunningScene(), b.get());
  EXPECT_FALSE(director().replaceScene(b)) << "already running";
  EXPECT_FALSE(director().replaceScene(nullptr));
}

TEST_F(SceneChange, FadeRunsBothHalvesAndRefusesChangesMeanwhile) {
  director().runWithScene(log.make("a"));
  log.events.clear();
  auto b = log.make("b");
  ASSERT_TRUE(director().replaceScene(b, Transition::fromName("FADE", 0.5f)));
  director().runFrames(1);
  // The old scene has been told that it is leaving but has not exited, as the fade still has to
  // draw it.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.exitStart", "b.enter"}));
  auto* fade = dynamic_cast<TransitionFade*>(director().getRenderRoot());
  ASSERT_NE(fade, nullptr);
  // The new scene counts as running from the first frame of the fade, while the render root is the
  // transition until the fade is over.
  EXPECT_EQ(director().getRunningScene(), b.get());
  EXPECT_TRUE(director().isInTransition());
  EXPECT_FALSE(director().replaceScene(log.make("c")));

  // The first half of the fade covers the old scene and takes 0.25 s, so after 0.125 s the veil is
  // at half of 255, about 128.
  director().runFor(0.125);
  EXPECT_NEAR(fade->getVeilAlpha(), 128, 1) << "half-way to the colour at a quarter";
  RecordingCanvas canvas;
  director().getRenderRoot()->visit(canvas, AffineTransform::identity());
  ASSERT_FALSE(canvas.ops.empty());
  // The veil has to be the last thing drawn, or the scene would show on top of it.
  EXPECT_EQ(canvas.ops.back().kind, "fill");
  EXPECT_EQ(canvas.ops.back().color.a, fade->getVeilAlpha());

  // Brings the fade to 0.499 s of 0.5, so the single frame that follows is the one that ends it.
  // The frame that started the fade added no time to it.
  director().runFor(0.375 - 1e-3);
  EXPECT_EQ(log.events.size(), 2u) << "still fading";
  director().runFrames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.exitStart", "b.enter", "a.exit", "b.enterDone", "a.cleanup"}));
  EXPECT_FALSE(director().isInTransition());
  EXPECT_EQ(director().getRenderRoot(), b.get());
  EXPECT_TRUE(director().replaceScene(log.make("c"), Transition::fromName("", 0.5f)));
}

TEST_F(SceneChange, PausedDirectorHoldsTheFade) {
  director().runWithScene(log.make("a"));
  director().replaceScene(log.make("b"), Transition::fromName("fade", 0.2f));
  director().runFrames(1);
  director().pause();
  // Five times the length of the fade, so it can survive only if paused time is not counted. After
  // resume() the full 0.2 s is still needed.
  director().runFor(1);
  EXPECT_TRUE(director().isInTransition());
  director().resume();
  director().runFor(0.2);
  EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, SceneChangeCancelsTheCurrentTouchAndBlocksNewOnesDuringTheFade) {
  auto a = runScene();
  int began = 0, cancelled = 0;
  auto l = EventListenerTouchOneByOne::create();
  // Counts the touch and returns true to claim it; a listener that does not claim a touch gets no
  // cancel for it later.
  l->onTouchBegan = [&](const Touch&) { return ++began, true; };
  l->onTouchCancelled = [&](const Touch&) { ++cancelled; };
  director().getEventDispatcher().addEventListenerWithFixedPriority(l, 1);
  director().handleTouch(TouchPhase::Began, {10, 10});
  director().runFrames(1);
  director().replaceScene(Scene::create(), Transition::fromName("FADE", 0.3f));
  director().runFrames(1);
  // The listener has a fixed priority and belongs to no scene, so the cancel comes from the scene
  // change itself and not from the removal of a node.
  EXPECT_EQ(cancelled, 1);
  director().handleTouch(TouchPhase::Began, {10, 10});
  director().runFrames(1);
  EXPECT_EQ(began, 1);
  director().runFor(0.3);
  director().handleTouch(TouchPhase::Began, {10, 10});
  director().runFrames(1);
  // The touch made during the fade was dropped, not held back; had it been delivered late, the
  // count would be 3.
  EXPECT_EQ(began, 2);
}

struct TransitionCase {
  const char* name;
  float duration;
  Transition::Type expected;
};

void PrintTo(const TransitionCase& c, std::ostream* os) {
  *os << '"' << c.name << "\" for " << c.duration << " s";
}

// Needs no scene fixture, as fromName works from its two arguments alone.
class TransitionNames : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(TransitionNames, Parse) {
  EXPECT_EQ(Transition::fromName(GetParam().name, GetParam().duration).type, GetParam().expected);
}

// Letter case does not matter, and RANDOM gives a fade as well. A duration of 0 turns even a valid
// name into None, so no transition of zero length is started.
INSTANTIATE_TEST_SUITE_P(Director, TransitionNames,
                         ::testing::Values(TransitionCase{"FADE", 0.5f, Transition::Fade},
                                           TransitionCase{"fade", 0.2f, Transition::Fade},
                                           TransitionCase{"RANDOM", 0.2f, Transition::Fade},
                                           TransitionCase{"FADE", 0, Transition::None},
                                           TransitionCase{"", 0.5f, Transition::None}), testcases::namedByPrint);

// ---- Screen ----

struct ScreenCase {
  ResolutionPolicy policy;
  Size frame;
  Size expectedWin;
  float expectedScale;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  // Indexed by the enum's value, so the names must keep the order of ResolutionPolicy, and a new
  // policy needs an entry here or the lookup runs past the end.
  static const char* const kPolicies[] = {"FixedWidth", "FixedHeight", "ShowAll"};
  *os << kPolicies[static_cast<int>(c.policy)] << " on " << c.frame.width << " x " << c.frame.height;
}

class Screen : public DirectorTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Screen, PolicyDecidesTheWindowInDesignUnits) {
  const ScreenCase& c = GetParam();
  director().setDesignResolutionSize({640, 1138}, c.policy);
  director().setFrameSize(c.frame);
  EXPECT_NEAR(director().getWinSize().width, c.expectedWin.width, 0.01);
  EXPECT_NEAR(director().getWinSize().height, c.expectedWin.height, 0.01);
  EXPECT_FLOAT_EQ(director().getDesignToFrameScale(), c.expectedScale);
  // The window's top-left pixel is the design point (0, height) in the fixed policies.
  for (Vec2 p : {Vec2{0, 0}, Vec2{100, 200}, Vec2{c.frame.width, c.frame.height}}) {
    // Goes to design units and back. With ShowAll the frame's corners can lie outside the design
    // area, so the conversion must not clamp to the window.
    Vec2 back = director().designToFrame(director().frameToDesign(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
}

// A fixed side sets the scale and the other side follows: 320 / 640 = 0.5 makes a frame height of
// 480 into 960 design units. ShowAll takes the smaller ratio, here 569 / 1138 = 0.5 and not 640 /
// 640, and the window keeps the design size.
INSTANTIATE_TEST_SUITE_P(Director, Screen,
                         ::testing::Values(ScreenCase{ResolutionPolicy::FixedWidth, {320, 569}, {640, 1138}, 0.5f},
                                           ScreenCase{ResolutionPolicy::FixedWidth, {320, 480}, {640, 960}, 0.5f},
                                           ScreenCase{ResolutionPolicy::FixedHeight, {400, 569}, {800, 1138}, 0.5f},
                                           ScreenCase{ResolutionPolicy::ShowAll, {640, 569}, {640, 1138}, 0.5f}),
                         testcases::namedByPrint);

TEST_F(DirectorTest, FrameToDesignFlipsTheYAxis) {
  director().setFrameSize({320, 569});
  Vec2 topLeft = director().frameToDesign({0, 0});
  EXPECT_NEAR(topLeft.x, 0, 1e-4);
  EXPECT_NEAR(topLeft.y, 1138, 1e-3);
  // The scale is 320 / 640 = 0.5, so y = 1138 - 284.5 / 0.5 = 569. The centre stays the centre,
  // which the flip alone would not show.
  Vec2 mid = director().frameToDesign({160, 284.5f});
  EXPECT_NEAR(mid.x, 320, 1e-3);
  EXPECT_NEAR(mid.y, 569, 1e-3);
  EXPECT_EQ(Scene::create()->getContentSize(), director().getWinSize());
}

// ---- Host events ----

TEST_F(DirectorTest, BackgroundIsDeliveredAtOnceAndCancelsTheTouch) {
  runScene();
  auto& d = director().getEventDispatcher();
  std::vector<std::string> log;
  d.addCustomEventListener(std::string(kAppEnterBackgroundEvent), [&](EventCustom&) { log.push_back("background"); });
  d.addCustomEventListener(std::string(kAppEnterForegroundEvent), [&](EventCustom&) { log.push_back("foreground"); });
  auto touch = EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [](const Touch&) { return true; };
  touch->onTouchEnded = [&](const Touch&) { log.push_back("touch ended"); };
  touch->onTouchCancelled = [&](const Touch&) { log.push_back("touch cancelled"); };
  d.addEventListenerWithFixedPriority(touch, 1);
  director().handleTouch(TouchPhase::Began, {1, 1});
  director().runFrames(1);
  director().enterBackground();
  // No frame runs between the call and this check, so nothing was queued. The touch is cancelled
  // first, so background listeners find no touch in progress.
  EXPECT_EQ(log, (std::vector<std::string>{"touch cancelled", "background"}));
  // The finger lifted while in the background, and a touch queued before it: neither ends anything.
  director().handleTouch(TouchPhase::Ended, {1, 1});
  // Queued but not yet delivered when the next enterBackground() comes, which must discard it.
  director().handleTouch(TouchPhase::Began, {1, 1});
  director().enterBackground();
  director().handleTouch(TouchPhase::Ended, {1, 1});
  director().runFrames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "touch ended"), 0);
  director().enterForeground();
  EXPECT_EQ(log.back(), "foreground");
}

TEST_F(DirectorTest, ResetRestoresDefaults) {
  runScene();
  // This and the lines below move each setting away from its default, so that every check after
  // reset() has something to prove.
  director().setAnimationInterval(0.5);
  director().pause();
  director().end();
  director().setDesignResolutionSize({100, 100}, ResolutionPolicy::ShowAll);
  // Still pending at the reset: it is due after 1 s, and the one frame below lasts at most 0.5 s.
  // A timer left behind would fire in whatever runs next.
  director().getScheduler().scheduleOnce([](float) {}, 1);
  director().runFrames(1);
  director().reset();
  EXPECT_EQ(director().getRunningScene(), nullptr);
  EXPECT_FALSE(director().isPaused());
  EXPECT_FALSE(director().shouldQuit());
  EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
  EXPECT_DOUBLE_EQ(director().getTotalTime(), 0);
  EXPECT_EQ(director().getWinSize(), Director::kDefaultDesignSize);
  EXPECT_EQ(director().getScheduler().globalTimerCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
