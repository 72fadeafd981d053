/*
 * Lays out a list of debug entries as a grid of tappable cells and reports the tapped one. The
 * constructor copies the entries and sets the grid up, but the cells are made only on the first
 * onEnter(), when the grid gets its target. The grid then calls gridCellAtIndex() for its cells,
 * and each cell passes its entry to the handler set through setCallBack(), which decides what
 * happens.
 */
#include "src/app/views/test/TestHomeLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/grid/GridButtonCell.h"
#include "src/app/views/test/TestConfig.h"

namespace app::views {

TestHomeLayer::TestHomeLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  const auto& params = getParams();
  // Missing or non-array "params" give an empty list, and so a menu without cells.
  entries_ = params.contains("params") && params["params"].is_array() ? params["params"]
                                                                      : nlohmann::ordered_json::array();
  engine::Size win = engine::Director::getInstance().getWinSize();
  grid_ = uikit::GridViewLayer::create();
  grid_->setSize(win);
  grid_->setColumn(3);
  grid_->setCellNumber(static_cast<int>(entries_.size()));
  // The 40 covers two gaps of 10 between the columns and 10 at either side: a window 640 wide
  // gives cells of 200.
  grid_->setCellSize({(win.width - 40) / 3, kCellHeight});
  grid_->setCellPaddingSize({10, 10});
  // Room at the top for the title and the close button.
  grid_->setViewPaddingRect({10, 80, 10, 10});
  grid_->setIsFillTopDown(true);
  grid_->setIsFillLeftRight(true);
  grid_->setAutoEnableScroll(true);
  addChild(grid_, 5);
}

void TestHomeLayer::onEnter() {
  TestLayerBase::onEnter();
  // Entering again keeps the existing cells instead of reloading the grid.
  if (loaded_) return;
  loaded_ = true;
  // Only now is the menu owned, so the grid can hold it weakly as its cells' maker.
  grid_->setTarget(this);
  grid_->reloadView();
}

std::shared_ptr<engine::Node> TestHomeLayer::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  // Indices from the grid start at 1, so entry 0 belongs to index 1.
  if (index < 1 || index > static_cast<int>(entries_.size())) return nullptr;
  const auto& entry = entries_[static_cast<std::size_t>(index - 1)];
  // An entry is a sub-menu when the view it opens is this same kind of menu.
  bool subMenu = entry.value("viewName", "") == kTestHomeView;
  engine::Size size = grid.getCellSize();
  auto cell = uikit::GridButtonCell::create(size);
  engine::Color4B bg = subMenu ? engine::Color4B{255, 255, 255, 255} : engine::Color4B{210, 210, 210, 255};
  cell->addChild(engine::LayerColor::create(bg, size.width, size.height), 0);
  ex::TTFLabelParams p;
  p.text = entry.value("name", "") + (subMenu ? " 》" : "");
  p.size = 26;
  p.color = ex::rgb(0, 0, 0);
  auto caption = ex::newTTFLabel(p);
  caption->setAnchorPoint({0.5f, 0.5f});
  caption->setPosition(size.width / 2, size.height / 2);
  cell->addChild(caption, 1);
  cell->setOnScale(1.06f);
  engine::WeakRef<engine::Node> self(this);
  // Capturing the index is enough because entries_ does not change after construction. The weak
  // reference covers a cell that outlives its menu, and a tap without a handler set does nothing.
  cell->setClickedListener([self, index](uikit::KVButton&, bool) {
    auto* menu = static_cast<TestHomeLayer*>(self.get());
    if (!menu || !menu->getCallBack()) return;
    // A copy: the handler may close the menu and with it the table.
    auto entry = menu->entries_[static_cast<std::size_t>(index - 1)];
    menu->getCallBack()(*menu, entry);
  });
  return cell;
}

}  // namespace app::views
