/*
 * Checks the grid's slot arithmetic on its own, then a live grid that asks its target for cells
 * and places them in a scroll view. The geometry tests need no scene; the others configure the
 * grid, call reloadView and run frames, because cells are by default built one per frame. A
 * per-frame count of -1 finishes the build inside the call, which many tests use to check the
 * layout at once. Indexes start at 1, y grows upwards, and the content offset places the container
 * within the view, so tall content showing its top has a negative y.
 */
#include "src/app/uikit/grid/GridView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "src/app/uikit/grid/GridButtonCell.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::uikit {
namespace {

// A row setting fills column by column; otherwise the column setting fills row by row. Seven cells
// in 3 columns need 3 rows, and cell 7 lands in row (7 - 1) / 3 + 1 = 3, column (7 - 1) % 3 + 1 =
// 1. With 2 rows, cell 3 opens the second column. One cell in 4 columns still reports 4 columns,
// but zero cells give 0 x 0.
TEST(GridGeometry, RowsColumnsAndSlots) {
  struct Case {
    int n, row, column;
    int rows, columns;
    int probe, probeRow, probeColumn;
  } cases[] = {
      {7, 0, 3, 3, 3, 7, 3, 1},   // vertical: row by row
      {7, 2, 0, 2, 4, 3, 1, 2},   // horizontal: column by column
      {7, 2, 5, 2, 4, 3, 1, 2},   // the row setting wins over the columns
      {5, 0, 0, 1, 5, 4, 1, 4},   // neither: one row
      {1, 0, 4, 1, 4, 1, 1, 1},
      {0, 0, 3, 0, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    auto g = GridGeometry::compute(c.n, c.row, c.column, {10, 10}, {}, {});
    EXPECT_EQ(g.rows, c.rows) << c.n << "/" << c.row << "/" << c.column;
    EXPECT_EQ(g.columns, c.columns) << c.n << "/" << c.row << "/" << c.column;
    // cellSlot is not told the cell count, so the case with no cells still gives slot (1, 1) for
    // index 1. Checking the range is up to the caller.
    EXPECT_EQ(GridGeometry::cellSlot(c.probe, c.row, c.column), std::make_pair(c.probeRow, c.probeColumn));
  }
}

TEST(GridGeometry, ContainerSizeAndCentresShareSpacingAndKeepMargins) {
  // A slot is the cell plus its spacing, here 102 x 58, so 3 rows are 174 high and half the
  // spacing falls on either side of a cell. Cell 1 is centred half a slot below the top, 174 - 29
  // = 145, and cell 3 at 174 - 2 * 58 - 29 = 29.
  auto g = GridGeometry::compute(3, 0, 1, {100, 50}, {2, 8}, {});
  EXPECT_EQ(g.containerSize, engine::Size(102, 174));
  EXPECT_EQ(g.cellCentre(1, 0, 1, {100, 50}, {2, 8}, {}), engine::Vec2(51, 145));
  EXPECT_EQ(g.cellCentre(3, 0, 1, {100, 50}, {2, 8}, {}), engine::Vec2(51, 29));

  // Margins: left 5, top 7, right 11, bottom 13.
  engine::Rect margins{5, 7, 11, 13};
  // A slot is 24 x 12 and the margins add 16 across and 20 down, which makes the container 64 x
  // 44. Cell 4 is in row 2, column 2: x = 5 + 24 + 12 = 41 and y = 44 - 7 - 12 - 6 = 19.
  auto m = GridGeometry::compute(4, 0, 2, {20, 10}, {4, 2}, margins);
  EXPECT_EQ(m.containerSize, engine::Size(2 * 24 + 16, 2 * 12 + 20));
  EXPECT_EQ(m.cellCentre(1, 0, 2, {20, 10}, {4, 2}, margins), engine::Vec2(5 + 12, 44 - 7 - 6));
  EXPECT_EQ(m.cellCentre(4, 0, 2, {20, 10}, {4, 2}, margins), engine::Vec2(5 + 36, 44 - 7 - 18));
}

// A target that counts what it was asked for and hands out refreshable cells.
class Source : public engine::Node, public GridViewDelegate {
 public:
  // Keeps the values it is refreshed with and the grid handed to it. The grid pointer is raw and
  // does not keep the grid alive; it is null until the grid sets it.
  class Cell : public engine::Node, public RefreshableCell, public GridViewAwareCell {
   public:
    void refreshView(const nlohmann::ordered_json& a) override { refreshed.push_back(a); }
    void setGridView(GridViewLayer* g) override { grid = g; }
    std::vector<nlohmann::ordered_json> refreshed;
    GridViewLayer* grid = nullptr;
  };
  std::shared_ptr<engine::Node> gridCellAtIndex(GridViewLayer&, int index) override {
    asked.push_back(index);
    // Even indexes give a plain node, so one build mixes cells that implement the cell interfaces
    // with ones that do not. A cast to Cell is valid for odd indexes only.
    if (index % 2 == 0) return std::make_shared<engine::Node>();  // not refreshable
    return std::make_shared<Cell>();
  }
  std::vector<int> asked;
};

class GridViewTest : public ::testing::Test {
 protected:
  // setTarget receives a raw pointer, so the fixture's source member keeps the target alive while
  // the tests use the grid.
  void SetUp() override {
    auto& d = engine::Director::getInstance();
    d.reset();
    services.build();
    scene = engine::Scene::create();
    d.runWithScene(scene);
    source = std::make_shared<Source>();
    scene->addChild(source);
    grid = GridViewLayer::create();
    grid->setTarget(source.get());
    scene->addChild(grid);
    d.runFrames(1);
  }
  void TearDown() override {
    scene.reset();
    engine::Director::getInstance().reset();
  }
  // This only sets values; reloadView has to follow before cells are built from them. The row
  // setting is left alone and must be 0 for a vertical grid, since it would win over the columns.
  void vertical(int n, int columns, engine::Size view = {300, 200}) {
    grid->setSize(view);
    grid->setColumn(columns);
    grid->setCellNumber(n);
    grid->setCellSize({100, 50});
  }
  static void frames(int n) { engine::Director::getInstance().runFrames(n); }

  std::shared_ptr<engine::Scene> scene;
  std::shared_ptr<Source> source;
  std::shared_ptr<GridViewLayer> grid;
  app::testing::TestServices services;
};

TEST_F(GridViewTest, CellsAreBuiltAFewPerFrameAndTouchesWaitForTheEnd) {
  struct Case {
    std::optional<int> perFrame;
    int framesToFinish;
  } cases[] = {{std::nullopt, 30}, {10, 3}, {7, 5}};
  // Without a count one cell is built per frame, hence 30 frames. With 7 the build goes 7, 14, 21,
  // 28, 30 and takes 5. The grid is reused between cases, so the zero right after reloadView also
  // shows that the previous round's cells are dropped at once.
  for (const auto& c : cases) {
    vertical(30, 3);
    grid->setOnceUpdateCellCount(c.perFrame);
    grid->reloadView();
    EXPECT_EQ(grid->getCells().size(), 0u) << "nothing inside the call";
    EXPECT_FALSE(grid->getScrollView()->isTouchEnabled());
    frames(c.framesToFinish - 1);
    EXPECT_TRUE(grid->isBuilding());
    EXPECT_LT(grid->getCells().size(), 30u);
    frames(1);
    EXPECT_FALSE(grid->isBuilding());
    ASSERT_EQ(grid->getCells().size(), 30u);
    EXPECT_TRUE(grid->getScrollView()->isTouchEnabled()) << "50 * 10 rows overflow 200";
  }
  // No frame runs between this reload and the checks. The child count shows that the earlier cells
  // have left the container too, not just the grid's list.
  grid->setOnceUpdateCellCount(-1);
  grid->reloadView();
  EXPECT_EQ(grid->getCells().size(), 30u);
  EXPECT_EQ(grid->getContainer()->getChildrenCount(), 30u);
}

TEST_F(GridViewTest, CellsArePlacedCentredInTheirSlots) {
  vertical(7, 3);
  grid->setOnceUpdateCellCount(-1);
  grid->reloadView();
  ASSERT_EQ(source->asked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  // Three rows of 50 make the container 150 high, so cell 7 in row 3 sits at 150 - 2 * 50 - 25 =
  // 25. These positions are centres only together with the (0.5, 0.5) anchor. Indexes just outside
  // 1 to 7 return null.
  EXPECT_EQ(grid->getContainerSize(), engine::Size(300, 150));
  EXPECT_EQ(grid->getCell(1)->getPosition(), engine::Vec2(50, 125));
  EXPECT_EQ(grid->getCell(7)->getPosition(), engine::Vec2(50, 25));
  EXPECT_EQ(grid->getCell(7)->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(grid->getCell(8), nullptr);
  EXPECT_EQ(grid->getCell(0), nullptr);
  EXPECT_EQ(static_cast<Source::Cell*>(grid->getCell(1))->grid, grid.get());
}

TEST_F(GridViewTest, ScrollsOnlyWhenTheContentOverflowsIfAsked) {
  struct Case {
    int n, row, column;
    bool autoScroll;
    bool wanted;
    engine::ui::ScrollDirection direction;
  } cases[] = {
      {6, 0, 3, true, false, engine::ui::ScrollDirection::Vertical},     // 2 rows fit 200
      {30, 0, 3, true, true, engine::ui::ScrollDirection::Vertical},     // 10 rows do not
      {6, 0, 3, false, true, engine::ui::ScrollDirection::Vertical},     // not asked: always
      {4, 2, 5, true, false, engine::ui::ScrollDirection::Vertical},     // 2 columns fit 300: left as it was
      {10, 2, 5, false, true, engine::ui::ScrollDirection::Horizontal},  // columns ignored
      {2, 0, 0, false, false, engine::ui::ScrollDirection::Vertical},    // one row never scrolls
  };
  for (const auto& c : cases) {
    grid->setSize({300, 200});
    grid->setCellSize({100, 50});
    grid->setRow(c.row);
    grid->setColumn(c.column);
    grid->setCellNumber(c.n);
    grid->setAutoEnableScroll(c.autoScroll);
    // The cases share one grid, and a reload that wants no scrolling leaves the direction as it
    // was. Without this reset the last case would inherit Horizontal from the one before it.
    grid->getScrollView()->setDirection(engine::ui::ScrollDirection::Vertical);
    grid->setOnceUpdateCellCount(-1);
    grid->reloadView();
    EXPECT_EQ(grid->isScrollWanted(), c.wanted) << c.n << "/" << c.row;
    EXPECT_EQ(grid->getScrollView()->isTouchEnabled(), c.wanted) << c.n << "/" << c.row;
    EXPECT_EQ(grid->getScrollView()->getDirection(), c.direction) << c.n << "/" << c.row;
  }
}

TEST_F(GridViewTest, ShortContentSitsAtTheTopAndByDefaultAtTheRight) {
  vertical(2, 2);  // 200 x 50 inside 300 x 200
  grid->setOnceUpdateCellCount(-1);
  grid->reloadView();
  // The spare room goes to the left and below: 300 - 200 = 100 pushes the content right and 200 -
  // 50 = 150 lifts it to the top. With both flags turned round, either axis starts at 0 instead.
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(100, 150));
  grid->setIsFillLeftRight(true);
  grid->setIsFillTopDown(false);
  grid->reloadView();
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, 0));
  // Tall content starts at its top whatever the width rule.
  vertical(30, 3);
  grid->setIsFillTopDown(true);
  grid->reloadView();
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, 200 - 500));
}

