// Each action's value at chosen frames of a 1/30 s clock: before it runs, at the start, the
// middle and the end, and after it is done.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "actions_fixture.h"

namespace engine::testing {
namespace {

// A node that shows a percentage, as a progress timer does.
class Gauge : public Node, public ProgressTarget {
 public:
  void setPercentage(float p) override { percent_ = p; }
  float getPercentage() const override { return percent_; }

 private:
  // Starts at 0 and is kept as given, with no clamping, so a test reads back exactly what the
  // action wrote.
  float percent_ = 0;
};

// One property of one action, read at several frames. An action that changes two properties, such
// as the x and y of MoveTo, takes two cases, since read returns a single float.
struct ValueCase {
  std::string name;
  // Runs before the action is started, because actions such as MoveBy and FadeTo take their start
  // from the node.
  std::function<void(Node&)> prepare;
  std::function<std::shared_ptr<Action>()> make;
  std::function<float(const Node&)> read;
  // Frames must be in ascending order, as the test only steps forward. Frame 0 reads the node
  // before any step, and a frame after the end checks that the value stays.
  std::vector<std::pair<int, float>> expected;  // frame after start -> value
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

float x(const Node& n) { return n.getPosition().x; }
float y(const Node& n) { return n.getPosition().y; }

// Values follow from the share of the duration that has passed. FadeTo at frame 6 of 15 is 200 -
// 0.4 * 100 = 160. RotateToBackwards takes -70 rather than +290, so it passes 10 - 35 = -25, yet
// ends on the requested 300 and not on -60. TintByClamps would reach 250 + 50 = 300 and stops at
// 255. BezierTo half way has y = 3/8 * 100 + 3/8 * 100 = 75, and BezierBy has x = 10 + 3/8 * 100 +
// 1/8 * 100 = 60. The four-point splines spend 10 frames on each of their three stretches.
std::vector<ValueCase> valueCases() {
  // clang-format off
  return {
      {"MoveTo",
       [](Node& n) { n.setPosition(0, 0); }, [] { return MoveTo::create(1, {300, -60}); }, x,
       {{0, 0}, {1, 10}, {15, 150}, {30, 300}, {45, 300}}},
      {"MoveToY",
       [](Node& n) { n.setPosition(0, 0); }, [] { return MoveTo::create(1, {300, -60}); }, y,
       {{15, -30}, {30, -60}}},
      {"MoveBy",
       [](Node& n) { n.setPosition(10, 0); }, [] { return MoveBy::create(0.5f, {30, 0}); }, x,
       {{0, 10}, {5, 20}, {15, 40}, {20, 40}}},
      {"ScaleTo",
       [](Node& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 3); },
       [](const Node& n) { return n.getScaleX(); }, {{15, 2}, {30, 3}}},
      {"ScaleToXY",
       [](Node& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 2, 5); },
       [](const Node& n) { return n.getScaleY(); }, {{15, 3}, {30, 5}}},
      {"ScaleBy",
       [](Node& n) { n.setScale(1.5f); }, [] { return ScaleBy::create(1, 2); },
       [](const Node& n) { return n.getScaleY(); }, {{15, 2.25f}, {30, 3}}},
      {"RotateBy",
       [](Node& n) { n.setRotation(0); }, [] { return RotateBy::create(1, 720); },
       [](const Node& n) { return n.getRotation(); }, {{15, 360}, {30, 720}}},
      // The shorter way: from 350 to 10 is +20, not -340.
      {"RotateToAcrossZero",
       [](Node& n) { n.setRotation(350); }, [] { return RotateTo::create(1, 10); },
       [](const Node& n) { return n.getRotation(); }, {{15, 360}, {30, 10}}},
      {"RotateToBackwards",
       [](Node& n) { n.setRotation(10); }, [] { return RotateTo::create(1, 300); },
       [](const Node& n) { return n.getRotation(); }, {{15, -25}, {30, 300}}},
      {"FadeOut",
       [](Node& n) { n.setOpacity(255); }, [] { return FadeOut::create(1); },
       [](const Node& n) { return float(n.getOpacity()); }, {{10, 170}, {30, 0}}},
      {"FadeIn",
       [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(1); },
       [](const Node& n) { return float(n.getOpacity()); }, {{0, 0}, {10, 85}, {30, 255}}},
      {"FadeTo",
       [](Node& n) { n.setOpacity(200); }, [] { return FadeTo::create(0.5f, 100); },
       [](const Node& n) { return float(n.getOpacity()); }, {{6, 160}, {15, 100}}},
      {"TintTo",
       [](Node& n) { n.setColor(Color3B::white()); },
       [] { return TintTo::create(1, 0, 101, 200); },
       [](const Node& n) { return float(n.getColor().g); }, {{15, 178}, {30, 101}}},
      {"TintByClamps",
       [](Node& n) { n.setColor({250, 10, 0}); }, [] { return TintBy::create(1, 100, -100, 50); },
       [](const Node& n) { return float(n.getColor().r); }, {{15, 255}, {30, 255}}},
      {"BezierTo",
       [](Node& n) { n.setPosition(0, 0); },
       [] { return BezierTo::create(1, {{0, 100}, {100, 100}, {100, 0}}); }, y,
       {{15, 75}, {30, 0}}},
      {"BezierBy",
       [](Node& n) { n.setPosition(10, 10); },
       [] { return BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}}); }, x,
       {{15, 60}, {30, 110}}},
      // Cardinal spline, tension 0.5: half way between the first two points it sits at
      // (50, -3.125) (worked out by hand from the Hermite form), and it passes every point.
      {"CatmullRomToX",
       [](Node& n) { n.setPosition(0, 0); },
       [] { return CatmullRomTo::create(1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}); }, x,
       {{5, 50}, {10, 100}, {20, 100}, {30, 0}}},
      {"CatmullRomToY",
       [](Node& n) { n.setPosition(0, 0); },
       [] { return CatmullRomTo::create(1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}); }, y,
       {{5, -3.125f}, {10, 0}, {20, 100}, {30, 100}}},
      {"CatmullRomBy",
       [](Node& n) { n.setPosition(7, 7); },
       [] { return CatmullRomBy::create(1, {{0, 0}, {100, 0}, {100, 100}}); }, y,
       {{15, 7}, {30, 107}}},
      {"Speed",
       [](Node& n) { n.setPosition(0, 0); },
       [] { return Speed::create(MoveBy::create(1, {30, 0}), 2); }, x, {{5, 10}, {15, 30}}},
      {"EaseIn",
       [](Node& n) { n.setPosition(0, 0); },
       [] { return EaseIn::create(MoveBy::create(1, {100, 0}), 2); }, x, {{15, 25}, {30, 100}}},
      {"EaseOut",
       [](Node& n) { n.setPosition(0, 0); },
       [] { return EaseOut::create(MoveBy::create(1, {100, 0}), 2); }, x, {{15, 75}, {30, 100}}},
      {"ShowHideInSequence",
       [](Node& n) { n.setVisible(true); },
       [] { return Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create()); },
       [](const Node& n) { return float(n.isVisible()); }, {{0, 1}, {1, 0}, {14, 0}, {15, 1}}},
      {"ToggleVisibility",
       [](Node& n) { n.setVisible(true); }, [] { return ToggleVisibility::create(); },
       [](const Node& n) { return float(n.isVisible()); }, {{0, 1}, {1, 0}, {2, 0}}},
  // clang-format on
  };
}

