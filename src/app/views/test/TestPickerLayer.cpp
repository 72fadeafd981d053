/*
 * Lays records out in a scrolling grid and passes the tapped one to a handler. The constructor
 * copies the arguments and configures the grid; the first onEnter makes this layer the grid's
 * delegate and loads it, after which the grid obtains its cells from gridCellAtIndex. Indexes
 * exchanged with the grid count from 1, while dataSource_ counts from 0. A tap does not close the
 * layer: that is left to the handler.
 */
#include "src/app/views/test/TestPickerLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/grid/GridButtonCell.h"
#include "src/app/views/test/TestPickerNode.h"

namespace app::views {

// The base gets no arguments, so the picker has no title. An argument of the wrong type is ignored
// and the member keeps its default.
TestPickerLayer::TestPickerLayer(const mvc::ViewArgs& args) : TestLayerBase(nullptr) {
  addBackdrop();
  const TestValue a = args.is_object() ? args : TestValue::object();
  if (a.contains("selectedId")) selectedId_ = a["selectedId"];
  if (a.contains("dataSource") && a["dataSource"].is_array()) dataSource_ = a["dataSource"];
  // At least one column is kept because the cell width below divides by this number.
  if (a.contains("column") && a["column"].is_number_integer()) column_ = std::max(1, a["column"].get<int>());
  if (a.contains("height") && a["height"].is_number()) height_ = a["height"].get<float>();
  engine::Size win = engine::Director::getInstance().getWinSize();
  grid_ = uikit::GridViewLayer::create();
  grid_->setSize({win.width, win.height - 80});
  grid_->setAnchorPoint({0.5f, 0});
  grid_->setPosition(win.width / 2, 0);
  grid_->setColumn(column_);
  grid_->setCellNumber(static_cast<int>(dataSource_.size()));
  // The width is shared out with 10 px taken off for the gap: at 758 px and 4 columns, (758 - 38)
  // / 4 - 10 gives cells 170 px wide.
  grid_->setCellSize({(win.width - 38) / static_cast<float>(column_) - 10, height_});
  grid_->setCellPaddingSize({10, 10});
  grid_->setViewPaddingRect({20, 0, 20, 20});
  grid_->setIsFillTopDown(true);
  grid_->setIsFillLeftRight(true);
  grid_->setAutoEnableScroll(true);
  grid_->setOnceUpdateCellCount(-1);
  addChild(grid_, 5);
}

void TestPickerLayer::onEnter() {
  TestLayerBase::onEnter();
  // Entering the scene again must not load the grid a second time.
  if (loaded_) return;
  loaded_ = true;
  grid_->setTarget(this);
  grid_->reloadView(selectedIndex(), false);
}

std::optional<int> TestPickerLayer::selectedIndex() const {
  if (selectedId_.is_null()) return std::nullopt;
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    // This compares JSON values, so the number 7 does not match the string "7"; the result is
    // raised by one for the grid.
    if (TestPickerRecords::getDataId(dataSource_[i]) == selectedId_) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

bool TestPickerLayer::isSelected(const TestValue& record) const {
  // Compares the texts of the two ids. The null test comes first because a record without an id
  // also yields null and would otherwise match when nothing is selected.
  return !selectedId_.is_null() && testValueText(TestPickerRecords::getDataId(record)) == testValueText(selectedId_);
}

std::shared_ptr<engine::Node> TestPickerLayer::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  if (index < 1 || index > static_cast<int>(dataSource_.size())) return nullptr;
  const TestValue& record = dataSource_[static_cast<std::size_t>(index - 1)];
  const bool selected = isSelected(record);
  engine::Size size = grid.getCellSize();
  auto cell = uikit::GridButtonCell::create(size);
  engine::Color4B bg = selected ? engine::Color4B{0, 120, 255, 255} : engine::Color4B{211, 211, 211, 255};
  cell->addChild(engine::LayerColor::create(bg, size.width, size.height), 0);
  std::string text = testValueText(TestPickerRecords::getDataId(record)) + "\n";
  const TestValue date = TestPickerRecords::getDate(record);
  // The date line is left out when the record has none, so the caption has two lines instead of
  // three.
  if (!date.is_null()) text += testValueText(date) + "\n";
  text += TestPickerRecords::getDataName(record, true);
  ex::TTFLabelParams p;
  p.text = text;
  p.size = 26;
  p.color = selected ? ex::rgb(255, 255, 255) : ex::rgb(0, 0, 0);
  p.align = engine::TextHAlign::Center;
  auto caption = ex::newTTFLabel(p);
  caption->setAnchorPoint({0.5f, 0.5f});
  caption->setPosition(size.width / 2, size.height / 2);
  cell->addChild(caption, 1);
  cell->setOnScale(1.06f);
  engine::WeakRef<engine::Node> self(this);
  // The listener holds a weak handle and the index, not the record, and looks both up at the tap.
  // The record is then copied, so it stays valid even if the handler replaces or removes the
  // picker.
  cell->setClickedListener([self, index](uikit::KVButton&, bool) {
    auto* picker = static_cast<TestPickerLayer*>(self.get());
    if (!picker || !picker->pick_) return;
    const TestValue record = picker->dataSource_[static_cast<std::size_t>(index - 1)];
    picker->pick_(*picker, record);
  });
  return cell;
}

}  // namespace app::views
