/*
 * Checks display helpers (wide-screen test, outline points, label defaults), list insertion,
 * transition names and the records a node's touch listener receives. The plain helpers are called
 * directly and their results compared. The touch test needs the fixture's running scene, because
 * its touches go through the Director's event dispatcher to a node in that scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::ex {
namespace {

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;

TEST(DisplayExTest, WideScreenThreshold) {
  struct Case {
    engine::Size screen;
    bool wide;
  };
  // Width over height decides: 1080/2340 is about 0.46 and 0.4625 still counts as wide, while
  // 1080/2160 = 0.5 does not.
  const Case cases[] = {{{1080, 2340}, true}, {{1080, 2160}, false}, {{462.5f, 1000}, true}, {{640, 1138}, false}};
  for (const auto& c : cases) EXPECT_EQ(isKuanPing(c.screen), c.wide) << c.screen.width << "x" << c.screen.height;
}

TEST(DisplayExTest, RoundRectOutline) {
  auto pts = roundRectPoints({0, 0, 100, 50}, 2);
  // Three points for each of four corners. With 2 as the corner size, the first corner runs from
  // (0, 48) to (2, 50), and point 3 starts the next one at x = 100 - 2 = 98.
  ASSERT_EQ(pts.size(), 12u);
  auto near = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-3 && std::abs(a.y - b.y) < 1e-3; };
  EXPECT_TRUE(near(pts[0], {0, 48}));
  EXPECT_TRUE(near(pts[2], {2, 50}));
  EXPECT_TRUE(near(pts[3], {98, 50}));
  auto plain = cutRectPoints({0, 0, 10, 20}, {});
  // With no cuts given, the two points of a corner fall together, so the corners appear in pairs:
  // top left, top right, bottom right, bottom left.
  const std::vector<Vec2> expected = {{0, 20}, {0, 20}, {10, 20}, {10, 20}, {10, 0}, {10, 0}, {0, 0}, {0, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(near(plain[i], expected[i])) << i;
  EXPECT_EQ(circlePoints(5).size(), 10u);
}

TEST(DisplayExTest, GameLabelDefaults) {
  auto l = newKVLable();
  EXPECT_EQ(l->getString(), "");
  EXPECT_EQ(l->getFontName(), kDefaultTTFFont);
  EXPECT_FLOAT_EQ(l->getSystemFontSize(), kDefaultLabelSize);
  TTFLabelParams p;
  p.color = rgb(1, 2, 3);
  EXPECT_EQ(newKVLable(p)->getTextColor().a, 255);
}

TEST(CompatTest, InsertToOverwritesWithoutShifting) {
  struct Case {
    std::vector<int> dst, src;
    int start;
    std::vector<int> expected;
  };
  // The start counts from 1: from 2, the values 8 and 9 replace 2 and 3. A start of 0 or below
  // appends instead, and an empty source changes nothing.
  const Case cases[] = {
      {{1, 2, 3}, {8, 9}, 0, {1, 2, 3, 8, 9}},
      {{1, 2, 3}, {8, 9}, 2, {1, 8, 9}},
      {{1, 2, 3}, {}, 1, {1, 2, 3}},
      {{1, 2, 3}, {8, 9}, -4, {1, 2, 3, 8, 9}},
  };
  // Taken by value, since insertto changes its destination and the table is const.
  for (auto c : cases) {
    insertto(c.dst, c.src, c.start);
    EXPECT_EQ(c.dst, c.expected) << c.start;
  }
}

TEST(CompatTest, TransitionNames) {
  EXPECT_EQ(wrapSceneWithTransition("fade", 0.5f, engine::Color3B{255, 0, 0}).type, engine::Transition::Fade);
  EXPECT_EQ(wrapSceneWithTransition("TransitionFade", 0.5f).type, engine::Transition::Fade);
  EXPECT_EQ(wrapSceneWithTransition("fade", 0.5f, engine::Color3B{255, 0, 0}).color, (engine::Color3B{255, 0, 0}));
  EXPECT_TRUE(wrapSceneWithTransition("nosuch", 0.5f).isNone());
  // The picker passed in returns 1 in place of a random index, which makes the "random" result
  // predictable.
  EXPECT_EQ(wrapSceneWithTransition("random", 0.3f, {}, [](std::size_t) { return 1; }).type, engine::Transition::Fade);
  EXPECT_EQ(getOpenUDID(), "60jbdm_903607766");
}

class TouchRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance().reset();
    scene = engine::Scene::create();
    Director::getInstance().runWithScene(scene);
    Director::getInstance().runFrames(1);
    node = engine::Node::create();
    scene->addChild(node);
  }
  void TearDown() override {
    scene.reset();
    node.reset();
    Director::getInstance().reset();
  }
  static void touch(TouchPhase p, Vec2 at) { Director::getInstance().getEventDispatcher().dispatchTouch(p, at); }
  std::shared_ptr<engine::Scene> scene;
  std::shared_ptr<engine::Node> node;
};

TEST_F(TouchRecordTest, RecordsCarryPreviousLocationAndCancelEndsTouch) {
  std::vector<TouchRecord> got;
  // Captured by reference, so the same listener can refuse a later touch without being registered
  // again.
  bool claim = true;
  ASSERT_TRUE(addNodeEventListener(*node, NodeEvent::NODE_TOUCH_EVENT, [&](const TouchRecord& r) {
    got.push_back(r);
    return claim;
  }));
  // A touch handler is turned down for an event kind other than touch, and the false result says
  // so.
  EXPECT_FALSE(addNodeEventListener(*node, NodeEvent::NODE_EVENT, [](const TouchRecord&) { return true; }));
  touch(TouchPhase::Began, {1, 2});
  touch(TouchPhase::Moved, {4, 6});
  Director::getInstance().getEventDispatcher().cancelActiveTouch();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].name, "began");
  // A began record has no earlier point, so its previous location is its own. The move from (1, 2)
  // to (4, 6) then gives prevY 2 and deltaX 4 - 1 = 3, and the cancel arrives as "ended" with the
  // last moved point as its previous one.
  EXPECT_FLOAT_EQ(got[0].prevX, 1);
  EXPECT_EQ(got[1].name, "moved");
  EXPECT_FLOAT_EQ(got[1].prevY, 2);
  EXPECT_FLOAT_EQ(got[1].deltaX, 3);
  EXPECT_EQ(got[2].name, "ended");
  EXPECT_FLOAT_EQ(got[2].prevX, 4);

  got.clear();
  claim = false;
  touch(TouchPhase::Began, {1, 1});
  touch(TouchPhase::Ended, {1, 1});
  EXPECT_EQ(got.size(), 1u);  // refused: nothing more of that touch

  got.clear();
  // Set on the scene, it silences the listener of the child node, which is still registered.
  setChildrenDisableTouch(*scene, true);
  touch(TouchPhase::Began, {1, 1});
  EXPECT_TRUE(got.empty());
  touch(TouchPhase::Ended, {1, 1});
}

}  // namespace
}  // namespace app::ex
