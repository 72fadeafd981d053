/*
 * Draws sprites, colour layers and labels into a RecordingCanvas and compares the recorded
 * operations: their kind, local rectangle, colour, transform and text. Nothing reaches a real
 * screen, so sizes and colours can be checked as exact numbers. Sprites and labels ask static
 * hooks for frames, image sizes and text measures; a hook set in one test stays in force until it
 * is cleared, so each test or its fixture has to take it out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "scene_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

class SpriteTest : public SceneFixture {
 protected:
  // The hooks are static and may hold references to a test body's locals, such as the list of
  // asked names, so they are cleared before another test can create a sprite.
  void TearDown() override {
    Sprite::setFrameResolver(nullptr);
    Sprite::setImageSizer(nullptr);
    SceneFixture::TearDown();
  }
  // Each call draws into a fresh canvas, so operations from earlier draws never mix in.
  static std::vector<std::string> drawKinds(Node& n) {
    RecordingCanvas canvas;
    n.visit(canvas, AffineTransform::identity());
    return canvas.kinds();
  }
};

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(SpriteTest, UnknownFrameIsANeutralPlaceholderWithItsName) {
  // The leading # asks for a named frame instead of a file. It is not part of the name: the
  // placeholder's text is "btn_a4_green.png".
  auto s = Sprite::create("#btn_a4_green.png");
  EXPECT_TRUE(s->isMissing());
  EXPECT_EQ(s->getContentSize(), Sprite::kPlaceholderSize);
  EXPECT_EQ(s->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
  RecordingCanvas canvas;
  s->visit(canvas, AffineTransform::identity());
  auto kinds = canvas.kinds();
  EXPECT_TRUE(contains(kinds, "poly"));
  ASSERT_EQ(canvas.ops.back().kind, "text");
  EXPECT_EQ(canvas.ops.back().text, "btn_a4_green.png");
}

TEST_F(SpriteTest, ResolvedFramesDrawAsImagesOrTheirOwnPlaceholder) {
  std::vector<std::string> asked;
  // Returning nullopt makes the sprite a missing one. The "shape.png" branch leaves the kind at
  // its default and is drawn from shape, colour and text.
  Sprite::setFrameResolver([&](std::string_view name) -> std::optional<SpriteFrame> {
    asked.emplace_back(name);
    SpriteFrame f;
    if (name == "piece.png") {
      f.kind = SpriteFrame::Kind::Image;
      f.file = "texture/qipan.png";
      // A trimmed frame: 30 x 40 pixels of texture stand in a 32 x 44 original. The sprite takes
      // the original size, and the image is drawn at the offset, giving the local rectangle (1, 2,
      // 30, 40).
      f.region = Rect(10, 20, 30, 40);
      f.offset = {1, 2};
      f.originalSize = {32, 44};
      return f;
    }
    if (name == "shape.png") {
      f.shape = PlaceholderShape::Rect;
      f.color = {255, 0, 0, 255};
      f.text = "flag";
      f.originalSize = {80, 40};
      return f;
    }
    return std::nullopt;
  });

  auto image = Sprite::create("#piece.png");
  EXPECT_FALSE(image->isMissing());
  EXPECT_EQ(image->getContentSize(), (Size{32, 44}));
  image->setColor({128, 128, 128});
  image->setOpacity(200);
  RecordingCanvas canvas;
  image->visit(canvas, AffineTransform::identity());
  ASSERT_EQ(canvas.kinds(), std::vector<std::string>{"image"});
  EXPECT_EQ(canvas.ops[0].local, Rect(1, 2, 30, 40));
  EXPECT_EQ(canvas.lastRegion, Rect(10, 20, 30, 40));
  EXPECT_EQ(canvas.ops[0].color, (Color4B{128, 128, 128, 200}));

  // The image is still tried and recorded first; the placeholder box follows only after that draw
  // has failed.
  canvas.ops.clear();
  canvas.imagesLoad = false;
  image->visit(canvas, AffineTransform::identity());
  EXPECT_EQ(canvas.ops.front().kind, "image");
  EXPECT_TRUE(contains(canvas.kinds(), "poly")) << "an image that cannot be drawn falls back";

  auto shape = Sprite::create("#shape.png");
  EXPECT_EQ(drawKinds(*shape), (std::vector<std::string>{"fill", "stroke", "text"}));
  shape->setSpriteFrame("#missing.png");
  EXPECT_TRUE(shape->isMissing());
  // Each name is asked for once although the image was drawn twice, so frames are resolved when
  // set and not on each draw.
  EXPECT_EQ(asked, (std::vector<std::string>{"piece.png", "shape.png", "missing.png"}));
}

TEST_F(SpriteTest, FilesTakeTheirSizeFromTheSizerAndFlipMirrorsTheImage) {
  Sprite::setImageSizer([](const std::string& file) -> std::optional<Size> {
    if (file == "banner.png") return Size{300, 100};
    return std::nullopt;
  });
  auto s = Sprite::create("banner.png");
  EXPECT_EQ(s->getContentSize(), (Size{300, 100}));
  EXPECT_FALSE(s->isMissing());
  // With the anchor at the corner the node adds no shift of its own, so mirroring alone takes x =
  // 0 to 300. A centred anchor would move that by -150.
  s->setAnchorPoint({0, 0});
  s->setFlippedX(true);
  RecordingCanvas canvas;
  s->visit(canvas, AffineTransform::identity());
  ASSERT_EQ(canvas.ops.size(), 1u);
  Vec2 left = canvas.ops[0].m.apply({0, 0});
  EXPECT_FLOAT_EQ(left.x, 300) << "local x 0 lands on the right edge";

  auto missing = Sprite::create("nope.png");
  EXPECT_TRUE(missing->isMissing());
  EXPECT_EQ(missing->getContentSize(), Sprite::kPlaceholderSize);
  // A file without a known size is not even tried as an image, unlike the failed draw in the test
  // above.
  EXPECT_FALSE(contains(drawKinds(*missing), "image"));
  EXPECT_TRUE(contains(drawKinds(*missing), "poly"));
  EXPECT_FALSE(contains(drawKinds(*missing), "text")) << "a missing picture is a plain box, not its path";
}

TEST_F(SpriteTest, LayerColorFillsWithColourTimesDisplayedOpacity) {
  auto parent = Layer::create();
  parent->setOpacity(128);
  auto dim = LayerColor::create(Color4B{0, 0, 0, 178}, 640, 1138);
  parent->addChild(dim);
  RecordingCanvas canvas;
  parent->visit(canvas, AffineTransform::identity());
  ASSERT_EQ(canvas.ops.size(), 1u);
  EXPECT_EQ(canvas.ops[0].local, Rect(0, 0, 640, 1138));
  // The parent's opacity scales the layer's alpha: 178 * 128 / 255 = 89.3, stored as 89. The
  // parent itself draws nothing, hence the single operation.
  EXPECT_EQ(canvas.ops[0].color, (Color4B{0, 0, 0, 89}));
  EXPECT_EQ(LayerColor::create(Color4B{})->getContentSize(), director().getWinSize());
}

// ---- Label ----

struct MeasureCase {
  const char* text;
  float fontSize;
  // 0 means that lines are not wrapped.
  float maxWidth;
  Size expected;
};

void PrintTo(const MeasureCase& c, std::ostream* os) {
  *os << '"';
  // Newlines are written as \n to keep the printed case on one line.
  for (const char* p = c.text; *p; ++p) *os << (*p == '\n' ? std::string("\\n") : std::string(1, *p));
  *os << "\" at " << c.fontSize << ", width " << c.maxWidth;
}

class LabelMeasure : public ::testing::TestWithParam<MeasureCase> {};

// The expected sizes follow from 0.55 of the font size per ASCII letter, 1 per Chinese character
// and 1.2 per line. "a军" at 10 is 5.5 + 10 = 15.5 wide and 12 high; empty text has no line and no
// height.
TEST_P(LabelMeasure, DefaultApproximation) {
  const MeasureCase& c = GetParam();
  TextStyle style;
  style.fontSize = c.fontSize;
  Size s = Label::approximateMeasure(c.text, style, c.maxWidth);
  EXPECT_NEAR(s.width, c.expected.width, 1e-3) << c.text;
  EXPECT_NEAR(s.height, c.expected.height, 1e-3) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelMeasure,
    ::testing::Values(MeasureCase{"", 20, 0, {0, 0}}, MeasureCase{"abcd", 20, 0, {44, 24}},
                      MeasureCase{"军棋", 20, 0, {40, 24}}, MeasureCase{"a军", 10, 0, {15.5f, 12}},
                      MeasureCase{"ab\nabcd", 20, 0, {44, 48}},
                      MeasureCase{"军棋军棋军", 20, 45, {40, 72}},  // two per line
                      MeasureCase{"军", 20, 5, {20, 24}}),  // a wide glyph never wraps alone
    testcases::namedByPrint);

TEST(Label, ContentSizeFollowsTextDimensionsAndTheMeasureHook) {
  auto l = Label::create("abcd", "", 20);
  EXPECT_EQ(l->getContentSize(), (Size{44, 24}));
  EXPECT_EQ(l->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
  l->setString("军棋军棋军");
  // A height of 0 leaves the height to the text: three lines of 24 make 72. The width is the given
  // 45, not the 40 that the widest line measures.
  l->setDimensions(45, 0);
  EXPECT_EQ(l->getContentSize(), (Size{45, 72})) << "fixed width, height follows the wrapped text";
  EXPECT_TRUE(l->getTextStyle().wrap);
  l->setDimensions(200, 30);
  EXPECT_EQ(l->getContentSize(), (Size{200, 30}));

  std::vector<float> widths;
  Label::setMeasureFunction([&](std::string_view, const TextStyle& st, float maxWidth) {
    widths.push_back(maxWidth);
    return Size{st.fontSize, 7};
  });
  auto measured = Label::create("x", "fonts/font_use.ttf", 30);
  // The size is read after the hook is gone and is still 30 x 7, so it was measured on creation
  // and kept. Clearing the hook here also ends its reference to the local list.
  Label::setMeasureFunction(nullptr);
  EXPECT_EQ(measured->getContentSize(), (Size{30, 7}));
  EXPECT_EQ(widths, std::vector<float>{0});
}

TEST(Label, DrawsTextColourTimesNodeColourAndOpacity) {
  auto l = Label::create("hi", "", 24);
  l->setTextColor({200, 100, 50, 255});
  l->setColor({128, 255, 255});
  l->setOpacity(128);
  RecordingCanvas canvas;
  l->visit(canvas, AffineTransform::identity());
  ASSERT_EQ(canvas.ops.size(), 1u);
  EXPECT_EQ(canvas.ops[0].text, "hi");
  // Each channel is a product over 255: red is 200 * 128 / 255 = 100.4, stored as 100, and alpha
  // is 255 * 128 / 255 = 128.
  EXPECT_EQ(canvas.ops[0].color, (Color4B{100, 100, 50, 128}));
  EXPECT_EQ(canvas.ops[0].local, Rect(0, 0, l->getContentSize().width, l->getContentSize().height));
}

}  // namespace
}  // namespace engine::testing
