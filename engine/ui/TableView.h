#pragma once
// A scroll view of many rows (or columns) of which only the visible ones exist as nodes. A data
// source tells the number of cells, their sizes and builds the cell for an index (from 0); cells
// scrolled out of view are kept for reuse and handed back by dequeueCell(). A delegate hears
// taps on cells.
//
// Vertical tables fill from the top (index 0 at the top) or from the bottom. The content offset
// is the container's position, as in ScrollView (0 or negative).
//
// The data source and the delegate are not owned: clear them (or drop the table) before they
// go away.
#include <map>
#include <memory>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class TableView;

class TableViewCell : public Node {
 public:
  static std::shared_ptr<TableViewCell> create() { return std::make_shared<TableViewCell>(); }
  const char* getClassName() const override { return "TableViewCell"; }
  // The index the cell shows, -1 while it is unused.
  long getIdx() const { return idx_; }
  void setIdx(long idx) { idx_ = idx; }
  // Called when the cell leaves the view, before it waits for reuse.
  virtual void reset() { idx_ = -1; }

 private:
  long idx_ = -1;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  // One size for every cell, used unless tableCellSizeForIndex is given.
  virtual Size cellSizeForTable(TableView*) { return {}; }
  virtual Size tableCellSizeForIndex(TableView* table, long idx) { return cellSizeForTable(table); }
  virtual std::shared_ptr<TableViewCell> tableCellAtIndex(TableView* table, long idx) = 0;
  virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  virtual void tableCellTouched(TableView*, TableViewCell*) {}
  virtual void tableCellHighlight(TableView*, TableViewCell*) {}
  virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
  virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
  virtual void scrollViewDidScroll(TableView*) {}
};

enum class TableFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
 public:
  static constexpr float kAnimatedOffsetTime = 0.15f;

  TableView();
  ~TableView() override;
  static std::shared_ptr<TableView> create(TableViewDataSource* source, Size viewSize);
  const char* getClassName() const override { return "TableView"; }

  void setDataSource(TableViewDataSource* source) { source_ = source; }
  TableViewDataSource* getDataSource() const { return source_; }
  void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
  TableViewDelegate* getDelegate() const { return delegate_; }

  // Vertical or horizontal; anything else is taken as vertical.
  void setDirection(ScrollDirection direction) override;
  void setVerticalFillOrder(TableFillOrder order);
  TableFillOrder getVerticalFillOrder() const { return fillOrder_; }
  void setViewSize(Size size) { setContentSize(size); }
  Size getViewSize() const { return getContentSize(); }
  Node* getContainer() const { return getInnerContainer(); }

  // Asks the data source again. Every cell goes back for reuse; a top-down table shows its top,
  // other tables keep their offset where the new content allows.
  void reloadData();
  // Rebuilds one visible cell.
  void updateCellAtIndex(long idx);
  // A cell that left the view, ready for reuse; nullptr when there is none.
  std::shared_ptr<TableViewCell> dequeueCell();
  // The cell showing `idx`, or nullptr when it is not visible.
  TableViewCell* cellAtIndex(long idx) const;
  // The visible cells in index order.
  std::vector<TableViewCell*> visibleCells() const;
  std::size_t freeCellCount() const { return free_.size(); }
  long numberOfCells() const { return static_cast<long>(sizes_.size()); }

  Vec2 getContentOffset() const { return getInnerContainerPosition(); }
  // Limited to the content; animated moves take kAnimatedOffsetTime.
  void setContentOffset(Vec2 offset, bool animated = false);
  Vec2 minContainerOffset() const { return minContainerPosition(); }
  Vec2 maxContainerOffset() const { return maxContainerPosition(); }
  // Where cell `idx` has its bottom-left corner in the container.
  Vec2 offsetFromIndex(long idx) const;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void copyContent(const ScrollView&) override {}
  void onContainerMoved() override;
  bool onTouchBegan(const Touch& touch) override;
  void onTouchMoved(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;
  void onTouchCancelled(const Touch& touch) override;

 private:
  void updateVisibleCells();
  void recycle(long idx);
  void recycleAll();
  void placeCell(TableViewCell& cell, long idx) const;
  TableViewCell* cellAt(Vec2 world) const;
  void unhighlight();

  TableViewDataSource* source_ = nullptr;
  TableViewDelegate* delegate_ = nullptr;
  TableFillOrder fillOrder_ = TableFillOrder::TopDown;
  std::vector<Size> sizes_;
  std::vector<float> starts_;  // along the fill direction; one more than cells (the total last)
  std::map<long, std::shared_ptr<TableViewCell>> used_;
  std::vector<std::shared_ptr<TableViewCell>> free_;
  WeakRef<TableViewCell> touched_;
  bool reloading_ = false;
};

}  // namespace engine::ui
