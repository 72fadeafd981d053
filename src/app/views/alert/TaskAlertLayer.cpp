/*
 * Lists tasks as rows whose claim button starts a rewarded video. buildList fills rows_ with keys,
 * the grid asks gridCellAtIndex for a cell per key, and a TaskCellNode fetches its record through
 * a source function at each redraw, so rows hold no copy of the task data. A tap travels from the
 * cell to didTaskCellGetOnClicked, which starts gate_; ad messages settle the gate, and task
 * messages redraw the cells. The daily and match lists share this path and differ by daily_.
 */
#include "src/app/views/alert/TaskAlertLayer.h"

#include <algorithm>

#include "engine/layout/LayoutLoader.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/uikit/reward/CountdownLabel.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/RewardDialogViews.h"

namespace app::views {
namespace {

using json = TaskAlertLayer::json;

constexpr engine::Size kCellSize{370, 100};
constexpr engine::Size kCellGap{4, 4};
constexpr int kCellsPerFrame = 10;

}  // namespace

// ---- a row ----

TaskCellNode::TaskCellNode(RecordSource record, int alertId, int rowIndex, TaskAlertLayer* dialog)
    : record_(std::move(record)), alertId_(alertId), rowIndex_(rowIndex), dialog_(dialog) {
  setContentSize(kCellSize);
  setAnchorPoint({0.5f, 0.5f});
  layout_ = engine::LayoutLoader::getInstance().load(kTaskCellLayout).root;
  if (layout_) {
    addChild(layout_);
    engine::Node& root = *layout_;
    if (auto* editor = ex::findViewByName(root, "labDesc")) desc_ = ex::convertToRichLabel(*editor).get();
    progress_ = ex::findViewByName<engine::ui::Text>(root, "labProgress");
    bar_ = ex::findViewByName<engine::ui::LoadingBar>(root, "barProgress");
    if (auto* editor = ex::findViewByName(root, "labRw")) {
      ex::KVLabelOptions options;
      options.bold = true;
      if (auto bold = ex::convertToKVLabel(*editor, options)) bold->setString(kRewardText);
    }
    claimed_ = ex::findViewByName(root, "pnlYlq");
    // The layout carries both buttons: daily rows show btnGet, match rows btnGot. claim_ points at
    // the shown one, so the drawing code needs no such choice.
    const bool daily = alertId_ != AlertId::kMatchTask;
    auto* get = ex::findViewByName<engine::ui::Button>(root, "btnGet");
    auto* got = ex::findViewByName<engine::ui::Button>(root, "btnGot");
    if (get) get->setVisible(daily);
    if (got) got->setVisible(!daily);
    claim_ = daily ? get : got;
    if (auto* djhb = ex::findViewByName(root, "nodeDjhb")) djhb->setVisible(!daily);
    if (claim_) {
      glow_ = ex::findViewByName(*claim_, "imgLight");
      empty_ = ex::findViewByName<engine::ui::Button>(*claim_, "btnEmpty");
      ex::setClickHandler(*claim_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) {
        // The record is looked up at the moment of the tap and the dialog is reached through a
        // weak handle, so a tap does nothing once either is gone.
        const json* record = record_ ? record_() : nullptr;
        auto* dialog = dynamic_cast<TaskAlertLayer*>(dialog_.get());
        if (record && dialog) dialog->didTaskCellGetOnClicked(claim_, *record, rowIndex_);
      }});
    }
  }
  // Comes last because it draws through the pointers gathered above. Those the layout lacks stay
  // null and are skipped.
  refreshView();
}

// The early return also keeps the division from meeting a zero. Whole-number division rounds down:
// 3 of 8 gives 300 / 8 = 37, and 199 of 200 gives 99, so the bar is full only at the goal. 9 of 8
// is capped to 100, and negative progress comes out as 0.
int TaskCellNode::percentOf(std::int64_t progress, std::int64_t goal) {
  if (goal <= 0) return 100;
  return static_cast<int>(std::clamp<std::int64_t>(std::min(progress, goal) * 100 / goal, 0, 100));
}

