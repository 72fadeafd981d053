/*
 * Runs frame animations and the video widget on the Director's clock and checks what they show or
 * report over time. Frames are registered as placeholders in SetUp, before a test names them. The
 * tests advance time themselves with runFrames or runFor, so the results do not depend on real
 * time.
 */
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/ui/Animate.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/VideoPlayer.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

class AnimateTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    for (int i = 1; i <= 3; ++i) addPlaceholder("hand_" + std::to_string(i) + ".png", {10, 10});
    addPlaceholder("idle.png", {10, 10});
  }
};

TEST_F(AnimateTest, StepsFramesOnTheSteppedClockAndLoops) {
  auto s = Sprite::create("#idle.png");
  scene->addChild(s);
  Animation a = Animation::fromSequence("hand_", 1, 3, ".png", 0.1f);
  // Two rounds of three frames at 0.1 s make the 0.6 s checked below.
  a.loops = 2;
  auto anim = Animate::create(a);
  EXPECT_FLOAT_EQ(anim->getDuration(), 0.6f);
  s->runAction(anim);
  auto& d = Director::getInstance();
  // Half a frame's time per step, so twelve steps cover the whole 0.6 s.
  d.setAnimationInterval(0.05);
  std::vector<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    d.runFrames(1);
    seen.push_back(s->getResourceName());
  }
  // The first step already lands at 0.05 s, so hand_1 is seen once before the change at 0.1 s. At
  // 0.6 s the last frame stays instead of wrapping round to hand_1, and the action is gone.
  EXPECT_EQ(seen, (std::vector<std::string>{"hand_1.png", "hand_2.png", "hand_2.png", "hand_3.png", "hand_3.png",
                                            "hand_1.png", "hand_1.png", "hand_2.png", "hand_2.png", "hand_3.png",
                                            "hand_3.png", "hand_3.png"}));
  EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameAndReverses) {
  auto img = ImageView::create("#idle.png");
  scene->addChild(img);
  Animation a = Animation::fromSequence("hand_", 1, 3, ".png", 0.1f);
  a.restoreOriginalFrame = true;
  auto rev = Animate::create(a)->reverse();
  ASSERT_TRUE(rev);
  img->runAction(rev);
  // The reversed run starts with hand_3; the next 0.5 s pass its 0.3 s end, where idle.png
  // returns, so reverse kept the restore flag.
  Director::getInstance().runFor(0.05);
  EXPECT_EQ(img->getRenderFile(), "hand_3.png");
  Director::getInstance().runFor(0.5);
  EXPECT_EQ(img->getRenderFile(), "idle.png");
}

TEST(AnimationSequence, CountsDownWhenTheLastIsSmaller) {
  auto a = Animation::fromSequence("n", 3, 1, ".png", 0.2f);
  EXPECT_EQ(a.frames, (std::vector<std::string>{"n3.png", "n2.png", "n1.png"}));
}

using VideoTest = UiFixture;

TEST_F(VideoTest, ReportsPlayingThenCompletedAfterItsDuration) {
  auto v = VideoPlayer::create();
  v->setContentSize({544, 976});
  v->setFileName("res/video/ad.mp4");
  v->setDesktopDuration(2);
  scene->addChild(v);
  std::vector<VideoPlayer::EventType> events;
  v->addEventListener([&](VideoPlayer*, VideoPlayer::EventType e) { events.push_back(e); });
  using E = VideoPlayer::EventType;

  v->play();
  Director::getInstance().runFor(1);
  v->pause();
  Director::getInstance().runFor(5);  // paused time does not count
  EXPECT_EQ(events, (std::vector<E>{E::Playing, E::Paused}));
  v->resume();
  // 1 s before the pause and 0.9 s after it make 1.9 of the 2 s; the next 0.2 s pass the end.
  Director::getInstance().runFor(0.9);
  EXPECT_TRUE(v->isPlaying());
  Director::getInstance().runFor(0.2);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_EQ(events, (std::vector<E>{E::Playing, E::Paused, E::Playing, E::Completed}));

  auto texts = render(*v).of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "res/video/ad.mp4");
}

TEST_F(VideoTest, WithoutAFileNothingPlaysAndStopReportsOnce) {
  auto v = VideoPlayer::create();
  scene->addChild(v);
  int n = 0;
  v->addEventListener([&](VideoPlayer*, VideoPlayer::EventType) { ++n; });
  v->play();
  v->stop();
  // Without a file play does not start, so the stop after it has nothing to report either.
  EXPECT_EQ(n, 0);
  v->setFileName("a.mp4");
  v->play();
  v->stop();
  v->stop();
  EXPECT_EQ(n, 2);  // playing, stopped
}

}  // namespace
}  // namespace engine::ui::testing
