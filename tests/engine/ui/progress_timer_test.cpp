#include <array>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/ProgressActions.h"
#include "engine/ui/ProgressTimer.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

std::vector<Vec2> sector(float percent, bool reverse, Vec2 mid = {0.5f, 0.5f}) {
  std::array<Vec2, 8> pts;
  int n = radialSector(percent, mid, reverse, pts);
  return {pts.begin(), pts.begin() + n};
}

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
  expectPoints(polys[0].points, {{50, 50}, {50, 100}, {100, 100}, {100, 50}}, "scaled to the size");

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

}  // namespace
}  // namespace engine::ui::testing
