/*
 * Forwards the table view's questions and events to functions held in a parameter record. The
 * constructor configures the view, attaches it to itself as data source and delegate, then loads
 * it, so the functions can be called before the caller has the view. Optional answers fall back to
 * fixed values, and absent event handlers are skipped.
 */
#include "src/app/ex/TableViewEx.h"

#include "engine/base/Log.h"

namespace app::ex {

// The argument has been moved from, so the body must read params_.
CallbackTableView::CallbackTableView(TableViewParams params) : params_(std::move(params)) {
  // Set up before the data source is attached, so the table is filled once, at the end.
  bool vertical = params_.direction != engine::ui::ScrollDirection::Horizontal;
  setAnchorPoint({0, 0});
  setPosition(params_.bottomLeftPos);
  setViewSize(params_.viewSize);
  setDirection(vertical ? engine::ui::ScrollDirection::Vertical : engine::ui::ScrollDirection::Horizontal);
  if (vertical) setVerticalFillOrder(params_.verticalFillOrder);
  setDataSource(this);
  setDelegate(this);
  // During construction virtual calls stop at this class, so overrides in a derived class are not
  // reached by this fill.
  reloadData();
}

// The engine's part outlives this one while it is torn down; it must not call back.
CallbackTableView::~CallbackTableView() {
  setDataSource(nullptr);
  setDelegate(nullptr);
}

engine::Size CallbackTableView::tableCellSizeForIndex(engine::ui::TableView* table, long index) {
  if (params_.cellSizeForTable) return params_.cellSizeForTable(*table, index);
  return params_.cellSize.value_or(engine::Size{});
}

std::shared_ptr<engine::ui::TableViewCell> CallbackTableView::tableCellAtIndex(engine::ui::TableView* table,
                                                                               long index) {
  return params_.tableCellAtIndex ? params_.tableCellAtIndex(*table, index) : nullptr;
}

long CallbackTableView::numberOfCellsInTableView(engine::ui::TableView* table) {
  if (params_.numberOfCellsInTableView) return params_.numberOfCellsInTableView(*table);
  return params_.numberOfCells.value_or(0);
}

void CallbackTableView::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) {
  // The callback takes a reference, so a null cell must be dropped here.
  if (params_.tableCellTouched && cell) params_.tableCellTouched(*table, *cell);
}

void CallbackTableView::scrollViewDidScroll(engine::ui::TableView* table) {
  if (params_.scrollViewDidScroll) params_.scrollViewDidScroll(*table);
}

std::shared_ptr<engine::ui::Widget> CallbackTableView::createCloneInstance() const {
  // Starts with an empty record, hence zero cells; copySpecialProperties then brings in the
  // callbacks.
  return std::make_shared<CallbackTableView>();
}

void CallbackTableView::copySpecialProperties(const engine::ui::Widget& from) {
  TableView::copySpecialProperties(from);
  // The functions are copied, but whatever they captured by reference or pointer is still shared
  // with the original.
  if (auto* other = dynamic_cast<const CallbackTableView*>(&from)) params_ = other->params_;
  setDataSource(this);
  setDelegate(this);
}

std::shared_ptr<CallbackTableView> newTableView(TableViewParams params) {
  // Checked before construction, because the constructor already fills the table.
  if (!params.tableCellAtIndex) {
    engine::log(engine::LogLevel::Error, "ui", "newTableView: the record has no tableCellAtIndex");
    return nullptr;
  }
  return std::make_shared<CallbackTableView>(std::move(params));
}

}  // namespace app::ex
