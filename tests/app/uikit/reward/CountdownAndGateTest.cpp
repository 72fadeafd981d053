// The dialogs' count-down label on the stepped clock, and the dialogs' side of the one video
// gate: one video at a time, a refusal said at once, and controls given back when no outcome
// comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/uikit/reward/CountdownLabel.h"
#include "src/app/uikit/reward/VideoGate.h"
#include "tests/app/views/alert/RewardDialogTestSupport.h"

namespace app::views::testing {
namespace {

using uikit::CountdownLabel;
using uikit::VideoGate;

class CountdownAndGateTest : public RewardDialogTest {};

TEST_F(CountdownAndGateTest, ACountDownWritesAtOnceEverySecondAndEndsOnceAtItsMoment) {
  auto label = engine::ui::Text::create();
  scene->addChild(label);
  step(0.5);  // ticks half-way through the clock's seconds
  int ends = 0;
  const std::int64_t end = now() + 3;
  CountdownLabel::start(*label, end, [](std::int64_t e) { return ex::getRemainTime(e); }, [&] { ++ends; });
  EXPECT_EQ(label->getString(), "00:03");
  step(1.0);
  EXPECT_EQ(label->getString(), "00:02");
  step(1.0);
  EXPECT_EQ(label->getString(), "00:01");
  EXPECT_TRUE(CountdownLabel::isRunning(*label));
  step(1.0);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(CountdownLabel::isRunning(*label));
  step(5);
  EXPECT_EQ(ends, 1);
  // A moment already reached ends at once and leaves no timer; a stopped one never ends.
  CountdownLabel::start(*label, now() - 10, {}, [&] { ++ends; });
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(CountdownLabel::isRunning(*label));
  CountdownLabel::start(*label, now() + 2, {}, [&] { ++ends; });
  CountdownLabel::stop(*label);
  step(5);
  EXPECT_EQ(ends, 2);
}

TEST_F(CountdownAndGateTest, AnOwnerMayStartTheLabelAgainWhenItEnds) {
  auto label = engine::ui::Text::create();
  scene->addChild(label);
  int ends = 0;
  std::function<void()> again = [&] {
    if (++ends < 3) CountdownLabel::start(*label, now() + 2, [](std::int64_t) { return std::string("x"); }, again);
  };
  CountdownLabel::start(*label, now() + 2, [](std::int64_t) { return std::string("x"); }, again);
  step(7);
  EXPECT_EQ(ends, 3);
  EXPECT_FALSE(CountdownLabel::isRunning(*label));
}

TEST_F(CountdownAndGateTest, OneVideoAtATimeAcrossDialogs) {
  setVideos(kHost);
  int givenBack = 0;
  VideoGate first([&] { ++givenBack; });
  VideoGate second([&] { ++givenBack; });
  EXPECT_TRUE(first.start(101));
  EXPECT_TRUE(first.isPending());
  // Another dialog's tap while the video plays starts nothing.
  EXPECT_FALSE(second.start(100));
  EXPECT_FALSE(second.isPending());
  hostClose(101, true);
  first.awaitReply();
  step(VideoGate::kTimeoutSeconds - 1);
  EXPECT_EQ(givenBack, 0);
  first.settle();  // the reply came
  step(VideoGate::kTimeoutSeconds);
  EXPECT_EQ(givenBack, 0);
}

TEST_F(CountdownAndGateTest, ARefusedVideoIsSaidAtOnceAndALostOneIsGivenBack) {
  online = false;
  int givenBack = 0;
  VideoGate gate([&] { ++givenBack; });
  EXPECT_FALSE(gate.start(101));
  EXPECT_FALSE(gate.isPending());
  online = true;
  setVideos(kHost);
  ASSERT_TRUE(gate.start(101));
  step(VideoGate::kTimeoutSeconds + 0.1);  // the host never answered
  EXPECT_EQ(givenBack, 1);
  EXPECT_FALSE(gate.isPending());
  ASSERT_TRUE(gate.start(101));
  sendMsg("didSocketClose", json::object());
  EXPECT_EQ(givenBack, 2);
}

}  // namespace
}  // namespace app::views::testing
