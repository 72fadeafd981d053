#pragma once
// A clipped, scrollable grid of equal cells supplied by the view's target. Cells are built a
// few per frame so that a long list never stalls one frame; the view scrolls only when the
// content does not fit (when asked to), can centre a chosen cell once it exists, and lets its
// cells refresh in place.
//
// The grid's own container is a plain node inside the scroll view's inner container. It may be
// smaller than the view (pushed to an edge by the fill settings); along an axis where it is
// larger, it is what scrolls. "Content offset" is the container's place in view coordinates.
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ScrollView;
}

namespace app::uikit {

class GridViewLayer;

// Optional on the grid's target: the node shown as cell `index` (1 to cellNumber). A target
// without it, or a null answer, gets an empty node so the layout holds.
class GridViewDelegate {
 public:
  virtual ~GridViewDelegate() = default;
  virtual std::shared_ptr<engine::Node> gridCellAtIndex(GridViewLayer& grid, int index) = 0;
};

// Optional on a cell: told its grid right after it is made.
class GridViewAwareCell {
 public:
  virtual ~GridViewAwareCell() = default;
  virtual void setGridView(GridViewLayer* grid) = 0;
};

// Optional on a cell: called by refreshCells.
class RefreshableCell {
 public:
  virtual ~RefreshableCell() = default;
  virtual void refreshView(const nlohmann::ordered_json& argument) = 0;
};

// Rows, columns and places of a grid, independent of any node.
struct GridGeometry {
  int rows = 0;
  int columns = 0;
  engine::Size containerSize;

  // `row` above 0: a horizontal grid filled column by column (`column` ignored); else `column`
  // columns filled row by row; both 0 counts as one row.
  static GridGeometry compute(int cellNumber, int row, int column, engine::Size cellSize,
                              engine::Size padding, engine::Rect margins);
  // (row, column) of cell `index` (from 1), both from 1.
  static std::pair<int, int> cellSlot(int index, int row, int column);
  // Centre of the cell in container coordinates (y up); padding is shared half on each side.
  engine::Vec2 cellCentre(int index, int row, int column, engine::Size cellSize, engine::Size padding,
                          engine::Rect margins) const;
};

class GridViewLayer : public mvc::NodeBase {
 public:
  GridViewLayer();
  static std::shared_ptr<GridViewLayer> create();
  const char* getClassName() const override { return "GridViewLayer"; }

  // ---- Settings (take effect at the next reloadView) ----
  void setCellNumber(int n) { cellNumber_ = n; }
  int getCellNumber() const { return cellNumber_; }
  void setRow(int n) { row_ = n; }
  int getRow() const { return row_; }
  void setColumn(int n) { column_ = n; }
  int getColumn() const { return column_; }
  void setCellSize(engine::Size s) { cellSize_ = s; }
  engine::Size getCellSize() const { return cellSize_; }
  void setCellPaddingSize(engine::Size s) { padding_ = s; }
  engine::Size getCellPaddingSize() const { return padding_; }
  // x = left, y = top, width = right, height = bottom.
  void setViewPaddingRect(engine::Rect r) { margins_ = r; }
  engine::Rect getViewPaddingRect() const { return margins_; }
  void setIsFillTopDown(bool on) { fillTopDown_ = on; }
  bool getIsFillTopDown() const { return fillTopDown_; }
  // False (the default) pushes a narrower content to the right edge.
  void setIsFillLeftRight(bool on) { fillLeftRight_ = on; }
  bool getIsFillLeftRight() const { return fillLeftRight_; }
  void setAutoEnableScroll(bool on) { autoEnableScroll_ = on; }
  bool getAutoEnableScroll() const { return autoEnableScroll_; }
  // Cells built per frame; -1 builds all inside reloadView; unset means 1.
  void setOnceUpdateCellCount(std::optional<int> n) { oncePerFrame_ = n; }
  std::optional<int> getOnceUpdateCellCount() const { return oncePerFrame_; }
  // Tries to centre the cell at once (not animated); when it is not built yet the index waits
  // for the end of the build.
  void setDefaultScrollIndex(std::optional<int> index);
  std::optional<int> getDefaultScrollIndex() const { return defaultScrollIndex_; }

  // ---- Size ----
  void setSize(engine::Size size);
  GridViewLayer* size(engine::Size s) {
    setSize(s);
    return this;
  }
  void setViewSize(engine::Size s) { setSize(s); }
  engine::Size getViewSize() const { return getContentSize(); }

  // ---- Content ----
  void reloadView(std::optional<int> defaultScrollIndex = std::nullopt, bool animated = true);
  void refreshCells(const nlohmann::ordered_json& argument = nullptr);
  void scrollToCellWithIndex(int index, bool animated);
  // Cell `index` (from 1) of the last reload, or null.
  engine::Node* getCell(int index) const;
  const std::vector<std::shared_ptr<engine::Node>>& getCells() const { return cells_; }
  bool isBuilding() const { return building_; }
  // Whether the last reload found the content larger than the view (or was told to scroll).
  bool isScrollWanted() const { return scrollWanted_; }

  engine::Size getContainerSize() const;
  void setBounceable(bool on);
  engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }
  // Takes the place of the grid's scroll view (set up as the built one: at the grid's corner,
  // its size, clipping and bounce on) and carries the container over. Null is refused.
  void setScrollView(std::shared_ptr<engine::ui::ScrollView> scroll);
  engine::Node* getContainer() const { return container_.get(); }
  // Takes the place of the container: the old one stops its build and leaves with its cells.
  // Null leaves the grid without one, so reloads build nothing.
  void setContainer(std::shared_ptr<engine::Node> container);
  // The container's place in view coordinates.
  engine::Vec2 getContentOffset() const;
  void setContentOffset(engine::Vec2 offset, bool animated = false);

  void onExitTransitionDidStart() override;

 private:
  void buildCell(int index);
  void finishBuild();
  void placeContainer(engine::Vec2 offset);

  std::shared_ptr<engine::ui::ScrollView> scroll_;
  std::shared_ptr<engine::Node> container_;
  std::vector<std::shared_ptr<engine::Node>> cells_;
  bool reloaded_ = false;

  int cellNumber_ = 0;
  int row_ = 0;
  int column_ = 0;
  engine::Size cellSize_;
  engine::Size padding_;
  engine::Rect margins_;
  bool fillTopDown_ = true;
  bool fillLeftRight_ = false;
  bool autoEnableScroll_ = false;
  std::optional<int> oncePerFrame_;
  std::optional<int> defaultScrollIndex_;

  GridGeometry geometry_;
  int nextIndex_ = 0;
  bool building_ = false;
  bool scrollWanted_ = false;
  bool buildAnimated_ = true;
};

}  // namespace app::uikit
