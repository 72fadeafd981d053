#pragma once
// Two panels on the grid view: every button style with five titles and the size each takes,
// and two grids of 50 numbered cells, one growing downwards and one sideways.
#include <memory>

#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestButtonLayer : public TestLayerBase, public uikit::GridViewDelegate {
 public:
  explicit TestButtonLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestButtonLayer"; }
  void onEnter() override;
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  uikit::GridViewLayer* getGridView() const { return grid_.get(); }

 private:
  std::shared_ptr<uikit::GridViewLayer> grid_;
  bool loaded_ = false;
};

class TestGridLayer : public TestLayerBase, public uikit::GridViewDelegate {
 public:
  static constexpr int kCells = 50;
  static constexpr int kOpenAt = 25;
  explicit TestGridLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestGridLayer"; }
  void onEnter() override;
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  uikit::GridViewLayer* getVerticalGrid() const { return vertical_.get(); }
  uikit::GridViewLayer* getSidewaysGrid() const { return sideways_.get(); }

 private:
  std::shared_ptr<uikit::GridViewLayer> vertical_, sideways_;
  bool loaded_ = false;
};

}  // namespace app::views