TEST_F(GridViewTest, TheDefaultIndexIsCentredAsFarAsTheContentAllows) {
  vertical(30, 3);  // container 300 x 500, view 300 x 200
  grid->setOnceUpdateCellCount(10);
  grid->reloadView(12, false);
  frames(3);
  // Cell 12 is in row 4 (y = 500 - 175 = 325): centred, offset y = 100 - 325.
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, -225));
  // The pending index is cleared once the finished build has applied it.
  EXPECT_EQ(grid->getDefaultScrollIndex(), std::nullopt);
  // The offset is limited to -300 through 0, so no gap opens at either end. Cell 30 has y = 25 and
  // would ask for 100 - 25 = 75, cut to 0. Cell 1 has y = 475 and would ask for -375, cut to -300.
  grid->scrollToCellWithIndex(30, false);  // the last row ends at the view's bottom edge
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, 0));
  grid->scrollToCellWithIndex(1, false);  // and the first at its top
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, -300));
}

TEST_F(GridViewTest, ADefaultIndexSetBeforeTheCellExistsWaitsForTheBuild) {
  vertical(30, 3);
  grid->reloadView();
  frames(5);
  // Only 5 cells exist by now, so the request is kept and the view stays at its top, 200 - 500 =
  // -300. The container has its full height before the cells are there. The remaining 25 frames
  // complete the build, which then starts the scroll and clears the index.
  grid->setDefaultScrollIndex(30);
  EXPECT_EQ(grid->getDefaultScrollIndex(), 30);
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, -300));
  frames(25);
  EXPECT_EQ(grid->getDefaultScrollIndex(), std::nullopt);
  engine::Director::getInstance().runFor(1);  // animated by default
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, 0));
}

