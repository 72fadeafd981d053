/*
 * Lays out cells along one axis and keeps in the container only those that touch the visible
 * stretch. reloadData asks the source for the count and sizes and turns them into running start
 * positions. From then on updateVisibleCells, run after a reload and on container moves, compares
 * those positions with the container's, recycles what left and asks the source for what came in.
 * Cells pass between used_, keyed by index, and free_, from which dequeueCell hands them back. The
 * touch handlers add highlight and tap reports to the base scrolling.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/scene/Touch.h"

namespace engine::ui {

TableView::TableView() { ScrollView::setDirection(ScrollDirection::Vertical); }

TableView::~TableView() = default;

// Source and size go in first because the closing reloadData reads both.
std::shared_ptr<TableView> TableView::create(TableViewDataSource* source, Size viewSize) {
  auto table = std::make_shared<TableView>();
  table->setDataSource(source);
  table->setContentSize(viewSize);
  table->reloadData();
  return table;
}

void TableView::setDirection(ScrollDirection direction) {
  ScrollView::setDirection(direction == ScrollDirection::Horizontal ? ScrollDirection::Horizontal
                                                                    : ScrollDirection::Vertical);
  if (source_) reloadData();
}

// The order matters to vertical tables only, but a change reloads a horizontal one too.
void TableView::setVerticalFillOrder(TableFillOrder order) {
  if (fillOrder_ == order) return;
  fillOrder_ = order;
  if (source_) reloadData();
}

// ---- Cells ----

void TableView::reloadData() {
  // Holds back updateVisibleCells and the scroll notice while sizes_ and starts_ are half built.
  reloading_ = true;
  recycleAll();
  sizes_.clear();
  // Running sums with a leading 0: heights 10, 20 and 30 give 0, 10, 30, 60, so cell i spans
  // starts_[i] to starts_[i + 1]. A negative size counts as 0 here.
  starts_.assign(1, 0.f);
  bool horizontal = getDirection() == ScrollDirection::Horizontal;
  long n = source_ ? std::max(0L, source_->numberOfCellsInTableView(this)) : 0;
  for (long i = 0; i < n; ++i) {
    Size s = source_->tableCellSizeForIndex(this, i);
    sizes_.push_back(s);
    starts_.push_back(starts_.back() + std::max(0.f, horizontal ? s.width : s.height));
  }
  Size view = getContentSize();
  if (horizontal) setInnerContainerSize({starts_.back(), view.height});
  else setInnerContainerSize({view.width, starts_.back()});
  reloading_ = false;
  Vec2 pos = clampToLimits(getInnerContainerPosition());
  if (!horizontal && fillOrder_ == TableFillOrder::TopDown) pos.y = minContainerPosition().y;
  stopAutoScroll();
  // With the position unchanged there is no move to bring the cells in, so they are filled
  // directly.
  if (pos == getInnerContainerPosition()) updateVisibleCells();
  else moveContainerTo(pos);
}

std::shared_ptr<TableViewCell> TableView::dequeueCell() {
  if (free_.empty()) return nullptr;
  auto cell = std::move(free_.front());
  free_.erase(free_.begin());
  return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
  auto it = used_.find(idx);
  return it == used_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> out;
  out.reserve(used_.size());
  for (const auto& [idx, cell] : used_) out.push_back(cell.get());
  return out;
}

Vec2 TableView::offsetFromIndex(long idx) const {
  if (idx < 0 || idx >= numberOfCells()) return {};
  auto i = static_cast<std::size_t>(idx);
  if (getDirection() == ScrollDirection::Horizontal) return {starts_[i], 0};
  if (fillOrder_ == TableFillOrder::BottomUp) return {0, starts_[i]};
  // Starts count from the top while y grows upwards, hence the flip: in a container 60 high, cell
  // 0 ending at 10 sits at y = 50.
  return {0, getInnerContainerSize().height - starts_[i + 1]};
}

void TableView::placeCell(TableViewCell& cell, long idx) const {
  cell.setAnchorPoint({0, 0});
  cell.setContentSize(sizes_[static_cast<std::size_t>(idx)]);
  cell.setPosition(offsetFromIndex(idx));
}

// Takes the cell out of used_ before the delegate hears of it, and holds it locally so that
// leaving the parent cannot destroy it. reset() comes after the delegate call, which can therefore
// still read the index.
void TableView::recycle(long idx) {
  auto it = used_.find(idx);
  if (it == used_.end()) return;
  auto cell = std::move(it->second);
  used_.erase(it);
  if (touched_.get() == cell.get()) unhighlight();
  if (delegate_) delegate_->tableCellWillRecycle(this, cell.get());
  cell->removeFromParent();
  cell->reset();
  free_.push_back(std::move(cell));
}

void TableView::recycleAll() {
  while (!used_.empty()) recycle(used_.begin()->first);
}

// The index is missing after the recycle, so updateVisibleCells asks the source for it again. Its
// size is not asked again; a changed size needs reloadData.
void TableView::updateCellAtIndex(long idx) {
  if (idx < 0 || idx >= numberOfCells() || !used_.count(idx)) return;
  recycle(idx);
  updateVisibleCells();
}

void TableView::updateVisibleCells() {
  if (reloading_) return;
  long n = numberOfCells();
  // Also covers a table that was never loaded: starts_ is then empty, and the searches below need
  // its leading 0.
  if (n == 0 || !source_) {
    recycleAll();
    return;
  }
  // The visible stretch along the fill direction.
  Vec2 pos = getInnerContainerPosition();
  Size view = getContentSize(), inner = getInnerContainerSize();
  float from;
  float length;
  if (getDirection() == ScrollDirection::Horizontal) {
    from = -pos.x;
    length = view.width;
  } else {
    from = fillOrder_ == TableFillOrder::TopDown ? inner.height + pos.y - view.height : -pos.y;
    length = view.height;
  }
  // With heights 10, 20 and 30 top-down in a view 25 high, the top position gives 0 to 25 and
  // cells 0 and 1. Scrolled by 10 it is 10 to 35 and cells 1 and 2: a cell that merely touches an
  // edge is left out.
  float to = from + length;
  // First cell ending after `from`, last cell starting before `to`.
  long first = static_cast<long>(std::upper_bound(starts_.begin() + 1, starts_.end(), from) - (starts_.begin() + 1));
  long last = static_cast<long>(std::lower_bound(starts_.begin(), starts_.end() - 1, to) - starts_.begin()) - 1;
  first = std::clamp(first, 0L, n - 1);
  last = std::min(last, n - 1);

  // Collected first, since recycle erases from the map being walked. Recycling before the fill
  // lets the source reuse these cells in the same pass.
  std::vector<long> gone;
  for (const auto& [idx, cell] : used_)
    if (idx < first || idx > last) gone.push_back(idx);
  for (long idx : gone) recycle(idx);

  for (long idx = first; idx <= last; ++idx) {
    if (used_.count(idx)) continue;
    auto cell = source_->tableCellAtIndex(this, idx);
    // An index without a cell stays a gap and is asked for again on the next update.
    if (!cell) continue;
    if (cell->getParent()) cell->removeFromParent();
    // The source may return a cell that still waits in free_; left there, it could be handed out
    // twice.
    std::erase(free_, cell);
    cell->setIdx(idx);
    placeCell(*cell, idx);
    getInnerContainer()->addChild(cell);
    used_[idx] = std::move(cell);
  }
}

void TableView::setContentOffset(Vec2 offset, bool animated) {
  if (animated) {
    scrollToPosition(offset, kAnimatedOffsetTime, false);
    return;
  }
  stopAutoScroll();
  moveContainerTo(clampToLimits(offset));
}

// Cells are brought up to date first, so the delegate sees the current visibleCells().
void TableView::onContainerMoved() {
  updateVisibleCells();
  if (delegate_ && !reloading_) delegate_->scrollViewDidScroll(this);
}

// ---- Taps on cells (only those no child widget took) ----

TableViewCell* TableView::cellAt(Vec2 world) const {
  Vec2 p = getInnerContainer()->convertToNodeSpace(world);
  for (const auto& [idx, cell] : used_) {
    Rect r(cell->getPositionX(), cell->getPositionY(), cell->getContentSize().width, cell->getContentSize().height);
    if (r.containsPoint(p)) return cell.get();
  }
  return nullptr;
}

// touched_ is cleared before the call, so a delegate that recycles the cell does not get a second
// notice.
void TableView::unhighlight() {
  TableViewCell* cell = touched_.get();
  touched_.reset();
  if (cell && delegate_) delegate_->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(const Touch& touch) {
  touched_.reset();
  bool claimed = ScrollView::onTouchBegan(touch);
  if (!claimed || touchTakenByContent()) return claimed;
  if (TableViewCell* cell = cellAt(touch.getLocation())) {
    touched_ = WeakRef<TableViewCell>(cell);
    if (delegate_) delegate_->tableCellHighlight(this, cell);
  }
  return true;
}

void TableView::onTouchMoved(const Touch& touch) {
  ScrollView::onTouchMoved(touch);
  // A drag ends the highlight for good: moving back onto the cell does not restore it, and no tap
  // follows.
  if (lastTouchDragged() && touched_) unhighlight();
}

void TableView::onTouchEnded(const Touch& touch) {
  TableViewCell* cell = touched_.get();
  if (cell && !lastTouchDragged()) {
    // Keeps the cell alive through both delegate calls, either of which may reload the table.
    auto keep = touched_.lock();
    unhighlight();
    if (delegate_) delegate_->tableCellTouched(this, cell);
  } else {
    unhighlight();
  }
  ScrollView::onTouchEnded(touch);
}

void TableView::onTouchCancelled(const Touch& touch) {
  unhighlight();
  ScrollView::onTouchCancelled(touch);
}

// ---- Copies ----

std::shared_ptr<Widget> TableView::createCloneInstance() const { return std::make_shared<TableView>(); }

// Sizes and cells are not copied, so the copy stays empty until reloadData runs on it.
void TableView::copySpecialProperties(const Widget& from) {
  ScrollView::copySpecialProperties(from);
  if (auto* other = dynamic_cast<const TableView*>(&from)) {
    source_ = other->source_;
    delegate_ = other->delegate_;
    fillOrder_ = other->fillOrder_;
  }
}

}  // namespace engine::ui
