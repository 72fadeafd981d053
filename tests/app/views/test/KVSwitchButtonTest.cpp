/*
 * Checks a sliding on/off switch: which nodes it needs, how a touch sequence becomes a value, and
 * how strip, thumbs and frames follow that value. The touch tests send phases through the
 * director's event dispatcher to a switch from the button factory, while the layout tests build
 * one from plain sized nodes. A counter behind the change listener tells changes made by touch
 * from those made by setOn().
 */
#include "src/app/views/test/KVSwitchButton.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/uikit/button/SwitchButton.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::views {
namespace {

// Bare nodes with only a size are enough, since the checks look at sizes, positions, z-order and
// visibility and not at anything drawn.
std::shared_ptr<engine::Node> sized(float w, float h) {
  auto n = std::make_shared<engine::Node>();
  n->setContentSize({w, h});
  return n;
}

class KVSwitchButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override {
    scene.reset();
    engine::Director::getInstance().reset();
  }
  // Began at the first x, moved through the middle ones, ended at the last (y fixed).
  static void touch(const std::vector<float>& xs) {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::TouchPhase::Began, {xs.front(), 32});
    // The loop leaves out the first and last entries, so a list of two sends no move at all. That
    // is how both a tap {87, 87} and a jump {87, 95} are written.
    for (std::size_t i = 1; i + 1 < xs.size(); ++i) d.dispatchTouch(engine::TouchPhase::Moved, {xs[i], 32});
    d.dispatchTouch(engine::TouchPhase::Ended, {xs.back(), 32});
  }
  std::shared_ptr<KVSwitchButton> factorySwitch(bool on, int* calls) {
    auto s = uikit::createSwitchButton();
    scene->addChild(s);
    // The starting value is set before the listener is attached, so it cannot count as a call. The
    // listener keeps the bare pointer, so the counter must outlive the switch.
    s->setOn(on);
    s->setChangeValueListener([calls](KVSwitchButton&) { ++*calls; });
    return s;
  }
  std::shared_ptr<engine::Scene> scene;
  app::testing::TestServices services;
};

TEST_F(KVSwitchButtonTest, TheMarkOffAndOnNodesAreRequired) {
  auto a = sized(10, 10), b = sized(10, 10), c = sized(10, 10);
  EXPECT_EQ(KVSwitchButton::create(nullptr, b, c), nullptr);
  EXPECT_EQ(KVSwitchButton::create(a, nullptr, c), nullptr);
  EXPECT_EQ(KVSwitchButton::create(a, b, nullptr), nullptr);
  auto s = KVSwitchButton::create(sized(80, 30), b, c);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), engine::Size(80, 30));
  EXPECT_FALSE(s->getOn());
  // Without a thumb the strip is twice the mark and runs from 0 to the mark's width.
  EXPECT_EQ(s->getRootNode()->getContentSize(), engine::Size(160, 30));
  EXPECT_EQ(s->getRootNode()->getPositionX(), 0);
  s->setOn(true);
  EXPECT_EQ(s->getRootNode()->getPositionX(), 80);
}

