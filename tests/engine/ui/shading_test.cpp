/*
 * Checks the gray and hue functions on plain numbers, then renders a gray image widget with a text
 * child into a recording canvas to see that the shading reaches each drawn part.
 */
#include "engine/ui/ImageView.h"
#include "engine/ui/Shading.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

TEST(Shading, GrayIsLuminanceAndHueRotationKeepsGrayAndAlpha) {
  // Pure red of 255 comes out as 76, about 0.3 of full brightness, and alpha 100 passes through
  // unchanged.
  EXPECT_EQ(grayOf({255, 0, 0, 100}), Color4B(76, 76, 76, 100));
  EXPECT_EQ(grayOf({255, 255, 255, 255}), Color4B(255, 255, 255, 255));
  EXPECT_EQ(rotateHue({128, 128, 128, 7}, 123), Color4B(128, 128, 128, 7)) << "grays have no hue";
  Color4B red{255, 0, 0, 255};
  Color4B turned = rotateHue(red, 120);
  EXPECT_LT(turned.r, 100);
  EXPECT_GT(turned.g, turned.r) << "a third of a turn takes red towards green";
  // Undoing a turn gives the colour back while it stays inside the gamut.
  const Color4B soft{150, 100, 100, 255};
  Color4B back = rotateHue(rotateHue(soft, 90), -90);
  EXPECT_NEAR(back.r, soft.r, 3);
  EXPECT_NEAR(back.g, soft.g, 3);
  EXPECT_NEAR(back.b, soft.b, 3);
}

using ShadedWidgetTest = UiFixture;

TEST_F(ShadedWidgetTest, GrayWidgetShadesItsPartsAndChildren) {
  addPlaceholder("icon.png", {20, 20}, {255, 0, 0, 255});
  auto img = ImageView::create("#icon.png");
  auto label = Text::create("x");
  label->setTextColor({0, 0, 255, 255});
  label->enableOutline({255, 0, 0, 255}, 2);
  img->addChild(label);
  img->setGray(true);
  auto canvas = render(*img);
  for (const auto& op : canvas.ops) {
    // Clip records carry a default colour, so they say nothing about shading.
    if (op.kind == "push" || op.kind == "pop") continue;
    EXPECT_EQ(op.color.r, op.color.g) << op.kind;
    EXPECT_EQ(op.color.g, op.color.b) << op.kind;
  }
  auto texts = canvas.of("text");
  ASSERT_EQ(texts.size(), 1u);
  // The outline colour travels in the text style, not in the colour the loop above compares, so it
  // needs its own check.
  EXPECT_EQ(texts[0].style.outlineColor, grayOf({255, 0, 0, 255}));
  img->setGray(false);
  EXPECT_EQ(render(*img).of("fill")[0].color, Color4B(255, 0, 0, 255));
}

}  // namespace
}  // namespace engine::ui::testing
