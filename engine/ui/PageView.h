#pragma once
// Pages the size of the view, side by side (or stacked when vertical). A drag released past the
// turning threshold (or flicked) turns to the next or previous page; otherwise the page
// springs back. Turning reports PageViewEventType::Turning once the page has arrived. An
// optional indicator shows a dot per page.
#include <functional>
#include <memory>

#include "engine/ui/ListView.h"

namespace engine::ui {

enum class PageViewEventType { Turning };

class PageView : public ListView {
 public:
  using PageCallback = std::function<void(PageView*, PageViewEventType)>;
  static constexpr float kTurnTime = 0.3f;
  // A release faster than this (design units per second) turns the page whatever the distance.
  static constexpr float kFlickSpeed = 600;

  PageView();
  static std::shared_ptr<PageView> create();
  const char* getClassName() const override { return "PageView"; }

  void addPage(std::shared_ptr<Widget> page);
  void insertPage(std::shared_ptr<Widget> page, std::size_t index);
  void removePage(Widget* page);
  void removePageAtIndex(std::size_t index);
  void removeAllPages();
  std::size_t getPageCount() const { return getItemCount(); }

  long getCurrentPageIndex() const { return current_; }
  // At once, without an event.
  void setCurrentPageIndex(long index);
  // A timed turn; Turning follows on arrival when the page changed.
  void scrollToPage(long index, float time = kTurnTime);

  // The distance a drag must pass to turn; by default half the page.
  void setCustomScrollThreshold(float distance);
  float getCustomScrollThreshold() const { return threshold_; }
  void setUsingCustomScrollThreshold(bool on) { useThreshold_ = on; }
  bool isUsingCustomScrollThreshold() const { return useThreshold_; }
  float turnThreshold() const;

  using ListView::addEventListener;
  void addEventListener(PageCallback cb) { pageCb_ = std::move(cb); }

  // ---- Indicator ----
  void setIndicatorEnabled(bool on) { indicator_ = on; }
  bool isIndicatorEnabled() const { return indicator_; }
  // The middle of the row of dots, in view space (default: centred, 20 above the bottom).
  void setIndicatorPosition(Vec2 p) {
    indicatorPos_ = p;
    indicatorPosSet_ = true;
  }
  Vec2 getIndicatorPosition() const;
  void setIndicatorSpaceBetweenIndexNodes(float space) { indicatorSpace_ = space; }
  void setIndicatorSelectedIndexColor(Color3B c) { indicatorSelected_ = c; }
  void setIndicatorIndexNodesColor(Color3B c) { indicatorColor_ = c; }
  // The dots' rectangles in view space, page order.
  std::vector<Rect> indicatorRects() const;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onItemsChanged() override;
  void onSizeChanged() override;
  void onDragReleased(Vec2 velocity) override;
  void onAutoScrollEnded(bool arrived) override;
  void drawOverlay(Canvas& canvas, const AffineTransform& world, uint8_t opacity) override;

 private:
  Vec2 pagePosition(long index) const;
  void fitPages();

  PageCallback pageCb_;
  long current_ = -1;
  long reported_ = -1;  // the page last reported (or set)
  float threshold_ = 0;
  bool useThreshold_ = false;
  bool indicator_ = false;
  bool indicatorPosSet_ = false;
  Vec2 indicatorPos_;
  float indicatorSpace_ = 23;
  Color3B indicatorSelected_{100, 100, 255};
  Color3B indicatorColor_{255, 255, 255};
};

}  // namespace engine::ui
