// Widgets on a canvas that transforms colours and cuts image polygons itself: shading is
// handed over instead of rewritten, and a radial timer cuts its picture.
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ProgressTimer.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

// Records like RecordingCanvas, and also the transform stack and image polygons.
class CapableCanvas final : public Canvas {
 public:
  // Plain drawing calls are passed on to rec unchanged, so a test can still ask canvas.rec for its
  // fills and polygons while the two hooks below keep their own records.
  void fillRect(const AffineTransform& m, const Rect& r, Color4B c) override { rec.fillRect(m, r, c); }
  void strokeRect(const AffineTransform& m, const Rect& r, Color4B c, float w) override { rec.strokeRect(m, r, c, w); }
  void drawLine(const AffineTransform& m, Vec2 a, Vec2 b, Color4B c, float w) override { rec.drawLine(m, a, b, c, w); }
  void fillPolygon(const AffineTransform& m, const Vec2* p, int n, Color4B c) override { rec.fillPolygon(m, p, n, c); }
  void drawText(const AffineTransform& m, const Rect& box, std::string_view s, const TextStyle& st,
                Color4B c) override {
    rec.drawText(m, box, s, st, c);
  }
  bool drawImage(const AffineTransform& m, const Rect& r, const std::string& f, const Rect& region,
                 Color4B tint) override {
    return rec.drawImage(m, r, f, region, tint);
  }
  void pushClip(const AffineTransform& m, const Rect& r) override { rec.pushClip(m, r); }
  void popClip() override { rec.popClip(); }
  // Returning true says the canvas does the shading itself. Gray is tested first, so a transform
  // with gray set is logged as gray whatever its hue, and the hue is cut to whole degrees to make
  // the text easy to compare: 120 gives "push hue 120".
  bool pushColorTransform(const ColorTransform& t) override {
    events.push_back(std::string("push ") + (t.gray ? "gray" : "hue " + std::to_string(int(t.hueDegrees))));
    ++depth;
    return true;
  }
  // Lowers the count that each push raised, so depth is back at 0 only when pushes and pops are
  // balanced.
  void popColorTransform() override {
    events.push_back("pop");
    --depth;
  }
  // Copies the points into a vector so that they can be read after the call. The transform isn't
  // recorded, which leaves points and rectangle in local coordinates; true means the picture was
  // cut here.
  bool drawImagePolygon(const AffineTransform&, const Rect& local, const std::string& file, const Rect& region,
                        const Vec2* points, int count, Color4B tint) override {
    polygons.push_back({local, file, region, std::vector<Vec2>(points, points + count), tint});
    return true;
  }

  struct Polygon {
    Rect local;
    std::string file;
    Rect region;
    std::vector<Vec2> points;
    Color4B tint;
  };
  RecordingCanvas rec;
  std::vector<std::string> events;
  std::vector<Polygon> polygons;
  int depth = 0;
};

using CanvasHooksTest = UiFixture;

// Compares in order, so the same polygon started from another corner fails. The size check is
// fatal and leaves this helper before a shorter list can be indexed.
void expectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << i;
  }
}

TEST_F(CanvasHooksTest, ShadingIsHandedToTheCanvasAndNests) {
  addPlaceholder("red.png", {40, 20}, {255, 0, 0, 255});
  auto panel = Layout::create();
  panel->setGray(true);
  auto plain = ImageView::create("#red.png");
  auto hued = ImageView::create("#red.png");
  hued->setHue(120);
  // The plain image has no shading of its own and adds no event. The panel's gray push stays open
  // around both children, so the hue push nests inside it and two pops follow.
  panel->addChild(plain);
  panel->addChild(hued);
  CapableCanvas canvas;
  panel->visit(canvas, AffineTransform::identity());
  EXPECT_EQ(canvas.events, (std::vector<std::string>{"push gray", "push hue 120", "pop", "pop"}));
  EXPECT_EQ(canvas.depth, 0);
  auto fills = canvas.rec.of("fill");
  ASSERT_FALSE(fills.empty());
  for (const auto& op : fills) EXPECT_EQ(op.color, Color4B(255, 0, 0, 255)) << "colours go through untouched";
}

TEST_F(CanvasHooksTest, RadialTimerCutsItsImageAndFallsBackToAFill) {
  // The region starts at (8, 4) in the texture while the local rectangle starts at (0, 0), so
  // mixing up the two would show.
  addImageFrame("dial.png", "texture/dial.png", Rect(8, 4, 50, 40));
  auto timer = ProgressTimer::create(Sprite::create("#dial.png"));
  timer->setType(ProgressTimer::Type::Radial);
  timer->setPercentage(25);
  timer->setColor({200, 100, 50});
  // The opacity arrives as the tint's alpha, next to the colour set above: (200, 100, 50, 128).
  timer->setOpacity(128);
  scene->addChild(timer);

  CapableCanvas canvas;
  timer->visit(canvas, AffineTransform::identity());
  // Fatal, because the next line takes a reference to the first polygon.
  ASSERT_EQ(canvas.polygons.size(), 1u);
  const auto& p = canvas.polygons[0];
  EXPECT_EQ(p.file, "texture/dial.png");
  EXPECT_EQ(p.region, Rect(8, 4, 50, 40));
  EXPECT_EQ(p.local, Rect(0, 0, 50, 40));
  EXPECT_EQ(p.tint, Color4B(200, 100, 50, 128));
  // A quarter from twelve o'clock: the centre, the top middle, the top-right corner, the right middle.
  expectPoints(p.points, {{25, 20}, {25, 40}, {50, 40}, {50, 20}});
  EXPECT_TRUE(canvas.rec.of("poly").empty()) << "no tint-coloured fill under the picture";

  // A canvas that cannot cut images gets the old fill of the same sector.
  RecordingCanvas plain = render(*timer);
  auto polys = plain.of("poly");
  ASSERT_EQ(polys.size(), 1u);
  // The sector must be the same on both paths, so the fill is held against the points of the image
  // polygon.
  expectPoints(polys[0].points, p.points);
}

}  // namespace
}  // namespace engine::ui::testing