class ActionValues : public ActionsFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ActionValues, AtFrames) {
  const ValueCase& c = GetParam();
  // The order counts: with the action started first, the prepared values could overwrite what it
  // had read or set.
  c.prepare(*node_);
  node_->runAction(c.make());
  for (auto [at, value] : c.expected) {
    // Expected frames are counted from the start and frames() takes a number of steps, so only the
    // difference is run. For {5, 20} followed by {15, 40} that is 5 steps and then 10.
    frames(at - frame());
    // Does not stop at a mismatch, so one run reports all wrong frames of a case, which helps to
    // tell a wrong curve from a wrong end value.
    EXPECT_NEAR(c.read(*node_), value, 1e-3) << "frame " << at;
  }
}

// The case name becomes part of the test name, so it must be unique in the list and made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Kinds, ActionValues, ::testing::ValuesIn(valueCases()),
                         [](const auto& info) { return info.param.name; });

using ProgressActionsTest = ActionsFixture;

TEST_F(ProgressActionsTest, DriveAProgressTargetAndIgnoreOtherNodes) {
  auto gauge = std::make_shared<Gauge>();
  scene_->addChild(gauge);
  gauge->setPercentage(40);
  // ProgressTo starts from the 40 set above, while ProgressFromTo brings its own start. The first
  // ends at frame 15; the second lasts 30 frames, so it shows 50 at frame 30 and 0 at frame 45.
  gauge->runAction(
      Sequence::create(ProgressTo::create(0.5f, 100), ProgressFromTo::create(1, 100, 0)));
  frames(15);
  EXPECT_NEAR(gauge->getPercentage(), 100, 1e-3);
  frames(15);
  EXPECT_NEAR(gauge->getPercentage(), 50, 1e-3);
  frames(15);
  EXPECT_NEAR(gauge->getPercentage(), 0, 1e-3);

  node_->runAction(ProgressTo::create(0.1f, 50));  // a plain node: nothing to drive, no harm
  frames(5);
  // The action lasts 3 frames. With no progress to set it still has to use up its time and be
  // removed, or a sequence containing it would never go on.
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine::testing
