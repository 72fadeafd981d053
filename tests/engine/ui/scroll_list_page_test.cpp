/*
 * Checks where list items and pages end up, and which selection and page events touches cause.
 * Items go into an inner container that grows with them, and scrolling moves that container, so
 * most tests compare its size and position with sums worked out by hand. Touches go through the
 * shared fixture's press, release and drag. Where a movement takes time, the director is run on
 * before the result is read.
 */
#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "scroll_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

using ui::ListGravity;
using ui::ListView;
using ui::ListViewEventType;
using ui::PageView;
using ui::ScrollDirection;
using ui::Widget;

// With the default anchor of (0, 0) an item's position is its bottom-left corner; other anchors
// test that the list allows for them.
std::shared_ptr<Widget> item(const std::string& name, Size size, Vec2 anchor = {0, 0}) {
  auto w = Widget::create();
  w->setName(name);
  w->setContentSize(size);
  w->setAnchorPoint(anchor);
  return w;
}

// Bottom-left corners of the items in the container.
std::vector<Vec2> corners(const ListView& list) {
  std::vector<Vec2> out;
  for (const auto& w : list.getItems()) {
    Vec2 a = w->getAnchorPoint();
    Size s = w->getContentSize();
    // Takes the anchor out again so that items with different anchors compare alike. A 150 x 100
    // item with a centred anchor at (75, 185) has its corner at (0, 135).
    out.push_back({w->getPositionX() - a.x * s.width, w->getPositionY() - a.y * s.height});
  }
  return out;
}

class ListViewTest : public ScrollFixture {
 protected:
  void SetUp() override {
    ScrollFixture::SetUp();
    list = ListView::create();
    list->setContentSize({200, 300});
    list->setPosition(100, 100);
    scene->addChild(list);
  }
  std::shared_ptr<ListView> list;
};

TEST_F(ListViewTest, VerticalItemsStackFromTheTopWithMargins) {
  list->setItemsMargin(5);
  list->setGravity(ListGravity::Left);
  list->pushBackCustomItem(item("a", {100, 120}));
  list->pushBackCustomItem(item("b", {150, 100}, {0.5f, 0.5f}));
  list->pushBackCustomItem(item("c", {200, 130}));
  // 120 + 5 + 100 + 5 + 130 = 360 > 300: the container grows and still shows the top.
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 360));
  // Counted down from the top of the 360 high container: 360 - 120 = 240, then 240 - 5 - 100 =
  // 135, then 135 - 5 - 130 = 0.
  EXPECT_EQ(corners(*list), (std::vector<Vec2>{{0, 240}, {0, 135}, {0, 0}}));
  // 300 - 360 = -60 puts the container's top edge level with the view's top edge.
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -60);

  list->removeItem(1);
  ASSERT_EQ(list->getItemCount(), 2u);
  EXPECT_EQ(list->getItem(1)->getName(), "c");
  // 120 + 5 + 130 = 255 fits: the container is the view's size, items from its top.
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
  // The margin now lies between a and c: 300 - 120 = 180, then 180 - 5 - 130 = 45. The free space
  // stays below the last item.
  EXPECT_EQ(corners(*list), (std::vector<Vec2>{{0, 180}, {0, 45}}));
}

struct GravityCase {
  ListGravity gravity;
  // Expected left edge of an 80 wide item in the 200 wide list: 200 - 80 = 120 on the right, and
  // half of that, 60, in the centre.
  float x;
};

void PrintTo(const GravityCase& c, std::ostream* os) {
  // Listed in the order of the enum, whose value is the index.
  static const char* const kGravities[] = {"Left", "Right", "CenterHorizontal", "Top", "Bottom", "CenterVertical"};
  *os << kGravities[static_cast<int>(c.gravity)];
}

class ListGravityTest : public ListViewTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(ListGravityTest, PlacesItemsAcross) {
  list->setGravity(GetParam().gravity);
  list->pushBackCustomItem(item("a", {80, 50}));
  EXPECT_FLOAT_EQ(corners(*list)[0].x, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Table, ListGravityTest,
                         ::testing::Values(GravityCase{ListGravity::Left, 0}, GravityCase{ListGravity::Right, 120},
                                           GravityCase{ListGravity::CenterHorizontal, 60}), testcases::namedByPrint);

TEST_F(ListViewTest, HorizontalItemsRunFromTheLeft) {
  list->setDirection(ScrollDirection::Horizontal);
  list->setItemsMargin(10);
  list->setGravity(ListGravity::Bottom);
  list->pushBackCustomItem(item("a", {120, 50}));
  list->pushBackCustomItem(item("b", {120, 60}));
  // The width is 120 + 10 + 120 = 250. Across the run the container keeps the view's height of
  // 300.
  EXPECT_EQ(list->getInnerContainerSize(), Size(250, 300));
  EXPECT_EQ(corners(*list), (std::vector<Vec2>{{0, 0}, {130, 0}}));
  list->jumpToItem(1, {1, 0}, {1, 0});  // b's right edge at the view's right edge
  // Lining up the right edges needs 200 - 250 = -50.
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -50);
}