TEST_F(GridViewTest, ReloadingWithNoCellsEmptiesAndAnUnfinishedBuildEnds) {
  vertical(30, 3);
  grid->reloadView();
  frames(4);
  ASSERT_EQ(grid->getCells().size(), 4u);
  grid->setCellNumber(0);
  grid->reloadView();
  // Frames run after the empty reload so that a build still going from before would show itself by
  // adding cells.
  frames(5);
  EXPECT_TRUE(grid->getCells().empty());
  EXPECT_EQ(grid->getContainer()->getChildrenCount(), 0u);

  vertical(30, 3);
  grid->reloadView();
  frames(2);
  // This call ends the build but keeps the 2 cells already made. The 40 frames exceed the 28 that
  // were left, so a build that went on would be noticed.
  grid->onExitTransitionDidStart();
  frames(40);
  EXPECT_EQ(grid->getCells().size(), 2u);
  EXPECT_FALSE(grid->isBuilding());
}

TEST_F(GridViewTest, ANewContainerEndsTheOldBuildAndTakesTheNextReload) {
  vertical(30, 3);
  grid->reloadView();
  frames(4);
  // getContainer gives a raw pointer; taking a shared one keeps the old container alive for the
  // checks after the grid has let it go.
  auto old = grid->getContainer()->shared_from_this();
  auto fresh = std::make_shared<engine::Node>();
  fresh->setAnchorPoint({0.5f, 0.5f});
  grid->setContainer(fresh);
  EXPECT_EQ(grid->getContainer(), fresh.get());
  EXPECT_EQ(old->getParent(), nullptr) << "the old container leaves with its cells";
  EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(grid->isBuilding());
  EXPECT_TRUE(grid->getCells().empty());
  // The anchor is forced to the bottom left whatever the node came with, because the offsets are
  // measured from that corner.
  EXPECT_EQ(fresh->getAnchorPoint(), engine::Vec2(0, 0));
  frames(40);
  // Still 4 after 40 frames: the interrupted build did not go on filling the detached node.
  EXPECT_EQ(old->getChildrenCount(), 4u);

  grid->setOnceUpdateCellCount(-1);
  grid->reloadView();
  EXPECT_EQ(fresh->getChildrenCount(), 30u);
  EXPECT_EQ(grid->getCell(1)->getParent(), fresh.get());
}

