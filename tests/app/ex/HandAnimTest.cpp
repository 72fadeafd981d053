/*
 * Checks the guide hand, which taps at one point, slides to another and then either calls done or
 * starts over. The tests step the Director's clock and read the position, the current frame
 * picture and the number of running actions. A round lasts 0.4 s until the press, 0.2 s held, then
 * the distance divided by 250 for the slide.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/app/ex/HandAnim.h"
#include "src/app/ex/NodeEx.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::ex {
namespace {

using engine::Vec2;

class HandAnimTest : public views::testing::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Short frames keep the checked moments close to the real edges between the phases.
    engine::Director::getInstance().setAnimationInterval(0.01);
    hand = createHandAnim();
    scene->addChild(hand);
    step(0.01);
  }
  static void run(double seconds) { step(seconds); }
  std::string frame() const { return hand->getHand()->getResourceName(); }

  std::shared_ptr<HandAnimNode> hand;
};

TEST_F(HandAnimTest, TheHandSitsOffTheNodesOriginWithTheFirstFrame) {
  EXPECT_EQ(hand->getHand()->getParent(), hand.get());
  EXPECT_EQ(hand->getHand()->getPosition(), Vec2(47, -23));
  EXPECT_EQ(hand->getHand()->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_NE(frame().find("anim_guide_click_sz_1.png"), std::string::npos);
}

TEST_F(HandAnimTest, TapsThenSlidesAtTwoHundredFiftyUnitsASecondAndCallsDoneOnce) {
  // Hidden and far from the start, so the run itself has to show the hand and place it.
  hand->setVisible(false);
  hand->setPosition(500, 500);
  int done = 0;
  hand->runGuideAction({100, 100}, {100, 350}, [&] { ++done; });
  EXPECT_TRUE(hand->isVisible());
  run(0.02);
  EXPECT_EQ(hand->getPosition(), Vec2(100, 100));
  EXPECT_NE(frame().find("_1.png"), std::string::npos);
  // Now at 0.42 s: past the press at 0.4 s but before the slide at 0.6 s.
  run(0.4);
  EXPECT_NE(frame().find("_2.png"), std::string::npos) << "pressed after 0.4 s";
  EXPECT_EQ(hand->getPosition(), Vec2(100, 100));
  // Now at 1.12 s, so 0.52 s of the slide are over: 100 + 130 = 230. The tolerance of 5 is 0.02 s
  // of travel.
  run(0.2 + 0.5);
  EXPECT_NEAR(hand->getPositionY(), 100 + 250 * 0.52f, 5) << "0.52 s into the slide";
  EXPECT_EQ(done, 0);
  // At 1.67 s the 250 units are done, as the slide ended at 1.6 s.
  run(0.55);
  EXPECT_EQ(hand->getPosition(), Vec2(100, 350));
  EXPECT_EQ(done, 1);
  run(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
}

TEST_F(HandAnimTest, WithoutDoneItRepeatsUntilRunAgain) {
  hand->runGuideAction({0, 0}, {250, 0});  // 0.4 + 0.2 + 1 s a round
  run(1.6 + 0.1);
  EXPECT_EQ(hand->getPosition(), Vec2(0, 0)) << "back at the start for the next tap";
  EXPECT_NE(frame().find("_1.png"), std::string::npos);
  run(1.6);
  EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);

  // A new run replaces the endless one.
  int done = 0;
  // Start and end are the same, so the slide takes no time and done is due after 0.6 s, inside the
  // 0.7 s run.
  hand->runGuideAction({10, 10}, {10, 10}, [&] { ++done; });
  run(0.7);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(hand->getPosition(), Vec2(10, 10));
  EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace app::ex
