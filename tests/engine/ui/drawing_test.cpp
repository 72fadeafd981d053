/*
 * Checks how drawn shapes, stencil clipping and nine-patch sprites turn into drawing calls. Most
 * tests build a node, render it to a recording canvas and compare the kind, order, rectangle or
 * colour of what was recorded, while the nine-patch cutting is also tested as a plain calculation
 * without the fixture. Target rectangles have y growing upwards but source regions count from the
 * top of the image, so the first source row belongs to the highest target row.
 */
#include "engine/scene/Layer.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Scale9Sprite.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

using DrawingTest = UiFixture;

TEST_F(DrawingTest, DrawNodeRecordsAndDrawsEachShape) {
  auto d = DrawNode::create();
  const Vec2 tri[3] = {{0, 0}, {10, 0}, {0, 10}};
  d->drawPolygon(tri, 3, fromFloat(1, 0, 0, 1), 2, fromFloat(0, 0, 1, 1));
  d->drawDot({50, 50}, 5, {0, 255, 0, 255});
  d->drawSegment({0, 0}, {100, 0}, 3, {9, 9, 9, 255});
  d->drawRect({0, 0}, {20, 30}, {1, 1, 1, 255});
  // The first corner is the larger one, so the shape has to sort them: (40, 40) and (20, 30)
  // become origin (20, 30) with size 20 x 10.
  d->drawSolidRect({40, 40}, {20, 30}, {2, 2, 2, 255});
  ASSERT_EQ(d->getShapes().size(), 5u);
  EXPECT_EQ(d->getShapes()[2].width, 6) << "a segment is twice its radius thick";

  auto canvas = render(*d);
  // The bordered triangle gives one polygon and three border lines; then come the dot as a
  // polygon, the segment as a line, the outline as a stroke and the solid rectangle as a fill.
  EXPECT_EQ(canvas.kinds(), (std::vector<std::string>{"poly", "line", "line", "line", "poly", "line", "stroke", "fill"}));
  EXPECT_EQ(canvas.of("poly")[0].color, Color4B(255, 0, 0, 255));
  EXPECT_EQ(canvas.of("line")[0].color, Color4B(0, 0, 255, 255));
  EXPECT_EQ(canvas.of("fill")[0].local, Rect(20, 30, 20, 10)) << "corners in any order";

  EXPECT_TRUE(d->containsLocalPoint({2, 2}));
  // Two units from the centre of the dot, whose radius is 5.
  EXPECT_TRUE(d->containsLocalPoint({52, 50}));
  // The point also lies within the outlined rectangle from (0, 0) to (20, 30), so the inside of an
  // outline doesn't count as a hit.
  EXPECT_FALSE(d->containsLocalPoint({9, 9}));  // beyond the triangle's slope
  Rect b = d->getShapeBounds();
  // The segment's end gives the width of 100 and the top of the dot the height, 50 + 5 = 55. The
  // segment's thickness isn't added, or the bounds would start below zero.
  EXPECT_EQ(b, Rect(0, 0, 100, 55));

  d->clear();
  EXPECT_TRUE(render(*d).ops.empty());
}

TEST_F(DrawingTest, ClippingNodeClipsToTheStencilBounds) {
  auto stencil = DrawNode::create();
  const Vec2 quad[4] = {{10, 20}, {60, 20}, {60, 70}, {10, 70}};
  stencil->drawPolygon(quad, 4, {255, 255, 255, 255}, 0, {});
  stencil->setPosition(5, 5);
  auto clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.1f);
  auto child = LayerColor::create({1, 2, 3, 255}, 100, 100);
  clip->addChild(child);
  auto canvas = render(*clip);
  EXPECT_EQ(canvas.kinds(), (std::vector<std::string>{"push", "fill", "pop"}));
  // The quad spans (10, 20) to (60, 70), and the stencil's position of (5, 5) moves that to an
  // origin of (15, 25).
  EXPECT_EQ(canvas.ops[0].local, Rect(15, 25, 50, 50));
  EXPECT_TRUE(clip->stencilContains({20, 30}));
  // This point is inside the quad as drawn but outside it once moved, so it shows that the
  // stencil's position counts.
  EXPECT_FALSE(clip->stencilContains({12, 30}));
}

TEST_F(DrawingTest, InvertedStencilDrawsAroundTheHole) {
  auto hole = Node::create();
  hole->setContentSize({40, 20});
  hole->setPosition(100, 200);
  auto clip = ClippingNode::create(hole);
  clip->setInverted(true);
  clip->addChild(LayerColor::create({0, 0, 0, 178}, 640, 1138));
  auto canvas = render(*clip);
  auto clips = canvas.of("push");
  // One band for each side of the hole. The child is drawn once per band, each time within its own
  // push and pop.
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(canvas.of("fill").size(), 4u);
  EXPECT_EQ(canvas.of("pop").size(), 4u);
  // No band covers the hole; together they cover a point on each side of it.
  const Rect holeRect(100, 200, 40, 20);
  // Below, above, left and right of the hole, which spans x 100 to 140 and y 200 to 220.
  const Vec2 around[4] = {{120, 100}, {120, 300}, {50, 210}, {200, 210}};
  for (Vec2 p : around) {
    int covering = 0;
    for (const auto& c : clips) covering += c.local.containsPoint(p) ? 1 : 0;
    // Exactly one band, not at least one: the layer is half transparent (alpha 178), and
    // overlapping bands would blend it twice and show a darker patch.
    EXPECT_EQ(covering, 1) << p.x << "," << p.y;
  }
  for (const auto& c : clips) EXPECT_FALSE(c.local.containsPoint({120, 210}));
  (void)holeRect;
}

