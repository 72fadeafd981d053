/*
 * Checks the timer at two levels. The free functions radialSector and barRect are tested first on
 * their own in unit coordinates, where the box runs from 0 to 1 with y upward. After that a
 * ProgressTimer is built from a placeholder sprite, driven by percentage or by an action on the
 * stepped clock, and rendered into a recorded list of draw operations. Those operations are then
 * compared as exact points, as clip rectangles, or, for round shapes, as ranges of distance and
 * angle, since an arc is cut into many points.
 */
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/ProgressActions.h"
#include "engine/ui/ProgressTimer.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

// radialSector writes into a caller-owned buffer and returns how many points it used, so only that
// prefix is copied out. The longest outline in these tests, a full sweep, takes seven of the eight
// places: the midpoint, the top, four corners and the top again.
std::vector<Vec2> sector(float percent, bool reverse, Vec2 mid = {0.5f, 0.5f}) {
  std::array<Vec2, 8> pts;
  int n = radialSector(percent, mid, reverse, pts);
  return {pts.begin(), pts.begin() + n};
}

// Order matters here: the same outline started from another point fails. The ASSERT leaves only
// this helper, which keeps the loop from reading past the shorter list, while the calling test
// carries on.
void expectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << what << " point " << i;
  }
}

TEST(RadialSector, SweepsClockwiseFromTwelveAndReverseMirrors) {
  const Vec2 c{0.5f, 0.5f}, top{0.5f, 1};
  struct Case {
    float percent;
    bool reverse;
    std::vector<Vec2> want;
  };
  // The outline starts at the midpoint, goes to the top and picks up each corner the sweep passes.
  // For 75 clockwise that is three corners and then the left edge's middle; reversed, x is
  // mirrored about 0.5. Nothing at all comes back for zero or a negative percentage.
  const Case cases[] = {
      {0, false, {}},
      {25, false, {c, top, {1, 1}, {1, 0.5f}}},
      {50, false, {c, top, {1, 1}, {1, 0}, {0.5f, 0}}},
      {75, false, {c, top, {1, 1}, {1, 0}, {0, 0}, {0, 0.5f}}},
      {100, false, {c, top, {1, 1}, {1, 0}, {0, 0}, {0, 1}, top}},
      {25, true, {c, top, {0, 1}, {0, 0.5f}}},
      {75, true, {c, top, {0, 1}, {0, 0}, {1, 0}, {1, 0.5f}}},
      {-10, false, {}},
      {12.5f, false, {c, top, {1, 1}}},  // the edge of the sweep meets a corner
  };
  for (const auto& k : cases) {
    auto got = sector(k.percent, k.reverse);
    // A sweep that ends exactly on a corner may list it twice; drop the repeat.
    if (got.size() > 1 && std::abs(got.back().x - got[got.size() - 2].x) < 1e-5f &&
        std::abs(got.back().y - got[got.size() - 2].y) < 1e-5f)
      got.pop_back();
    expectPoints(got, k.want, (std::to_string(k.percent) + (k.reverse ? " reversed" : "")).c_str());
  }
}