TEST_F(GridViewTest, WithoutAContainerNothingIsBuiltAndNothingBreaks) {
  vertical(6, 3);
  grid->setContainer(nullptr);
  grid->setOnceUpdateCellCount(-1);
  // With no container there is nothing to hold or move cells, so the calls from here on must
  // return without effect. The frames at the end give a deferred build or animated scroll the
  // chance to fail within this test.
  grid->reloadView(2);
  EXPECT_TRUE(grid->getCells().empty());
  EXPECT_EQ(grid->getContainerSize(), engine::Size(0, 0));
  grid->setSize({200, 100});
  grid->scrollToCellWithIndex(1, false);
  grid->setContentOffset({0, -10}, true);
  grid->refreshCells(1);
  frames(5);
}

TEST_F(GridViewTest, ANewScrollViewIsSetUpAsTheOwnAndCarriesTheContainer) {
  vertical(30, 3);
  grid->setOnceUpdateCellCount(-1);
  grid->reloadView();
  grid->setContentOffset({0, -300});
  auto* old = grid->getScrollView();
  auto replacement = engine::ui::ScrollView::create();
  // Bounce and clipping are switched off first, so the later checks show that the grid applies its
  // own settings to a scroll view it is given. The container moves over with its offset, and no
  // reload is needed.
  replacement->setBounceEnabled(false);
  replacement->setClippingEnabled(false);
  grid->setScrollView(replacement);
  EXPECT_EQ(grid->getScrollView(), replacement.get());
  EXPECT_EQ(replacement->getParent(), grid.get());
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(grid->getContainer()->getParent(), replacement->getInnerContainer());
  EXPECT_EQ(replacement->getContentSize(), engine::Size(300, 200));
  EXPECT_EQ(replacement->getAnchorPoint(), engine::Vec2(0, 0));
  EXPECT_TRUE(replacement->isBounceEnabled());
  EXPECT_TRUE(replacement->isClippingEnabled());
  EXPECT_EQ(replacement->getDirection(), engine::ui::ScrollDirection::Vertical);
  EXPECT_TRUE(replacement->isTouchEnabled()) << "the content still overflows";
  EXPECT_EQ(grid->getContentOffset(), engine::Vec2(0, -300)) << "the content stays where it was";

  // Null is ignored and the current scroll view stays, unlike setContainer, which accepts null.
  grid->setScrollView(nullptr);
  EXPECT_EQ(grid->getScrollView(), replacement.get());
}