// The switch of the button factory: 174 x 64 with a 114-wide thumb, so strip and thumb run
// from x 57 (off) to 117 (on).
TEST_F(KVSwitchButtonTest, TouchSequencesDecideTheValue) {
  struct Case {
    const char* what;
    bool on;
    std::vector<float> xs;
    bool expected;
    int calls;
  };
  // A drag is decided by its last direction and not by where it ends: 60, 150, 170, 168 finishes
  // far to the right of its start, but the last move goes left, so the result is off. The 3 px
  // limit is measured from the start: 89, 85, 90 and 86 are 2, 2, 3 and 1 px away from 87. The
  // listener is expected once where the value differs from the starting one and not otherwise,
  // which is why the same drag gives 1 call from on and 0 from off.
  const Case cases[] = {
      {"a tap toggles", false, {87, 87}, true, 1},
      {"a tap toggles back", true, {87, 87}, false, 1},
      {"moves within 3 px are a tap", false, {87, 89, 85, 90, 86}, true, 1},
      {"a drag right ending a little left turns off", true, {60, 150, 170, 168}, false, 1},
      {"the same from off leaves it off", false, {60, 150, 170, 168}, false, 0},
      {"a drag back to its start: last direction left", true, {87, 100, 87}, false, 1},
      {"a drag back to its start: last direction right", false, {87, 70, 87}, true, 1},
      {"a drag right on an on switch stays on", true, {60, 100, 120}, true, 0},
      {"an end 8 px away without moves is a drag", true, {87, 95}, true, 0},
      {"a touch beside the switch is not taken", false, {300, 300}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    auto s = factorySwitch(c.on, &calls);
    touch(c.xs);
    EXPECT_EQ(s->getOn(), c.expected);
    EXPECT_EQ(calls, c.calls);
    // Whatever the finger did, the art snaps to the value.
    EXPECT_EQ(s->getThumbNode()->getPositionX(), c.expected ? 117 : 57);
    EXPECT_EQ(s->getRootNode()->getPositionX(), c.expected ? 117 : 57);
    // Each case puts its switch at the same place in the scene. If this one stayed, the next case
    // would have two switches under its touch.
    s->removeFromParent();
  }
}

TEST_F(KVSwitchButtonTest, StripAndThumbFollowTheFingerWithinTheirEnds) {
  int calls = 0;
  auto s = factorySwitch(false, &calls);
  auto& d = engine::Director::getInstance().getEventDispatcher();
  d.dispatchTouch(engine::TouchPhase::Began, {87, 32});
  // The art moves by the finger's travel and does not jump to the finger: 57 + (100 - 87) = 70.
  d.dispatchTouch(engine::TouchPhase::Moved, {100, 32});
  EXPECT_EQ(s->getThumbNode()->getPositionX(), 70);
  EXPECT_EQ(s->getRootNode()->getPositionX(), 70);
  // Unclamped this would be 57 + (400 - 87) = 370; the art stops at its right end, 117. The move
  // to -300 stops in the same way at 57.
  d.dispatchTouch(engine::TouchPhase::Moved, {400, 32});
  EXPECT_EQ(s->getThumbNode()->getPositionX(), 117);
  d.dispatchTouch(engine::TouchPhase::Moved, {-300, 32});
  EXPECT_EQ(s->getRootNode()->getPositionX(), 57);
  // The last move went left, so the direction is -1 and the switch stays off, here with a
  // cancelled touch instead of an ended one.
  d.dispatchTouch(engine::TouchPhase::Cancelled, {-300, 32});
  EXPECT_FALSE(s->getOn());
  EXPECT_EQ(s->getDirection(), -1);
}

TEST_F(KVSwitchButtonTest, SetOnMovesTheArtWithoutTheListener) {
  auto off = sized(100, 40), on = sized(100, 40), offThumb = sized(40, 40), onThumb = sized(40, 40);
  auto offFrame = sized(100, 40), onFrame = sized(100, 40);
  auto s = KVSwitchButton::create(sized(100, 40), off, on, offThumb, onThumb, offFrame, onFrame);
  int calls = 0;
  s->setChangeValueListener([&](KVSwitchButton&) { ++calls; });
  // Which art is seen depends on z-order, with both nodes staying in the strip; thumbs and frames
  // are switched by visibility instead.
  EXPECT_GT(off->getLocalZOrder(), on->getLocalZOrder());
  EXPECT_TRUE(offThumb->isVisible());
  EXPECT_FALSE(onThumb->isVisible());
  EXPECT_FALSE(onFrame->isVisible());
  s->setOn(true);
  EXPECT_TRUE(s->getOn());
  EXPECT_EQ(calls, 0);
  EXPECT_GT(on->getLocalZOrder(), off->getLocalZOrder());
  EXPECT_FALSE(offThumb->isVisible());
  EXPECT_TRUE(onThumb->isVisible());
  EXPECT_TRUE(onFrame->isVisible());
  EXPECT_FALSE(offFrame->isVisible());
  // The thumb is placed by its centre: 100 - 40 / 2 = 80. The strip is twice the mark less one
  // thumb, 2 * 100 - 40 = 160, so both arts share the stretch under the thumb.
  EXPECT_EQ(s->getThumbNode()->getPositionX(), 80);
  // The off art sits at the strip's right end, the on art at its left.
  EXPECT_EQ(s->getRootNode()->getContentSize().width, 160);
  EXPECT_EQ(off->getPositionX(), 160);
  EXPECT_EQ(on->getPositionX(), 0);
}

TEST_F(KVSwitchButtonTest, OneThumbStaysVisibleInBothStates) {
  int calls = 0;
  auto s = factorySwitch(false, &calls);
  auto* thumb = s->getOffThumbNode();
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(s->getOnThumbNode(), nullptr);
  // With no separate on thumb, the off thumb and off frame serve both states and must not be
  // hidden when the switch goes on.
  s->setOn(true);
  EXPECT_TRUE(thumb->isVisible());
  EXPECT_TRUE(s->getOffFrameNode()->isVisible());
}

}  // namespace
}  // namespace app::views
