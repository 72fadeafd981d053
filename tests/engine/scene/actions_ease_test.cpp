// Ease curves against their closed forms, and the mirror relation the reversals rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/EaseActions.h"

namespace engine {
namespace {

// One sample of a curve: its value at time t. The param is the exponent for In, Out and InOut and
// the period for the elastic curves; the other rows pass 0.
struct EaseCase {
  std::string name;
  EaseCurve curve;
  float param;
  float t;
  float expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// EaseCase.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << c.name;
}

// The sine and cosine of 45 degrees, which is where the sine curves stand at half time.
const float kRoot2Half = std::sqrt(2.0f) / 2;

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchClosedForm) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(easeValue(c.curve, c.t, c.param), c.expected, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseValues,
    ::testing::Values(
        EaseCase{"QuadIn", EaseCurve::In, 2, 0.5f, 0.25f},
        EaseCase{"CubicIn", EaseCurve::In, 3, 0.5f, 0.125f},
        EaseCase{"QuadOut", EaseCurve::Out, 2, 0.5f, 0.75f},
        EaseCase{"QuadOutQuarter", EaseCurve::Out, 2, 0.25f, 0.4375f},
        EaseCase{"QuadInOutHalf", EaseCurve::InOut, 2, 0.5f, 0.5f},
        EaseCase{"QuadInOutQuarter", EaseCurve::InOut, 2, 0.25f, 0.125f},
        EaseCase{"QuadInOutThreeQuarters", EaseCurve::InOut, 2, 0.75f, 0.875f},
        EaseCase{"SineIn", EaseCurve::SineIn, 0, 0.5f, 1 - kRoot2Half},
        EaseCase{"SineOut", EaseCurve::SineOut, 0, 0.5f, kRoot2Half},
        EaseCase{"SineInOut", EaseCurve::SineInOut, 0, 0.5f, 0.5f},
        EaseCase{"SineInOutQuarter", EaseCurve::SineInOut, 0, 0.25f, (1 - kRoot2Half) / 2},
        EaseCase{"ExpoIn", EaseCurve::ExponentialIn, 0, 0.5f, 0.03125f},
        EaseCase{"ExpoOut", EaseCurve::ExponentialOut, 0, 0.5f, 0.96875f},
        EaseCase{"ExpoInOutQuarter", EaseCurve::ExponentialInOut, 0, 0.25f, 0.015625f},
        EaseCase{"BackIn", EaseCurve::BackIn, 0, 0.5f, -0.0876975f},
        EaseCase{"BackOut", EaseCurve::BackOut, 0, 0.5f, 1.0876975f},
        EaseCase{"ElasticOut", EaseCurve::ElasticOut, 0.3f, 0.5f, 1.015625f},
        EaseCase{"ElasticIn", EaseCurve::ElasticIn, 0.3f, 0.5f, -0.015625f},
        EaseCase{"BounceOut", EaseCurve::BounceOut, 0, 0.5f, 0.765625f},
        EaseCase{"BounceOutFirstHit", EaseCurve::BounceOut, 0, 1 / 2.75f, 1},
        EaseCase{"BounceIn", EaseCurve::BounceIn, 0, 0.5f, 0.234375f},
        EaseCase{"BounceInOutHalf", EaseCurve::BounceInOut, 0, 0.5f, 0.5f}),
    [](const auto& info) { return info.param.name; });

// Kept by hand: a curve added to the enum gets the checks below only once it is listed here.
constexpr EaseCurve kAll[] = {
    EaseCurve::In,
    EaseCurve::Out,
    EaseCurve::InOut,
    EaseCurve::SineIn,
    EaseCurve::SineOut,
    EaseCurve::SineInOut,
    EaseCurve::ExponentialIn,
    EaseCurve::ExponentialOut,
    EaseCurve::ExponentialInOut,
    EaseCurve::BackIn,
    EaseCurve::BackOut,
    EaseCurve::BackInOut,
    EaseCurve::ElasticIn,
    EaseCurve::ElasticOut,
    EaseCurve::ElasticInOut,
    EaseCurve::BounceIn,
    EaseCurve::BounceOut,
    EaseCurve::BounceInOut,
};

TEST(EaseCurves, StartAtZeroEndAtOneMirrorAndJoinUpInTheMiddle) {
  for (EaseCurve c : kAll) {
    const float p = defaultEaseParam(c);
    SCOPED_TRACE(static_cast<int>(c));
    // The ends are compared exactly, not within a tolerance. The plain exponential formula gives
    // 2^-10 at t = 0, about 0.001, so a curve like that needs its end points handled separately.
    EXPECT_EQ(easeValue(c, 0, p), 0);
    EXPECT_EQ(easeValue(c, 1, p), 1);
    for (float t = 0.05f; t < 1; t += 0.05f) {
      // A mirrored curve runs the original backwards and upside down. For a quadratic In at t =
      // 0.25, the Out value is 1 - 0.75 * 0.75 = 0.4375. Both sides get the same parameter, so the
      // relation must hold without converting it.
      EXPECT_NEAR(easeValue(mirrorOf(c), t, p), 1 - easeValue(c, 1 - t, p), 1e-5) << t;
    }
    // The in-out curves are continuous where their halves meet.
    EXPECT_NEAR(easeValue(c, 0.5f - 1e-4f, p), easeValue(c, 0.5f + 1e-4f, p), 0.01);
    // Mirroring twice must lead back to the same curve, or reversing an action twice would change
    // its easing.
    EXPECT_EQ(mirrorOf(mirrorOf(c)), c);
  }
}

TEST(EaseCurves, NamedEasesCloneAndReverseToTheirCounterparts) {
  auto ease = EaseSineIn::create(DelayTime::create(2));
  ASSERT_NE(ease, nullptr);
  EXPECT_FLOAT_EQ(ease->getDuration(), 2);
  auto copy = cloneAction(*ease);
  EXPECT_EQ(copy->getCurve(), EaseCurve::SineIn);
  // The clone must own an inner action of its own; sharing one would let two running eases drive
  // the same inner state.
  EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
  // The cast checks the concrete class, so reversing a named ease has to build the named
  // counterpart and not just a general ease with the right curve.
  auto back = std::dynamic_pointer_cast<EaseSineOut>(ease->reverse());
  ASSERT_NE(back, nullptr);
  auto rate =
      std::dynamic_pointer_cast<ActionEase>(EaseIn::create(DelayTime::create(1), 3)->reverse());
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->getCurve(), EaseCurve::Out);
  // Without an inner action there is nothing to ease, so create reports it with null.
  EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
