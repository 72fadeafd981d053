#pragma once
// A button cell of a grid view. Once it knows its grid it accepts a press only inside the
// grid's visible area too, so a cell scrolled out of sight (but still drawn under the clip
// edge) cannot be tapped.
#include <memory>

#include "engine/scene/WeakRef.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/uikit/grid/GridView.h"

namespace app::uikit {

class GridButtonCell : public KVButton, public GridViewAwareCell {
 public:
  explicit GridButtonCell(bool swallowTouches = false) : KVButton(swallowTouches) {}
  // Cells of a scrolling grid do not swallow, so a drag that starts on one still scrolls.
  static std::shared_ptr<GridButtonCell> create(engine::Size size, bool swallowTouches = false);
  const char* getClassName() const override { return "GridButtonCell"; }

  void setGridView(GridViewLayer* grid) override;
  GridViewLayer* getGridView() const;

  bool hitTest(engine::Vec2 world) const override;

 private:
  engine::WeakRef<engine::Node> grid_;
  bool hasGrid_ = false;
};

}  // namespace app::uikit
