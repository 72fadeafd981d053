#pragma once
// The invitation dialog's friend tab: the invited friends in a table view, page by page, with a
// tail row that says whether more are coming and asks for the next page as the list is scrolled
// towards its end. The list is the invitation manager's, read afresh at every rebuild; a first
// page older than a minute is asked for again.
#include <cstddef>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class Text;
class TableView;
class TableViewCell;
}  // namespace engine::ui

namespace app::ex {
class CallbackTableView;
}

namespace app::views {

inline constexpr const char* kShareFriendCellLayout = "ccs/app/alert/node_share_friend";

class ShareFriendNode : public mvc::NodeBase {
 public:
  using json = nlohmann::ordered_json;

  explicit ShareFriendNode(engine::Size panelSize);
  ~ShareFriendNode() override;
  const char* getClassName() const override { return "ShareFriendNode"; }

  void rebuild();

  // ---- for tests and pages ----
  ex::CallbackTableView* getTable() const { return table_.get(); }
  engine::ui::Text* getEmptyLabel() const { return empty_.get(); }
  std::size_t getRecordCount() const { return records_.size(); }
  bool getHasMore() const { return hasMore_; }

 protected:
  void registerMessages() override;

 private:
  long cellCount() const { return static_cast<long>(records_.size()) + 1; }
  engine::Size cellSize(long index) const;
  std::shared_ptr<engine::ui::TableViewCell> cellAt(engine::ui::TableView& table, long index);

  std::vector<json> records_;
  bool hasMore_ = true;
  std::int64_t endIdx_ = 0;
  std::shared_ptr<ex::CallbackTableView> table_;
  std::shared_ptr<engine::ui::Text> empty_;
};

}  // namespace app::views
