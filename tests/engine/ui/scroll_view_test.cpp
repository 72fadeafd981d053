/*
 * Drives a ScrollView with simulated touches and stepped time, then checks where its inner
 * container ends up, which events it reports and which widget gets a touch. The fixture puts one
 * view in the scene and records its events; the tests press, move and release in screen
 * coordinates, run the director forward and read the result back through y() and saw(). Y grows
 * upwards: the container's y is the view height minus the content height at the top and 0 at the
 * bottom, so dragging up raises it. Springs, glides and timed scrolls need runFor before their end
 * position can be checked.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "scroll_fixture.h"

namespace engine::testing {
namespace {

using ui::ScrollDirection;
using ui::ScrollEventType;
using ui::ScrollView;

// A 200 x 300 view at (100, 100) onto content 200 x 900; it starts at the top (y = -600).
class ScrollViewTest : public ScrollFixture {
 protected:
  void SetUp() override {
    ScrollFixture::SetUp();
    view = ScrollView::create();
    view->setContentSize({200, 300});
    view->setPosition(100, 100);
    view->setInnerContainerSize({200, 900});
    view->addEventListener([this](ScrollView*, ScrollEventType e) {
      // Scrolling is left out so that the list holds just the milestones, which tests can then
      // search or count.
      if (e != ScrollEventType::Scrolling) events.push_back(e);
    });
    scene->addChild(view);
  }
  float y() const { return view->getInnerContainerPosition().y; }
  // Looks at everything since the last events.clear() and ignores order, so clear first when an
  // earlier step may have reported the same event.
  bool saw(ScrollEventType e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

  std::shared_ptr<ScrollView> view;
  std::vector<ScrollEventType> events;
  // The centre of the view, which covers 100..300 by 100..400 on screen.
  const Vec2 mid{200, 250};
};

TEST_F(ScrollViewTest, StartsAtTheTopAndKeepsTheTopWhenTheContentGrows) {
  EXPECT_FLOAT_EQ(y(), -600);
  view->setInnerContainerSize({200, 1000});
  // The distance from the top is kept, not the raw offset: 300 - 1000 = -700.
  EXPECT_FLOAT_EQ(y(), -700);
  // Never smaller than the view.
  view->setInnerContainerSize({50, 100});
  EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
  EXPECT_FLOAT_EQ(y(), 0);
}

// One drag: the jump made first, the finger's movement, and the container y expected both at
// release and a second later.
struct DragCase {
  const char* name;
  Vec2 by;
  float startPercent;
  float expectedY;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DragCase; failures then show the case's name.
void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.name;
}

class ScrollViewDragLimits : public ScrollViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ScrollViewDragLimits, OffsetStaysInsideTheContent) {
  const DragCase& c = GetParam();
  // Percent counts from the top: 0 gives y = -600 and 100 gives y = 0.
  view->jumpToPercentVertical(c.startPercent);
  drag(mid, mid + c.by);
  EXPECT_FLOAT_EQ(y(), c.expectedY) << c.name;
  director().runFor(1);  // nothing springs or glides afterwards
  EXPECT_FLOAT_EQ(y(), c.expectedY) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollViewDragLimits,
                         ::testing::Values(DragCase{"up shows more below", {0, 100}, 0, -500},
                                           DragCase{"down at the top stops", {0, -100}, 0, -600},
                                           DragCase{"far up stops at the bottom", {0, 800}, 0, 0},
                                           DragCase{"down from the bottom", {0, -250}, 100, -250},
                                           DragCase{"up at the bottom stops", {0, 40}, 100, 0},
                                           DragCase{"under the threshold is a tap", {0, 8}, 0, -600},
                                           DragCase{"across the direction", {150, 20}, 0, -600},
                                           DragCase{"slanted but mostly vertical", {30, 90}, 0, -510}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // names must be unique, so two cases may not differ in punctuation
                           // alone. "far up stops at the bottom" becomes
                           // "far_up_stops_at_the_bottom".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(ScrollViewTest, HorizontalAndBothDirectionsLimitEachAxis) {
  view->setDirection(ScrollDirection::Both);
  view->setInnerContainerSize({500, 900});
  view->jumpToTopLeft();
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
  // The x range is 200 - 500 = -300 up to 0, so -400 is cut to -300, while y moves freely from
  // -600 to -550.
  drag(mid, mid + Vec2(-400, 50));
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-300, -550));
  view->jumpToBottomRight();
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-300, 0));
}

TEST_F(ScrollViewTest, BounceOverscrollsWhileDraggingAndSpringsBackOnSteppedTime) {
  view->setBounceEnabled(true);
  // The last argument leaves the finger down, so the overscroll can be read before the spring
  // starts.
  drag(mid, mid + Vec2(0, -100), false);
  EXPECT_FLOAT_EQ(y(), -650);  // half of the 100 past the edge
  release(mid + Vec2(0, -100));
  EXPECT_TRUE(saw(ScrollEventType::BounceTop));
  EXPECT_TRUE(view->isAutoScrolling());
  director().runFor(ScrollView::kBounceTime / 2);
  EXPECT_GT(y(), -650);
  EXPECT_LT(y(), -600);
  // With the half already run this makes one and a half bounce times, enough for the spring to
  // finish.
  director().runFor(ScrollView::kBounceTime);
  EXPECT_FLOAT_EQ(y(), -600);
  EXPECT_FALSE(view->isAutoScrolling());
  EXPECT_TRUE(saw(ScrollEventType::ScrollingEnded));
}

TEST_F(ScrollViewTest, BounceFromTheBottomEdge) {
  view->setBounceEnabled(true);
  view->jumpToBottom();
  // Drops what the jump reported, so BounceBottom can come only from the drag.
  events.clear();
  drag(mid, mid + Vec2(0, 60));
  EXPECT_TRUE(saw(ScrollEventType::BounceBottom));
  director().runFor(1);
  EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollViewTest, JumpsAndTimedScrollsReachTheirPositions) {
  view->jumpToBottom();
  EXPECT_FLOAT_EQ(y(), 0);
  EXPECT_TRUE(saw(ScrollEventType::ScrollToBottom));
  view->jumpToPercentVertical(50);
  EXPECT_FLOAT_EQ(y(), -300);
  view->jumpToTop();
  EXPECT_FLOAT_EQ(y(), -600);
  EXPECT_TRUE(saw(ScrollEventType::ScrollToTop));

  events.clear();
  view->scrollToBottom(1.0f, false);
  director().runFor(0.5);
  EXPECT_NEAR(y(), -300, 0.5);  // linear: half way
  // 1.1 seconds in total, past the end of the one-second scroll, so the exact target can be
  // compared.
  director().runFor(0.6);
  EXPECT_FLOAT_EQ(y(), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), ScrollEventType::AutoscrollEnded), 1);

  view->scrollToPercentVertical(25, 1.0f, true);
  director().runFor(0.5);
  // The scroll runs from 0 to -450, so an even pace would be at -225 by now.
  EXPECT_LT(y(), -450 * 0.5f);  // attenuated: more than half the way after half the time
  director().runFor(0.6);
  EXPECT_FLOAT_EQ(y(), -450);  // a quarter of the way down from the top
}

TEST_F(ScrollViewTest, ATouchStopsATimedScroll) {
  view->scrollToBottom(1.0f, false);
  director().runFor(0.25);
  float stopped = y();
  press(mid);
  release(mid);
  director().runFor(1);
  // A second later nothing has moved: the touch drops the scroll for good instead of pausing it.
  EXPECT_FLOAT_EQ(y(), stopped);
}

TEST_F(ScrollViewTest, FastReleaseGlidesOnAndStaysInside) {
  press(mid);
  for (int i = 1; i <= 5; ++i) {
    // Time must pass between moves for the drag to have a speed: 20 units per 0.02 seconds is 1000
    // units a second.
    director().runFor(0.02);
    move(mid + Vec2(0, 20.f * i));
  }
  release(mid + Vec2(0, 100));
  float released = y();
  EXPECT_FLOAT_EQ(released, -500);
  director().runFor(2);
  EXPECT_GT(y(), released);
  EXPECT_LE(y(), 0);
}

TEST_F(ScrollViewTest, ATapOnAChildStillClicks) {
  RecordingWidget button({100, 50});
  button.widget->setPosition(50, 700);  // on screen: container y -600 + 700 = 100 into the view
  view->addContent(button.widget);
  Vec2 on{160, 225};
  press(on);
  // The distance is 5 units, as sqrt(9 + 16) = 5.
  move(on + Vec2(3, 4));  // a wobble under the threshold
  release(on + Vec2(3, 4));
  EXPECT_EQ(button.events, (std::vector<std::string>{"began", "moved", "ended"}));
  EXPECT_EQ(button.clicks, 1);
  EXPECT_FLOAT_EQ(y(), -600);
}

TEST_F(ScrollViewTest, ADragOverAChildCancelsItsTap) {
  RecordingWidget button({100, 50});
  button.widget->setPosition(50, 700);
  view->addContent(button.widget);
  Vec2 on{160, 225};
  drag(on, on + Vec2(0, 60));
  EXPECT_EQ(button.events, (std::vector<std::string>{"began", "moved", "canceled"}));
  EXPECT_EQ(button.clicks, 0);
  EXPECT_FALSE(button.widget->isHighlighted());
  EXPECT_FLOAT_EQ(y(), -540);
  // The next tap is the button's again.
  button.events.clear();
  // The button moved up with the content by 60, from screen y 200..250 to 260..310, so the tap
  // follows it.
  Vec2 now{160, 285};
  press(now);
  release(now);
  EXPECT_EQ(button.clicks, 1);
}

TEST_F(ScrollViewTest, TouchesOnTheViewDoNotReachWhatLiesBelowIt) {
  RecordingWidget below({640, 1138});
  scene->addChild(below.widget, -1);
  drag(mid, mid + Vec2(0, 50));
  EXPECT_TRUE(below.events.empty());
  // Shows that the widget below does respond, so its empty list above is the view's doing.
  press({50, 50});  // outside the view
  release({50, 50});
  EXPECT_EQ(below.clicks, 1);
}

TEST_F(ScrollViewTest, ChildrenOutsideTheViewCannotBeTapped) {
  RecordingWidget hidden({100, 50});
  hidden.widget->setPosition(50, 100);  // container y 100 -> screen 100 + (-600 + 100): below the view
  view->addContent(hidden.widget);
  view->jumpToPercentVertical(100);       // now at screen 200..250
  press({160, 225});
  release({160, 225});
  EXPECT_EQ(hidden.clicks, 1);
  view->jumpToTop();
  press({160, 100 + 300 + 5});  // just above the view
  release({160, 100 + 300 + 5});
  EXPECT_EQ(hidden.clicks, 1);
}

TEST_F(ScrollViewTest, NestedViewsEachTakeTheirOwnDirection) {
  view->setDirection(ScrollDirection::Horizontal);
  view->setInnerContainerSize({600, 300});
  auto inner = ScrollView::create();
  inner->setContentSize({200, 300});
  inner->setInnerContainerSize({200, 600});
  view->addContent(inner);
  RecordingWidget button({100, 50});
  button.widget->setPosition(50, 400);  // inner container at -300: screen y 200..250
  inner->addContent(button.widget);

  drag({160, 225}, {160, 285});  // vertical: the inner view
  EXPECT_FLOAT_EQ(inner->getInnerContainerPosition().y, -240);
  // The outer view did not move, although it also lies under the finger.
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0);
  EXPECT_EQ(button.clicks, 0);

  drag({160, 225}, {60, 225});  // horizontal: the outer view
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -100);
  EXPECT_FLOAT_EQ(inner->getInnerContainerPosition().y, -240);
  EXPECT_EQ(button.clicks, 0);
  // This is still the first drag's cancel: that drag lifted the button to screen y 260..310, so
  // the second press at 225 missed it.
  EXPECT_EQ(button.events.back(), "canceled");
}

TEST_F(ScrollViewTest, ChildrenAddedToTheViewMoveIntoTheContainer) {
  auto child = Node::create();
  child->setName("row");
  view->addChild(child);
  // The parent is checked after a frame, so the move need not happen inside addChild.
  director().runFrames(1);
  EXPECT_EQ(child->getParent(), view->getInnerContainer());
}

TEST_F(ScrollViewTest, RemoveAllChildrenEmptiesTheContentAndTheViewStillScrolls) {
  view->addContent(Node::create());
  view->removeAllChildren();
  director().runFrames(1);
  // The container is itself a child of the view and must survive the removal, or there would be
  // nothing left to scroll.
  EXPECT_EQ(view->getInnerContainer()->getParent(), view.get());
  EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
  drag(mid, mid + Vec2(0, 100));
  EXPECT_FLOAT_EQ(y(), -500);
}

TEST_F(ScrollViewTest, CloneCopiesSettingsAndContent) {
  view->setBounceEnabled(true);
  view->setDirection(ScrollDirection::Both);
  auto row = Node::create();
  row->setName("row");
  view->addContent(row);
  auto copy = std::dynamic_pointer_cast<ScrollView>(view->clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isBounceEnabled());
  EXPECT_EQ(copy->getDirection(), ScrollDirection::Both);
  EXPECT_EQ(copy->getInnerContainerSize(), Size(200, 900));
  // Fatal on failure, since the next line indexes the first child.
  ASSERT_EQ(copy->getInnerContainer()->getChildrenCount(), 1u);
  EXPECT_EQ(copy->getInnerContainer()->getChildren()[0]->getName(), "row");
  // Equal counts show that the copy did not end up with a second container.
  EXPECT_EQ(copy->getChildrenCount(), view->getChildrenCount());
}

TEST_F(ScrollViewTest, ScrollBarFollowsThePosition) {
  Rect top = view->verticalScrollBarRect();
  // The track is the view height less 2 units at each end, and the bar takes the visible share of
  // it: 296 * 300 / 900, about 98.7.
  EXPECT_FLOAT_EQ(top.size.height, (300 - 4) * 300.f / 900);
  EXPECT_FLOAT_EQ(top.getMaxY(), 300 - 2);
  view->jumpToBottom();
  EXPECT_FLOAT_EQ(view->verticalScrollBarRect().getMinY(), 2);
  // Content exactly as tall as the view leaves nothing to scroll, and the bar's height becomes 0.
  view->setInnerContainerSize({200, 300});
  EXPECT_EQ(view->verticalScrollBarRect().size.height, 0);
}

}  // namespace
}  // namespace engine::testing