TEST_F(GridViewTest, RefreshReachesOnlyRefreshableCellsAfterAReload) {
  grid->refreshCells(1);  // before any reload: nothing, no crash
  vertical(5, 5);
  grid->setOnceUpdateCellCount(-1);
  grid->reloadView();
  grid->refreshCells({{"k", 2}});
  int refreshed = 0;
  // Cells 1, 3 and 5 are Cell objects and take the value; 2 and 4 are passed over. The final count
  // guards against a loop in which the cast never succeeds.
  for (int i = 1; i <= 5; ++i) {
    if (auto* cell = dynamic_cast<Source::Cell*>(grid->getCell(i))) {
      ASSERT_EQ(cell->refreshed.size(), 1u);
      EXPECT_EQ(cell->refreshed[0]["k"], 2);
      ++refreshed;
    }
  }
  EXPECT_EQ(refreshed, 3);
}

TEST_F(GridViewTest, ATargetWithoutTheDelegateGetsEmptyCells) {
  auto plain = std::make_shared<engine::Node>();
  scene->addChild(plain);
  grid->setTarget(plain.get());
  vertical(4, 2);
  grid->setOnceUpdateCellCount(-1);
  grid->reloadView();
  ASSERT_EQ(grid->getCells().size(), 4u);
  // Empty nodes still count and take their slots: cell 4 is in row 2, column 2 of a 200 x 100
  // container, at x = 150 and y = 100 - 50 - 25 = 25.
  EXPECT_EQ(grid->getCell(4)->getPosition(), engine::Vec2(150, 25));
}

TEST_F(GridViewTest, AGridButtonCellTakesPressesOnlyInsideItsGrid) {
  grid->setSize({300, 100});
  grid->setPosition(0, 0);
  auto cell = GridButtonCell::create({100, 100});
  scene->addChild(cell);
  cell->setAnchorPoint({0.5f, 0.5f});
  cell->setPosition(280, 50);  // half outside the grid on the right
  int clicks = 0;
  cell->setClickedListener([&](KVButton&, bool) { ++clicks; });
  EXPECT_TRUE(cell->hitTest({320, 50})) << "no grid yet: its own rectangle";
  // The cell covers x from 230 to 330 and the grid 0 to 300. (320, 50) is in the cell but past the
  // grid, so it counts only until this call; (250, 50) is in both. The cell is a child of the
  // scene, so the limit comes from this pointer and not from the parent chain.
  cell->setGridView(grid.get());
  EXPECT_TRUE(cell->hitTest({250, 50}));
  EXPECT_FALSE(cell->hitTest({320, 50}));
  EXPECT_FALSE(cell->hitTest({250, 150}));
  auto tap = [](engine::Vec2 p) {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::TouchPhase::Began, p);
    d.dispatchTouch(engine::TouchPhase::Ended, p);
  };
  // The same points through real touches: the first tap is turned away by the grid's edge, so only
  // the second one clicks.
  tap({320, 50});
  tap({250, 50});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace app::uikit
