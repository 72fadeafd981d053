/*
 * Checks the red point in its two forms, a count badge made from a record and a plain dot made
 * without one, and that the public views can be created by name. Badge sizes are compared with the
 * width the label reports, so no text width is written down here. The fixture marks the default
 * font as absent before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/Label.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/PublicViews.h"
#include "src/app/views/public/BlockLayer.h"
#include "src/app/views/public/LoadingLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/public/RedPointNode.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using Json = nlohmann::ordered_json;

class RedPointNodeTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ex::registerTTF(ex::kDefaultTTFFont, false);
  }
};

TEST_F(RedPointNodeTest, CountTexts) {
  struct Case {
    Json content;
    const char* text;
  };
  // 99 is the last number shown as it is, and from 100 on the text is "99+". Strings are not
  // treated as counts, so "120" stays "120".
  const Case cases[] = {{0, "0"}, {1, "1"}, {99, "99"}, {100, "99+"}, {12345, "99+"}, {"new", "new"}, {"120", "120"}};
  for (const auto& c : cases) EXPECT_EQ(RedPointNode::getTextByContent(c.content), c.text) << c.content.dump();
}

TEST_F(RedPointNodeTest, CountBadgeSizesItsBackgroundToTheText) {
  auto badge = mvc::NodeBase::create<RedPointNode>(Json{{"content", 0}});
  ASSERT_TRUE(badge->isCountBadge());
  EXPECT_FALSE(badge->isVisible());
  // Background (max(29, 10 + text + 10) + 2) x 31, whatever the text measures.
  const Json contents[] = {"", 0, 7, 100, "NEW!"};
  for (const auto& content : contents) {
    badge->setContent(content);
    const float lw = badge->getContentLabel()->getContentSize().width;
    EXPECT_EQ(badge->getContentLabel()->getString(), RedPointNode::getTextByContent(content));
    // The text gets 10 on each side, at least 29 in all, plus 2. A text 30 wide gives 50 + 2 = 52;
    // one 5 wide gives 25, which is raised to 29 and ends at 31.
    EXPECT_FLOAT_EQ(badge->getContentBg()->getContentSize().width, std::max(29.0f, lw + 20) + 2) << content.dump();
    EXPECT_FLOAT_EQ(badge->getContentBg()->getContentSize().height, 31) << content.dump();
  }
  badge->setContent("");  // narrower than 9: the round 31 x 31 badge
  EXPECT_EQ(badge->getContentBg()->getContentSize(), engine::Size(31, 31));
}

TEST_F(RedPointNodeTest, AlignmentMovesTheLabelByTheInset) {
  struct Case {
    const char* align;
    float sign;
    engine::Vec2 anchor;
  };
  const Case cases[] = {{"center", 0, {0.5f, 0.5f}}, {"left", 1, {0, 0.5f}}, {"right", -1, {1, 0.5f}}};
  for (const auto& c : cases) {
    auto badge = mvc::NodeBase::create<RedPointNode>(Json{{"align", c.align}, {"content", 100}});
    const float lw = badge->getContentLabel()->getContentSize().width;
    // A text 5 wide leaves 29 - 25 = 4 spare, half of which joins the padding: 2 + 10 = 12. A text
    // 30 wide needs no filling and keeps 10, so its label stands at 11 when aligned left, -11 when
    // right and 0 when centred.
    const float inset = lw + 20 < 29 ? (29 - (lw + 20)) / 2 + 10 : 10;
    EXPECT_FLOAT_EQ(badge->getContentLabel()->getPositionX(), c.sign * (inset + 1)) << c.align;
    EXPECT_EQ(badge->getContentBg()->getAnchorPoint(), c.anchor) << c.align;
  }
}

TEST_F(RedPointNodeTest, PlainDotIgnoresContentAndShowHideToggleIt) {
  auto dot = mvc::NodeBase::create<RedPointNode>();
  EXPECT_FALSE(dot->isCountBadge());
  // A dot accepts content without failing but makes no label for it, so the label getter stays
  // null and callers have to allow for that.
  dot->setContent(5);
  EXPECT_EQ(dot->getContentLabel(), nullptr);
  dot->show();
  EXPECT_TRUE(dot->isVisible());
  EXPECT_TRUE(dot->getContentBg()->isVisible());
  dot->hide();
  EXPECT_FALSE(dot->isVisible());
  EXPECT_FALSE(dot->getContentBg()->isVisible());
}

TEST_F(RedPointNodeTest, FactoryNamesMakeTheViews) {
  // The view names are held in a table shared by the tests, so it is emptied before the public
  // views register and again at the end.
  mvc::unregisterAllViews();
  registerPublicViews();
  mvc::AppBase app;
  EXPECT_NE(app.createView<RedPointNode>("public.RedPointNode", Json{{"content", 0}}), nullptr);
  EXPECT_NE(app.createView<BlockLayer>("public.BlockLayer"), nullptr);
  EXPECT_NE(app.createView<LoadingLayer>("public.LoadingLayer", Json{{"text", "x"}}), nullptr);
  EXPECT_NE(app.createView<NormalAlertLayer>("public.NormalAlertLayer", Json{{"msg", "m"}}), nullptr);
  mvc::unregisterAllViews();
}

}  // namespace
}  // namespace app::views::testing
