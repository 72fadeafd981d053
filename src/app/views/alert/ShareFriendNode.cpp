/*
 * Draws the invited friends from a local copy of the share manager's list. Every rebuild takes a
 * new copy, reloads the table and restores the scroll position. The table then calls back for
 * count, size and content of its rows, with one tail row after the records. Drawing a row near the
 * end requests the next page, whose successful reply starts the next rebuild, so scrolling drives
 * the loading.
 */
#include "src/app/views/alert/ShareFriendNode.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/TableViewEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/SocialDialogs.h"
#include "src/app/views/alert/SocialRules.h"

namespace app::views {
namespace {

using json = ShareFriendNode::json;
using social::kFriendRowSize;

// Marks the loaded row inside its cell, so that cellAt finds it again when the table hands the
// cell back for reuse.
constexpr const char* kRowName = "friendRow";

}  // namespace

ShareFriendNode::ShareFriendNode(engine::Size panelSize) {
  setContentSize(panelSize);
  ex::TableViewParams p;
  p.viewSize = {kFriendRowSize.width, panelSize.height};
  // A panel 20 wider than a row puts the table at x = 10; a narrower one leaves it at 0.
  p.bottomLeftPos = {std::max(0.f, (panelSize.width - kFriendRowSize.width) / 2), 0};
  p.verticalFillOrder = engine::ui::TableFillOrder::TopDown;
  // The three callbacks read records_ and hasMore_ through this node at the time of the call, so
  // both must be up to date before reloadData.
  p.numberOfCellsInTableView = [this](engine::ui::TableView&) { return cellCount(); };
  p.cellSizeForTable = [this](engine::ui::TableView&, long index) { return cellSize(index); };
  p.tableCellAtIndex = [this](engine::ui::TableView& table, long index) { return cellAt(table, index); };
  table_ = ex::newTableView(std::move(p));
  if (table_) addChild(table_);
  empty_ = engine::ui::Text::create(social::kFriendsEmpty, "", 22);
  empty_->setTextColor(engine::Color4B(120, 80, 30, 255));
  empty_->setPosition({panelSize.width / 2, panelSize.height / 2});
  // Stays hidden until a rebuild has a list with no records in it.
  empty_->setVisible(false);
  addChild(empty_, 1);
}

ShareFriendNode::~ShareFriendNode() = default;

void ShareFriendNode::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) {
    // A failed reply leaves the rows and the paging state untouched.
    if (red::intOf(e.msg(), "code") == 200) rebuild();
  }, "responseGetFriends");
}

void ShareFriendNode::rebuild() {
  ShareManager& share = getShareManager();
  // The request does not hold up the drawing: the list at hand is shown now, and the reply brings
  // another rebuild.
  if (social::friendsStale(share.getLastGetFriendsTime(), KVTime::shared().GetCurrentTime())) share.requestGetFriends(1);
  const std::optional<json>& list = share.getFriendDatas();
  records_.clear();
  // Without a list the tab shows no records and expects more.
  hasMore_ = true;
  endIdx_ = 0;
  // Entries that are not objects are dropped, so cellAt can rely on each record being one.
  if (list && list->is_object()) {
    if (auto it = list->find("datas"); it != list->end() && it->is_array())
      for (const json& record : *it)
        if (record.is_object()) records_.push_back(record);
    // A list that does not say whether there is more counts as complete. This differs from having
    // no list at all, where more is expected.
    hasMore_ = list->value("hasMore", false);
    // The last index received so far; cellAt asks from the one after it. With endIdx 20 the next
    // request starts at 21.
    endIdx_ = red::intOf(*list, "endIdx");
  }
  // Without a list the label stays hidden, since it is not yet known whether there are friends.
  empty_->setVisible(list.has_value() && records_.empty());
  if (!table_) return;
  // The rows in view stay where they were while the list grows below them.
  const float view = table_->getViewSize().height;
  // Height and offset have to be read before reloadData, which sets the content's size anew;
  // keptOffsetY needs the values from both sides of the reload.
  const float oldHeight = table_->getInnerContainerSize().height;
  const float oldY = table_->getContentOffset().y;
  table_->reloadData();
  const float newHeight = table_->getInnerContainerSize().height;
  table_->setContentOffset({0, social::keptOffsetY(oldY, oldHeight, newHeight, view)});
}

// With 10 records, indexes 0 to 9 are friends and index 10 is the tail. A tail with nothing to say
// gets height 0, so the row count can stay at records plus one.
engine::Size ShareFriendNode::cellSize(long index) const {
  if (index < static_cast<long>(records_.size())) return kFriendRowSize;
  const social::FriendTail tail = social::friendTail(records_.size(), hasMore_);
  return tail.zeroHeight ? engine::Size{kFriendRowSize.width, 0} : kFriendRowSize;
}

std::shared_ptr<engine::ui::TableViewCell> ShareFriendNode::cellAt(engine::ui::TableView& table, long index) {
  auto cell = table.dequeueCell();
  if (!cell) {
    cell = engine::ui::TableViewCell::create();
    if (auto row = engine::LayoutLoader::getInstance().load(kShareFriendCellLayout).root) {
      row->setName(kRowName);
      cell->addChild(row);
    }
  }
  // Is null when the layout failed to load; the cell is then returned empty, and the paging test
  // below still runs.
  engine::Node* row = cell->getChildByName(kRowName);
  if (row) {
    engine::Node* data = ex::findViewByName(*row, "pnlData");
    auto* tips = ex::findViewByName<engine::ui::Text>(*row, "labTips");
    if (index < static_cast<long>(records_.size())) {
      const social::FriendRow r = social::friendRow(records_[static_cast<std::size_t>(index)]);
      // A reused cell may come from a friend or from the tail, so both branches set both nodes and
      // rely on no earlier state.
      cashout::setVisible(data, true);
      cashout::setVisible(tips, false);
      if (data) {
        cashout::setText(ex::findViewByName<engine::ui::Text>(*data, "labName"), r.name);
        cashout::setText(ex::findViewByName<engine::ui::Text>(*data, "labInviteTime"), r.inviteTime);
        cashout::setText(ex::findViewByName<engine::ui::Text>(*data, "labLoginTime"), r.loginTime);
        cashout::setText(ex::findViewByName<engine::ui::Text>(*data, "labLevel"), r.level);
      }
    } else {
      cashout::setVisible(data, false);
      cashout::setVisible(tips, true);
      cashout::setText(tips, social::friendTail(records_.size(), hasMore_).text);
    }
  }
  // Near the end of what is there, the next page is asked for (one at a time).
  if (social::asksNextPage(index, records_.size(), hasMore_)) getShareManager().requestGetFriends(endIdx_ + 1);
  return cell;
}

}  // namespace app::views
