/*
 * Keeps a row or column of widgets inside a scroll view's inner container. items_ holds the order,
 * and doLayout sizes the container to the items and places them. The sizes used are remembered,
 * and update and visit compare them with the present ones to lay out again when an item has grown,
 * shrunk or been rescaled. Children added straight to the list are moved into the container on the
 * next visit. A press records the item under it, and the tap that follows makes it the selected
 * one.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/layout/LayoutParameter.h"

namespace engine::ui {

ListView::ListView() { setDirection(ScrollDirection::Vertical); }

std::shared_ptr<ListView> ListView::create() { return std::make_shared<ListView>(); }

void ListView::setDirection(ScrollDirection direction) {
  // A list runs along one axis: whatever is not Horizontal becomes Vertical.
  ScrollView::setDirection(direction == ScrollDirection::Horizontal ? ScrollDirection::Horizontal
                                                                    : ScrollDirection::Vertical);
  doLayout();
}

// ---- Items ----

void ListView::pushBackDefaultItem() { insertDefaultItem(items_.size()); }

void ListView::insertDefaultItem(std::size_t index) {
  // The model itself is never inserted, just a clone of it; without a model nothing happens.
  if (model_) insertCustomItem(model_->clone(), index);
}

void ListView::pushBackCustomItem(std::shared_ptr<Widget> item) { insertCustomItem(std::move(item), items_.size()); }

void ListView::insertCustomItem(std::shared_ptr<Widget> item, std::size_t index) {
  // An item that already has a parent is ignored, not moved; take it out of its old parent first.
  if (!item || item->getParent()) return;
  // An index past the end appends: 9 in a list of 3 becomes 3.
  index = std::min(index, items_.size());
  // Comes before the insert for two reasons: the insert moves the pointer away, and doLayout drops
  // items whose parent is not the container.
  getInnerContainer()->addChild(item);
  items_.insert(items_.begin() + static_cast<long>(index), std::move(item));
  onItemsChanged();
}

void ListView::removeItem(std::size_t index) {
  if (index >= items_.size()) return;
  // Keeps the item alive after it leaves items_, until it has been taken out of its parent.
  auto item = items_[index];
  items_.erase(items_.begin() + static_cast<long>(index));
  item->removeFromParent();
  // The selection follows its item: with 3 selected, removing 1 makes it 2, and removing 3 itself
  // clears it.
  if (selected_ == static_cast<long>(index)) selected_ = -1;
  else if (selected_ > static_cast<long>(index)) --selected_;
  onItemsChanged();
}

void ListView::removeLastItem() {
  if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
  // The list is emptied before the items are detached, so code that runs meanwhile sees no
  // half-removed items.
  auto items = std::move(items_);
  items_.clear();
  for (auto& item : items) item->removeFromParent();
  selected_ = pressed_ = -1;
  onItemsChanged();
}

Widget* ListView::getItem(std::size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }

long ListView::getIndex(const Widget* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<long>(i);
  return -1;
}

// ---- Layout ----

void ListView::setItemsMargin(float margin) {
  margin_ = margin;
  doLayout();
}

void ListView::setGravity(ListGravity gravity) {
  gravity_ = gravity;
  doLayout();
}

void ListView::setPadding(float left, float top, float right, float bottom) {
  padLeft_ = left;
  padTop_ = top;
  padRight_ = right;
  padBottom_ = bottom;
  doLayout();
}

Size ListView::itemSize(const Widget& item) const {
  Size s = item.getContentSize();
  // The scaled size. A mirrored item has a negative scale but still takes up positive room.
  return {s.width * std::abs(item.getScaleX()), s.height * std::abs(item.getScaleY())};
}

void ListView::doLayout() {
  // Items taken out by other code are no longer items.
  Node* container = getInnerContainer();
  std::erase_if(items_, [container](const std::shared_ptr<Widget>& w) { return w->getParent() != container; });
  // Rebuilt in step with items_, one size for each item, as the placing loop and sizesChanged rely
  // on equal indices.
  laidOutSizes_.clear();
  float total = 0;
  for (const auto& item : items_) {
    laidOutSizes_.push_back(itemSize(*item));
    total += getDirection() == ScrollDirection::Horizontal ? laidOutSizes_.back().width : laidOutSizes_.back().height;
  }
  // Margins lie between items, not around them. Three items 50 high with a margin of 10 and
  // paddings of 5 give 150 + 20 + 10 = 180. The test for empty matters, since size() - 1 would
  // wrap around at zero.
  if (!items_.empty()) total += margin_ * static_cast<float>(items_.size() - 1);
  Size view = getContentSize();
  bool horizontal = getDirection() == ScrollDirection::Horizontal;
  if (horizontal) setInnerContainerSize({total + padLeft_ + padRight_, view.height});
  else setInnerContainerSize({view.width, total + padTop_ + padBottom_});
  // Read back instead of reusing the total, so the items are placed in the size the container
  // really has.
  Size inner = getInnerContainerSize();

  // A column starts at the top, where y is largest, and works down.
  float cursor = horizontal ? padLeft_ : inner.height - padTop_;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Widget& item = *items_[i];
    Size s = laidOutSizes_[i];
    Vec2 origin;  // bottom-left of the item's box
    if (horizontal) {
      origin.x = cursor;
      cursor += s.width + margin_;
      switch (gravity_) {
        case ListGravity::Top: origin.y = inner.height - padTop_ - s.height; break;
        case ListGravity::Bottom: origin.y = padBottom_; break;
        // Centres the item across the list. A gravity meant for the other direction, such as Left
        // in a row, also lands here.
        default: origin.y = (inner.height - s.height) / 2; break;
      }
    } else {
      origin.y = cursor - s.height;
      cursor = origin.y - margin_;
      switch (gravity_) {
        case ListGravity::Left: origin.x = padLeft_; break;
        case ListGravity::Right: origin.x = inner.width - padRight_ - s.width; break;
        default: origin.x = (inner.width - s.width) / 2; break;
      }
    }
    Vec2 anchor = item.getAnchorPoint();
    // A position refers to the anchor, so the box's corner is shifted by it: an item 40 high with
    // anchor 0.5 and its corner at 100 gets y = 120.
    item.setPosition(origin.x + anchor.x * s.width, origin.y + anchor.y * s.height);
  }
}

// Compares the present items with the last layout. A different count is tested first, which also
// keeps the index below in range.
bool ListView::sizesChanged() const {
  if (laidOutSizes_.size() != items_.size()) return true;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!(itemSize(*items_[i]) == laidOutSizes_[i])) return true;
  return false;
}

void ListView::onSizeChanged() {
  ScrollView::onSizeChanged();
  doLayout();
}

void ListView::update(float dt) {
  ScrollView::update(dt);
  if (sizesChanged()) doLayout();
}

void ListView::visit(Canvas& canvas, const AffineTransform& parentWorld) {
  adoptStrayChildren();
  // Checked again just before drawing, to catch changes made after the last update.
  if (sizesChanged()) doLayout();
  ScrollView::visit(canvas, parentWorld);
}

void ListView::adoptStrayChildren() {
  restoreOwnParts();
  if (getChildrenCount() <= 2) return;
  // Gathered first, because moving a child changes the list being walked. The pointers also keep
  // the children alive between the two parents.
  std::vector<std::shared_ptr<Node>> stray;
  for (const auto& child : getChildren())
    if (child.get() != getInnerContainer() && !isInternal(*child)) stray.push_back(child);
  for (auto& child : stray) {
    child->removeFromParentAndCleanup(false);
    if (auto w = std::dynamic_pointer_cast<Widget>(child)) {
      getInnerContainer()->addChild(w);
      items_.push_back(std::move(w));
    } else {
      // Nodes that are not widgets scroll along with the container but do not become items, so
      // doLayout does not place them.
      getInnerContainer()->addChild(child, child->getLocalZOrder());
    }
  }
  onItemsChanged();
}

// Makes items of widgets that were added to the container directly. They go at the end, in child
// order, and existing items are left alone.
void ListView::adoptContainerChildren() {
  std::vector<std::shared_ptr<Widget>> found;
  for (const auto& child : getInnerContainer()->getChildren()) {
    auto w = std::dynamic_pointer_cast<Widget>(child);
    if (w && getIndex(w.get()) < 0) found.push_back(std::move(w));
  }
  if (found.empty()) return;
  for (auto& w : found) items_.push_back(std::move(w));
  onItemsChanged();
}

// Finds the container position that brings a point of the item to a point of the view, both given
// as fractions. For a view 200 high, ratio 0.5, and an item 40 high with its lower edge at 300 and
// itemAnchor 0.5, y is 100 - 320 = -220, before the scroll limits are applied.
Vec2 ListView::positionForItem(std::size_t index, Vec2 ratio, Vec2 itemAnchor) const {
  if (index >= items_.size()) return getInnerContainerPosition();
  const Widget& item = *items_[index];
  Size s = itemSize(item);
  Vec2 anchor = item.getAnchorPoint();
  Vec2 origin{item.getPositionX() - anchor.x * s.width, item.getPositionY() - anchor.y * s.height};
  Vec2 point{origin.x + itemAnchor.x * s.width, origin.y + itemAnchor.y * s.height};
  Size view = getContentSize();
  return clampToLimits({ratio.x * view.width - point.x, ratio.y * view.height - point.y});
}

void ListView::jumpToItem(std::size_t index, Vec2 ratio, Vec2 itemAnchor) {
  if (index >= items_.size()) return;
  // A scroll still running would carry the container away from the target again.
  stopAutoScroll();
  Vec2 target = positionForItem(index, ratio, itemAnchor);
  Vec2 now = getInnerContainerPosition();
  // Only along the list's direction.
  if (getDirection() == ScrollDirection::Horizontal) target.y = now.y;
  else target.x = now.x;
  moveContainerTo(target);
}

void ListView::scrollToItem(std::size_t index, Vec2 ratio, Vec2 itemAnchor, float time) {
  if (index >= items_.size()) return;
  Vec2 target = positionForItem(index, ratio, itemAnchor);
  Vec2 now = getInnerContainerPosition();
  if (getDirection() == ScrollDirection::Horizontal) target.y = now.y;
  else target.x = now.x;
  scrollToPosition(target, time, true);
}

// ---- Selection ----

long ListView::itemIndexAt(Vec2 world) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->containsWorldPoint(world)) return static_cast<long>(i);
  return -1;
}

void ListView::onPressed(Vec2 world) {
  // Stored even without a callback, since onTapped selects from it. A press beside the items
  // stores -1, which makes the tap do nothing.
  pressed_ = itemIndexAt(world);
  if (pressed_ < 0 || !listCb_) return;
  // The callback may release the list or replace listCb_, so both are held for the length of the
  // call.
  auto keep = shared_from_this();
  auto cb = listCb_;
  cb(this, ListViewEventType::OnSelectedItemStart);
}

void ListView::onTapped(Vec2) {
  if (pressed_ < 0) return;
  // The item pressed at the start is selected, without looking at where the tap ended. Both fields
  // are updated before the callback, which therefore sees the new selection.
  selected_ = pressed_;
  pressed_ = -1;
  if (!listCb_) return;
  auto keep = shared_from_this();
  auto cb = listCb_;
  cb(this, ListViewEventType::OnSelectedItemEnd);
}

// ---- Copies ----

std::shared_ptr<Widget> ListView::createCloneInstance() const { return ListView::create(); }

void ListView::copySpecialProperties(const Widget& from) {
  // The list's own settings go first, so a layout run during the ScrollView copy already uses the
  // new margins and gravity.
  if (auto* other = dynamic_cast<const ListView*>(&from)) {
    margin_ = other->margin_;
    gravity_ = other->gravity_;
    padLeft_ = other->padLeft_;
    padTop_ = other->padTop_;
    padRight_ = other->padRight_;
    padBottom_ = other->padBottom_;
    listCb_ = other->listCb_;
    // Cloned, so changing the model of one list leaves the other's alone.
    model_ = other->model_ ? other->model_->clone() : nullptr;
  }
  ScrollView::copySpecialProperties(from);
}

void ListView::copyContent(const ScrollView& from) {
  auto* other = dynamic_cast<const ListView*>(&from);
  if (!other) return ScrollView::copyContent(from);
  for (const auto& item : other->items_) {
    // Each clone has to be both a child of the container and an entry in items_, otherwise it
    // would not be laid out.
    auto copy = item->clone();
    getInnerContainer()->addChild(copy);
    items_.push_back(std::move(copy));
  }
  doLayout();
}

}  // namespace engine::ui