// The sweep is measured as an angle around the given midpoint, not as a share of the box's
// outline. From (0, 0) a quarter turn from straight up to straight right covers the whole box.
TEST(RadialSector, OffCentreMidpoint) {
  // From the bottom-left corner a quarter ends at the right edge's bottom.
  expectPoints(sector(25, false, {0, 0}), {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, "corner midpoint");
}

TEST(BarRect, GrowsAlongTheChangingAxisFromTheMidpoint) {
  struct Case {
    float percent;
    Vec2 mid, rate;
    bool reverse;
    Rect want;
  };
  // An axis with rate 1 shrinks to the percentage and one with rate 0 stays full. The space left
  // over is shared out by the midpoint: at 30 percent 0.7 is free, so a midpoint of 0 gives origin
  // 0 and a midpoint of 1 gives 0.7. At 50 percent on both axes, half of the free 0.5 puts the
  // origin at 0.25. The last row shows that 150 is held to 100.
  const Case cases[] = {
      {30, {0, 0.5f}, {1, 0}, false, Rect(0, 0, 0.3f, 1)},    // from the left
      {30, {1, 0.5f}, {1, 0}, false, Rect(0.7f, 0, 0.3f, 1)}, // from the right
      {30, {0, 0.5f}, {1, 0}, true, Rect(0.7f, 0, 0.3f, 1)},  // reversed: the other end
      {50, {0.5f, 0}, {0, 1}, false, Rect(0, 0, 1, 0.5f)},    // upward
      {50, {0.5f, 0.5f}, {1, 1}, false, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
      {150, {0, 0.5f}, {1, 0}, false, Rect(0, 0, 1, 1)},
  };
  for (const auto& c : cases) {
    Rect r = barRect(c.percent, c.mid, c.rate, c.reverse);
    EXPECT_NEAR(r.origin.x, c.want.origin.x, 1e-5);
    EXPECT_NEAR(r.origin.y, c.want.origin.y, 1e-5);
    EXPECT_NEAR(r.size.width, c.want.size.width, 1e-5);
    EXPECT_NEAR(r.size.height, c.want.size.height, 1e-5);
  }
}

using ProgressTimerTest = UiFixture;

TEST_F(ProgressTimerTest, ProgressActionsDriveItOnTheSteppedClock) {
  addPlaceholder("table_head_bg.png", {85, 85});
  auto timer = ProgressTimer::create(Sprite::create("#table_head_bg.png"));
  timer->setReverseDirection(true);
  EXPECT_EQ(timer->getContentSize(), Size(85, 85));
  scene->addChild(timer);
  // The action runs from 100 down to 0 over 20 seconds, so 5 seconds take off a quarter and leave
  // 75. Reversing the direction changes the shape drawn, not this number.
  timer->runAction(ProgressFromTo::create(20, 100, 0));
  Director::getInstance().runFor(5);
  EXPECT_NEAR(timer->getPercentage(), 75, 0.5);
  Director::getInstance().runFor(15);
  EXPECT_NEAR(timer->getPercentage(), 0, 1e-3);
  timer->setPercentage(140);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
}

TEST_F(ProgressTimerTest, RadialFillsTheSectorAndBarClipsThePicture) {
  addPlaceholder("ring.png", {100, 100}, {200, 0, 0, 255});
  auto timer = ProgressTimer::create(Sprite::create("#ring.png"));
  timer->setPercentage(25);
  auto canvas = render(*timer);
  auto polys = canvas.of("poly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0].color, Color4B(200, 0, 0, 255));
  // The unit outline for 25 percent is multiplied by the sprite's 100 x 100 size, so its midpoint
  // (0.5, 0.5) becomes (50, 50).
  expectPoints(polys[0].points, {{50, 50}, {50, 100}, {100, 100}, {100, 50}}, "scaled to the size");

  // The same timer is switched over and keeps its 25 percent. A bar leaves the sprite whole and
  // narrows what is visible: 25 of 100 units from the left, at full height, in local coordinates.
  timer->setType(ProgressTimer::Type::Bar);
  timer->setMidpoint({0, 0.5f});
  timer->setBarChangeRate({1, 0});
  canvas = render(*timer);
  auto clips = canvas.of("push");
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].local, Rect(0, 0, 25, 100));
  EXPECT_EQ(canvas.of("fill").size(), 1u) << "the sprite draws inside the clip";

  timer->setPercentage(0);
  EXPECT_TRUE(render(*timer).ops.empty());
}

// Where the polygons of a round sweep lie, seen from the centre of a box of `size`: the least
// and greatest distance, and the angles from twelve o'clock (in degrees, clockwise or
// counter-clockwise) they reach.
struct Spread {
  // The least values start too high and the greatest at zero, so the first point measured replaces
  // them. With no points they stay as they are, which is why a caller checks for polygons first.
  float nearest = 1e9f, farthest = 0, firstAngle = 360, lastAngle = 0;
};
Spread spreadOf(const std::vector<DrawOp>& polys, Size size, bool skipCentre, bool counterClockwise = false) {
  Spread s;
  const Vec2 c{size.width / 2, size.height / 2};
  for (const DrawOp& op : polys)
    for (Vec2 p : op.points) {
      // atan2 gets x before y, which measures from straight up instead of from the right and
      // counts clockwise. A point straight right of the centre gives 90; one straight left gives
      // -90, which becomes 270 below. Negating dx turns the count round.
      const float dx = p.x - c.x, dy = p.y - c.y, d = std::hypot(dx, dy);
      // The centre has distance 0 and no direction of its own, so counting it would pull both the
      // nearest distance and the first angle to 0.
      if (skipCentre && d < 1e-3f) continue;
      s.nearest = std::min(s.nearest, d);
      s.farthest = std::max(s.farthest, d);
      float a = std::atan2(counterClockwise ? -dx : dx, dy) * 180 / std::numbers::pi_v<float>;
      // The small margin keeps a point at twelve o'clock that rounding has put slightly to the
      // left at about 0, instead of turning it into nearly 360.
      if (a < -1e-3f) a += 360;
      s.firstAngle = std::min(s.firstAngle, a);
      s.lastAngle = std::max(s.lastAngle, a);
    }
  return s;
}

// A size of 108 gives an outer radius of 54, and a band 9 wide gives an inner radius of 45. The
// distances expected below come from these two numbers.
TEST_F(ProgressTimerTest, RoundPlaceholdersSweepAsTheirOwnShape) {
  SpriteFrame ring;
  ring.kind = SpriteFrame::Kind::Placeholder;
  ring.shape = PlaceholderShape::Ring;
  ring.originalSize = {108, 108};
  ring.ringWidth = 9;
  ring.color = {140, 227, 91, 255};
  SpriteFrameCache::getInstance().addSpriteFrame("ring.png", ring);
  SpriteFrame disc = ring;
  disc.shape = PlaceholderShape::Circle;
  SpriteFrameCache::getInstance().addSpriteFrame("disc.png", disc);

  // A seat's ring with a quarter left, counter-clockwise: only the band, from twelve back to
  // nine o'clock.
  auto timer = ProgressTimer::create(Sprite::create("#ring.png"));
  timer->setReverseDirection(true);
  timer->setPercentage(25);
  auto polys = render(*timer).of("poly");
  ASSERT_FALSE(polys.empty());
  EXPECT_EQ(polys[0].color, Color4B(140, 227, 91, 255));
  Spread band = spreadOf(polys, {108, 108}, false, true);
  EXPECT_NEAR(band.nearest, 45, 0.5) << "nothing inside the band";
  EXPECT_NEAR(band.farthest, 54, 0.5);
  EXPECT_NEAR(band.firstAngle, 0, 0.5);
  EXPECT_NEAR(band.lastAngle, 90, 0.5);

  // Three quarters left, clockwise: twelve round to nine.
  timer->setReverseDirection(false);
  timer->setPercentage(75);
  band = spreadOf(render(*timer).of("poly"), {108, 108}, false);
  EXPECT_NEAR(band.firstAngle, 0, 0.5);
  EXPECT_NEAR(band.lastAngle, 270, 0.5);

  // Full, the picture itself: the whole band and its two edges.
  timer->setPercentage(100);
  auto full = render(*timer);
  band = spreadOf(full.of("poly"), {108, 108}, false);
  EXPECT_NEAR(band.nearest, 45, 0.5);
  EXPECT_NEAR(band.farthest, 54, 0.5);
  EXPECT_NEAR(band.firstAngle, 0, 0.5);
  // The last point of a full turn lies at twelve again and reads as 0, so the greatest angle is
  // that of the point before it, short of 360.
  EXPECT_GT(band.lastAngle, 340);

  // A disc sweeps wedges from its centre, inside its edge.
  auto wedge = ProgressTimer::create(Sprite::create("#disc.png"));
  wedge->setPercentage(50);
  // The wedges meet in the centre, so it is skipped here; for the ring it is kept, because a point
  // there would be an error.
  Spread pie = spreadOf(render(*wedge).of("poly"), {108, 108}, true);
  EXPECT_NEAR(pie.farthest, 54, 0.5);
  EXPECT_NEAR(pie.nearest, 54, 0.5) << "the arc's points lie on the edge";
  EXPECT_NEAR(pie.lastAngle, 180, 0.5);

  wedge->setPercentage(0);
  EXPECT_TRUE(render(*wedge).ops.empty());
}

}  // namespace
}  // namespace engine::ui::testing
