/*
 * Feeds a one-column grid from a list of entries, with this node as the delegate that builds the
 * cells. setDataSource only stores the list, so reloadView must follow before the grid takes up
 * the new count. The grid then asks gridCellAtIndex for a cell, which loads the layout belonging
 * to the entry's id and wires its button to the entry's callback.
 */
#include "src/app/views/public/ScrollButtonNode.h"

#include <array>
#include <utility>

#include "engine/ui/Button.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"

namespace app::views {

std::optional<std::string> ScrollButtonNode::layoutOf(int id) {
  static constexpr std::array<std::pair<int, const char*>, 11> kLayouts = {{
      {1, "share"}, {2, "diamond"}, {3, "vedio"}, {4, "close"}, {5, "research"}, {6, "addcount"},
      {7, "countover"}, {8, "yfb"}, {9, "nxtgk"}, {10, "refight"}, {99, "ok"},
  }};
  // Id 1, for example, gives "ccs/app/public/node_btn_share".
  for (const auto& [key, name] : kLayouts)
    if (key == id) return std::string("ccs/app/public/node_btn_") + name;
  return std::nullopt;
}

ScrollButtonNode::ScrollButtonNode() {
  setName("ScrollButtonNode");
  setContentSize({kWidth, kHeight});
  grid_ = uikit::GridViewLayer::create();
  grid_->setColumn(1);
  grid_->setCellSize({kWidth, kCellHeight});
  grid_->setCellPaddingSize({2, 2});
  grid_->setAutoEnableScroll(true);
  grid_->setIsFillTopDown(true);
  grid_->setOnceUpdateCellCount(-1);
  grid_->setSize({kWidth, kHeight});
  addChild(grid_);
  // The list is still empty here, so this sets up a grid of no cells.
  reloadView();
}

void ScrollButtonNode::reloadView() {
  // A target is a weak handle, which this node has only once something owns it.
  grid_->setTarget(this);
  grid_->setCellNumber(static_cast<int>(entries_.size()));
  grid_->reloadView();
}

std::shared_ptr<engine::Node> ScrollButtonNode::gridCellAtIndex(uikit::GridViewLayer&, int index) {
  auto cell = std::make_shared<engine::Node>();
  cell->setContentSize({kWidth, kCellHeight});
  // Grid indices start at 1, so index 1 reads entries_[0]. An index out of range, like an id
  // without a layout, yields a blank cell of full size, not null.
  if (index < 1 || static_cast<std::size_t>(index) > entries_.size()) return cell;
  const Entry& entry = entries_[static_cast<std::size_t>(index - 1)];
  const auto path = layoutOf(entry.id);
  if (!path) return cell;
  engine::LayoutResult loaded = ex::getCcsViewByName(*path);
  if (!loaded.root) return cell;
  loaded.root->setPosition(kWidth / 2, kCellHeight / 2);
  cell->addChild(loaded.root);
  if (entry.callback)
    if (auto* button = ex::findViewByName<engine::ui::Button>(*loaded.root, "button")) {
      // The handler holds copies, since a reference into entries_ would dangle once setDataSource
      // replaces the list.
      auto callback = entry.callback;
      const int id = entry.id;
      ex::setClickHandler(*button, {{}, [callback, id](engine::ui::Widget*, engine::ui::TouchEventType) { callback(id); }});
    }
  return cell;
}

}  // namespace app::views
