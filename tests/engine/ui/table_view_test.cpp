/*
 * Drives a table view through a data source that counts its requests, and checks which cells
 * exist, where they sit and how they are reused. make() wires one Rows object in as both source
 * and delegate, reloads and puts the table in the scene; a test that needs other rows sets them
 * before that. Content coordinates grow upwards, so a top-down table of 1000 in a 200-high view
 * shows its first row at offset 200 - 1000 = -800 and its last at 0. At offset -y the view shows
 * the content from y to y + 200.
 */
#include "engine/ui/TableView.h"

#include <gtest/gtest.h>

#include <set>

#include "scroll_fixture.h"

namespace engine::testing {
namespace {

using ui::ScrollDirection;
using ui::TableFillOrder;
using ui::TableView;
using ui::TableViewCell;

// Rows of 100 x 50 unless a size is listed; counts what it builds.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  long count = 20;
  // Indexes past the end of the list get the default size.
  std::vector<Size> sizes;
  int built = 0;
  std::vector<long> asked;
  std::set<TableViewCell*> reused;
  std::vector<long> touched;
  std::vector<long> recycled;

  Size tableCellSizeForIndex(TableView*, long idx) override {
    return idx < static_cast<long>(sizes.size()) ? sizes[static_cast<std::size_t>(idx)] : Size(100, 50);
  }
  std::shared_ptr<TableViewCell> tableCellAtIndex(TableView* table, long idx) override {
    asked.push_back(idx);
    // Waiting cells are taken first and a new one is built only when the queue has none, so built
    // shows how many cells the table really needed.
    auto cell = table->dequeueCell();
    if (cell) reused.insert(cell.get());
    else {
      cell = TableViewCell::create();
      ++built;
    }
    // Holds for new cells too: the table gives a cell its index only after this returns.
    EXPECT_EQ(cell->getIdx(), -1) << "a reused cell comes reset";
    return cell;
  }
  long numberOfCellsInTableView(TableView*) override { return count; }
  void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
  // The cell still has its old index at this call, and that is what gets stored.
  void tableCellWillRecycle(TableView*, TableViewCell* cell) override { recycled.push_back(cell->getIdx()); }
};

std::vector<long> visibleIndexes(const TableView& table) {
  std::vector<long> out;
  for (TableViewCell* c : table.visibleCells()) out.push_back(c->getIdx());
  return out;
}

// A 100 x 200 view at (100, 100): four 50-high rows at a time.
class TableViewTest : public ScrollFixture {
 protected:
  void make(TableFillOrder order = TableFillOrder::TopDown, ScrollDirection dir = ScrollDirection::Vertical) {
    table = std::make_shared<TableView>();
    table->setContentSize({100, 200});
    table->setPosition(100, 100);
    table->setDirection(dir);
    table->setVerticalFillOrder(order);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    // The reload asks for the row count and sizes, so the source and the rows must be set before
    // it.
    table->reloadData();
    scene->addChild(table);
  }
  Rows rows;
  std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, OnlyTheVisibleCellsExistAndTheTopComesFirst) {
  make();
  EXPECT_EQ(table->numberOfCells(), 20);
  EXPECT_EQ(table->getInnerContainerSize(), Size(100, 1000));
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{0, 1, 2, 3}));
  EXPECT_EQ(rows.built, 4);
  EXPECT_EQ(table->getInnerContainer()->getChildrenCount(), 4u);
  // Index 0 at the top of the content.
  EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 950));
  EXPECT_EQ(table->cellAtIndex(3)->getPosition(), Vec2(0, 800));
  EXPECT_EQ(table->cellAtIndex(4), nullptr);
}

TEST_F(TableViewTest, BottomUpPutsIndexZeroAtTheBottom) {
  make(TableFillOrder::BottomUp);
  EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 0));
  EXPECT_EQ(table->offsetFromIndex(19), Vec2(0, 950));
  table->setContentOffset({0, 0});  // the bottom of the content
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{0, 1, 2, 3}));
  EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
}

TEST_F(TableViewTest, HorizontalTablesRunFromTheLeft) {
  make(TableFillOrder::TopDown, ScrollDirection::Horizontal);
  EXPECT_EQ(table->getInnerContainerSize(), Size(2000, 200));
  // Cell 1 starts at 100, exactly on the view's right edge, and touching the edge does not make it
  // visible.
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{0}));
  table->setContentOffset({-250, 0});
  // The view shows 250..350, which cuts cell 2 (200..300) and cell 3 (300..400).
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{2, 3}));
  EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(200, 0));
}

