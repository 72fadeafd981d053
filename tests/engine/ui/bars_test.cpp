/*
 * Checks the loading bar, check box and slider: how they limit their values, what they draw and
 * which events they send. The bar is judged by the clip operations it records, while the other two
 * sit in the scene and receive simulated touches. Their listeners collect events in order, so both
 * the kinds and the sequence are compared.
 */
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Slider.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

using BarsTest = UiFixture;

TEST_F(BarsTest, LoadingBarClampsAndCutsFromItsDirection) {
  // set goes in and kept is what must remain after limiting to 0 to 100. visible is the part shown
  // of a 200 by 10 bar: 40 percent is 80 wide, and from the right it starts at 200 - 80 = 120.
  struct Case {
    float set;
    LoadingBar::Direction dir;
    float kept;
    Rect visible;
  };
  const Case cases[] = {
      {40, LoadingBar::Direction::Left, 40, Rect(0, 0, 80, 10)},
      {40, LoadingBar::Direction::Right, 40, Rect(120, 0, 80, 10)},
      {-5, LoadingBar::Direction::Left, 0, Rect(0, 0, 0, 10)},
      {250, LoadingBar::Direction::Right, 100, Rect(0, 0, 200, 10)},
  };
  addPlaceholder("bar.png", {200, 10});
  for (const auto& c : cases) {
    auto bar = LoadingBar::create("#bar.png");
    bar->setDirection(c.dir);
    bar->setPercent(c.set);
    EXPECT_FLOAT_EQ(bar->getPercent(), c.kept);
    EXPECT_EQ(LoadingBar::visibleRect(bar->getContentSize(), bar->getPercent(), c.dir), c.visible);
    auto canvas = render(*bar);
    // A clip is pushed just for a partly filled bar, and its pop must match, or later drawing
    // would stay cut.
    if (c.kept > 0 && c.kept < 100) {
      auto clips = canvas.of("push");
      ASSERT_EQ(clips.size(), 1u);
      EXPECT_EQ(clips[0].local, c.visible);
      EXPECT_EQ(canvas.of("pop").size(), 1u);
    } else {
      EXPECT_TRUE(canvas.of("push").empty());
      EXPECT_EQ(canvas.of("fill").empty(), c.kept == 0) << "empty draws nothing, full draws whole";
    }
  }
}

TEST_F(BarsTest, CheckBoxTogglesOnTapAndReportsOnlyTaps) {
  addPlaceholder("cb_bg.png", {40, 40});
  addPlaceholder("cb_cross.png", {40, 40});
  auto box = CheckBox::create("#cb_bg.png", "#cb_cross.png");
  box->setPosition(100, 100);
  scene->addChild(box);
  std::vector<CheckBox::EventType> events;
  box->addEventListener([&](CheckBox*, CheckBox::EventType e) { events.push_back(e); });

  EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
  tap({100, 100});
  EXPECT_TRUE(box->isSelected());
  EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
  tap({100, 100});
  EXPECT_FALSE(box->isSelected());
  // Leaves the box selected, so the outside tap would show up as a change if it counted.
  box->setSelected(true);  // from code: no event
  tap({300, 300});         // outside: no toggle
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::Selected, CheckBox::EventType::Unselected}));

  auto copy = std::dynamic_pointer_cast<CheckBox>(box->clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isSelected());
}

TEST_F(BarsTest, SliderClampsAndFollowsTheDrag) {
  addPlaceholder("sl_bar.png", {200, 20});
  addPlaceholder("sl_ball.png", {30, 30});
  auto s = Slider::create("#sl_bar.png", "#sl_ball.png");
  // Puts the slider's corner at the scene's origin, so a touch x is also the position along the
  // bar: 50 of 200 is 25 percent, 150 is 75.
  s->setAnchorPoint({0, 0});
  scene->addChild(s);
  s->setPercent(150);
  EXPECT_EQ(s->getPercent(), 100);
  s->setPercent(-1);
  EXPECT_EQ(s->getPercent(), 0);

  std::vector<std::pair<Slider::EventType, int>> events;
  // Stores the percent at the moment of the event, which shows that SlideBallDown comes before the
  // value moves: it still reads 0, and the jump to 25 follows as its own event.
  s->addEventListener([&](Slider* sl, Slider::EventType e) { events.push_back({e, sl->getPercent()}); });
  touch(TouchPhase::Began, {50, 10});
  touch(TouchPhase::Moved, {150, 10});
  touch(TouchPhase::Moved, {400, 10});  // past the end: clamped, still held
  touch(TouchPhase::Ended, {400, 10});
  using E = Slider::EventType;
  EXPECT_EQ(events, (std::vector<std::pair<E, int>>{
                        {E::SlideBallDown, 0}, {E::PercentChanged, 25}, {E::PercentChanged, 75},
                        {E::PercentChanged, 100}, {E::SlideBallUp, 100}}));
  EXPECT_FLOAT_EQ(s->getSlidBallRenderer()->getPositionX(), 200);
}

}  // namespace
}  // namespace engine::ui::testing
