/*
 * Makes a button that takes touches only where its grid also covers the point, so cells scrolled
 * outside the grid's bounds do not react.
 */
#include "src/app/uikit/grid/GridButtonCell.h"

#include "src/app/ex/NodeEx.h"

namespace app::uikit {

std::shared_ptr<GridButtonCell> GridButtonCell::create(engine::Size size, bool swallowTouches) {
  auto cell = std::make_shared<GridButtonCell>(swallowTouches);
  cell->setContentSize(size);
  cell->installTouch();
  return cell;
}

void GridButtonCell::setGridView(GridViewLayer* grid) {
  grid_ = engine::WeakRef<engine::Node>(grid);
  // Remembered separately because an empty weak reference alone cannot tell "never had a grid"
  // from "the grid is gone".
  hasGrid_ = grid != nullptr;
}

GridViewLayer* GridButtonCell::getGridView() const { return static_cast<GridViewLayer*>(grid_.get()); }

bool GridButtonCell::hitTest(engine::Vec2 world) const {
  if (!KVButton::hitTest(world)) return false;
  if (!hasGrid_) return true;
  auto* grid = grid_.get();
  // A grid that is gone takes its cells' taps with it.
  return grid && ex::containsWorldPoint(*grid, world);
}

}  // namespace app::uikit
