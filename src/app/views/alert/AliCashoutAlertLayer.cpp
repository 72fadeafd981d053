/*
 * Collects an Alipay account and its holder's name, sends one payout request and opens a result
 * dialog when that request succeeds. The constructor fills the form from the given data and the
 * stored Alipay record. A commit checks both boxes, raises the waiting flag and passes the request
 * to the RedManager. The "responseAliCashout" message lowers the flag again; code 200 leads to the
 * result dialog, while another code leaves the form open for a new try.
 */
#include "src/app/views/alert/AliCashoutAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/CashoutRules.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = AliCashoutAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

std::int64_t num(const json& r, const char* key) { return fields::intOf(r, key); }

// A flag counts as set when present and not false.
bool flag(const json& r, const char* key) {
  if (!r.is_object()) return false;
  auto it = r.find(key);
  // Null counts as not set too, but a number 0 or an empty string counts as set.
  return it != r.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

// A value of another type, such as an account stored as a number, reads as empty, which leaves the
// form unlocked.
std::string field(const json& r, const char* key) {
  if (!r.is_object()) return {};
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

AliCashoutAlertLayer::AliCashoutAlertLayer(const json& data) : data_(data.is_object() ? data : json::object()) {
  setName("AliCashoutAlertLayer");
  actModel_ = flag(data_, "act_model");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  layout_ = addScreenLayout(kAliCashoutLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // The dialog is shown even without its layout; the label, button and box pointers then stay
  // null, which is why the other methods test them.
  if (!layout_) {
    show();
    return;
  }
  engine::Node& root = *layout_;
  labNotice_ = ex::findViewByName<Text>(root, "labNotice");
  btnCommit_ = ex::findViewByName<Button>(root, "btnCommit");
  // Must be found before the makeBox calls below, which take the box size and horizontal place
  // from it.
  imgInputBg_ = ex::findViewByName(root, "imgInputBg");
  cashout::onTap(ex::findViewByName<Button>(root, "btnClose"), [this] { close(); });
  cashout::onTap(btnCommit_, [this] { commitOnClicked(); });
  cashout::setText(ex::findViewByName<Text>(root, "labRmb"), "红包金额 : " + ex::getCurrencyStr(num(data_, "amount")));

  account_ = makeBox(ex::findViewByName(root, "labAccount"), 30);
  name_ = makeBox(ex::findViewByName(root, "labName"), 10);
  const json& stored = getUserManager().getAlipayData();
  const std::string account = field(stored, "account"), name = field(stored, "name");
  // Both halves are needed: a record with an account but no name leaves both boxes empty and
  // editable.
  locked_ = !account.empty() && !name.empty();
  if (locked_) {
    for (auto& [box, value] : {std::pair{account_.get(), &account}, std::pair{name_.get(), &name}}) {
      if (!box) continue;
      box->setText(*value);
      // A locked box still holds its text, so commitOnClicked reads stored values the same way as
      // typed ones.
      box->setEnabled(false);
    }
  }
  cashout::setText(labNotice_, locked_ ? "您的提现支付宝账户已经绑定，无需输入" : "提现成功后，将绑定该支付宝为您的唯一提现账户");
  show();
}

std::shared_ptr<engine::ui::EditBox> AliCashoutAlertLayer::makeBox(engine::Node* label, int maxLength) {
  if (!label) return nullptr;
  ex::EditBoxParams p;
  p.size = imgInputBg_ ? imgInputBg_->getContentSize() : engine::Size{330, 56};
  p.bg = "#public_input_bg_01.png";
  p.placeHolder = "点击输入信息";
  p.placeHolderFontSize = 26;
  p.fontSize = 26;
  p.textColor = engine::Color3B{80, 50, 20};
  p.maxLength = maxLength;
  p.inputMode = engine::ui::EditBoxInputMode::SingleLine;
  p.callback = [this](const ex::EditBoxEventRecord& e) {
    // Typing clears the notice, so the complaint of an earlier commit does not stay beside
    // corrected text.
    if (e.name == "changed") cashout::setText(labNotice_, "");
  };
  auto box = ex::newEditbox(p);
  // At the input frame's place across, on the label's line.
  engine::Vec2 world = label->convertToWorldSpace({0, label->getContentSize().height / 2});
  if (imgInputBg_) {
    const engine::Vec2 frame = imgInputBg_->convertToWorldSpace(
        {imgInputBg_->getContentSize().width / 2, imgInputBg_->getContentSize().height / 2});
    world.x = frame.x;
  }
  box->setAnchorPoint({0.5f, 0.5f});
  // The box becomes a child of the label, so the world point is turned back into the label's
  // space: for an unscaled label with its origin at (100, 580), the point (400, 600) becomes (300,
  // 20).
  box->setPosition(label->convertToNodeSpace(world));
  label->addChild(box, 1);
  return box;
}

// Flag and button change together; the flag also stops calls to commitOnClicked that do not come
// from the button.
void AliCashoutAlertLayer::setWaiting(bool on) {
  waiting_ = on;
  if (btnCommit_) btnCommit_->setEnabled(!on);
}

void AliCashoutAlertLayer::commitOnClicked() {
  if (waiting_) return;
  const std::string account = cashout::trimSpace(account_ ? account_->getText() : std::string());
  const std::string name = cashout::trimSpace(name_ ? name_->getText() : std::string());
  // The first failed check shows its notice and returns before the lock is set, so the player can
  // correct the text and commit again.
  if (account.empty()) return cashout::setText(labNotice_, "支付宝账号不能为空");
  if (name.empty()) return cashout::setText(labNotice_, "姓名不能为空");
  if (!cashout::isAllMultibyteName(name)) return cashout::setText(labNotice_, "姓名必须是汉字");
  dialogStatistics().recordStat("AliCashoutAlertClicked", "提交");
  // Locked before the request goes out, because onReply drops a reply that finds the flag down.
  setWaiting(true);
  RedManager& red = getRedManager();
  const bool sent = actModel_ ? red.requestActivityAliCashout(account, name)
                              : red.requestAliCashout(account, name, static_cast<int>(num(data_, "opt_id")));
  // A request that was not sent gets no reply to lift the lock, so it is lifted here.
  if (!sent) setWaiting(false);
}

void AliCashoutAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onReply(e.msg()); }, "responseAliCashout");
}

void AliCashoutAlertLayer::onReply(const json& msg) {
  // Ignores a reply that this form is not waiting for, so it cannot close the form.
  if (!waiting_) return;
  setWaiting(false);
  if (num(msg, "code") != 200) return;
  // The root is looked up while this dialog is still on the stack, so this has to come before
  // close().
  if (AlertRootLayer* root = cashout::alertRoot(*this)) root->showAliCashoutRetAlert();
  close();
}

AliCashoutRetAlertLayer::AliCashoutRetAlertLayer(const nlohmann::ordered_json&) {
  setName("AliCashoutRetAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  auto layout = addScreenLayout(kAliCashoutRetLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (!layout) return;
  // Both buttons just close the dialog; it sends no request and listens for no message.
  cashout::onTap(ex::findViewByName<Button>(*layout, "btnClose"), [this] { close(); });
  cashout::onTap(ex::findViewByName<Button>(*layout, "btnOK"), [this] { close(); });
  show();
}

}  // namespace app::views
