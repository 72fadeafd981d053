/*
 * Shows the invite tasks as a one-column grid in which each cell holds only the index of its
 * group, not the data. The node builds the grid on its first enter, and the grid then fetches
 * cells through gridCellAtIndex. A cell reads its group from the share manager whenever it is
 * refreshed or tapped. Successful replies lead to refreshList, which passes the red-point message
 * on and has the cells read again.
 */
#include "src/app/views/alert/ShareAwardNode.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/SocialRules.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;
using social::kAwardCellSize;

// The separator goes under every cell but the last of a full view.
constexpr std::size_t kLastLinedCell = 5;

}  // namespace

// ---- a cell ----

ShareAwardCell::ShareAwardCell(std::size_t groupIndex) : groupIndex_(groupIndex) {
  setContentSize(kAwardCellSize);
  setAnchorPoint({0.5f, 0.5f});
  layout_ = engine::LayoutLoader::getInstance().load(kShareAwardCellLayout).root;
  if (layout_) {
    addChild(layout_);
    engine::Node& root = *layout_;
    labDesc_ = ex::findViewByName<engine::ui::Text>(root, "labDesc");
    labAward_ = ex::findViewByName<engine::ui::Text>(root, "labAward");
    labProgress_ = ex::findViewByName<engine::ui::Text>(root, "labProgress");
    barProgress_ = ex::findViewByName<engine::ui::LoadingBar>(root, "barProgress");
    imgYlq_ = ex::findViewByName(root, "imgYlq");
    btnGet_ = ex::findViewByName<engine::ui::Button>(root, "btnGet");
    // Index 5, the sixth cell, hides its line; indexes 0 to 4 and those from 6 on keep it.
    cashout::setVisible(ex::findViewByName(root, "nodeLine"), groupIndex_ != kLastLinedCell);
    cashout::onTap(btnGet_, [this] { getOnClicked(); });
  }
  // Fills the cell at once, so it does not wait for the grid's next refresh to show its texts.
  refreshView();
}

// The argument is ignored. If the group no longer exists or yields no row, the cell keeps what it
// showed before.
void ShareAwardCell::refreshView(const json&) {
  const std::vector<json>& groups = getShareManager().getInviteTaskDatas();
  if (groupIndex_ >= groups.size()) return;
  const std::optional<social::AwardRow> row = social::awardRow(groups[groupIndex_]);
  if (!row) return;
  cashout::setText(labDesc_, row->desc);
  cashout::setText(labAward_, row->award);
  cashout::setText(labProgress_, row->progress);
  if (barProgress_) barProgress_->setPercent(static_cast<float>(row->percent));
  cashout::setVisible(imgYlq_, row->showClaimed);
  if (btnGet_) {
    btnGet_->setVisible(row->showGet);
    btnGet_->setEnabled(row->enableGet);
  }
}

// The group is read again at the tap, because the list may have changed since the cell was drawn.
// Only a row whose status is 1 leads to a request.
void ShareAwardCell::getOnClicked() {
  const std::vector<json>& groups = getShareManager().getInviteTaskDatas();
  if (groupIndex_ >= groups.size()) return;
  const std::optional<social::AwardRow> row = social::awardRow(groups[groupIndex_]);
  if (!row || row->status != 1) return;
  // One claim at a time: the manager holds a second one back until the reply.
  getShareManager().requestRecInviteAchieve(row->matchTotal, row->childTotal);
}

// ---- the list ----

ShareAwardNode::ShareAwardNode(engine::Size panelSize) {
  setContentSize(panelSize);
  grid_ = uikit::GridViewLayer::create();
  grid_->setSize(panelSize);
  grid_->setColumn(1);
  grid_->setCellSize(kAwardCellSize);
  grid_->setCellPaddingSize({0, social::awardCellGap(panelSize.height)});
  // Centres the column: a panel 40 wider than a cell gives 20 on either side, and a narrower panel
  // gives 0 instead of a negative padding.
  const float side = std::max(0.f, (panelSize.width - kAwardCellSize.width) / 2);
  grid_->setViewPaddingRect({side, 5, side, 5});
  grid_->setIsFillTopDown(true);
  grid_->setAutoEnableScroll(true);
  grid_->setOnceUpdateCellCount(-1);
  addChild(grid_);
}

// The grid asks for its cells through a weak handle, which exists once the node is owned.
void ShareAwardNode::onEnter() {
  mvc::NodeBase::onEnter();
  // A node can enter more than once; the flag keeps later enters from building the grid again.
  if (built_) return;
  built_ = true;
  // Target and cell count have to be in place before reloadView, which uses both to fetch the
  // cells.
  grid_->setTarget(this);
  grid_->setCellNumber(static_cast<int>(getShareManager().getInviteTaskDatas().size()));
  grid_->reloadView();
}

void ShareAwardNode::registerMessages() {
  for (std::string_view name : {"responseGetInviteData", "responseRecInviteAchieve"})
    regMsg(*this, [this](const MsgEvent& e) {
      // A failed reply changes nothing, and the cells keep their last state.
      if (red::intOf(e.msg(), "code") == 200) refreshList();
    }, name);
  // Asked for only after the handlers are registered, so that the reply finds them.
  getShareManager().requestGetInviteData();
}

void ShareAwardNode::refreshList() {
  app::sendMsg("responseInviteRed", json::object());
  grid_->refreshCells();
}

std::shared_ptr<engine::Node> ShareAwardNode::gridCellAtIndex(uikit::GridViewLayer&, int index) {
  // The grid counts from 1 and the groups from 0: index 1 becomes group 0. An index outside the
  // present list gives no cell.
  if (index < 1 || index > static_cast<int>(getShareManager().getInviteTaskDatas().size())) return nullptr;
  return mvc::NodeBase::create<ShareAwardCell>(static_cast<std::size_t>(index - 1));
}

}  // namespace app::views
