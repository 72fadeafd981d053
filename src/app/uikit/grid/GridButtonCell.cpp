#include "src/app/uikit/grid/GridButtonCell.h"

#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::uikit {

std::shared_ptr<GridButtonCell> GridButtonCell::create(engine::Size size, bool swallowTouches) {
  auto cell = std::make_shared<GridButtonCell>(swallowTouches);
  cell->setContentSize(size);
  cell->listen();
  return cell;
}

void GridButtonCell::listen() {
  engine::WeakRef<engine::Node> self(this);
  ex::addNodeEventListener(
      *this, ex::NodeEvent::NODE_TOUCH_EVENT,
      [self](const ex::TouchRecord& r) {
        auto* cell = static_cast<GridButtonCell*>(self.get());
        if (!cell) return false;
        engine::Vec2 p(r.x, r.y);
        if (r.name == "began") return cell->touchBegan(p);
        if (r.name == "moved") cell->touchMoved(p);
        if (r.name == "ended") cell->touchEnded(p);
        return true;
      },
      swallow_);
}

void GridButtonCell::setGridView(GridViewLayer* grid) {
  grid_ = engine::WeakRef<engine::Node>(grid);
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
