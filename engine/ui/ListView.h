#pragma once
// A scroll view that lines its items up, from the top (vertical) or from the left
// (horizontal), with a margin between items and padding inside the container. Across the
// direction each item is placed by the gravity. The items are laid out again whenever the list
// changes and, every frame (and before drawing), when an item's size changed.
//
// Selection: a touch that begins on an item reports OnSelectedItemStart; when it ends as a tap
// (not a drag) OnSelectedItemEnd follows and that item becomes the selected one.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

enum class ListGravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };
enum class ListViewEventType { OnSelectedItemStart, OnSelectedItemEnd };

class ListView : public ScrollView {
 public:
  using ListCallback = std::function<void(ListView*, ListViewEventType)>;

  ListView();
  static std::shared_ptr<ListView> create();
  const char* getClassName() const override { return "ListView"; }

  // Vertical or horizontal; anything else is taken as vertical.
  void setDirection(ScrollDirection direction) override;

  // ---- Items ----
  // The model is copied by the "default item" calls.
  void setItemModel(std::shared_ptr<Widget> model) { model_ = std::move(model); }
  void pushBackDefaultItem();
  void insertDefaultItem(std::size_t index);
  void pushBackCustomItem(std::shared_ptr<Widget> item);
  // An index past the end appends.
  void insertCustomItem(std::shared_ptr<Widget> item, std::size_t index);
  void removeItem(std::size_t index);
  void removeLastItem();
  void removeAllItems();
  // nullptr when out of range.
  Widget* getItem(std::size_t index) const;
  const std::vector<std::shared_ptr<Widget>>& getItems() const { return items_; }
  std::size_t getItemCount() const { return items_.size(); }
  // -1 when the widget is not an item.
  long getIndex(const Widget* item) const;

  // ---- Layout ----
  void setItemsMargin(float margin);
  float getItemsMargin() const { return margin_; }
  void setGravity(ListGravity gravity);
  ListGravity getGravity() const { return gravity_; }
  void setPadding(float left, float top, float right, float bottom);
  void doLayout();
  void refreshView() { doLayout(); }

  // Places the container so that the item's anchor point (fractions of its box) sits at the
  // given fractions of the view; limited to the content.
  void jumpToItem(std::size_t index, Vec2 positionRatioInView, Vec2 itemAnchorPoint);
  void scrollToItem(std::size_t index, Vec2 positionRatioInView, Vec2 itemAnchorPoint, float time = 0.3f);

  // ---- Selection ----
  using ScrollView::addEventListener;
  void addEventListener(ListCallback cb) { listCb_ = std::move(cb); }
  long getCurSelectedIndex() const { return selected_; }
  void setCurSelectedIndex(long index) { selected_ = index; }

  // Widgets added to the list itself become items; other nodes go into the container.
  void adoptStrayChildren() override;
  // Widgets put straight into the container (as layouts do) become items, in their order.
  void adoptContainerChildren();
  void update(float dt) override;
  void visit(Canvas& canvas, const AffineTransform& parentWorld) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void copyContent(const ScrollView& from) override;
  void onSizeChanged() override;
  void onPressed(Vec2 world) override;
  void onTapped(Vec2 world) override;
  // Items changed; the default lays them out.
  virtual void onItemsChanged() { doLayout(); }
  // The container position showing that point of the item at that point of the view.
  Vec2 positionForItem(std::size_t index, Vec2 positionRatioInView, Vec2 itemAnchorPoint) const;
  long itemIndexAt(Vec2 world) const;

 private:
  Size itemSize(const Widget& item) const;
  bool sizesChanged() const;

  std::vector<std::shared_ptr<Widget>> items_;
  std::vector<Size> laidOutSizes_;
  std::shared_ptr<Widget> model_;
  ListCallback listCb_;
  float margin_ = 0;
  ListGravity gravity_ = ListGravity::CenterHorizontal;
  float padLeft_ = 0, padTop_ = 0, padRight_ = 0, padBottom_ = 0;
  long selected_ = -1;
  long pressed_ = -1;
};

}  // namespace engine::ui
