/*
 * Builds the dialog in the constructor with a loading text and an empty grid, then fills it from
 * one server reply. registerMessages subscribes and asks for the orders, onOrders stores them
 * sorted in orders_ and reloads the grid, and the grid calls back gridCellAtIndex for its rows.
 * Cells are drawn straight from orders_, so it must be filled before the grid gets its cell count.
 */
#include "src/app/views/alert/TXHisAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/CashoutRules.h"

namespace app::views {
namespace {

using json = TXHisAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

constexpr engine::Size kCellSize{480, 98};
constexpr engine::Size kCellGap{4, 4};

}  // namespace

TXHisAlertLayer::TXHisAlertLayer(const json&) {
  setName("TXHisAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  auto layout = addScreenLayout(kTXHisLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout) {
    labEmpty_ = ex::findViewByName<Text>(*layout, "labEmpty");
    cashout::onTap(ex::findViewByName<Button>(*layout, "btnClose"), [this] { close(); });
    if (engine::Node* area = ex::findViewByName(*layout, "pnlScrollView")) {
      grid_ = uikit::GridViewLayer::create();
      grid_->setSize(area->getContentSize());
      grid_->setColumn(1);
      grid_->setCellSize(kCellSize);
      grid_->setCellPaddingSize(kCellGap);
      grid_->setIsFillTopDown(true);
      grid_->setOnceUpdateCellCount(-1);
      area->addChild(grid_, 1);
    }
  }
  cashout::setText(labEmpty_, kTXHisLoadingText);
  show();
}

void TXHisAlertLayer::registerMessages() {
  // Subscribed before the request goes out, so even a reply that arrives within the call is
  // caught.
  regMsg(*this, [this](const MsgEvent& e) { onOrders(e.msg()); }, "responseRedPacketOrders");
  // One request per opening, even when the dialog enters again.
  if (!asked_) {
    asked_ = true;
    getRedManager().requestRedPacketOrders();
  }
}

void TXHisAlertLayer::onOrders(const json& msg) {
  // A missing code reads as 0 and counts as a failure. A failed reply leaves the label and the
  // rows as they were.
  if (!msg.is_object() || msg.value("code", 0) != 200) return;
  const json data = msg.value("data", json());
  if (!data.is_object()) return;
  orders_ = cashout::sortedOrders(data.value("orders", json::array()));
  // The same label serves as loading text and as empty notice; with at least one order it is
  // blanked.
  cashout::setText(labEmpty_, orders_.empty() ? kTXHisEmptyText : "");
  if (!grid_) return;
  // A weak handle to the dialog exists only once it is made, not while it is being built.
  grid_->setTarget(this);
  grid_->setCellNumber(static_cast<int>(orders_.size()));
  grid_->reloadView();
}

std::shared_ptr<engine::Node> TXHisAlertLayer::gridCellAtIndex(uikit::GridViewLayer&, int index) {
  // The grid counts from 1: with 3 orders, indexes 1 to 3 map to elements 0 to 2, while 0 and 4
  // give no cell.
  if (index < 1 || index > static_cast<int>(orders_.size())) return nullptr;
  const json& order = orders_[static_cast<std::size_t>(index - 1)];
  auto cell = ex::getCcsViewByName(kTXHisCellLayout).root;
  if (!cell) return nullptr;
  const cashout::OrderCell c = cashout::orderCell(order);
  for (const char* name : {"labRmb", "labTitle", "labStatus"})
    if (auto* label = ex::findViewByName<Text>(*cell, name)) label->setBold(true);
  cashout::setText(ex::findViewByName<Text>(*cell, "labRmb"), c.rmb);
  cashout::setText(ex::findViewByName<Text>(*cell, "labTitle"), c.title);
  cashout::setText(ex::findViewByName<Text>(*cell, "labOrder"), c.order);
  cashout::setText(ex::findViewByName<Text>(*cell, "labTime"), c.time);
  if (auto* status = ex::findViewByName<Text>(*cell, "labStatus")) {
    status->setVisible(c.showStatus);
    status->setString(c.status);
    status->setTextColor(engine::Color4B(c.statusColor, 255));
  }
  if (auto* copy = ex::findViewByName<Button>(*cell, "btnCopy")) {
    copy->setVisible(c.showCopy);
    // The handler keeps its own copy of the code, so a tap does not depend on orders_, which a
    // later reply may replace.
    const std::string code = c.showCopy ? c.order : std::string();
    cashout::onTap(copy, [code] { cashout::toastCopied(deviceActions().copyText(code)); });
  }
  return cell;
}

void TXHisAlertLayer::close() {
  app::sendMsg("event_refresh_redpoint");
  hide(true);
}

}  // namespace app::views
