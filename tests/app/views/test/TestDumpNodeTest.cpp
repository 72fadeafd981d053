/*
 * Checks how a table is dumped as captioned text, how the dump node shows that text in a scroll
 * view, and how the labelled switch is laid out. testDumpText() keeps the keys that have a
 * caption, and the node adds a line break to its result and turns tabs into spaces. The text tests
 * need no scene; the node tests run on the controller fixture.
 */
#include "src/app/views/test/TestDumpNode.h"

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "src/app/views/test/KVSwitchButton.h"
#include "src/app/views/test/TestLayerBase.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

TEST(TestDumpTextTest, CaptionedKeysSortedNestedAndRepeatedTables) {
  const TestDumpLabels labels = {{"speed", "速度"}, {"name", "名字"}, {"rules", "规则"}, {"again", "重复"},
                                 {"depth", "深度"},  {"on", "开关"},  {"1", "第一"},    {"copy", "副本"}};
  // Lines come out in the order of their captions, not of their keys: 开关 sorts before 深度, although
  // the key "depth" comes before "on". "skipped" has no caption and is dropped.
  const Json rules = {{"depth", 3}, {"on", true}, {"skipped", 1}};
  struct Case {
    const char* what;
    Json data;
    std::string dump;
  };
  // A repeat is found by content, since the tables here are separate copies: the second equal one
  // becomes the path of keys to the first, between dots. 规则 sorts before 重复, so "rules" is met
  // first and "again" gets ".rules.". In the list case the 8 is dropped because key "2" has no
  // caption.
  const Case cases[] = {
      {"no key has a caption", {{"x", 1}, {"y", "z"}}, ""},
      {"not a table", 5, ""},
      {"numbers as they are, quotes escaped and none around a text",
       {{"speed", 1.5}, {"name", "a\"b"}, {"other", 2}},
       "\n名字 = a\\\"b\n速度 = 1.5"},
      {"a nested table one tab deeper, on the lines after its key",
       {{"rules", rules}},
       "\n规则 = \n\t开关 = true\n\t深度 = 3"},
      {"a table met again is its quoted path",
       {{"rules", rules}, {"again", rules}},
       "\n规则 = \n\t开关 = true\n\t深度 = 3\n重复 = \".rules.\""},
      {"the path runs through every key on the way down",
       {{"rules", {{"depth", {{"copy", {{"on", false}}}}}}}, {"speed", {{"on", false}}}},
       "\n规则 = \n\t深度 = \n\t\t副本 = \n\t\t\t开关 = false\n速度 = \".rules.depth.copy.\""},
      {"a list's keys are its positions from 1", {{"rules", Json::array({7, 8})}}, "\n规则 = \n\t第一 = 7"},
      {"a nested table without captions leaves its key with nothing", {{"rules", {{"x", 1}}}}, "\n规则 = "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testDumpText(c.data, labels), c.dump);
  }
}

class TestDumpNodeTest : public app::testing::ControllerTest {};

TEST_F(TestDumpNodeTest, TheViewShowsTheDumpAndALineBreakAtTheTopOfItsScroll) {
  auto node = std::make_shared<TestDumpNode>(Json{{"size", {400, 300}},
                                                  {"data", {{"speed", 2}, {"hidden", 1}}},
                                                  {"labels", {{"speed", "速度"}}}});
  EXPECT_EQ(node->getContentSize().width, 400);
  EXPECT_EQ(node->getLabel()->getString(), "\n速度 = 2\n");
  EXPECT_EQ(node->getScrollView()->getScrollBarWidth(), 4);
  // A short text sits at the top of the view.
  const engine::Vec2 top = node->getLabel()->convertToWorldSpace({0, node->getLabel()->getContentSize().height});
  // y grows upwards, so the label's own height is its top edge; in world space it has to meet the
  // view's top at 300, within half a pixel.
  EXPECT_NEAR(top.y, node->convertToWorldSpace({0, 300}).y, 0.5);

  // Levels are indented by spaces on screen, the font having no tab.
  auto nested = std::make_shared<TestDumpNode>(Json{{"size", {400, 300}},
                                                    {"data", {{"speed", {{"speed", 1}}}}},
                                                    {"labels", {{"speed", "速度"}}}});
  EXPECT_EQ(nested->getLabel()->getString(), "\n速度 = \n    速度 = 1\n");

  // Without labels no key has a caption, so the dump is empty and the added line break is all that
  // is left.
  auto empty = std::make_shared<TestDumpNode>(Json{{"size", {400, 300}}, {"data", {{"hidden", 1}}}});
  EXPECT_EQ(empty->getLabel()->getString(), "\n");
}

TEST_F(TestDumpNodeTest, TheLabelledSwitchHoldsTheSlidingSwitchInItsState) {
  auto off = TestLayerBase::newSwitchButtonEx("音效", false);
  auto on = TestLayerBase::newSwitchButtonEx("音效", true, engine::Color4B{255, 0, 0, 255});
  ASSERT_NE(off->getSwitchButton(), nullptr);
  ASSERT_NE(on->getSwitchButton(), nullptr);
  EXPECT_FALSE(off->getSwitchButton()->getOn());
  EXPECT_TRUE(on->getSwitchButton()->getOn());
  const engine::Size sw = off->getSwitchButton()->getContentSize();
  auto* caption = off->getChildByName("labTitle");
  ASSERT_NE(caption, nullptr);
  // The node is as wide as caption and switch together, with no gap between them, and takes its
  // height from the switch.
  EXPECT_FLOAT_EQ(off->getContentSize().width, caption->getContentSize().width + sw.width);
  EXPECT_FLOAT_EQ(off->getContentSize().height, sw.height);
  // The switch stands right of the caption.
  EXPECT_GE(off->getSwitchButton()->getBoundingBox().getMinX(), caption->getBoundingBox().getMaxX() - 0.5f);
}

}  // namespace
}  // namespace app::views
