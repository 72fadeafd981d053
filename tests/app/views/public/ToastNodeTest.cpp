/*
 * Checks a toast from creation to its end: the bubble's size around the text, the scaling of text
 * that is too wide, and the stay, fade and callback of moveOut(). Creation gives null when there
 * is no text. The toast does not leave its parent by itself, so whoever added it also removes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/views/public/ToastNode.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

class ToastNodeTest : public ViewsTest {};

TEST_F(ToastNodeTest, AbsentTextMakesNoToast) { EXPECT_EQ(ToastNode::create(std::nullopt), nullptr); }

TEST_F(ToastNodeTest, BubbleWrapsTheTextWithItsMargins) {
  auto toast = ToastNode::create(std::string("已保存"));
  ASSERT_NE(toast, nullptr);
  const auto label = toast->getMsgLabel()->getContentSize();
  // The margins are 68 at each side and 22 above and below, which gives 136 and 44 and puts the
  // label at (68, 22).
  EXPECT_FLOAT_EQ(toast->getContentSize().width, label.width + 136);
  EXPECT_FLOAT_EQ(toast->getContentSize().height, label.height + 44);
  EXPECT_EQ(toast->getMsgLabel()->getPosition(), engine::Vec2(68, 22));
  EXPECT_EQ(toast->getToastBG()->getContentSize(), toast->getContentSize());
  EXPECT_EQ(toast->getToastBG()->getResourceName().empty(), false);
}

TEST_F(ToastNodeTest, TextWiderThanTheScreenIsScaledToFitExactly) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "长";
  auto toast = ToastNode::create(text);
  auto* label = toast->getMsgLabel();
  const float width = label->getContentSize().width;
  // The text must exceed the 504 left between the margins, or no scaling takes place. A text 1008
  // wide would be scaled by 0.5, and a height of 30 would then count as 15, for a bubble 15 + 44 =
  // 59 high.
  ASSERT_GT(width, 640 - 136);
  EXPECT_FLOAT_EQ(toast->getContentSize().width, 640);
  EXPECT_FLOAT_EQ(label->getScale(), (640.0f - 136) / width);
  EXPECT_FLOAT_EQ(label->getScale() * width + 136, 640);
  EXPECT_FLOAT_EQ(toast->getContentSize().height, label->getContentSize().height * label->getScale() + 44);
}

TEST_F(ToastNodeTest, MoveOutStaysThenFadesAndReportsAfterTheText) {
  struct Case {
    std::optional<float> stay, fade;
    double expectedStay, expectedFade;
  };
  // The first case passes no times and so tests the defaults of 3 s and 0.3 s. Stay and fade are
  // given together or not at all, as the call below reads both once stay is set.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 3, 0.3},
      {1.0f, 0.5f, 1, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedStay);
    auto toast = ToastNode::create(std::string("提示"));
    scene->addChild(toast);
    int done = 0;
    auto cb = [&](ToastNode& t) {
      ++done;
      EXPECT_EQ(&t, toast.get());
    };
    if (c.stay) {
      toast->moveOut(cb, *c.stay, *c.fade);
    } else {
      toast->moveOut(cb);
    }
    // With a stay of 1 s and a fade of 0.5 s the checks fall at 0.95 s, still opaque, at 1.45 s,
    // partly faded and not yet reported, and at 1.55 s, after the end at 1.5 s.
    step(c.expectedStay - 0.05);
    EXPECT_EQ(toast->getMsgLabel()->getOpacity(), 255);  // still staying
    step(c.expectedFade);
    EXPECT_EQ(done, 0);
    EXPECT_LT(toast->getMsgLabel()->getOpacity(), 255);
    EXPECT_LT(toast->getToastBG()->getOpacity(), 255);
    step(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(toast->getMsgLabel()->getOpacity(), 0);
    EXPECT_EQ(toast->getToastBG()->getOpacity(), 0);
    EXPECT_EQ(toast->getParent(), scene.get());  // the owner removes it
    toast->removeFromParent();
  }
}

}  // namespace
}  // namespace app::views::testing
