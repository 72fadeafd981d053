/*
 * Checks how text widgets measure themselves and what they hand to the canvas. The size tests read
 * the content size after each change, while the drawing tests render the widget into a recording
 * canvas and read the style of the recorded text. Bitmap font text is recorded as ordinary text
 * too, so the same query finds it.
 */
#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

using TextTest = UiFixture;

TEST_F(TextTest, WidthGrowsWithTheText) {
  auto t = Text::create("ab", "", 20);
  float two = t->getContentSize().width;
  t->setString("abcd");
  EXPECT_GT(t->getContentSize().width, two);
  // With no area set, the content size is the one-line size.
  EXPECT_EQ(t->getContentSize(), t->getAutoRenderSize());
  t->setFontSize(40);
  TextStyle small;
  small.fontSize = 20;
  EXPECT_GT(t->getContentSize().height, Label::measure("abcd", small, 0).height);
}

TEST_F(TextTest, WrappedHeightGrowsWithLinesInsideTheAreaWidth) {
  auto t = Text::create("", "", 20);
  // The width is fixed at 60, and a height of 0 leaves the height to follow the lines.
  t->setTextAreaSize({60, 0});
  t->setString("abcdef");
  float oneOrTwo = t->getContentSize().height;
  t->setString("abcdefabcdefabcdefabcdef");
  EXPECT_EQ(t->getContentSize().width, 60);
  EXPECT_GT(t->getContentSize().height, oneOrTwo);
  EXPECT_GT(t->getAutoRenderSize().width, 60) << "the one-line size ignores the area";
}

TEST_F(TextTest, AlignmentInsideAFixedBoxReachesTheCanvas) {
  struct Case {
    TextHAlign h;
    TextVAlign v;
  };
  // The three pairs use each listed horizontal and vertical value once, not all nine combinations.
  const Case cases[] = {{TextHAlign::Left, TextVAlign::Top},
                        {TextHAlign::Center, TextVAlign::Center},
                        {TextHAlign::Right, TextVAlign::Bottom}};
  for (const auto& c : cases) {
    auto t = Text::create("hi", "", 20);
    t->setTextAreaSize({200, 50});
    t->setTextHorizontalAlignment(c.h);
    t->setTextVerticalAlignment(c.v);
    auto canvas = render(*t);
    auto texts = canvas.of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].local.size, Size(200, 50)) << "the text is laid out in the whole box";
    EXPECT_EQ(texts[0].style.hAlign, c.h);
    EXPECT_EQ(texts[0].style.vAlign, c.v);
  }
}

TEST_F(TextTest, EffectsReachTheCanvasAndGlowDrawsAsOutline) {
  auto t = Text::create("hi", "fonts/font_use.ttf", 20);
  t->setTextColor({255, 242, 41, 255});
  t->enableGlow({0, 255, 0, 255});
  t->enableShadow({0, 0, 0, 200}, {1, -1});
  auto ops = render(*t).of("text");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].style.fontName, "fonts/font_use.ttf");
  EXPECT_EQ(ops[0].color, Color4B(255, 242, 41, 255));
  // enableGlow() is given no size, so the test asks just for some outline.
  EXPECT_GT(ops[0].style.outlineSize, 0);
  EXPECT_EQ(ops[0].style.outlineColor, Color4B(0, 255, 0, 255));
  EXPECT_TRUE(ops[0].style.shadow);

  t->enableOutline({255, 255, 255, 255}, 3);  // a real outline wins over the glow
  ops = render(*t).of("text");
  EXPECT_FLOAT_EQ(ops[0].style.outlineSize, 3);
  EXPECT_EQ(ops[0].style.outlineColor, Color4B(255, 255, 255, 255));

  t->setBold(true);
  t->disableEffect();
  ops = render(*t).of("text");
  // Size 0 shows that the glow is gone as well; otherwise it would draw as an outline again.
  EXPECT_EQ(ops[0].style.outlineSize, 0);
  EXPECT_FALSE(ops[0].style.shadow);
  EXPECT_TRUE(ops[0].style.bold) << "bold is not an effect";
}

TEST_F(TextTest, CountsCharactersNotBytes) {
  auto t = Text::create("红包x");
  // In UTF-8 the two Chinese characters take three bytes each, so the string is seven bytes long
  // but three characters.
  EXPECT_EQ(t->getStringLength(), 3u);
}

TEST_F(TextTest, BitmapFontTextDrawsAsTtfAndKeepsItsFontFile) {
  auto t = TextBMFont::create("123", "fonts/num.fnt");
  EXPECT_EQ(t->getFntFile(), "fonts/num.fnt");
  EXPECT_GT(t->getContentSize().width, 0);
  auto copy = std::dynamic_pointer_cast<TextBMFont>(t->clone());
  // The cast yields null if the copy is not a TextBMFont, and the assert stops the test before the
  // calls below use it.
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getFntFile(), "fonts/num.fnt");
  EXPECT_EQ(copy->getString(), "123");
  EXPECT_EQ(render(*copy).of("text").size(), 1u);
}

}  // namespace
}  // namespace engine::ui::testing