TEST_F(TableViewTest, ScrollingReusesTheCellsThatLeft) {
  make();
  std::set<TableViewCell*> first;
  for (TableViewCell* c : table->visibleCells()) first.insert(c);
  // Down by three rows: rows 3..6 visible (the top is at offset -800).
  table->setContentOffset({0, -800 + 150});
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{3, 4, 5, 6}));
  EXPECT_EQ(rows.recycled, (std::vector<long>{0, 1, 2}));
  EXPECT_EQ(rows.built, 4) << "no new cell while old ones wait";
  EXPECT_EQ(rows.reused.size(), 3u);
  for (TableViewCell* c : rows.reused) EXPECT_TRUE(first.count(c));
  EXPECT_EQ(table->getInnerContainer()->getChildrenCount(), 4u);
  EXPECT_EQ(table->cellAtIndex(4)->getPosition(), Vec2(0, 750));
}

TEST_F(TableViewTest, DraggingUpdatesTheCells) {
  make();
  drag({150, 150}, {150, 260});  // content up by 110: rows 2..6 show
  // Offset -690 shows 690..890, so row 2 (850..900) and row 6 (650..700) are both partly visible
  // and five cells are needed instead of four.
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{2, 3, 4, 5, 6}));
}

TEST_F(TableViewTest, VariableSizesAndAnEmptyTailRow) {
  rows.count = 4;
  rows.sizes = {{100, 120}, {100, 100}, {100, 150}, {100, 0}};
  make();
  EXPECT_EQ(table->getInnerContainerSize(), Size(100, 370));
  // The top is at offset 200 - 370 = -170, which shows 170..370: row 0 fills 250..370 and row 1
  // 150..250.
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{0, 1}));
  EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, 150));
  EXPECT_EQ(table->cellAtIndex(1)->getContentSize(), Size(100, 100));
  table->setContentOffset({0, 0});  // the bottom
  // Row 3 has no height and sits at 0, so it gets no cell even with the bottom in view.
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{1, 2}));
}

TEST_F(TableViewTest, ContentOffsetIsLimitedAndCanBeAnimated) {
  make();
  EXPECT_EQ(table->getContentOffset(), Vec2(0, -800));
  EXPECT_EQ(table->minContainerOffset(), Vec2(0, -800));
  table->setContentOffset({0, 500});
  EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
  table->setContentOffset({0, -400}, true);
  // An animated change does not jump: the offset moves only as the director runs frames.
  EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
  director().runFor(TableView::kAnimatedOffsetTime + 0.05);
  EXPECT_EQ(table->getContentOffset(), Vec2(0, -400));
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{8, 9, 10, 11}));
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndShowsTheTop) {
  make();
  Vec2 kept{0, -500};
  table->setContentOffset(kept);
  rows.count = 30;
  rows.asked.clear();
  table->reloadData();
  EXPECT_EQ(table->getInnerContainerSize(), Size(100, 1500));
  // The new top is 200 - 1500 = -1300; the reload drops the earlier offset of -500.
  EXPECT_EQ(table->getContentOffset(), Vec2(0, -1300));
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{0, 1, 2, 3}));
  EXPECT_EQ(rows.asked, (std::vector<long>{0, 1, 2, 3}));
  EXPECT_EQ(rows.built, 4) << "reloading reuses the cells it had";
  // Callers that keep their place set the offset back after the reload.
  table->setContentOffset({0, -1000});
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{6, 7, 8, 9}));

  rows.count = 0;
  table->reloadData();
  EXPECT_TRUE(table->visibleCells().empty());
  EXPECT_EQ(table->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(TableViewTest, TapTouchesTheCellAndDragDoesNot) {
  make();
  press({150, 280});  // the top row: screen 250..300
  release({150, 280});
  EXPECT_EQ(rows.touched, std::vector<long>{0});
  // Rows on screen run down from 300, so 180 falls in row 2 at 150..200.
  press({150, 180});
  release({150, 180});
  EXPECT_EQ(rows.touched, (std::vector<long>{0, 2}));
  drag({150, 180}, {150, 240});
  EXPECT_EQ(rows.touched.size(), 2u);
}

TEST_F(TableViewTest, AButtonInACellKeepsItsTapFromTheTable) {
  make();
  // As large as a row, so the tap lands on both the button and its cell.
  RecordingWidget button({100, 50});
  table->cellAtIndex(0)->addChild(button.widget);
  press({150, 280});
  release({150, 280});
  EXPECT_EQ(button.clicks, 1);
  EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewTest, UpdateCellAtIndexRebuildsOnlyThatCell) {
  make();
  TableViewCell* before = table->cellAtIndex(2);
  rows.asked.clear();
  table->updateCellAtIndex(2);
  EXPECT_EQ(rows.asked, std::vector<long>{2});
  // All four built cells are on show, so the queue is empty until cell 2 goes into it, and the
  // source gets that same one back.
  EXPECT_EQ(table->cellAtIndex(2), before) << "its own cell comes back through the queue";
  EXPECT_EQ(visibleIndexes(*table), (std::vector<long>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace engine::testing
