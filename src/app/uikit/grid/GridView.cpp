/*
 * Lays out equal cells in a container node and moves that container inside a scroll view.
 * reloadView takes the current settings, computes the geometry, sizes and places the container,
 * then lets buildCell ask the target for one cell after another, either at once or over several
 * frames. The flag building_ marks an unfinished build, and clearing it stops the loops that call
 * buildCell. finishBuild then applies a waiting scroll index and sets touch. Positions go through
 * placeContainer, which reads the container's size, so that size has to be set first.
 */
#include "src/app/uikit/grid/GridView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/actions/Actions.h"
#include "engine/ui/ScrollView.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::uikit {

namespace {

constexpr float kScrollTime = 0.3f;

// Both 0 counts as one row; a row setting wins over the columns.
std::pair<int, int> effectiveSettings(int row, int column) {
  // Exactly one of the two results is above 0, so callers choose the fill direction by the first
  // and never divide by zero. Row 2 with column 5 gives {2, 0}; row -1 with column 4 gives {0, 4}.
  if (row <= 0 && column <= 0) return {1, 0};
  if (row > 0) return {row, 0};
  return {0, column};
}

}  // namespace

// ---- Geometry ----

GridGeometry GridGeometry::compute(int n, int row, int column, engine::Size cell, engine::Size padding,
                                   engine::Rect margins) {
  GridGeometry g;
  auto [r, c] = effectiveSettings(row, column);
  // Without cells rows and columns stay 0, and the container is only as large as its margins.
  if (n > 0) {
    if (r > 0) {
      g.rows = r;
      // Integer division rounded up: 7 cells in 3 rows give 6 / 3 + 1 = 3 columns, the last one
      // holding a single cell.
      g.columns = (n - 1) / r + 1;
    } else {
      g.rows = (n - 1) / c + 1;
      g.columns = c;
    }
  }
  g.containerSize = {g.columns * (cell.width + padding.width) + margins.origin.x + margins.size.width,
                     g.rows * (cell.height + padding.height) + margins.origin.y + margins.size.height};
  return g;
}

// The index must be at least 1. With 2 rows, cell 5 is at row 4 % 2 + 1 = 1, column 4 / 2 + 1 = 3;
// with 3 columns instead it is at row 2, column 2.
std::pair<int, int> GridGeometry::cellSlot(int index, int row, int column) {
  auto [r, c] = effectiveSettings(row, column);
  if (r > 0) return {(index - 1) % r + 1, (index - 1) / r + 1};
  return {(index - 1) / c + 1, (index - 1) % c + 1};
}

// Needs a containerSize computed from the same settings, because rows are counted down from its
// top edge while y grows upwards. With cells 100 wide, padding 10 and a left margin of 5, column 2
// is centred at 5 + 110 * 1.5 = 170.
engine::Vec2 GridGeometry::cellCentre(int index, int row, int column, engine::Size cell, engine::Size padding,
                                      engine::Rect margins) const {
  auto [r, c] = cellSlot(index, row, column);
  return {margins.origin.x + (cell.width + padding.width) * (static_cast<float>(c) - 0.5f),
          containerSize.height - margins.origin.y - (cell.height + padding.height) * (static_cast<float>(r) - 0.5f)};
}

// ---- View ----

GridViewLayer::GridViewLayer() {
  // The scroll view comes first, since setContainer adds the container to it.
  setScrollView(engine::ui::ScrollView::create());
  setContainer(std::make_shared<engine::Node>());
}

std::shared_ptr<GridViewLayer> GridViewLayer::create() { return std::make_shared<GridViewLayer>(); }

void GridViewLayer::setScrollView(std::shared_ptr<engine::ui::ScrollView> scroll) {
  if (!scroll || scroll == scroll_) return;
  std::optional<engine::Vec2> offset;
  if (scroll_) {
    if (container_) {
      // Read while scroll_ is still the old view; after the swap the old scroll position could no
      // longer be found through it.
      offset = getContentOffset();
      container_->removeFromParent();
    }
    scroll_->removeFromParent();
  }
  scroll->setAnchorPoint({0, 0});
  scroll->setPosition(0, 0);
  scroll->setContentSize(getContentSize());
  scroll->setClippingEnabled(true);
  scroll->setBounceEnabled(true);
  scroll->setScrollBarEnabled(false);
  if (scroll_) {
    scroll->setDirection(scroll_->getDirection());
    scroll->setTouchEnabled(scroll_->isTouchEnabled());
  }
  scroll->removeFromParent();
  addChild(scroll);
  scroll_ = std::move(scroll);
  if (container_) {
    scroll_->addContent(container_);
    placeContainer(offset.value_or(engine::Vec2{}));
  }
}

