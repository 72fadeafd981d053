#pragma once
// The picker grid: every record as a cell (id, date, caption), the selected one in blue; a tap
// hands the record to the handler.
#include <functional>

#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/test/TestConfigValue.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestPickerLayer : public TestLayerBase, public uikit::GridViewDelegate {
 public:
  using PickHandler = std::function<void(TestPickerLayer& picker, const TestValue& record)>;

  // {selectedId, dataSource ([]), column (4), height (90)}
  explicit TestPickerLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestPickerLayer"; }

  TestPickerLayer* setCallBack(PickHandler handler) {
    pick_ = std::move(handler);
    return this;
  }
  void onEnter() override;
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  uikit::GridViewLayer* getGridView() const { return grid_.get(); }
  // The index (from 1) of the first record whose id equals the selected id in value and type.
  std::optional<int> selectedIndex() const;
  bool isSelected(const TestValue& record) const;

 private:
  TestValue selectedId_;
  TestValue dataSource_ = TestValue::array();
  int column_ = 4;
  float height_ = 90;
  PickHandler pick_;
  std::shared_ptr<uikit::GridViewLayer> grid_;
  bool loaded_ = false;
};

}  // namespace app::views
