/*
 * Runs a dialog that fetches a red-packet code, shows it and copies it, plus a help dialog with
 * nothing but a close button. A tap on the get button sends one of two requests, chosen by
 * act_model, and the answer arrives as the responseWxCashout message in onReply. A request that
 * could not be sent is passed to onReply too, so success and failure are handled in one place.
 * waiting_ and code_ steer the flow: one request at a time, and no further request once a code is
 * held.
 */
#include "src/app/views/alert/WXCashoutAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = WXCashoutAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

std::int64_t num(const json& r, const char* key) { return fields::intOf(r, key); }

// Absent, null and false read as off and whatever else is present reads as on, so {"act_model": 0}
// gives true.
bool flag(const json& r, const char* key) {
  if (!r.is_object()) return false;
  auto it = r.find(key);
  return it != r.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

}  // namespace

WXCashoutAlertLayer::WXCashoutAlertLayer(const json& data) : data_(data.is_object() ? data : json::object()) {
  setName("WXCashoutAlertLayer");
  actModel_ = flag(data_, "act_model");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  auto layout = addScreenLayout(kWxCashoutLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // Without a layout the widget pointers stay null, which is why later uses of the buttons test
  // them first.
  if (layout) {
    engine::Node& root = *layout;
    btnGet_ = ex::findViewByName<Button>(root, "btnGet");
    btnCopy_ = ex::findViewByName<Button>(root, "btnCopy");
    labCode_ = ex::findViewByName<Text>(root, "labCode");
    cashout::onTap(ex::findViewByName<Button>(root, "btnClose"), [this] { close(); });
    cashout::onTap(btnGet_, [this] { getOnClicked(); });
    cashout::onTap(btnCopy_, [this] { copyOnClicked(); });
    cashout::onTap(ex::findViewByName<Button>(root, "btnGZH"), [this] { gzhOnClicked(); });
    cashout::setText(labCode_, "尚未获取");
    cashout::setVisible(btnCopy_, false);
    cashout::setText(ex::findViewByName<Text>(root, "labNotice"), "提现成功后，将绑定提现微信号\n为您的唯一提现微信号");
    cashout::setText(ex::findViewByName<Text>(root, "labRmb"), ex::getCurrencyStr(num(data_, "amount")));
  }
  show();
}

void WXCashoutAlertLayer::getOnClicked() {
  if (waiting_ || code_) return;
  // Set before the request goes out, because onReply drops whatever arrives while this is false,
  // including the failure reported below.
  waiting_ = true;
  if (btnGet_) btnGet_->setEnabled(false);
  dialogStatistics().recordStat("WxCashoutAlertClicked", "获取红包码");
  cashout::setText(labCode_, "获取中……");
  RedManager& red = getRedManager();
  const bool sent = actModel_ ? red.requestActivityWxCashout() : red.requestWxCashout(static_cast<int>(num(data_, "opt_id")));
  // Code 300 is simply not 200, so onReply takes its failure branch, enables the button again and
  // shows the failure text.
  if (!sent) onReply(json{{"code", 300}});
}

void WXCashoutAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onReply(e.msg()); }, "responseWxCashout");
}

void WXCashoutAlertLayer::onReply(const json& msg) {
  // A reply that comes with no request pending is ignored, so it cannot replace a code already on
  // show.
  if (!waiting_) return;
  waiting_ = false;
  const json data = msg.is_object() ? msg.value("data", json()) : json();
  const auto code = data.is_object() ? data.find("ex_code") : data.end();
  // The iterator is dereferenced last, after the tests that data is an object and that the key was
  // found.
  if (num(msg, "code") == 200 && data.is_object() && !data.empty() && code != data.end() && code->is_string()) {
    code_ = code->get<std::string>();
    cashout::setText(labCode_, *code_);
    cashout::setVisible(btnCopy_, true);
    cashout::setVisible(btnGet_, false);
    return;
  }
  // code_ is still empty here and waiting_ is off, so the next tap can send a new request.
  if (btnGet_) btnGet_->setEnabled(true);
  cashout::setText(labCode_, "获取失败");
}

void WXCashoutAlertLayer::copyOnClicked() {
  if (!code_) return toasts().showToast("尚未获取到红包码");
  dialogStatistics().recordStat("WxCashoutAlertClicked", "复制红包码");
  cashout::toastCopied(deviceActions().copyText(*code_));
}

void WXCashoutAlertLayer::gzhOnClicked() {
  dialogStatistics().recordStat("WxCashoutAlertClicked", "复制公众号");
  cashout::toastCopied(deviceActions().copyText(kWxPublicAccountName));
}

WXCashoutHelpAlertLayer::WXCashoutHelpAlertLayer(const nlohmann::ordered_json&) {
  setName("WXCashoutHelpAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  auto layout = addScreenLayout(kWxCashoutHelpLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout) cashout::onTap(ex::findViewByName<Button>(*layout, "btnClose"), [this] { close(); });
  show();
}

}  // namespace app::views