TEST_F(DrawingTest, EmptyStencilShowsNothingUnlessInverted) {
  // A draw node without shapes has no area. Nothing passes such a stencil, and when inverted there
  // is no hole to cut, so the child is drawn once with no clip at all.
  auto clip = ClippingNode::create(DrawNode::create());
  clip->addChild(LayerColor::create({0, 0, 0, 255}, 10, 10));
  EXPECT_TRUE(render(*clip).ops.empty());
  clip->setInverted(true);
  EXPECT_EQ(render(*clip).kinds(), std::vector<std::string>{"fill"});
}

TEST(NinePatch, CutsAThreeByThreeFrame) {
  // A 3 x 3 frame with a 1 x 1 centre, drawn at 10 x 6.
  auto p = computeNinePatch({3, 3}, Rect(1, 1, 1, 1), {10, 6});
  const Rect src[9] = {Rect(0, 0, 1, 1), Rect(1, 0, 1, 1), Rect(2, 0, 1, 1), Rect(0, 1, 1, 1), Rect(1, 1, 1, 1),
                       Rect(2, 1, 1, 1), Rect(0, 2, 1, 1), Rect(1, 2, 1, 1), Rect(2, 2, 1, 1)};
  // The corners keep their size of 1 x 1 and the middle takes the rest: 10 - 1 - 1 = 8 wide and 6
  // - 1 - 1 = 4 high.
  const Rect dst[9] = {Rect(0, 5, 1, 1), Rect(1, 5, 8, 1), Rect(9, 5, 1, 1), Rect(0, 1, 1, 4), Rect(1, 1, 8, 4),
                       Rect(9, 1, 1, 4), Rect(0, 0, 1, 1), Rect(1, 0, 8, 1), Rect(9, 0, 1, 1)};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(p[i].source, src[i]) << "piece " << i;
    EXPECT_EQ(p[i].dest, dst[i]) << "piece " << i;
  }
}

TEST(NinePatch, EmptyInsetsUseTheMiddleThirdAndSmallTargetsShrinkTheCorners) {
  auto p = computeNinePatch({30, 30}, {}, {30, 30});
  // A third of 30 is 10, so the centre starts at (10, 10).
  EXPECT_EQ(p[4].source, Rect(10, 10, 10, 10));
  auto small = computeNinePatch({30, 30}, Rect(10, 10, 10, 10), {10, 40});
  // Two corners of 10 don't fit into a width of 10, so each shrinks to 5, the middle column gets 0
  // and the right column starts at 5.
  EXPECT_FLOAT_EQ(small[0].dest.size.width, 5);
  EXPECT_FLOAT_EQ(small[1].dest.size.width, 0);
  EXPECT_FLOAT_EQ(small[2].dest.origin.x, 5);
}

TEST_F(DrawingTest, NinePatchSpriteDrawsNineRegionsOfItsImage) {
  addImageFrame("input_bg.png", "texture/public.png", Rect(100, 200, 30, 30));
  auto s = Scale9Sprite::create("#input_bg.png", Rect(10, 10, 10, 10));
  s->setPreferredSize({300, 50});
  s->setAnchorPoint({0, 0});
  auto images = render(*s).of("image");
  ASSERT_EQ(images.size(), 9u);
  EXPECT_EQ(images[0].region, Rect(100, 200, 10, 10)) << "the top-left corner of the atlas region";
  EXPECT_EQ(images[0].local, Rect(0, 40, 10, 10));
  // The centre stretches to what the corners leave over: 300 - 20 = 280 by 50 - 20 = 30.
  EXPECT_EQ(images[4].local, Rect(10, 10, 280, 30));

  // Switching the nine patch off stretches the whole image over the preferred size in one call.
  s->setScale9Enabled(false);
  images = render(*s).of("image");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].local, Rect(0, 0, 300, 50));
}

TEST_F(DrawingTest, NinePatchPlaceholderOrUnreadableImageStretches) {
  addPlaceholder("ph.png", {30, 30}, {7, 7, 7, 255});
  auto s = Scale9Sprite::create("#ph.png", Rect(10, 10, 10, 10));
  s->setPreferredSize({300, 50});
  s->setAnchorPoint({0, 0});
  auto fills = render(*s).of("fill");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].local, Rect(0, 0, 300, 50));

  addImageFrame("img.png", "missing.png", Rect(0, 0, 30, 30));
  auto broken = Scale9Sprite::create("#img.png", Rect(10, 10, 10, 10));
  broken->setPreferredSize({300, 50});
  // The canvas is made by hand here because the image loading flag has to be switched off before
  // the visit.
  RecordingCanvas c;
  c.imagesLoad = false;
  broken->visit(c, AffineTransform::identity());
  EXPECT_EQ(c.of("poly").size(), 1u) << "falls back to one stretched placeholder";
}

}  // namespace
}  // namespace engine::ui::testing