void GridViewLayer::setContainer(std::shared_ptr<engine::Node> container) {
  if (container == container_) return;
  if (container_) {
    container_->stopAllActions();
    container_->removeFromParent();
  }
  // Ends a build in progress even when the swap comes from inside the delegate's call, where
  // buildCell checks this flag on return.
  building_ = false;
  cells_.clear();
  container_ = std::move(container);
  if (!container_) return;
  container_->removeFromParent();
  container_->setAnchorPoint({0, 0});
  scroll_->addContent(container_);
  // Lines up the top edges: a view 300 high with content 500 high gives y = -200, with content 200
  // high y = 100.
  placeContainer({0, getContentSize().height - getContainerSize().height});
}

// A new size brings the content back to its top left, so an earlier scroll position is lost. Cells
// are not laid out again.
void GridViewLayer::setSize(engine::Size size) {
  setContentSize(size);
  scroll_->setContentSize(size);
  placeContainer({0, size.height - getContainerSize().height});
}

engine::Size GridViewLayer::getContainerSize() const {
  return container_ ? container_->getContentSize() : engine::Size{};
}

void GridViewLayer::setBounceable(bool on) { scroll_->setBounceEnabled(on); }

// placeContainer puts an axis's offset in one of these two positions and 0 in the other, so the
// sum is right whichever one carries it.
engine::Vec2 GridViewLayer::getContentOffset() const {
  auto inner = scroll_->getInnerContainerPosition();
  auto local = container_ ? container_->getPosition() : engine::Vec2{};
  return {inner.x + local.x, inner.y + local.y};
}

void GridViewLayer::placeContainer(engine::Vec2 offset) {
  // Along an axis where the container is larger than the view the scroll view's inner container
  // carries the offset; where it fits, the grid's container sits at the offset inside it.
  engine::Size view = getContentSize();
  engine::Size content = getContainerSize();
  // The inner container is never smaller than the view. A 300 x 200 view with 500 x 120 content
  // and offset (-50, 80) gets an inner size of 500 x 200, an inner position of (-50, 0) and the
  // container at (0, 80).
  scroll_->setInnerContainerSize({std::max(view.width, content.width), std::max(view.height, content.height)});
  bool scrollX = content.width > view.width;
  bool scrollY = content.height > view.height;
  scroll_->setInnerContainerPosition({scrollX ? offset.x : 0, scrollY ? offset.y : 0});
  if (container_) container_->setPosition(scrollX ? 0 : offset.x, scrollY ? 0 : offset.y);
}

void GridViewLayer::setContentOffset(engine::Vec2 offset, bool animated) {
  if (!animated || !container_) {
    placeContainer(offset);
    return;
  }
  engine::Size view = getContentSize();
  engine::Size content = getContainerSize();
  bool scrollX = content.width > view.width;
  bool scrollY = content.height > view.height;
  // Only a scrolling axis is animated; where the content fits, the container takes its new place
  // at once.
  container_->setPosition(scrollX ? 0 : offset.x, scrollY ? 0 : offset.y);
  scroll_->scrollToPosition({scrollX ? offset.x : 0, scrollY ? offset.y : 0}, kScrollTime, true);
}

void GridViewLayer::setDefaultScrollIndex(std::optional<int> index) {
  // Stored before the attempt, because a successful scroll clears it again; an index left over is
  // used by finishBuild.
  defaultScrollIndex_ = index;
  if (index) scrollToCellWithIndex(*index, false);
}

void GridViewLayer::reloadView(std::optional<int> defaultScrollIndex, bool animated) {
  cells_.clear();
  reloaded_ = true;
  if (!container_) return;
  // The old build is stopped before its cells are removed, so it cannot add cells to the emptied
  // container.
  container_->stopAllActions();
  building_ = false;
  container_->removeAllChildren();
  if (cellNumber_ <= 0) return;

  geometry_ = GridGeometry::compute(cellNumber_, row_, column_, cellSize_, padding_, margins_);
  engine::Size view = getContentSize();
  engine::Size content = geometry_.containerSize;
  container_->setContentSize(content);
  // True makes the top edges meet, false the bottom edges.
  float y = fillTopDown_ ? view.height - content.height : 0;
  // Content 400 wide in a view 640 wide starts at x = 240; content wider than the view starts at
  // 0.
  float x = fillLeftRight_ ? 0 : std::max(0.0f, view.width - content.width);
  placeContainer({x, y});

  scrollWanted_ = false;
  // Without autoEnableScroll_ the grid scrolls even when its content fits. With row and column
  // both 0 neither branch runs, so touch scrolling stays off.
  if (row_ > 0) {
    if (!(autoEnableScroll_ && view.width >= content.width)) {
      scroll_->setDirection(engine::ui::ScrollDirection::Horizontal);
      scrollWanted_ = true;
    }
  } else if (column_ > 0) {
    if (!(autoEnableScroll_ && view.height >= content.height)) {
      scroll_->setDirection(engine::ui::ScrollDirection::Vertical);
      scrollWanted_ = true;
    }
  }
  // Touch stays off while cells are still being added; finishBuild sets it from scrollWanted_.
  scroll_->setTouchEnabled(false);

  // Replaces an index still waiting from before, also when none is given.
  defaultScrollIndex_ = defaultScrollIndex;
  buildAnimated_ = animated;
  nextIndex_ = 1;
  building_ = true;

  int perFrame = oncePerFrame_.value_or(1);
  if (perFrame == -1) {
    while (building_) buildCell(nextIndex_);
    return;
  }
  // 0 and negative values other than -1 count as 1. Ten cells at 3 per frame take four frames: 3,
  // 3, 3 and 1.
  perFrame = std::max(perFrame, 1);
  // A zero-length repeat runs once per frame, from the next frame on; it is an action of the
  // container, so stopping the container's actions ends an unfinished build.
  ex::schedule(
      *container_,
      [this, perFrame] {
        // building_ is tested before each cell, as the last cell can end the build in the middle
        // of a batch.
        for (int k = 0; k < perFrame && building_; ++k) buildCell(nextIndex_);
      },
      0);
}

