#pragma once
// The engine's table view driven by callbacks instead of a data-source class: the view is its
// own data source and delegate and asks the record's functions. Cell indexes count from 0.
#include <functional>
#include <memory>
#include <optional>

#include "engine/ui/TableView.h"

namespace app::ex {

struct TableViewParams {
  engine::Size viewSize;
  engine::ui::ScrollDirection direction = engine::ui::ScrollDirection::Vertical;
  // Applied to vertical views only.
  engine::ui::TableFillOrder verticalFillOrder = engine::ui::TableFillOrder::TopDown;
  engine::Vec2 bottomLeftPos;
  // Required.
  std::function<std::shared_ptr<engine::ui::TableViewCell>(engine::ui::TableView&, long index)> tableCellAtIndex;
  // Else the fixed numberOfCells, else 0.
  std::function<long(engine::ui::TableView&)> numberOfCellsInTableView;
  std::optional<long> numberOfCells;
  // Else the fixed cellSize, else 0 x 0.
  std::function<engine::Size(engine::ui::TableView&, long index)> cellSizeForTable;
  std::optional<engine::Size> cellSize;
  std::function<void(engine::ui::TableView&)> scrollViewDidScroll;
  // Kept for callers; our table view does not zoom, so it is never called.
  std::function<void(engine::ui::TableView&)> scrollViewDidZoom;
  std::function<void(engine::ui::TableView&, engine::ui::TableViewCell&)> tableCellTouched;
};

class CallbackTableView : public engine::ui::TableView,
                          public engine::ui::TableViewDataSource,
                          public engine::ui::TableViewDelegate {
 public:
  // Placed, sized and filled from the record.
  explicit CallbackTableView(TableViewParams params = {});
  ~CallbackTableView() override;
  const char* getClassName() const override { return "CallbackTableView"; }
  const TableViewParams& getParams() const { return params_; }

  // TableViewDataSource
  engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long index) override;
  std::shared_ptr<engine::ui::TableViewCell> tableCellAtIndex(engine::ui::TableView* table, long index) override;
  long numberOfCellsInTableView(engine::ui::TableView* table) override;
  // TableViewDelegate
  void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
  void scrollViewDidScroll(engine::ui::TableView* table) override;

 protected:
  // A copy answers through its own callbacks, never through the original's.
  std::shared_ptr<engine::ui::Widget> createCloneInstance() const override;
  void copySpecialProperties(const engine::ui::Widget& from) override;

 private:
  TableViewParams params_;
};

// A table view made from the record and filled once; none (after an error line) when the
// record has no tableCellAtIndex.
std::shared_ptr<CallbackTableView> newTableView(TableViewParams params);

}  // namespace app::ex