TEST_F(ListViewTest, InsertAndRemoveKeepTheOrder) {
  list->pushBackCustomItem(item("a", {100, 50}));
  list->pushBackCustomItem(item("c", {100, 50}));
  list->insertCustomItem(item("b", {100, 50}), 1);
  // An index past the end appends instead of failing, so d comes last.
  list->insertCustomItem(item("d", {100, 50}), 99);
  std::vector<std::string> names;
  for (auto& w : list->getItems()) names.push_back(w->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
  // The second of two 50 high items ends 100 below the top.
  EXPECT_EQ(corners(*list)[1].y, 300 - 100);
  EXPECT_EQ(list->getIndex(list->getItem(2)), 2);
  EXPECT_EQ(list->getItem(4), nullptr);
  list->removeAllItems();
  EXPECT_EQ(list->getItemCount(), 0u);
  // Removing the items also takes their widgets out of the container, not just out of the list's
  // own record.
  EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, AnItemThatChangesSizeIsLaidOutInTheNextFrame) {
  list->pushBackCustomItem(item("a", {100, 50}));
  list->pushBackCustomItem(item("b", {100, 50}));
  list->getItem(0)->setContentSize({100, 80});
  // The item is resized behind the list's back, so the new layout is only expected once a frame
  // has run. Changes made through the list itself are read without one in the other tests.
  director().runFrames(1);
  EXPECT_FLOAT_EQ(corners(*list)[1].y, 300 - 80 - 50);
}

TEST_F(ListViewTest, ATapSelectsTheItemAndADragDoesNot) {
  list->pushBackCustomItem(item("a", {200, 100}));
  list->pushBackCustomItem(item("b", {200, 100}));
  std::vector<ListViewEventType> events;
  list->addEventListener([&](ListView*, ListViewEventType e) { events.push_back(e); });
  // The list starts at y = 100 and is 300 high. Item b covers 100 to 200 below its top, so its
  // middle is at 100 + 300 - 150 = 250.
  Vec2 onB{200, 100 + 300 - 150};
  press(onB);
  release(onB);
  EXPECT_EQ(events, (std::vector<ListViewEventType>{ListViewEventType::OnSelectedItemStart,
                                                    ListViewEventType::OnSelectedItemEnd}));
  EXPECT_EQ(list->getCurSelectedIndex(), 1);
  events.clear();
  // The press lands on a, which sends the start event. The movement then turns the touch into a
  // scroll, so no end event follows and b stays selected.
  drag({200, 350}, {200, 300});
  EXPECT_EQ(events, (std::vector<ListViewEventType>{ListViewEventType::OnSelectedItemStart}));
  EXPECT_EQ(list->getCurSelectedIndex(), 1);
}

TEST_F(ListViewTest, CloneCopiesItemsInOrder) {
  list->setItemsMargin(7);
  list->pushBackCustomItem(item("a", {100, 50}));
  list->pushBackCustomItem(item("b", {100, 50}));
  auto copy = std::dynamic_pointer_cast<ListView>(list->clone());
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->getItemCount(), 2u);
  EXPECT_EQ(copy->getItem(1)->getName(), "b");
  EXPECT_FLOAT_EQ(copy->getItemsMargin(), 7);
  // Compares the layout as well as the order, while the next check makes sure the copy has widgets
  // of its own.
  EXPECT_EQ(corners(*copy), corners(*list));
  EXPECT_NE(copy->getItem(0), list->getItem(0));
}

// ---- PageView ----

class PageViewTest : public ScrollFixture {
 protected:
  void SetUp() override {
    ScrollFixture::SetUp();
    pages = PageView::create();
    pages->setContentSize({200, 300});
    pages->setPosition(100, 100);
    // The pages get no size here; the view is expected to give them its own.
    for (int i = 0; i < 3; ++i) pages->addPage(Widget::create());
    // Records the page that is current when the event arrives, so a turn reported too early would
    // show the old index.
    pages->addEventListener([this](PageView*, ui::PageViewEventType) { turns.push_back(pages->getCurrentPageIndex()); });
    scene->addChild(pages);
  }
  // With 200 wide pages the container rests at -200 times the page index.
  float x() const { return pages->getInnerContainerPosition().x; }
  std::shared_ptr<PageView> pages;
  std::vector<long> turns;
};

