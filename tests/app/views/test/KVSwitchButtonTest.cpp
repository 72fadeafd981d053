#include "src/app/views/test/KVSwitchButton.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/uikit/button/SwitchButton.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::views {
namespace {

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
  static void tap(engine::Vec2 p) {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::TouchPhase::Began, p);
    d.dispatchTouch(engine::TouchPhase::Ended, p);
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
  EXPECT_FALSE(s->isOn());
  EXPECT_EQ(s->currentThumb(), nullptr);
}

TEST_F(KVSwitchButtonTest, OneThumbAndOneFrameServeBothPositions) {
  auto s = uikit::createSwitchButton();
  ASSERT_NE(s, nullptr);
  scene->addChild(s);
  EXPECT_EQ(s->getContentSize(), engine::Size(174, 64));
  auto* thumb = s->currentThumb();
  auto* frame = s->currentFrame();
  ASSERT_NE(thumb, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(thumb->getPosition().x, 57);  // left end: half the 114-wide thumb
  std::vector<bool> heard;
  s->setSwitchListener([&](KVSwitchButton&, bool on) { heard.push_back(on); });
  tap({87, 32});
  EXPECT_TRUE(s->isOn());
  EXPECT_EQ(s->currentThumb(), thumb);
  EXPECT_EQ(s->currentFrame(), frame);
  EXPECT_TRUE(thumb->isVisible());
  EXPECT_EQ(thumb->getPosition().x, 174 - 57);
  tap({87, 32});
  tap({300, 300});  // outside
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  s->setEnabled(false);
  tap({87, 32});
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(KVSwitchButtonTest, SeparateNodesFollowThePosition) {
  auto off = sized(100, 40), on = sized(100, 40), offThumb = sized(40, 40), onThumb = sized(20, 40);
  auto s = KVSwitchButton::create(sized(100, 40), off, on, offThumb, onThumb);
  EXPECT_TRUE(off->isVisible());
  EXPECT_FALSE(on->isVisible());
  EXPECT_EQ(s->currentThumb(), offThumb.get());
  s->setOn(true);
  EXPECT_FALSE(off->isVisible());
  EXPECT_TRUE(on->isVisible());
  EXPECT_EQ(s->currentThumb(), onThumb.get());
  EXPECT_FALSE(offThumb->isVisible());
  EXPECT_EQ(onThumb->getPosition().x, 90);
}

}  // namespace
}  // namespace app::views