// Puts the row into one of three states: claimed, at its goal, or still in progress. It may run
// any number of times, so each branch also sets back what another one changed. Without a record
// the row stays as last drawn.
void TaskCellNode::refreshView(const json&) {
  const json* record = record_ ? record_() : nullptr;
  if (!record) return;
  const std::int64_t goal = red::intOf(*record, "maxProgress");
  // Capped for display: progress 7 with goal 5 is shown as "5/5". The reached test below uses this
  // capped value too.
  const std::int64_t shown = std::min(red::intOf(*record, "progress"), goal);
  if (desc_) desc_->setString(red::textOf(*record, "desc"));
  if (progress_) progress_->setString(std::to_string(shown) + "/" + std::to_string(goal));
  if (bar_) bar_->setPercent(static_cast<float>(percentOf(shown, goal)));
  // btnEmpty lies inside the claim button and is a button of its own, so both are switched
  // together.
  auto enable = [this](bool on) {
    if (claim_) claim_->setEnabled(on);
    if (empty_) empty_->setEnabled(on);
  };
  // Status 2 is a claimed row. Returning here keeps it from the report below, and the glow needs
  // no handling because it is a child of the claim button just hidden.
  if (red::intOf(*record, "status") == 2) {
    if (claimed_) claimed_->setVisible(true);
    if (claim_) claim_->setVisible(false);
    enable(false);
    return;
  }
  if (claimed_) claimed_->setVisible(false);
  if (claim_) claim_->setVisible(true);
  const bool reached = shown >= goal;
  enable(reached);
  if (glow_) {
    glow_->setVisible(reached);
    // Redraws are frequent, so the tag is checked first: a glow that already turns keeps its one
    // action instead of getting another.
    if (reached && !glow_->getActionByTag(kGlowTag)) {
      auto turn = engine::RepeatForever::create(engine::RotateBy::create(1.0f, kGlowSpeed));
      turn->setTag(kGlowTag);
      glow_->runAction(turn);
    } else if (!reached) {
      glow_->stopActionByTag(kGlowTag);
    }
  }
  // Reported once in the life of this cell, not of the task: a cell made anew by a grid reload
  // starts with reported_ false.
  if (reached && !reported_) {
    reported_ = true;
    // The reported key joins position and row, so row index 7 ends in "_7". That index is the
    // group for a daily row and the task id for a match row.
    const int position = alertId_ == AlertId::kMatchTask ? kAdPosMatchTask : kAdPosDailyTask;
    gKVSTMgr().stLERmbFuncActived(std::to_string(position) + "_" + std::to_string(rowIndex_), 1);
  }
}

// ---- the dialog ----

TaskAlertLayer::TaskAlertLayer(const json& args) {
  daily_ = !(args.is_object() && red::intOf(args, "id") == AlertId::kMatchTask);
  setName("TaskAlertLayer");
  setId(daily_ ? AlertId::kDailyTask : AlertId::kMatchTask);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  loadRewardSheet();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(daily_ ? kTaskAlertLayout : kMatchTaskLayout);
  engine::Node* scroll = nullptr;
  if (layout_) {
    engine::Node& root = *layout_;
    scroll = ex::findViewByName(root, "pnlScroll");
    btnClose_ = ex::findViewByName<engine::ui::Button>(root, "btnClose");
    if (daily_) {
      nodeNewInfo_ = ex::findViewByName(root, "node_newinfo");
      if (nodeNewInfo_) labRemTime_ = ex::findViewByName(*nodeNewInfo_, "lab_remtime");
      imgNotice_ = ex::findViewByName(root, "img_notice");
    }
  }
  if (btnClose_)
    ex::setClickHandler(*btnClose_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { close(); }});
  grid_ = uikit::GridViewLayer::create();
  // Without a scroll panel the grid takes this fixed size and is added to the dialog itself.
  const engine::Size area = scroll ? scroll->getContentSize() : engine::Size{374, 600};
  grid_->setSize(area);
  grid_->setColumn(1);
  grid_->setCellSize(kCellSize);
  grid_->setCellPaddingSize(kCellGap);
  // Centres the single column. The fallback width of 374 leaves (374 - 374) / 2 = 0 at each side;
  // a width of 400 would leave 13.
  const float side = (area.width - (kCellSize.width + kCellGap.width)) / 2;
  grid_->setViewPaddingRect({side, 5, side, 5});
  grid_->setIsFillTopDown(true);
  grid_->setAutoEnableScroll(true);
  grid_->setOnceUpdateCellCount(kCellsPerFrame);
  if (scroll) scroll->addChild(grid_);
  else addChild(grid_, 2);
  gate_.setGiveBack([this] { refreshCells(); });
}

// The grid asks this dialog for its cells through a weak handle, which exists only once the
// dialog is owned: the list is built when it enters.
void TaskAlertLayer::onEnter() {
  AlertLayerBase::onEnter();
  // Entering again keeps the rows already built; later changes reach them through refreshCells.
  if (listBuilt_) return;
  listBuilt_ = true;
  grid_->setTarget(this);
  buildList();
}

TaskAlertLayer::~TaskAlertLayer() = default;

int TaskAlertLayer::getAdPosition() const { return daily_ ? kAdPosDailyTask : kAdPosMatchTask; }

