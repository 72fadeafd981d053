#pragma once
// The invitation dialog's award tab: one cell a task group (a number of invited friends), each
// showing the group's current task row with its reward, progress and claim button. It asks for
// the invite data when it enters and refreshes its cells on every successful reply.
#include <memory>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/uikit/grid/GridView.h"

namespace engine::ui {
class Button;
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kShareAwardCellLayout = "ccs/app/alert/node_share_award";

// One award cell: the group at `groupIndex` (from 0) of the invitation manager's list.
class ShareAwardCell : public mvc::NodeBase, public uikit::RefreshableCell {
 public:
  explicit ShareAwardCell(std::size_t groupIndex);
  const char* getClassName() const override { return "ShareAwardCell"; }

  void refreshView(const nlohmann::ordered_json& argument = nullptr) override;
  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::Button* getClaimButton() const { return btnGet_; }

 private:
  void getOnClicked();

  std::size_t groupIndex_;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Text* labDesc_ = nullptr;
  engine::ui::Text* labAward_ = nullptr;
  engine::ui::Text* labProgress_ = nullptr;
  engine::ui::LoadingBar* barProgress_ = nullptr;
  engine::Node* imgYlq_ = nullptr;
  engine::ui::Button* btnGet_ = nullptr;
};

class ShareAwardNode : public mvc::NodeBase, public uikit::GridViewDelegate {
 public:
  explicit ShareAwardNode(engine::Size panelSize);
  const char* getClassName() const override { return "ShareAwardNode"; }

  // Tells the dialog's red point ("responseInviteRed") and refreshes every cell.
  void refreshList();
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  uikit::GridViewLayer* getGrid() const { return grid_.get(); }

  void onEnter() override;

 protected:
  void registerMessages() override;

 private:
  bool built_ = false;
  std::shared_ptr<uikit::GridViewLayer> grid_;
};

}  // namespace app::views
