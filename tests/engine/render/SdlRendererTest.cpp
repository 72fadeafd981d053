/*
 * Builds small scenes, renders them with SDL into an off-screen surface and checks the pixels that
 * come back. Most tests share one fixture that holds a renderer and a root node: a test adds
 * nodes, calls frame() to render and capture, then reads colours at design points (y up) or at
 * image pixels (rows counted from the top), or counts inked pixels against a box. Drawing code is
 * passed in as a lambda that runs during the render, not when it is added. Tests near the end work
 * without the fixture: they save a screenshot, measure text with and without a living renderer,
 * and read image sizes from files.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/ImageInfo.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/TextCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/render/PictureCache.h"

namespace engine {
namespace {

// Ink counting compares against exactly this colour, so anything drawn in pure black would count
// as nothing drawn.
constexpr Color4B kBackground{0, 0, 0, 255};

// A node that draws whatever the test asks, through its world transform.
class DrawNode : public Node {
 public:
  using Fn = std::function<void(Canvas&, const AffineTransform&, uint8_t)>;
  explicit DrawNode(Fn fn) : fn_(std::move(fn)) {}
  // The opacity is handed on without being applied. A lambda that should fade has to put it into
  // its colour itself, as StaticTextIsRasterisedOnce does; the others ignore it.
  void draw(Canvas& c, const AffineTransform& world, uint8_t opacity) override { fn_(c, world, opacity); }

 private:
  // Runs at each render, so whatever a lambda captures by reference must still be alive at the
  // last render of the node.
  Fn fn_;
};

std::shared_ptr<DrawNode> drawing(DrawNode::Fn fn) { return std::make_shared<DrawNode>(std::move(fn)); }

// The process id keeps test processes running side by side from overwriting each other's files;
// within one process the name has to tell the files apart.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("junqi_render_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Each test gets its own renderer and root from SetUp(), so nodes, caches and clips of one test do
// not reach the next.
class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override { make({100, 100}, 1); }

  // Replaces the renderer and the root together. A test that wants another size or scale must call
  // it before adding nodes, since nodes added earlier hang on the old root.
  void make(Size design, float scale) {
    std::string error;
    renderer_ = SdlRenderer::createOffscreen(design, scale, &error);
    ASSERT_NE(renderer_, nullptr) << error;
    renderer_->setClearColor(kBackground);
    root_ = Node::create();
    root_->setContentSize(design);
  }

  // Renders the tree as it stands now, so changes made to nodes since the last call show in the
  // new image. A test can call it repeatedly to compare states.
  FrameImage frame() {
    renderer_->render(*root_);
    return renderer_->captureFrame();
  }

  // The pixel under a design point (y up).
  static Color4B at(const FrameImage& f, SdlRenderer& r, float x, float y) {
    // toPixel() turns the y-up design point into a y-down pixel position and applies the scale;
    // floor then picks the pixel that holds it. On the 100 x 100 surface at scale 1, (50, 10)
    // becomes column 50, row 90.
    Vec2 p = r.canvas().toPixel({x, y});
    return f.at(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
  }
  Color4B at(const FrameImage& f, float x, float y) { return at(f, *renderer_, x, y); }

  // Pixels differing from the background inside and outside a design rectangle.
  std::pair<int, int> inkInsideOutside(const FrameImage& f, const Rect& box) {
    int inside = 0, outside = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        Color4B c = f.at(x, y);
        // The comparison is exact and leaves alpha out: a pixel one level off the background
        // already counts as ink, so faint smoothed edges outside the box are noticed too.
        if (c.r == kBackground.r && c.g == kBackground.g && c.b == kBackground.b) continue;
        // Maps the pixel's centre, not its corner, so that box edges on whole pixels leave no
        // doubt. For a box from x 10 to 50, column 10 has its centre at 10.5 and is inside, column
        // 50 has it at 50.5 and is outside.
        Vec2 d = renderer_->canvas().toDesign({x + 0.5f, y + 0.5f});
        (box.containsPoint(d) ? inside : outside)++;
      }
    return {inside, outside};
  }

  std::unique_ptr<SdlRenderer> renderer_;
  std::shared_ptr<Node> root_;
};

// Alpha is not compared, so the fourth number of an expected colour has no effect. The default
// tolerance absorbs rounding; blended colours are given a little more.
void expectColor(Color4B actual, Color4B expected, int tolerance = 2) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(OffscreenTest, LayerColorFillsItsRectangleWithYUp) {
  auto band = LayerColor::create({200, 30, 40, 255}, 100, 20);  // along the bottom edge
  root_->addChild(band);
  FrameImage f = frame();
  ASSERT_EQ(f.width, 100);
  expectColor(at(f, 50, 10), {200, 30, 40, 255});
  expectColor(at(f, 50, 90), kBackground);
  // Reads the image row directly instead of going through toPixel(), so a wrong flip in both
  // drawing and lookup cannot cancel out. Row 95 of 100 lies about 5 above the bottom, inside the
  // 20 high band.
  expectColor(f.at(50, 95), {200, 30, 40, 255});  // bottom rows of the image
}

TEST_F(OffscreenTest, OpacityScalesTheColour) {
  auto layer = LayerColor::create({200, 100, 0, 255}, 100, 100);
  layer->setOpacity(128);
  root_->addChild(layer);
  // 128 of 255 is about half: 200 becomes 100 and 100 becomes 50 over the black background.
  expectColor(at(frame(), 50, 50), {100, 50, 0, 255}, 3);
}

// Opaque fills are written over what is there, translucent ones blend with it; both keep to the clip.
TEST_F(OffscreenTest, OpaqueFillsReplaceAndTranslucentFillsBlend) {
  root_->addChild(drawing([](Canvas& c, const AffineTransform& m, uint8_t) {
    c.fillRect(m, Rect(0, 0, 100, 100), {200, 0, 0, 255});
    // Half blue over red: 200 * 128 / 255 gives about 100 blue, and the remaining 127 / 255 of the
    // red is about 100 as well.
    c.fillRect(m, Rect(0, 0, 50, 100), {0, 0, 200, 128});
    c.pushClip(m, Rect(25, 0, 50, 100));
    c.fillRect(m, Rect(0, 50, 100, 50), {0, 200, 0, 255});
    c.popClip();
  }));
  FrameImage f = frame();
  expectColor(at(f, 10, 20), {100, 0, 100, 255}, 3);
  expectColor(at(f, 80, 20), {200, 0, 0, 255});
  expectColor(at(f, 10, 80), {100, 0, 100, 255}, 3);
  // x 30 lies over the blended half and x 70 over plain red, yet both must give the same pure
  // green, so nothing shows through. x 10 and x 80 at the same height lie outside the clip, which
  // spans 25 to 75, and keep their old colours.
  expectColor(at(f, 30, 80), {0, 200, 0, 255});
  expectColor(at(f, 70, 80), {0, 200, 0, 255});
  expectColor(at(f, 80, 80), {200, 0, 0, 255});
}

TEST_F(OffscreenTest, ClippedChildStaysInsideItsParent) {
  auto clip = Node::create();
  clip->setContentSize({40, 40});
  clip->setPosition(10, 10);
  clip->setClippingEnabled(true);
  // The child reaches from 10 to 110 in both directions, so without the clip it would cover
  // everything above and to the right of its parent.
  clip->addChild(LayerColor::create({0, 255, 0, 255}, 100, 100));
  root_->addChild(clip);
  FrameImage f = frame();
  expectColor(at(f, 30, 30), {0, 255, 0, 255});
  for (Vec2 outside : {Vec2(5, 30), Vec2(55, 30), Vec2(30, 5), Vec2(30, 55), Vec2(90, 90)})
    expectColor(at(f, outside.x, outside.y), kBackground);
  auto [inside, out] = inkInsideOutside(f, Rect(10, 10, 40, 40));
  // All edges fall on whole pixels at scale 1, so the count can be exact: one row or column too
  // many or too few fails.
  EXPECT_EQ(inside, 40 * 40);
  EXPECT_EQ(out, 0);
}

TEST_F(OffscreenTest, NestedClipsIntersectAndPopRestores) {
  root_->addChild(drawing([](Canvas& c, const AffineTransform& m, uint8_t) {
    c.pushClip(m, Rect(0, 0, 50, 100));
    c.pushClip(m, Rect(25, 0, 75, 100));
    c.fillRect(m, Rect(0, 0, 100, 50), {255, 0, 0, 255});  // only x 25..50 survives
    c.pushClip(m, Rect(60, 0, 10, 10));                    // disjoint: nothing at all
    c.fillRect(m, Rect(0, 0, 100, 100), {0, 0, 255, 255});
    c.popClip();
    c.popClip();
    c.fillRect(m, Rect(0, 60, 100, 10), {0, 255, 0, 255});  // back to x 0..50
    c.popClip();
    c.fillRect(m, Rect(90, 90, 10, 10), {255, 255, 255, 255});  // unclipped again
  }));
  FrameImage f = frame();
  expectColor(at(f, 30, 20), {255, 0, 0, 255});
  expectColor(at(f, 10, 20), kBackground);
  // x 60 is inside the second clip but outside the first, so this fails if an inner clip replaces
  // the outer one instead of narrowing it.
  expectColor(at(f, 60, 20), kBackground);
  // Inside the third clip's own rectangle, yet outside the 25 to 50 left by the first two. An
  // empty intersection has to block all drawing and must not be taken for having no clip.
  expectColor(at(f, 65, 5), kBackground);
  expectColor(at(f, 10, 65), {0, 255, 0, 255});
  expectColor(at(f, 60, 65), kBackground);
  expectColor(at(f, 95, 95), {255, 255, 255, 255});
}

TEST_F(OffscreenTest, RotatedRectLandsWhereTheTransformPutsIt) {
  // Hits lie along the turned bar, at most 22 from its centre, where its half length is 30. Misses
  // are where a wrong angle would put it: for 90 degrees on the unturned bar, for 45 and -45 on
  // the bar turned the opposite way, about 28 from the centre.
  struct Case { float degrees; Vec2 hit[2]; Vec2 miss[2]; };
  // A 60 x 10 bar centred on (50, 50); rotation is clockwise.
  const Case cases[] = {
      {90, {{50, 28}, {50, 72}}, {{25, 50}, {75, 50}}},
      {45, {{36, 64}, {64, 36}}, {{30, 30}, {70, 70}}},
      {-45, {{36, 36}, {64, 64}}, {{30, 70}, {70, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // Drops the bar of the previous case, which would otherwise still be drawn and cover points
    // that must now be empty.
    root_->removeAllChildren();
    auto bar = drawing([](Canvas& canvas, const AffineTransform& m, uint8_t) {
      canvas.fillRect(m, Rect(0, 0, 60, 10), {255, 255, 0, 255});
    });
    bar->setContentSize({60, 10});
    // Position and rotation both refer to the anchor, so the middle of the bar sits at (50, 50)
    // and stays there at any angle.
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(50, 50);
    bar->setRotation(c.degrees);
    root_->addChild(bar);
    FrameImage f = frame();
    for (Vec2 p : c.hit) {
      SCOPED_TRACE(::testing::Message() << "hit " << p.x << "," << p.y);
      expectColor(at(f, p.x, p.y), {255, 255, 0, 255});
    }
    for (Vec2 p : c.miss) {
      SCOPED_TRACE(::testing::Message() << "miss " << p.x << "," << p.y);
      expectColor(at(f, p.x, p.y), kBackground);
    }
  }
}

TEST_F(OffscreenTest, LinesAndPolygonsCoverTheirShapes) {
  root_->addChild(drawing([](Canvas& c, const AffineTransform& m, uint8_t) {
    // Four wide means 2 to each side of the line: it covers y 88 to 92, so the check at y 95 finds
    // background. The point (25, 35) is about 7 away from the diagonal line and misses it
    // likewise.
    c.drawLine(m, {10, 90}, {90, 90}, {255, 0, 0, 255}, 4);
    c.drawLine(m, {10, 10}, {40, 40}, {0, 255, 0, 255}, 4);
    const Vec2 ell[] = {{50, 10}, {90, 10}, {90, 20}, {60, 20}, {60, 60}, {50, 60}};
    c.fillPolygon(m, ell, 6, {0, 0, 255, 255});
    c.strokeRect(m, Rect(10, 50, 30, 30), {255, 255, 255, 128}, 2);
  }));
  FrameImage f = frame();
  expectColor(at(f, 50, 90), {255, 0, 0, 255});
  expectColor(at(f, 50, 95), kBackground);
  expectColor(at(f, 25, 25), {0, 255, 0, 255});
  expectColor(at(f, 25, 35), kBackground);
  expectColor(at(f, 80, 15), {0, 0, 255, 255});
  expectColor(at(f, 55, 50), {0, 0, 255, 255});
  expectColor(at(f, 80, 50), kBackground);  // the notch of the L stays empty
  // Translucent stroke: even on edges and at corners (no double blending), empty inside.
  expectColor(at(f, 25, 50), {128, 128, 128, 255}, 3);
  // Two sides meet at this corner. Half-opaque white gives 128 when painted once; painted by both
  // sides it would come to about 192.
  expectColor(at(f, 10, 80), {128, 128, 128, 255}, 3);
  expectColor(at(f, 25, 65), kBackground);
}

TEST_F(OffscreenTest, TextInksOnlyInsideItsBox) {
  const Rect box(10, 30, 80, 40);
  struct Case { const char* text; TextHAlign h; TextVAlign v; float outline; };
  const Case cases[] = {{"军棋 Ab", TextHAlign::Left, TextVAlign::Top, 0},
                        {"司令", TextHAlign::Center, TextVAlign::Center, 0},
                        {"Flag", TextHAlign::Right, TextVAlign::Bottom, 0},
                        {"Wj军", TextHAlign::Left, TextVAlign::Top, 3},
                        {"Wj军", TextHAlign::Right, TextVAlign::Bottom, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    root_->removeAllChildren();
    // Captures the loop's case by reference. The node outlives the iteration, but only frame()
    // below runs it, and the next iteration removes it before rendering.
    root_->addChild(drawing([&](Canvas& canvas, const AffineTransform& m, uint8_t) {
      TextStyle style;
      style.fontSize = 20;
      style.hAlign = c.h;
      style.vAlign = c.v;
      style.outlineSize = c.outline;
      canvas.drawText(m, box, c.text, style, {255, 0, 0, 255});
    }));
    FrameImage f = frame();
    auto [inside, outside] = inkInsideOutside(f, box);
    EXPECT_GT(inside, 40);
    // Text aligned to an edge sits right against the box, so an outline of 3 must be allowed for
    // in the placement or it would spill over.
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(OffscreenTest, LabelDrawsInsideItsMeasuredSize) {
  // Labels of font size 22 need more room than the default 100 x 100; ink cut off by the surface
  // edge would not be counted.
  make({200, 200}, 1);
  struct Case { const char* text; float wrapWidth; bool bold; float outline; };
  const Case cases[] = {{"军棋 Junqi", 0, false, 0}, {"司令\n军长 Ab", 0, true, 2},
                        {"军棋司令军长 wrap these words", 90, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    root_->removeAllChildren();
    auto label = Label::create(c.text, "", 22);
    label->enableBold(c.bold);
    if (c.outline > 0) label->enableOutline({0, 0, 255, 255}, c.outline);
    // Only the width is fixed. The height of 0 leaves the label to grow with its lines, which the
    // check for more than 50 relies on.
    if (c.wrapWidth > 0) label->setDimensions(c.wrapWidth, 0);
    label->setAnchorPoint({0, 0});
    label->setPosition(20, 30);
    root_->addChild(label);
    // Read before anything is drawn. The rectangle checked below is therefore the measured size,
    // and measuring and drawing must agree.
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 0);
    if (c.wrapWidth > 0) {
      EXPECT_GT(size.height, 50) << "wrapped onto several lines";
    }
    auto [inside, outside] = inkInsideOutside(frame(), Rect(20, 30, size.width, size.height));
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(OffscreenTest, TextAlignmentMovesTheInk) {
  // Returns the mean column of the bright pixels, leaving out faint glyph edges at 128 or below.
  // With no such pixels it returns -1, which fails the centre and right checks.
  auto inkCentreX = [&](TextHAlign h) {
    root_->removeAllChildren();
    root_->addChild(drawing([h](Canvas& canvas, const AffineTransform& m, uint8_t) {
      TextStyle style;
      style.hAlign = h;
      canvas.drawText(m, Rect(0, 0, 100, 100), "AB", style, {255, 255, 255, 255});
    }));
    FrameImage f = frame();
    double sum = 0, n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.at(x, y).r > 128) { sum += x; ++n; }
    return n > 0 ? sum / n : -1;
  };
  double left = inkCentreX(TextHAlign::Left), centre = inkCentreX(TextHAlign::Center),
         right = inkCentreX(TextHAlign::Right);
  EXPECT_LT(left, 30);
  EXPECT_NEAR(centre, 50, 5);
  EXPECT_GT(right, 70);
}

TEST_F(OffscreenTest, WrappedTextUsesSeveralLinesInsideTheWidth) {
  const Rect box(10, 0, 40, 100);
  root_->addChild(drawing([&](Canvas& canvas, const AffineTransform& m, uint8_t) {
    TextStyle style;
    style.fontSize = 16;
    style.wrap = true;
    // Han characters are about as wide as the font size, so two fit into 40 at size 16 and these
    // ten take about five lines. The test asks for three, which leaves room for differences
    // between fonts.
    canvas.drawText(m, box, "军棋司令军长师长旅长", style, {255, 255, 255, 255});
  }));
  FrameImage f = frame();
  auto [inside, outside] = inkInsideOutside(f, box);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // Ink in at least three separate line bands.
  int bands = 0;
  // A band starts where an inked row follows an empty one, so lines are told apart by the blank
  // rows between them; lines that touch would count as one.
  bool inBand = false;
  for (int y = 0; y < f.height; ++y) {
    bool any = false;
    for (int x = 0; x < f.width && !any; ++x) any = f.at(x, y).r > 0;
    if (any && !inBand) ++bands;
    inBand = any;
  }
  EXPECT_GE(bands, 3);
}

TEST_F(OffscreenTest, TextColourOutlineAndRotation) {
  root_->addChild(drawing([](Canvas& canvas, const AffineTransform& m, uint8_t) {
    TextStyle style;
    style.fontSize = 28;
    style.outlineSize = 2;
    style.outlineColor = {0, 0, 255, 255};
    canvas.drawText(m, Rect(0, 50, 100, 50), "司令", style, {255, 0, 0, 255});
  }));
  auto turned = drawing([](Canvas& canvas, const AffineTransform& m, uint8_t) {
    TextStyle style;
    style.fontSize = 20;
    canvas.drawText(m, Rect(0, 0, 40, 20), "军", style, {0, 255, 0, 255});
  });
  turned->setPosition(50, 0);
  turned->setRotation(30);
  root_->addChild(turned);
  FrameImage f = frame();
  int red = 0, blue = 0, green = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      Color4B c = f.at(x, y);
      // Each true comparison adds 1. Pixels where fill and outline mix, such as (128, 0, 128),
      // count as neither red nor blue, so each count shows that its own colour is really there.
      red += c.r > 200 && c.b < 60;
      blue += c.b > 200 && c.r < 60;
      green += c.g > 150;
    }
  EXPECT_GT(red, 50) << "fill in the text colour";
  EXPECT_GT(blue, 50) << "outline in its own colour";
  EXPECT_GT(green, 20) << "rotated text still draws";
}

TEST_F(OffscreenTest, StaticTextIsRasterisedOnce) {
  root_->addChild(drawing([](Canvas& canvas, const AffineTransform& m, uint8_t opacity) {
    canvas.drawText(m, Rect(0, 0, 100, 100), "军旗", TextStyle{}, {255, 255, 255, opacity});
  }));
  // Nothing changes between these renders, so the text must come from the cache after the first
  // one.
  for (int i = 0; i < 5; ++i) renderer_->render(*root_);
  root_->setOpacity(100);  // a new colour reuses the same glyphs
  renderer_->render(*root_);
  EXPECT_EQ(renderer_->canvas().textCache().rasterisations(), 1u);
}

// Placeholder art is painted once for each size and shading it shows at and copied after:
// opacity and colour only tint the copy, and the copy looks like the shapes drawn one by one,
// translucent parts included.
TEST_F(OffscreenTest, PlaceholderArtIsPaintedOnceAndLooksAsDrawnShapeByShape) {
  make({200, 100}, 1);
  auto marks = std::make_shared<PlaceholderMarks>();
  PlaceholderMark line;
  line.a = {4, 4};
  line.b = {76, 36};
  line.width = 3;
  line.stroke = {20, 20, 200, 255};
  PlaceholderMark ring;
  ring.kind = PlaceholderMark::Kind::Circle;
  ring.a = {40, 20};
  ring.b = {14, 0};
  ring.fill = {255, 255, 0, 128};
  marks->items = {line, ring};
  marks->hash = 42;
  SpriteFrame f;
  f.shape = PlaceholderShape::RoundedRect;
  f.originalSize = {80, 40};
  f.color = {200, 60, 60, 255};
  f.border = Color4B{40, 40, 40, 255};
  f.borderWidth = 2;
  f.text = "司令";
  f.textColor = Color4B{255, 255, 255, 255};
  f.fontSize = 18;
  f.marks = marks;
  auto solid = Sprite::create();
  solid->setSpriteFrame(f, "piece");
  solid->setPosition({50, 50});
  SpriteFrame glass = f;
  glass.color = {0, 200, 0, 100};
  // Without text and marks, and with another fill, the second sprite cannot share the first one's
  // painting, which is why two paintings are expected below.
  glass.text.clear();
  glass.marks.reset();
  auto faded = Sprite::create();
  faded->setSpriteFrame(glass, "mark");
  faded->setPosition({150, 50});
  faded->setOpacity(200);
  root_->addChild(solid);
  root_->addChild(faded);

  // This frame fills the cache and the next one is put together from copies. Two paintings after
  // both frames, one for each sprite, show that the second frame painted nothing.
  frame();
  const FrameImage cached = frame();
  // A reference, so the checks further down read the live counts and not a snapshot.
  const PictureCache& cache = renderer_->canvas().pictureCache();
  EXPECT_EQ(cache.painted(), 2u);
  EXPECT_EQ(cache.entries(), 2u);
  // Draws the same scene shape by shape to compare with. The cache has to be on again before the
  // size and opacity checks below.
  renderer_->canvas().setPictureCacheEnabled(false);
  const FrameImage direct = frame();
  renderer_->canvas().setPictureCacheEnabled(true);

  int differing = 0;
  int worst = 0;
  for (int y = 0; y < cached.height; ++y)
    for (int x = 0; x < cached.width; ++x) {
      const Color4B a = cached.at(x, y), b = direct.at(x, y);
      // The largest difference in one channel, so a shift in a single colour is not averaged away.
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      differing += d > 40;
      worst = std::max(worst, d);
    }
  // Edges may fall a pixel apart; nothing else.
  EXPECT_LT(differing, cached.width * cached.height / 50) << "worst " << worst;
  // The translucent glass over the background, away from its edges.
  const Color4B glassCached = at(cached, 150, 50), glassDirect = at(direct, 150, 50);
  EXPECT_NEAR(glassCached.g, glassDirect.g, 3);
  EXPECT_NEAR(glassCached.r, glassDirect.r, 3);
  // Keeps the two comparisons above from passing on an empty picture. Alpha 100 and opacity 200
  // leave about 61 of the 200 green.
  EXPECT_GT(glassDirect.g, 30);

  // A new size is a new painting; going back finds the old one.
  solid->setScale(2);
  frame();
  // Just one more: the enlarged sprite. The faded one was not painted again, so its painting also
  // survived switching the cache off and on.
  EXPECT_EQ(cache.painted(), 3u);
  solid->setScale(1);
  solid->setOpacity(90);
  frame();
  EXPECT_EQ(cache.painted(), 3u);
}

TEST_F(OffscreenTest, ScaledSurfaceKeepsTheSamePicture) {
  make({100, 100}, 2);
  root_->addChild(LayerColor::create({10, 20, 30, 255}, 50, 25));
  FrameImage f = frame();
  ASSERT_EQ(f.width, 200);
  ASSERT_EQ(f.height, 200);
  // At scale 2 the 50 x 25 layer covers columns 0 to 99 and rows 150 to 199. The four points lie
  // just inside and just outside its right and top edges.
  expectColor(f.at(99, 199), {10, 20, 30, 255});
  expectColor(f.at(101, 199), kBackground);
  expectColor(f.at(50, 149), kBackground);
  expectColor(f.at(50, 151), {10, 20, 30, 255});
}

class ImageTest : public OffscreenTest {
 protected:
  // A 4 x 2 picture: left half red, right half blue.
  void SetUp() override {
    // The override hides the base version, so it must call it, or renderer_ and root_ would stay
    // null.
    OffscreenTest::SetUp();
    path_ = tempPath("halves.png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_Rect left{0, 0, 2, 2}, right{2, 0, 2, 2};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, path_.c_str()), 0);
    SDL_FreeSurface(s);
  }
  // Runs after a failed test as well, so the picture does not stay behind.
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(ImageTest, DrawsRegionsWithTintAndUnderRotation) {
  // Both start with the wrong answer, so the test also fails if the lambda never runs.
  bool missing = true, found = false;
  root_->addChild(drawing([&](Canvas& c, const AffineTransform& m, uint8_t) {
    // The empty source rectangle stands for the whole picture: the checks find red on the left and
    // blue on the right. The source rectangles below are in picture pixels, so (2, 0, 2, 2) is the
    // blue half.
    found = c.drawImage(m, Rect(0, 50, 50, 50), path_, Rect(), {255, 255, 255, 255});
    c.drawImage(m, Rect(50, 50, 50, 50), path_, Rect(2, 0, 2, 2), {255, 255, 255, 255});
    // The tint multiplies each channel: red 255 * 128 / 255 gives 128, and the zeros stay zero.
    c.drawImage(m, Rect(0, 0, 50, 50), path_, Rect(0, 0, 2, 2), {128, 128, 128, 255});
    missing = c.drawImage(m, Rect(50, 0, 50, 50), path_ + ".missing.png", Rect(), {255, 255, 255, 255});
  }));
  auto turned = drawing([&](Canvas& c, const AffineTransform& m, uint8_t) {
    // The rectangle is centred on the node's origin, so the picture turns about its own middle at
    // (75, 25).
    c.drawImage(m, Rect(-10, -10, 20, 20), path_, Rect(2, 0, 2, 2), {255, 255, 255, 255});
  });
  turned->setPosition(75, 25);
  turned->setRotation(30);
  root_->addChild(turned);
  FrameImage f = frame();
  EXPECT_TRUE(found);
  EXPECT_FALSE(missing);
  expectColor(at(f, 10, 75), {255, 0, 0, 255});
  expectColor(at(f, 40, 75), {0, 0, 255, 255});
  expectColor(at(f, 60, 75), {0, 0, 255, 255});
  expectColor(at(f, 90, 75), {0, 0, 255, 255});
  expectColor(at(f, 25, 25), {128, 0, 0, 255}, 3);
  expectColor(at(f, 75, 25), {0, 0, 255, 255});
  // Inside the area of the failed draw and clear of the turned picture, whose corners reach about
  // 14 from its centre: a missing file leaves no mark.
  expectColor(at(f, 60, 5), kBackground);
}

TEST_F(ImageTest, MissingFileKeepsFailingWithoutCrashing) {
  int failures = 0;
  root_->addChild(drawing([&](Canvas& c, const AffineTransform& m, uint8_t) {
    // Adds 1 for each refusal. The second render must report failure too, whether or not the first
    // result was remembered.
    failures += !c.drawImage(m, Rect(0, 0, 10, 10), "/nonexistent/dir/piece.png", Rect(), {255, 255, 255, 255});
  }));
  renderer_->render(*root_);
  renderer_->render(*root_);
  EXPECT_EQ(failures, 2);
}

TEST(SdlRendererScreenshot, PngIsReadableAtTheDesignSize) {
  auto renderer = SdlRenderer::createOffscreen();
  ASSERT_NE(renderer, nullptr);
  auto root = Node::create();
  root->addChild(LayerColor::create({10, 200, 30, 255}, 640, 100));
  std::string path = tempPath("shot.png");
  ASSERT_TRUE(renderer->saveScreenshot(*root, path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, 640);
  EXPECT_EQ(loaded->h, 1138);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  ASSERT_NE(rgba, nullptr);
  // The last row, found through the pitch because rows may be padded. ABGR8888 names the channels
  // from the highest bits down, so on a little-endian machine the bytes lie in memory as red,
  // green, blue, alpha.
  const uint8_t* bottom = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(1137) * rgba->pitch;
  EXPECT_EQ(bottom[0], 10);
  EXPECT_EQ(bottom[1], 200);
  EXPECT_EQ(bottom[2], 30);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  std::remove(path.c_str());
  EXPECT_FALSE(renderer->saveScreenshot("/nonexistent/dir/shot.png"));
}

TEST(SdlRendererMeasure, RealMetricsWhileARendererLives) {
  TextStyle style;
  style.fontSize = 24;
  // Taken before a renderer exists here, to compare with what Label::measure gives once the
  // renderer is gone.
  Size approx = Label::approximateMeasure("军棋 Army", style, 0);
  {
    // Label::measure uses real font metrics only while this renderer lives. The inner scope
    // destroys it before the last check.
    auto renderer = SdlRenderer::createOffscreen({100, 100});
    ASSERT_NE(renderer, nullptr);
    Size shortText = Label::measure("Ab", style, 0);
    Size longText = Label::measure("Abcdefgh", style, 0);
    EXPECT_GT(shortText.width, 0);
    EXPECT_GT(longText.width, shortText.width * 2);
    EXPECT_EQ(longText.height, shortText.height);

    Size one = Label::measure("军棋司令", style, 0);
    // At size 24 about four Han characters fit into 100, so these twelve need three lines; 2.5
    // times one line's height allows for different line spacing.
    Size wrapped = Label::measure("军棋司令军长师长旅长团长", style, 100);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GE(wrapped.height, one.height * 2.5f);
    Size twoLines = Label::measure("军棋\n司令", style, 0);
    EXPECT_GT(twoLines.height, one.height * 1.5f);
    EXPECT_LT(twoLines.width, one.width);

    style.bold = true;
    // Not strictly greater, since a font's bold form may come out just as wide.
    EXPECT_GE(Label::measure("Abcdefgh", style, 0).width, longText.width);
    style.bold = false;
    style.fontName = "/nonexistent/font.ttf";  // falls back to the default font
    // shortText was measured in the plain style, so bold has to be off again for the sizes to be
    // equal.
    EXPECT_EQ(Label::measure("Ab", style, 0), shortText);
    style.fontName.clear();
  }
  EXPECT_EQ(Label::measure("军棋 Army", style, 0), approx) << "the default comes back with the renderer gone";
}


TEST(ImageSize, ReadsHeadersAndRefusesWhatIsNoImage) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  std::string png = tempPath("size.png"), bmp = tempPath("size.bmp"), text = tempPath("size.txt");
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);  // no header reader: decoded instead
  SDL_FreeSurface(s);
  { std::FILE* f = std::fopen(text.c_str(), "wb"); std::fputs("\x89PNG but not really", f); std::fclose(f); }
  EXPECT_EQ(readImageSize(png), Size(7, 3));
  EXPECT_EQ(readImageSize(bmp), Size(7, 3));
  // The text starts with the same four bytes as a PNG, so recognising the beginning is not enough:
  // the rest must hold up as well.
  EXPECT_EQ(readImageSize(text), std::nullopt);
  EXPECT_EQ(readImageSize(tempPath("absent.png")), std::nullopt);
  EXPECT_EQ(readImageSize(""), std::nullopt);
  for (auto& p : {png, bmp, text}) std::remove(p.c_str());
}

TEST(ImageSize, JpegFrameHeaderAfterOtherSegments) {
  // SOI, an APP0 segment of 16 bytes, then a baseline frame header of 120 x 45.
  const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
                                0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x2D, 0x00, 0x78, 0x03};
  std::string path = tempPath("frame.jpg");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(jpeg, 1, sizeof jpeg, f);
  std::fclose(f);
  // No picture data follows the frame header, so the size has to come from the header alone. JPEG
  // stores the height before the width, while Size takes the width first.
  EXPECT_EQ(readImageSize(path), Size(120, 45));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace engine
