/*
 * Makes a list behave as pages: every item is given the view's size, and a released drag settles
 * on one page. current_ is the page shown or being turned to, reported_ the one last announced. A
 * timed turn changes only current_, and the difference found on arrival triggers the Turning
 * event; placing a page directly sets both, so it stays silent. When items or the view size
 * change, pages are resized first, then laid out, then the container is moved back to the current
 * page.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Canvas.h"

namespace engine::ui {

namespace {
constexpr float kDotSize = 10;
}

PageView::PageView() {
  setDirection(ScrollDirection::Horizontal);
  // onDragReleased picks the resting place itself, so a release must not coast on.
  setInertiaScrollEnabled(false);
  setScrollBarEnabled(false);
  setBounceEnabled(true);
}

std::shared_ptr<PageView> PageView::create() { return std::make_shared<PageView>(); }

void PageView::addPage(std::shared_ptr<Widget> page) { pushBackCustomItem(std::move(page)); }

void PageView::insertPage(std::shared_ptr<Widget> page, std::size_t index) { insertCustomItem(std::move(page), index); }

void PageView::removePage(Widget* page) {
  long i = getIndex(page);
  if (i >= 0) removeItem(static_cast<std::size_t>(i));
}

void PageView::removePageAtIndex(std::size_t index) { removeItem(index); }

void PageView::removeAllPages() { removeAllItems(); }

void PageView::fitPages() {
  Size view = getContentSize();
  for (const auto& page : getItems())
    if (!(page->getContentSize() == view)) page->setContentSize(view);
}

// The index is kept rather than the page, and is pulled back when it falls off the end: with page
// 2 of three showing, removing one leaves page 1 current. The running scroll is stopped before the
// move because its target was worked out from the old layout.
void PageView::onItemsChanged() {
  fitPages();
  ListView::onItemsChanged();
  long count = static_cast<long>(getPageCount());
  if (count == 0) {
    current_ = reported_ = -1;
    return;
  }
  if (current_ < 0) current_ = reported_ = 0;
  if (current_ >= count) current_ = reported_ = count - 1;
  stopAutoScroll();
  moveContainerTo(pagePosition(current_));
}

void PageView::onSizeChanged() {
  fitPages();
  ListView::onSizeChanged();
  if (current_ >= 0) moveContainerTo(pagePosition(current_));
}

// The container position that brings the page's lower left corner to the view's origin. A page 400
// wide, anchored at its middle and placed at x 600, has its left edge at 400, so the container
// goes to x -400, within the scroll limits.
Vec2 PageView::pagePosition(long index) const {
  Widget* page = getItem(static_cast<std::size_t>(std::max(0L, index)));
  if (!page) return {0, 0};
  Vec2 anchor = page->getAnchorPoint();
  Size s = page->getContentSize();
  Vec2 origin{page->getPositionX() - anchor.x * s.width, page->getPositionY() - anchor.y * s.height};
  return clampToLimits({-origin.x, -origin.y});
}

void PageView::setCurrentPageIndex(long index) {
  if (index < 0 || index >= static_cast<long>(getPageCount())) return;
  stopAutoScroll();
  current_ = reported_ = index;
  moveContainerTo(pagePosition(index));
}

void PageView::scrollToPage(long index, float time) {
  if (index < 0 || index >= static_cast<long>(getPageCount())) return;
  // reported_ is left alone so that the arrival can be told from a spring back.
  // getCurrentPageIndex already gives the target while the scroll runs.
  current_ = index;
  scrollToPosition(pagePosition(index), time, true);
}

void PageView::setCustomScrollThreshold(float distance) {
  threshold_ = distance;
  useThreshold_ = true;
}

float PageView::turnThreshold() const {
  if (useThreshold_) return threshold_;
  Size view = getContentSize();
  return (getDirection() == ScrollDirection::Horizontal ? view.width : view.height) / 2;
}

// Measures the drag from the current page's resting place and turns by one page at most. With a
// view 400 wide the default threshold is 200: resting at -400 and released at -650 gives 250, so
// the next page comes. Released at -450 it turns only if the flick is fast enough and goes the
// same way as the drag.
void PageView::onDragReleased(Vec2 velocity) {
  if (current_ < 0) {
    ScrollView::onDragReleased(velocity);
    return;
  }
  bool horizontal = getDirection() == ScrollDirection::Horizontal;
  Vec2 offset = getInnerContainerPosition() - pagePosition(current_);
  // Content moved left (or up) shows the next page.
  float moved = horizontal ? -offset.x : offset.y;
  float speed = horizontal ? -velocity.x : velocity.y;
  long target = current_;
  if (moved > turnThreshold() || (moved > 0 && speed > kFlickSpeed)) ++target;
  else if (moved < -turnThreshold() || (moved < 0 && speed < -kFlickSpeed)) --target;
  // Past the first or last page the target stays the current one, and scrollToPage brings the
  // content back.
  target = std::clamp(target, 0L, static_cast<long>(getPageCount()) - 1);
  emitScrollEvent(ScrollEventType::ScrollingEnded);
  scrollToPage(target);
}

void PageView::onAutoScrollEnded(bool arrived) {
  // An interrupted scroll leaves reported_ unchanged, so a later arrival can still announce the
  // page.
  if (!arrived || current_ == reported_) return;
  reported_ = current_;
  if (!pageCb_) return;
  // The callback may release the last outside reference to this view or set another callback, so
  // both are held until it returns.
  auto keep = shared_from_this();
  auto cb = pageCb_;
  cb(this, PageViewEventType::Turning);
}

Vec2 PageView::getIndicatorPosition() const {
  if (indicatorPosSet_) return indicatorPos_;
  return {getContentSize().width / 2, 20};
}

std::vector<Rect> PageView::indicatorRects() const {
  std::vector<Rect> out;
  std::size_t n = getPageCount();
  if (n == 0) return out;
  Vec2 mid = getIndicatorPosition();
  // Three dots spaced 23 apart around x 200 have their centres at 177, 200 and 223.
  float start = mid.x - indicatorSpace_ * static_cast<float>(n - 1) / 2;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back({start + indicatorSpace_ * static_cast<float>(i) - kDotSize / 2, mid.y - kDotSize / 2, kDotSize, kDotSize});
  return out;
}

void PageView::drawOverlay(Canvas& canvas, const AffineTransform& world, uint8_t opacity) {
  ListView::drawOverlay(canvas, world, opacity);
  if (!indicator_) return;
  auto rects = indicatorRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // Follows current_, so the highlight moves when a turn starts, not when it arrives.
    Color3B c = static_cast<long>(i) == current_ ? indicatorSelected_ : indicatorColor_;
    canvas.fillRect(world, rects[i], Color4B(c, opacity));
  }
}

std::shared_ptr<Widget> PageView::createCloneInstance() const { return PageView::create(); }

void PageView::copySpecialProperties(const Widget& from) {
  if (auto* other = dynamic_cast<const PageView*>(&from)) {
    pageCb_ = other->pageCb_;
    threshold_ = other->threshold_;
    useThreshold_ = other->useThreshold_;
    indicator_ = other->indicator_;
    indicatorPosSet_ = other->indicatorPosSet_;
    indicatorPos_ = other->indicatorPos_;
    indicatorSpace_ = other->indicatorSpace_;
    indicatorSelected_ = other->indicatorSelected_;
    indicatorColor_ = other->indicatorColor_;
  }
  ListView::copySpecialProperties(from);
  // Comes after the base class copy because an index is ignored unless that page is present; the
  // -1 of an empty source is ignored too.
  if (auto* other = dynamic_cast<const PageView*>(&from)) setCurrentPageIndex(other->current_);
}

}  // namespace engine::ui