TEST_F(PageViewTest, PagesTakeTheViewsSizeSideBySide) {
  EXPECT_EQ(pages->getInnerContainerSize(), Size(600, 300));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pages->getItem(i)->getContentSize(), Size(200, 300));
    EXPECT_FLOAT_EQ(pages->getItem(i)->getPositionX(), 200.f * i);
  }
  EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

struct SwipeCase {
  const char* name;
  long startPage;
  // Negative is a swipe to the left, which leads to the next page.
  float dx;
  long expectedPage;
};

void PrintTo(const SwipeCase& c, std::ostream* os) {
  *os << c.name;
}

class PageSwipe : public PageViewTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PageSwipe, TurnsOnlyPastTheThreshold) {
  const SwipeCase& c = GetParam();
  // Sets the start page without an event, so the recorded turns come from the swipe alone.
  pages->setCurrentPageIndex(c.startPage);
  Vec2 from{200, 250};
  drag(from, from + Vec2(c.dx, 0));
  // Lets the turn or the spring back come to rest; straight after the release the container would
  // still be on its way.
  director().runFor(1);
  EXPECT_EQ(pages->getCurrentPageIndex(), c.expectedPage) << c.name;
  EXPECT_FLOAT_EQ(x(), -200.f * c.expectedPage) << c.name;
  // A turn is reported once, and a swipe that returns to its own page is not reported at all.
  if (c.expectedPage != c.startPage) EXPECT_EQ(turns, std::vector<long>{c.expectedPage}) << c.name;
  else EXPECT_TRUE(turns.empty()) << c.name;
}

// On a 200 wide page a drag of 90 springs back and one of 120 turns, so the default threshold lies
// between them. At either end even 150 has no page to turn to.
INSTANTIATE_TEST_SUITE_P(Table, PageSwipe,
                         ::testing::Values(SwipeCase{"short left springs back", 0, -60, 0},
                                           SwipeCase{"long left turns on", 0, -120, 1},
                                           SwipeCase{"long right turns back", 2, 120, 1},
                                           SwipeCase{"right on the first stays", 0, 150, 0},
                                           SwipeCase{"left on the last stays", 2, -150, 2},
                                           SwipeCase{"short right springs back", 1, 90, 1}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores, so "long
                           // left turns on" becomes "long_left_turns_on". The cast is needed
                           // because isalnum is undefined for negative char values.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(PageViewTest, CustomThresholdDecides) {
  pages->setCustomScrollThreshold(40);
  // A drag of 50 passes the custom threshold of 40, although the default one let a drag of 60
  // spring back.
  drag({200, 250}, {150, 250});
  director().runFor(1);
  EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, ScrollToPageIsTimedAndReportsOnArrival) {
  pages->scrollToPage(2);
  EXPECT_TRUE(turns.empty());
  director().runFor(PageView::kTurnTime / 2);
  // Halfway through, the container has to be strictly between page 0 at 0 and page 2 at -400. This
  // shows that it glides instead of jumping, and that no event is sent on the way.
  EXPECT_LT(x(), 0);
  EXPECT_GT(x(), -400);
  EXPECT_TRUE(turns.empty());
  director().runFor(PageView::kTurnTime);
  EXPECT_FLOAT_EQ(x(), -400);
  EXPECT_EQ(turns, std::vector<long>{2});
  pages->setCurrentPageIndex(0);  // at once and silent
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_EQ(turns.size(), 1u);
}

TEST_F(PageViewTest, RemovingTheCurrentLastPageMovesBack) {
  pages->setCurrentPageIndex(2);
  pages->removePageAtIndex(2);
  // The index has to stay valid: with pages 0 and 1 left it falls to 1 and the container follows
  // to -200. Without pages it is -1.
  EXPECT_EQ(pages->getCurrentPageIndex(), 1);
  EXPECT_FLOAT_EQ(x(), -200);
  pages->removeAllPages();
  EXPECT_EQ(pages->getCurrentPageIndex(), -1);
}

TEST_F(PageViewTest, IndicatorHasADotPerPageAroundItsCentre) {
  auto dots = pages->indicatorRects();
  ASSERT_EQ(dots.size(), 3u);
  // With three pages the second dot is the middle one, so its centre lies at half of the view's
  // width of 200.
  EXPECT_FLOAT_EQ(dots[1].origin.x + dots[1].size.width / 2, 100);
  EXPECT_FLOAT_EQ(dots[2].origin.x - dots[1].origin.x, 23);
}

}  // namespace
}  // namespace engine::testing
