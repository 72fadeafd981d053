/*
 * Checks a scrolling text box that wraps a label in a scroll view. Setting the text through the
 * box also resizes the scroll view's inner area to the taller of label and box and moves the label
 * to its top. This holds for a plain label and for a rich one.
 */
#include "src/app/ex/ScrollText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "src/app/uikit/richlabel/RichLabel.h"

namespace app::ex {
namespace {

TEST(ScrollText, InnerAreaFollowsATallLabel) {
  auto label = engine::Label::create("one line", "", 20);
  auto box = createScrollText({200, 100}, label);
  auto* scroll = box->getScrollView();
  EXPECT_EQ(box->getContentSize(), (engine::Size{200, 100}));
  EXPECT_EQ(scroll->getContentSize(), (engine::Size{200, 100}));
  EXPECT_FALSE(scroll->isScrollBarEnabled());
  EXPECT_TRUE(scroll->isBounceEnabled());
  EXPECT_EQ(label->getParent(), scroll->getInnerContainer());
  // The anchor is the label's top left corner and y grows upwards, so a y equal to the inner
  // height puts the first line at the top.
  EXPECT_EQ(label->getAnchorPoint(), (engine::Vec2{0, 1}));
  EXPECT_EQ(scroll->getInnerContainerSize().height, 100);
  EXPECT_EQ(label->getPosition(), (engine::Vec2{0, 100}));

  std::string tall;
  for (int i = 0; i < 12; ++i) tall += "line\n";
  box->setString(tall);
  float h = label->getContentSize().height;
  ASSERT_GT(h, 100);
  EXPECT_EQ(scroll->getInnerContainerSize().height, h);
  EXPECT_EQ(label->getPosition(), (engine::Vec2{0, h}));

  box->setString("short again");
  // The inner area stops shrinking at the box height; following the short label further would
  // leave it below the top of the box.
  EXPECT_EQ(scroll->getInnerContainerSize().height, 100);
  EXPECT_EQ(label->getPosition(), (engine::Vec2{0, 100}));
}

TEST(ScrollText, TakesARichLabel) {
  uikit::RichLabelOptions options;
  options.maxWidth = 100;
  auto label = uikit::RichLabel::create(options);
  auto box = createScrollText({100, 40}, label);
  box->setString("a long text that wraps onto many lines inside the narrow box, again and again");
  // The text must wrap past the box height of 40, or the next check would not show any growth.
  ASSERT_GT(label->getContentSize().height, 40);
  EXPECT_EQ(box->getScrollView()->getInnerContainerSize().height, label->getContentSize().height);
  EXPECT_EQ(label->getString(), "a long text that wraps onto many lines inside the narrow box, again and again");
}

}  // namespace
}  // namespace app::ex