void GridViewLayer::buildCell(int index) {
  std::shared_ptr<engine::Node> cell;
  if (auto* delegate = getTargetAs<GridViewDelegate>()) cell = delegate->gridCellAtIndex(*this, index);
  // The target may have swapped the container (which ends the build) while making the cell.
  if (!building_ || !container_) return;
  // The empty node keeps cells_ in step with the indices, so getCell(index) still finds the right
  // cell after a gap.
  if (!cell) cell = std::make_shared<engine::Node>();
  if (auto* aware = dynamic_cast<GridViewAwareCell*>(cell.get())) aware->setGridView(this);
  // With a centred anchor the cell's position is its centre, which scrollToCellWithIndex relies
  // on.
  cell->setAnchorPoint({0.5f, 0.5f});
  cell->setPosition(geometry_.cellCentre(index, row_, column_, cellSize_, padding_, margins_));
  container_->addChild(cell, 1);
  cells_.push_back(cell);
  nextIndex_ = index + 1;
  if (index >= cellNumber_) finishBuild();
}

// Runs after the last cell is stored, so a waiting index can now reach any cell of the grid.
// Stopping the container's actions ends the per-frame repeat.
void GridViewLayer::finishBuild() {
  building_ = false;
  container_->stopAllActions();
  if (defaultScrollIndex_) scrollToCellWithIndex(*defaultScrollIndex_, buildAnimated_);
  scroll_->setTouchEnabled(scrollWanted_);
}

void GridViewLayer::refreshCells(const nlohmann::ordered_json& argument) {
  if (!reloaded_) return;
  // A refresh may rebuild the grid; walk a copy.
  auto cells = cells_;
  for (const auto& cell : cells) {
    if (auto* r = dynamic_cast<RefreshableCell*>(cell.get())) r->refreshView(argument);
  }
}

engine::Node* GridViewLayer::getCell(int index) const {
  // During a build cells_ holds only the cells made so far, so a later index gives null too.
  if (index < 1 || index > static_cast<int>(cells_.size())) return nullptr;
  return cells_[static_cast<std::size_t>(index - 1)].get();
}

void GridViewLayer::scrollToCellWithIndex(int index, bool animated) {
  engine::Node* cell = getCell(index);
  if (!cell) return;
  // Cleared once the cell is found, so that finishBuild does not scroll a second time.
  defaultScrollIndex_.reset();
  engine::Size view = getContentSize();
  engine::Size content = getContainerSize();
  auto clampAxis = [](float v, float viewLen, float contentLen) {
    float lo = viewLen - contentLen;
    // Keeps lo <= hi, which std::clamp requires. View 300 and content 900 allow -600 to 0: a cell
    // at 450 gives 150 - 450 = -300, one at 850 gives -700, held at -600. Content of 200 leaves
    // only 100.
    float hi = std::max(0.0f, lo);
    return std::clamp(v, lo, hi);
  };
  float x = clampAxis(view.width / 2 - cell->getPosition().x, view.width, content.width);
  float y = clampAxis(view.height / 2 - cell->getPosition().y, view.height, content.height);
  // Kept as the game has it: an offset of x = 0 together with y above 0 is left alone.
  if (x < 0 || y <= 0) setContentOffset({x, y}, animated);
}

// An unfinished build is dropped, not paused: cells already made stay, and the rest come only with
// another reloadView.
void GridViewLayer::onExitTransitionDidStart() {
  if (container_) container_->stopAllActions();
  building_ = false;
  NodeBase::onExitTransitionDidStart();
}

}  // namespace app::uikit
