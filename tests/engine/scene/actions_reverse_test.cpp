// reverse() plays the same path backwards: the reversed action at frame k shows what the
// original showed at frame N - k.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "actions_fixture.h"

namespace engine::testing {
namespace {

using State = std::array<float, 9>;

// The order of the fields matters: indexes 0 to 4 hold the transform and 5 to 8 the opacity and
// colour bytes, and the test below picks its tolerance by that split at index 5.
State stateOf(const Node& n) {
  const Color3B c = n.getColor();
  return {n.getPosition().x,     n.getPosition().y, n.getRotation(), n.getScaleX(), n.getScaleY(),
          float(n.getOpacity()), float(c.r),        float(c.g),      float(c.b)};
}

// Copies the same properties that stateOf reads. A property added to one must be added to the
// other, or the two nodes would be compared from different starting states.
void copyState(const Node& from, Node& to) {
  to.setPosition(from.getPosition());
  to.setRotation(from.getRotation());
  to.setScaleX(from.getScaleX());
  to.setScaleY(from.getScaleY());
  to.setOpacity(from.getOpacity());
  to.setColor(from.getColor());
}

struct ReverseCase {
  std::string name;
  std::function<std::shared_ptr<FiniteTimeAction>()> make;
  // Defaults to doing nothing, so a case names it only when its action needs a special start:
  // FadeIn, for instance, has to begin at opacity 0.
  std::function<void(Node&)> prepare = [](Node&) {};
};

void PrintTo(const ReverseCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<ReverseCase> reverseCases() {
  return {
      {"MoveBy",
       [] {
         return MoveBy::create(1, {30, -12});
       }},
      {"ScaleBy", [] { return ScaleBy::create(1, 2, 0.5f); }},
      {"RotateBy", [] { return RotateBy::create(1, -270); }},
      {"FadeIn", [] { return FadeIn::create(1); }, [](Node& n) { n.setOpacity(0); }},
      {"FadeOut", [] { return FadeOut::create(1); }},
      {"TintBy", [] { return TintBy::create(1, -90, -30, -200); }},
      {"BezierBy",
       [] {
         return BezierBy::create(1, {{0, 80}, {60, -40}, {100, 10}});
       }},
      {"CatmullRomBy",
       [] {
         return CatmullRomBy::create(1, {{0, 0}, {40, 10}, {20, 60}, {-10, 30}});
       }},
      {"CardinalSplineTo",
       [] {
         // The path is absolute, so the node is placed on its first point, (5, 5). The state
         // recorded before the run is then also the state in which the reversed path ends.
         return CardinalSplineTo::create(1, {{5, 5}, {40, 10}, {20, 60}}, 0.2f);
       },
       [](Node& n) { n.setPosition(5, 5); }},
      {"Sequence",
       [] {
         return Sequence::create(MoveBy::create(0.4f, {10, 0}), DelayTime::create(0.2f),
                                 RotateBy::create(0.4f, 90));
       }},
      {"SpawnOfUnequalLengths",
       [] {
         // The scale is finished at frame 15 of 30, so the reversed spawn must hold it for 15
         // frames before undoing it, not begin both children at once.
         return Spawn::create(MoveBy::create(1, {30, 0}), ScaleBy::create(0.5f, 3));
       }},
      {"Repeat",
       [] {
         return Repeat::create(MoveBy::create(0.2f, {5, 2}), 5);
       }},
      {"EaseIn",
       [] {
         // The reversed ease needs the mirrored curve. At frame 15 the original stands at 90 *
         // 0.5^3 = 11.25 and the reversed one must too, while a move back under the same EaseIn
         // would still be at 78.75.
         return EaseIn::create(MoveBy::create(1, {90, 0}), 3);
       }},
      {"EaseBackOut",
       [] {
         return EaseBackOut::create(MoveBy::create(1, {90, 30}));
       }},
      {"EaseBounceOut",
       [] {
         return EaseBounceOut::create(MoveBy::create(1, {0, -90}));
       }},
      {"EaseElasticOutOnBezier",
       [] {
         return EaseElasticOut::create(BezierBy::create(1, {{0, 50}, {50, 50}, {50, 0}}));
       }},
      {"EaseSineInOutOfSequence",
       [] {
         return EaseSineInOut::create(
             Sequence::create(MoveBy::create(0.5f, {20, 0}), MoveBy::create(0.5f, {0, 20})));
       }},
  };
}

class Reverse : public ActionsFixture, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(Reverse, RetracesTheOriginalBackwards) {
  const ReverseCase& c = GetParam();
  node_->setPosition(3, 4);
  // Leaves room for TintBy: taking away 90, 30 and 200 gives 160, 170 and 10. A channel clamped at
  // 0 or 255 would lose its amount and could not be retraced.
  node_->setColor({250, 200, 210});
  c.prepare(*node_);
  auto forward = c.make();
  // Durations are float sums such as 0.4 + 0.2 + 0.4, so the product is rounded; truncation could
  // drop the last frame.
  const int n = static_cast<int>(std::lround(forward->getDuration() * 30));
  // Index 0 is the state before the action runs and index k the state after k frames, which makes
  // n + 1 entries.
  std::vector<State> seen{stateOf(*node_)};
  node_->runAction(forward);
  for (int k = 1; k <= n; ++k) {
    frames(1);
    seen.push_back(stateOf(*node_));
  }

  auto back = forward->reverse();
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->getDuration(), forward->getDuration());
  auto mirror = addNode();
  // Relative actions work from the state they find, so the mirror must begin exactly where the
  // original ended.
  copyState(*node_, *mirror);
  mirror->runAction(back);
  for (int k = 1; k <= n; ++k) {
    frames(1);
    const State now = stateOf(*mirror), then = seen[n - k];
    for (std::size_t i = 0; i < now.size(); ++i) {
      // Opacity and colour are whole numbers, and rounding on the way back may differ by one step;
      // the transform fields are held to 0.01.
      ASSERT_NEAR(now[i], then[i], i >= 5 ? 1.0 : 1e-2) << "frame " << k << " field " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Reverse, ::testing::ValuesIn(reverseCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ReverseWithoutInverse, IsNullAndSpreadsToWhatContainsIt) {
  auto to = [] { return MoveTo::create(1, {1, 1}); };
  EXPECT_EQ(to()->reverse(), nullptr);
  // Undoing a scale by 0 would need a factor of 1 / 0, so this relative action has no inverse
  // either.
  EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
  EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 0}), to())->reverse(), nullptr);
  EXPECT_EQ(Spawn::create(to(), DelayTime::create(1))->reverse(), nullptr);
  EXPECT_EQ(Repeat::create(to(), 2)->reverse(), nullptr);
  EXPECT_EQ(RepeatForever::create(to())->reverse(), nullptr);
  EXPECT_EQ(EaseOut::create(to())->reverse(), nullptr);
  EXPECT_NE(RepeatForever::create(RotateBy::create(1, 30))->reverse(), nullptr);
  // Instant actions do have an inverse, so a sequence made only of them can be reversed.
  auto showHide = Sequence::create(Show::create(), Hide::create())->reverse();
  ASSERT_NE(showHide, nullptr);
}

}  // namespace
}  // namespace engine::testing
