/*
 * Takes one withdraw tier through binding, payout and result on two panels of one layout. The
 * constructor fixes way_ and wires the buttons; registerMessages subscribes and calls buildTexts,
 * which reads the binding and sets kind_. commitOnClicked acts on kind_, and the reply handlers
 * release the lock held in waiting_. A successful binding leads back to buildTexts, a successful
 * payout to the result panel.
 */
#include "src/app/views/alert/VemoCashoutAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = VemoCashoutAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

std::int64_t num(const json& r, const char* key, std::int64_t fallback = 0) {
  return fields::intOf(r, key, fallback);
}

}  // namespace

// Anything but an object becomes an empty one, so later lookups find no field and use their
// fallbacks, such as an amount of 0.
VemoCashoutAlertLayer::VemoCashoutAlertLayer(const json& data) : data_(data.is_object() ? data : json::object()) {
  setName("VemoCashoutAlertLayer");
  const auto model = data_.find("opt_model");
  // The type is tested before reading because get<std::string>() throws on a value that is not a
  // string.
  const bool wechat = model != data_.end() && model->is_string() && model->get<std::string>() == "wc";
  way_ = wechat ? UserManager::kVemoAuthWX : UserManager::kVemoAuthZFB;
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  layout_ = addScreenLayout(kVemoCashoutLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout_) {
    pnlMain_ = ex::findViewByName(*layout_, "pnlMain");
    pnlRet_ = ex::findViewByName(*layout_, "pnlRet");
  }
  // The two panels repeat names: each is looked up in its own panel.
  if (pnlMain_) {
    btnCommit_ = ex::findViewByName<Button>(*pnlMain_, "btnCommit");
    cashout::setText(ex::findViewByName<Text>(*pnlMain_, "labRmb"), "红包金额 : " + ex::getCurrencyStr(num(data_, "amount")));
    cashout::onTap(btnCommit_, [this] { commitOnClicked(); });
    cashout::onTap(ex::findViewByName<Button>(*pnlMain_, "btnClose"), [this] { close(); });
    pnlMain_->setVisible(true);
  }
  if (pnlRet_) {
    cashout::onTap(ex::findViewByName<Button>(*pnlRet_, "btnClose"), [this] { close(); });
    cashout::onTap(ex::findViewByName<Button>(*pnlRet_, "btnOK"), [this] { close(); });
    pnlRet_->setVisible(false);
  }
  // Shown before the binding is read, so the frame is never empty.
  texts_ = cashout::vemoTexts(wechat, json::object());
}

bool VemoCashoutAlertLayer::isResultShown() const { return pnlRet_ && pnlRet_->isVisible(); }

void VemoCashoutAlertLayer::buildTexts() {
  texts_ = cashout::vemoTexts(way_ == UserManager::kVemoAuthWX, getUserManager().getVemoBindInfo().toJson());
  // kind_ and the button's caption come from the same texts_, so what the button says and what a
  // tap does stay in step.
  kind_ = texts_.bound ? CommitKind::Submit : CommitKind::Bind;
  for (engine::Node* panel : {pnlMain_, pnlRet_})
    if (panel) cashout::setText(ex::findViewByName<Text>(*panel, "Text_model_title"), texts_.title);
  if (!pnlMain_) return;
  cashout::setText(ex::findViewByName<Text>(*pnlMain_, "labCashModel"), texts_.account);
  cashout::setText(ex::findViewByName<Text>(*pnlMain_, "labNoticeStr"), texts_.notice);
  if (btnCommit_) cashout::setText(ex::findViewByName<Text>(*btnCommit_, "Text_btn_str"), texts_.caption);
}

void VemoCashoutAlertLayer::setWaiting(bool on) {
  // The flag guards commitOnClicked itself, which is public and can be called without the button;
  // disabling the button shows the lock to the player.
  waiting_ = on;
  if (btnCommit_) btnCommit_->setEnabled(!on);
}

void VemoCashoutAlertLayer::commitOnClicked() {
  if (waiting_ || isResultShown()) return;
  if (kind_ == CommitKind::Submit) {
    dialogStatistics().recordStat("AliCashoutAlertClicked", "Vemo 提现");
    // Locked before sending: the reply may come within this very call on a test's loop.
    setWaiting(true);
    // A false return takes the lock back here, since otherwise only a reply message would release
    // it.
    if (!getRedManager().requestVemoCashout(static_cast<int>(num(data_, "opt_id")), way_)) setWaiting(false);
    return;
  }
  if (gAppMiddleMgr().cash_vemoBind(way_, static_cast<int>(num(data_, "amount")))) setWaiting(true);
}

void VemoCashoutAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onPayoutReply(e.msg()); }, "responseVemoCashout");
  regMsg(*this, [this](const MsgEvent& e) { onBindReply(e.msg()); }, UserManager::kEventVemoBindInfo);
  // Replaces the constructor's texts, made from an empty binding, with those of the player's
  // current one.
  buildTexts();
}

void VemoCashoutAlertLayer::onPayoutReply(const json& msg) {
  // Unlocked on failure too, so the player can try again. After a success the visible result panel
  // is what stops a further commit.
  setWaiting(false);
  if (num(msg, "code") != 200) return;
  cashout::setVisible(pnlMain_, false);
  cashout::setVisible(pnlRet_, true);
}

void VemoCashoutAlertLayer::onBindReply(const json& msg) {
  setWaiting(false);
  // Binding does not send the payout by itself: once the texts report the account as bound, kind_
  // is Submit and the next tap sends it.
  if (num(msg, "code") == 200) buildTexts();
}

}  // namespace app::views
