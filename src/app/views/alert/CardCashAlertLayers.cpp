/*
 * Runs the card table's money dialogs. The bank shows the account's figures and closes itself
 * before it opens one of the other two. Those share a base that lays numbered options over the
 * layout's buttons, keeps one selected and uses the order button's enabled flag as the lock. Each
 * fills its options at the end of registerMessages; a tap must then pass the phone check and have
 * a selection before it locks the button and sends the order, and the account's events unlock it.
 */
#include "src/app/views/alert/CardCashAlertLayers.h"

#include <string>

#include "engine/scene/actions/Action.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/manager.h"
#include "src/app/models/user/CardTableAccount.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/views/alert/CardTableDialogs.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {
namespace {

using engine::ui::Button;
using engine::ui::Text;

constexpr engine::Color3B kWhite{255, 255, 255};

// A reply without a code reads as 0, which the handlers below treat as a failure because they test
// for exactly 200.
int codeOf(const nlohmann::ordered_json& msg) { return static_cast<int>(fields::smallIntOf(msg, "code", 0)); }

// Every card-table dialog: dimmed, closed by the back key, not by a tap outside.
std::shared_ptr<engine::Node> frame(AlertLayerBase& dialog, const char* layout) {
  dialog.addBlockLayer(kAlertBgColor);
  dialog.setEnableOutside(false);
  dialog.setEnableBackKeyToClose(true);
  auto loaded = dialog.addScreenLayout(layout);
  if (dialog.getRootNode()) ex::setBlock(*dialog.getRootNode(), true);
  return loaded;
}

}  // namespace

// ---- bank ----

BankAlertLayer::BankAlertLayer(const nlohmann::ordered_json&) {
  setName("BankAlertLayer");
  auto layout = frame(*this, kBankLayout);
  if (layout) {
    engine::Node& root = *layout;
    const CardTableAccount& account = getCardTableAccount();
    cashout::setText(ex::findViewByName<Text>(root, "lab_balance"), ex::getCurrencyStr(account.getCash()));
    cashout::setText(ex::findViewByName<Text>(root, "lab_deposited"), ex::getCurrencyStr(account.getDeposited()));
    cashout::setText(ex::findViewByName<Text>(root, "lab_winnings"), ex::getCurrencyStr(account.getWinnings()));
    cashout::onTap(ex::findViewByName<Button>(root, "btn_close"), [this] { close(); });
    cashout::onTap(ex::findViewByName<Button>(root, "btn_addcash"), [this] { addCashOnClicked(); });
    cashout::onTap(ex::findViewByName<Button>(root, "btn_withdraw"), [this] { withdrawOnClicked(); });
  }
  show();
}

void BankAlertLayer::addCashOnClicked() {
  // The stack is taken first: closing hands this dialog off it.
  AlertRootLayer* root = cashout::alertRoot(*this);
  close();
  if (root) root->showAddCashAlert();
}

void BankAlertLayer::withdrawOnClicked() {
  AlertRootLayer* root = cashout::alertRoot(*this);
  close();
  if (root) root->showWithdrawAlert();
}

// ---- amount options ----

CashOptionAlertLayer::CashOptionAlertLayer(const char* layout, const char* orderButton, std::size_t slots) {
  layout_ = frame(*this, layout);
  // Both lists get their full length before the layout test, so the loops and index checks over
  // them hold even when no layout loaded and every button is null.
  cashData_.resize(slots);
  buttons_.resize(slots, nullptr);
  if (!layout_) return;
  engine::Node& root = *layout_;
  btnOrder_ = ex::findViewByName<Button>(root, orderButton);
  imgSelected_ = ex::findViewByName(root, "img_selected");
  cashout::onTap(ex::findViewByName<Button>(root, "btn_close"), [this] { close(); });
  for (std::size_t i = 0; i < slots; ++i) {
    buttons_[i] = ex::findViewByName<Button>(root, "btn_cash" + std::to_string(i + 1));
    // Slots count from 0, names and callers from 1: slot 0 is "btn_cash1" and its tap calls
    // cashOnClicked(1).
    cashout::onTap(buttons_[i], [this, i] { cashOnClicked(i + 1); });
  }
}

Button* CashOptionAlertLayer::getCashButton(std::size_t index) const {
  return index >= 1 && index <= buttons_.size() ? buttons_[index - 1] : nullptr;
}

Text* CashOptionAlertLayer::getCashLabel(std::size_t index) const {
  Button* button = getCashButton(index);
  return button ? ex::findViewByName<Text>(*button, "lab_cash") : nullptr;
}

// The disabled button is itself the record of a running order, so enabling it for any other reason
// would also drop the lock.
bool CashOptionAlertLayer::isOrdering() const { return btnOrder_ && !btnOrder_->isEnabled(); }

// Slots past the end of the list are emptied as well as hidden, so an option of an earlier, longer
// list cannot stay selectable. With 3 options on 10 slots, slots 0 to 2 show an amount and 3 to 9
// are cleared.
void CashOptionAlertLayer::showOptions(const std::vector<cardtable::CashOption>& options) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    cashData_[i] = i < options.size() ? std::optional(options[i]) : std::nullopt;
    cashout::setVisible(buttons_[i], cashData_[i].has_value());
    if (cashData_[i]) cashout::setText(getCashLabel(i + 1), cardtable::rupeeText(cashData_[i]->amount));
  }
  // Every refill puts the selection back on the first button. With an empty list this selects
  // nothing, and the order handlers then return without sending.
  cashOnClicked(1);
}