void TaskAlertLayer::buildList() {
  TaskManager& tasks = getTaskManager();
  // The list is also rebuilt from the countdown's callback, so old keys are dropped first, and a
  // countdown still running is stopped before another is started.
  rows_.clear();
  if (daily_) {
    for (const json& group : tasks.getDailyTaskDatas()) {
      const std::int64_t id = red::intOf(group, "group");
      if (id != TaskManager::kCompMatch) rows_.push_back(id);
    }
    const std::int64_t end = tasks.getDailyTaskActTime();
    // From the end time on, img_notice takes the place of the countdown node and no new countdown
    // starts, so a rebuild at that moment does not loop.
    const bool notice = KVTime::shared().GetCurrentTime() < end;
    if (labRemTime_) uikit::CountdownLabel::stop(*labRemTime_);
    if (nodeNewInfo_) nodeNewInfo_->setVisible(notice);
    if (imgNotice_) imgNotice_->setVisible(!notice);
    if (notice && labRemTime_)
      uikit::CountdownLabel::start(*labRemTime_, end, [](std::int64_t e) { return ex::getRemainTime(e); },
                                   [this] { buildList(); });
  } else {
    for (std::size_t i = 0; i < tasks.getMatchTaskDatas().size(); ++i) rows_.push_back(static_cast<std::int64_t>(i));
  }
  grid_->setCellNumber(static_cast<int>(rows_.size()));
  grid_->reloadView();
}

std::shared_ptr<engine::Node> TaskAlertLayer::gridCellAtIndex(uikit::GridViewLayer&, int index) {
  // Grid indexes start at 1 and rows_ at 0: index 1 reads rows_[0], and anything outside the list
  // gives no cell.
  if (index < 1 || index > static_cast<int>(rows_.size())) return nullptr;
  const std::int64_t key = rows_[index - 1];
  TaskCellNode::RecordSource source;
  int rowIndex = 0;
  if (daily_) {
    // Captures only the key and asks the manager at each call, so the cell never holds on to a
    // pointer into data that may have been replaced.
    source = [key]() { return getTaskManager().getDailyTaskData(static_cast<int>(key)); };
    rowIndex = static_cast<int>(key);
  } else {
    // A match key is a place in the kept list, which may have become shorter since. A place past
    // its end answers null, and the cell then leaves its drawing unchanged.
    source = [key]() -> const json* {
      const auto& kept = getTaskManager().getMatchTaskDatas();
      return static_cast<std::size_t>(key) < kept.size() ? &kept[static_cast<std::size_t>(key)] : nullptr;
    };
    const json* record = source();
    // The row index is the task's id, not its place: the first row with id 12 passes 12. It falls
    // back to 0 when the record is gone.
    rowIndex = record ? static_cast<int>(red::intOf(*record, "id")) : 0;
  }
  return mvc::NodeBase::create<TaskCellNode>(std::move(source), daily_ ? AlertId::kDailyTask : AlertId::kMatchTask,
                                             rowIndex, this);
}

void TaskAlertLayer::refreshCells() { grid_->refreshCells(); }

void TaskAlertLayer::didTaskCellGetOnClicked(engine::ui::Button*, const json& record, int rowIndex) {
  // One video at a time for the whole dialog: while it is pending, taps on other rows are dropped
  // too.
  if (gate_.isPending()) return;
  // A match task's statistics suffix is its id, a daily group's its group.
  if (!gate_.start(getAdPosition(), record, rowIndex)) refreshCells();
}

void TaskAlertLayer::onEnterTransitionDidFinish() {
  AlertLayerBase::onEnterTransitionDidFinish();
  regMsg(*this, [this](const MsgEvent& e) { onAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdShowed(e.msg()); }, "event_mgr_ad_showed");
  for (std::string_view name : {TaskManager::kResponseDailyReward, TaskManager::kResponseMatchReward,
                                TaskManager::kResponseFetch, TaskManager::kEventDailyIncreased})
    regMsg(*this, [this](const MsgEvent&) { refreshCells(); }, name);
  // Sent after the handlers above are in place, so its reply finds them and redraws the rows.
  if (daily_) getTaskManager().requestFetchTaskData();
}

void TaskAlertLayer::onExitTransitionDidStart() {
  // The countdown's callback holds a bare pointer to this dialog, so it must not go on running
  // after the dialog leaves.
  if (labRemTime_) uikit::CountdownLabel::stop(*labRemTime_);
  AlertLayerBase::onExitTransitionDidStart();
}

void TaskAlertLayer::onAdClosed(const json& msg) {
  // Other screens' videos send the same message; the position check keeps them from settling this
  // gate.
  if (red::intOf(msg, "positionId", -1) != getAdPosition()) return;
  const auto end = msg.find("adPlayEnd");
  // Both marks are needed: adPlayEnd must be a true boolean, so a number 1 does not count, and the
  // code must be 200.
  const bool rewarded = end != msg.end() && end->is_boolean() && end->get<bool>() && red::intOf(msg, "code") == 200;
  gate_.settle();
  // After a rewarded video the redraw is left to the reward reply, which refreshes the cells
  // through its own handler.
  if (!rewarded) refreshCells();
}

void TaskAlertLayer::onAdShowed(const json& msg) {
  // A missing code reads as 200, a video that did show; the gate then stays pending until the
  // closed message. Only a failed showing is settled here.
  if (red::intOf(msg, "positionId", -1) != getAdPosition() || red::intOf(msg, "code", 200) == 200) return;
  gate_.settle();
  refreshCells();
}

void TaskAlertLayer::close() {
  // A target that implements AlertCloseHandler takes over the closing, and the dialog then does
  // not hide itself.
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

}  // namespace app::views
