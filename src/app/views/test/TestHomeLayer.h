#pragma once
// The debug menu: one grid cell per entry in three columns; a tap hands the entry to the
// handler and the menu stays open. Sub-menus show a white cell with " 》" after their name.
#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestHomeLayer : public TestLayerBase, public uikit::GridViewDelegate {
 public:
  static constexpr float kCellHeight = 60;
  // `params` is the list of entries, `name` the title (none for the top menu).
  explicit TestHomeLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestHomeLayer"; }

  void onEnter() override;
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  uikit::GridViewLayer* getGridView() const { return grid_.get(); }
  const nlohmann::ordered_json& getEntries() const { return entries_; }

 private:
  nlohmann::ordered_json entries_;
  std::shared_ptr<uikit::GridViewLayer> grid_;
  bool loaded_ = false;
};

}  // namespace app::views