void CashOptionAlertLayer::cashOnClicked(std::size_t index) {
  const bool inRange = index >= 1 && index <= cashData_.size();
  selCashData_ = inRange ? cashData_[index - 1] : std::nullopt;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Text* label = getCashLabel(i + 1);
    const bool selected = selCashData_ && i + 1 == index;
    if (label) label->setTextColor(engine::Color4B(selected ? kSelectedColor : kWhite, 255));
  }
  // Without a selection the marker would point at a hidden button.
  cashout::setVisible(imgSelected_, selCashData_.has_value());
  Button* button = getCashButton(index);
  if (!imgSelected_ || !button || !button->getParent() || !imgSelected_->getParent()) return;
  // The marker and the button may hang under different parents, so the position goes through world
  // space; a direct copy would only be right under a shared parent.
  const engine::Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition());
  imgSelected_->setPosition(imgSelected_->getParent()->convertToNodeSpace(world));
}

// On false the caller drops the tap. Nothing here resumes the order once a number is known, so the
// player has to tap again.
bool CashOptionAlertLayer::checkPhone() {
  if (!getCardTableAccount().getPhone().empty()) return true;
  if (AlertRootLayer* root = cashout::alertRoot(*this)) root->addAlertLayerWithConfig(AlertId::kLoginByPhone);
  return false;
}

void CashOptionAlertLayer::lockOrder() {
  if (btnOrder_) btnOrder_->setEnabled(false);
}

void CashOptionAlertLayer::orderAnswered(bool unlock) {
  if (unlock && btnOrder_) btnOrder_->setEnabled(true);
}

// ---- add cash ----

AddCashAlertLayer::AddCashAlertLayer(const json&)
    : CashOptionAlertLayer(kAddCashLayout, "btn_addcash", cardtable::kPayOptionSlots) {
  setName("AddCashAlertLayer");
  cashout::onTap(btnOrder_, [this] { addCashOnClicked(); });
  show();
}

void AddCashAlertLayer::registerMessages() {
  // An accepted order (200) keeps the button locked because the payment is still open; the confirm
  // or pay-error event releases it. A refused order releases it at once.
  regMsg(*this, [this](const MsgEvent& e) { orderAnswered(codeOf(e.msg()) != 200); }, CardTableAccount::kEventCdpOrder);
  regMsg(
      *this,
      [this](const MsgEvent& e) {
        orderAnswered(true);
        if (codeOf(e.msg()) == 200) reloadView();
      },
      CardTableAccount::kEventConfirmOrder);
  regMsg(*this, [this](const MsgEvent&) { orderAnswered(true); }, CardTableAccount::kEventPayError);
  reloadView();
}

void AddCashAlertLayer::reloadView() {
  showOptions(cardtable::cashOptions(gMgr().getOnlineParamManager().getPayOptDatas(), cardtable::kPayOptionSlots));
}

void AddCashAlertLayer::addCashOnClicked() {
  if (!checkPhone()) return;
  const auto& option = getSelCashData();
  if (!option) return;
  // The lock comes before the request: if a reply were handled during the call, locking afterwards
  // would undo its unlock.
  lockOrder();
  getCardTableAccount().requestCdpOrderData(option->id, option->amount);
}

// ---- withdraw ----

WithdrawAlertLayer::WithdrawAlertLayer(const json&)
    : CashOptionAlertLayer(kWithdrawLayout, "btn_withdraw", cardtable::kWithdrawOptionSlots) {
  setName("WithdrawAlertLayer");
  cashout::onTap(btnOrder_, [this] { withdrawOnClicked(); });
  show();
}

void WithdrawAlertLayer::registerMessages() {
  regMsg(
      *this,
      [this](const MsgEvent& e) {
        // Unlike a deposit, a withdrawal waits for a single reply, so any code unlocks. Closing
        // comes last, so no member is used after it.
        orderAnswered(true);
        if (codeOf(e.msg()) == 200) close();
      },
      CardTableAccount::kEventCwdOrder);
  reloadView();
}

void WithdrawAlertLayer::reloadView() {
  showOptions(cardtable::cashOptions(gMgr().getOnlineParamManager().getCwdOptDatas(), cardtable::kWithdrawOptionSlots));
  if (layout_)
    cashout::setText(ex::findViewByName<Text>(*layout_, "lab_winnings"),
                     ex::getCurrencyStr(getCardTableAccount().getWinnings()));
}

void WithdrawAlertLayer::withdrawOnClicked() {
  if (!checkPhone()) return;
  const auto& option = getSelCashData();
  if (!option) return;
  // Tested before the lock, so an amount the winnings do not cover leaves the button usable for
  // another choice.
  if (!cardtable::winningsCover(option->amount, getCardTableAccount().getWinnings())) {
    toasts().showToast(cardtable::kWinningsShort);
    return;
  }
  lockOrder();
  getCardTableAccount().requestCwdOrderData(option->id, option->amount);
}

}  // namespace app::views
