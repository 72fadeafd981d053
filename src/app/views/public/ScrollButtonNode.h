#pragma once
// A vertical scrolling column of large buttons chosen by id (one layout per id), each calling
// its entry's callback with the id when tapped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/uikit/grid/GridView.h"

namespace app::views {

class ScrollButtonNode : public mvc::NodeBase, public uikit::GridViewDelegate {
 public:
  struct Entry {
    int id = 0;
    std::function<void(int id)> callback;
  };
  static constexpr float kWidth = 400, kHeight = 612, kCellHeight = 136;

  ScrollButtonNode();
  const char* getClassName() const override { return "ScrollButtonNode"; }

  void setDataSource(std::vector<Entry> entries) { entries_ = std::move(entries); }
  const std::vector<Entry>& getDataSource() const { return entries_; }
  void reloadView();
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  uikit::GridViewLayer* getGrid() const { return grid_.get(); }

  // The layout of a button id, none for an id without one.
  static std::optional<std::string> layoutOf(int id);

 private:
  std::vector<Entry> entries_;
  std::shared_ptr<uikit::GridViewLayer> grid_;
};

}  // namespace app::views
