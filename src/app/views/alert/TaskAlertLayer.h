#pragma once
// The task lists: the daily tasks (every group but the completed matches, which the lobby offers
// as the match-count packet) or the kept match tasks, one row each with its text, progress and
// a claim button. A task at its goal is claimed by a rewarded video; the ad manager then asks
// for the reward, the reply redraws the rows, and the scene's controller shows the amount.
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/uikit/grid/GridView.h"
#include "src/app/uikit/reward/VideoGate.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace app::uikit {
class RichLabel;
}

namespace app::views {

inline constexpr const char* kTaskAlertLayout = "ccs/app/alert/layer_task_alert";
inline constexpr const char* kMatchTaskLayout = "ccs/app/alert/layer_match_task";
inline constexpr const char* kTaskCellLayout = "ccs/app/alert/node_task_cell";

class TaskAlertLayer;

class TaskCellNode : public mvc::NodeBase, public uikit::RefreshableCell {
 public:
  using json = nlohmann::ordered_json;
  using RecordSource = std::function<const json*()>;

  static constexpr float kGlowSpeed = 100;  // degrees a second
  static constexpr int kGlowTag = 0x7A5C;
  static constexpr const char* kRewardText = "最高可获得3元红包";

  // `record` answers the row's record as the task manager holds it now.
  TaskCellNode(RecordSource record, int alertId, int rowIndex, TaskAlertLayer* dialog);
  const char* getClassName() const override { return "TaskCellNode"; }

  // 100 x progress / goal in whole per cent, the progress capped at the goal; a goal of 0 or
  // less counts as reached.
  static int percentOf(std::int64_t progress, std::int64_t goal);

  void refreshView(const json& argument = nullptr) override;
  engine::ui::Button* getClaimButton() const { return claim_; }
  engine::Node* getLayout() const { return layout_.get(); }
  uikit::RichLabel* getDescLabel() const { return desc_; }
  bool hasReported() const { return reported_; }
  int getRowIndex() const { return rowIndex_; }

 private:
  RecordSource record_;
  int alertId_;
  int rowIndex_;
  engine::WeakRef<engine::Node> dialog_;
  bool reported_ = false;
  std::shared_ptr<engine::Node> layout_;
  uikit::RichLabel* desc_ = nullptr;
  engine::ui::Text* progress_ = nullptr;
  engine::ui::LoadingBar* bar_ = nullptr;
  engine::Node* claimed_ = nullptr;
  engine::ui::Button* claim_ = nullptr;
  engine::Node* glow_ = nullptr;
  engine::ui::Button* empty_ = nullptr;
};

class TaskAlertLayer : public AlertLayerBase, public uikit::GridViewDelegate {
 public:
  using json = nlohmann::ordered_json;

  // {id}: 43 the match tasks; 40, any other or none the daily tasks.
  explicit TaskAlertLayer(const json& args = nullptr);
  ~TaskAlertLayer() override;
  const char* getClassName() const override { return "TaskAlertLayer"; }

  bool isDaily() const { return daily_; }
  int getAdPosition() const;
  bool isVideoRunning() const { return gate_.isPending(); }
  uikit::GridViewLayer* getGrid() const { return grid_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }
  int getRowCount() const { return static_cast<int>(rows_.size()); }

  void buildList();
  void refreshCells();
  void didTaskCellGetOnClicked(engine::ui::Button* button, const json& record, int rowIndex);
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;

  void close() override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 private:
  void onAdClosed(const json& msg);
  void onAdShowed(const json& msg);

  bool daily_ = true;
  bool listBuilt_ = false;
  // Daily: the groups listed; match: the places in the kept list.
  std::vector<std::int64_t> rows_;
  uikit::VideoGate gate_;
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<uikit::GridViewLayer> grid_;
  engine::ui::Button* btnClose_ = nullptr;
  engine::Node* nodeNewInfo_ = nullptr;
  engine::Node* labRemTime_ = nullptr;
  engine::Node* imgNotice_ = nullptr;
};

}  // namespace app::views
