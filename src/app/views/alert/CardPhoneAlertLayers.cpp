/*
 * Runs two dialogs that take a phone number and a short code. In the login dialog a valid number
 * requests a code; any reply unlocks the login button, and a good one also starts the countdown
 * that ends by unlocking the code button. Login then sends number and code behind a loading cover,
 * and success leads to the login scene after a short wait. The countdown and the wait are tagged
 * actions on the dialog. The binding dialog only runs its input through the checks and shows a
 * toast when one fails.
 */
#include "src/app/views/alert/CardPhoneAlertLayers.h"

#include "engine/scene/actions/Action.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "src/app/Routing.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/manager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/CardTableDialogs.h"
#include "src/app/views/alert/CardTableRules.h"
#include "src/app/views/alert/CashoutDialogs.h"

namespace app::views {
namespace {

using engine::ui::Button;
using engine::ui::EditBox;
using engine::ui::EditBoxInputMode;
using engine::ui::Text;

// The prefilled text is owned because it can be computed at the call; placeHolder only points, so
// it needs a string that outlives the call, such as a literal.
struct BoxSpec {
  const char* placeHolder;
  int maxLength;
  EditBoxInputMode mode;
  std::string text;
};

// An edit box filling the holder, as its child.
std::shared_ptr<EditBox> holdBox(engine::Node* holder, const BoxSpec& spec) {
  if (!holder) return nullptr;
  const engine::Size size = holder->getContentSize();
  ex::EditBoxParams p;
  // A holder without a width or height gets a usable box from the fallback sizes, while the centre
  // still follows the real size: a 300 by 0 holder gives a 300 by 60 box centred at (150, 0).
  p.size = {size.width > 0 ? size.width : 360, size.height > 0 ? size.height : 60};
  p.placeHolder = spec.placeHolder;
  p.placeHolderFontSize = 26;
  p.placeHolderFontColor = engine::Color3B{150, 150, 150};
  p.fontSize = 28;
  p.textColor = engine::Color3B{60, 40, 20};
  p.maxLength = spec.maxLength;
  p.inputMode = spec.mode;
  p.text = spec.text;
  auto box = ex::newEditbox(p);
  box->setAnchorPoint({0.5f, 0.5f});
  box->setPosition({size.width / 2, size.height / 2});
  holder->addChild(box, 1);
  return box;
}

// A box that was never made, because its holder was not found, reads as empty text and still goes
// through the input checks.
std::string textOf(const std::shared_ptr<EditBox>& box) { return box ? box->getText() : std::string(); }

void enable(Button* button, bool on) {
  if (button) button->setEnabled(on);
}

std::string storedPhone() {
  const auto value = gMgr().getUserDefaultManager().getValueForKey(kPhone, "");
  // The stored value is JSON and may have another type; get<std::string>() would throw on a
  // number, so anything but a string counts as no phone.
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

// ---- phone login ----

PhoneLoginAlertLayer::PhoneLoginAlertLayer(const json& args) : args_(args) {
  setName("PhoneLoginAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  auto layout = addScreenLayout(kPhoneLoginLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (!layout) return;
  engine::Node& root = *layout;
  btnGetCode_ = ex::findViewByName<Button>(root, "btn_get_code");
  btnLogin_ = ex::findViewByName<Button>(root, "btn_login");
  labRemTime_ = ex::findViewByName<Text>(root, "lab_remtime");
  cashout::onTap(btnGetCode_, [this] { getCodeOnClicked(); });
  cashout::onTap(btnLogin_, [this] { loginOnClicked(); });
  cashout::onTap(ex::findViewByName<Button>(root, "btn_close"), [this] { closeOnClicked(); });
  phone_ = holdBox(ex::findViewByName(root, "img_phone"),
                   {"Fill phone number", 10, EditBoxInputMode::PhoneNumber, cardtable::loginBoxPhone(storedPhone())});
  code_ = holdBox(ex::findViewByName(root, "img_code"), {"Enter the code", 4, EditBoxInputMode::Numeric, ""});
  cashout::setText(labRemTime_, "");
  enable(btnLogin_, false);
  enable(btnGetCode_, true);
}

void PhoneLoginAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { handleResponseGetCode(e.msg()); }, "responsePhoneCode");
  regMsg(*this, [this](const MsgEvent& e) { handleResponseLoginByPhone(e.msg()); }, "responseLoginByPhone");
}

std::optional<std::string> PhoneLoginAlertLayer::getPhoneNumber() {
  cardtable::Checked c = cardtable::checkLoginPhone(textOf(phone_));
  if (!c.value) toasts().showToast(c.toast);
  return c.value;
}

std::optional<std::string> PhoneLoginAlertLayer::getCodeNumber() {
  cardtable::Checked c = cardtable::checkLoginCode(textOf(code_));
  if (!c.value) toasts().showToast(c.toast);
  return c.value;
}

void PhoneLoginAlertLayer::getCodeOnClicked() {
  const std::optional<std::string> phone = getPhoneNumber();
  if (!phone) return;
  // Locked from the tap on, so a second tap does not request another code; updateRemTime unlocks
  // it when the countdown runs out.
  enable(btnGetCode_, false);
  cardPhoneLogin().requestPhoneCode(std::string(cardtable::kCountryCode) + *phone);
}

void PhoneLoginAlertLayer::loginOnClicked() {
  // The number is read from the box again, not kept from the code request. Both checks come before
  // the cover and the lock, so refused input leaves the dialog usable.
  const std::optional<std::string> phone = getPhoneNumber();
  if (!phone) return;
  const std::optional<std::string> code = getCodeNumber();
  if (!code) return;
  showAuthorizeLoading();
  enable(btnLogin_, false);
  cardPhoneLogin().requestLoginByPhone(std::string(cardtable::kCountryCode) + *phone, *code);
}

// The argument is a moment on the clock, not a duration. Each step measures what is left anew, so
// late steps do not add up to a wrong count. With an end 3 s ahead the steps see about 3, 2, 1 and
// 0, and the last one unlocks the code button and schedules no more.
void PhoneLoginAlertLayer::updateRemTime(std::int64_t end) {
  // Drops a step still pending from an earlier countdown; otherwise two chains would write the
  // same label.
  stopActionByTag(kRemTimeTag);
  const std::int64_t remaining = end - KVTime::shared().GetCurrentTime();
  cashout::setText(labRemTime_, cardtable::remTimeText(remaining));
  if (remaining <= 0) {
    enable(btnGetCode_, true);
    return;
  }
  if (engine::Action* step = ex::performWithDelay(*this, [this, end] { updateRemTime(end); }, 1.0f))
    step->setTag(kRemTimeTag);
}

void PhoneLoginAlertLayer::showAuthorizeLoading() {
  loadingCover().showLoading(kLoadingText, kLoadingDelay, kLoadingTimeout);
}

void PhoneLoginAlertLayer::showLoginScene() { routing().enterScene("LoginScene", nullptr, std::string()); }

void PhoneLoginAlertLayer::showHomeScene(std::string_view toastText) {
  routing().enterScene("HomeScene", json{{"toast", std::string(toastText)}}, std::string());
}

void PhoneLoginAlertLayer::handleResponseGetCode(const json& msg) {
  // Placed before the code test, so a failed request unlocks login too.
  enable(btnLogin_, true);
  if (fields::intOf(msg, "code") != 200) return;  // the login manager has said why
  updateRemTime(KVTime::shared().GetCurrentTime() + cardtable::kOtpSeconds);
  toasts().showToast(cardtable::kCodeSent);
}

void PhoneLoginAlertLayer::handleResponseLoginByPhone(const json& msg) {
  // A failure removes the cover and unlocks login for another try. After a success neither is
  // touched here until the delayed step runs.
  if (fields::intOf(msg, "code") != 200) {
    loadingCover().hideLoading();
    enable(btnLogin_, true);
    return;
  }
  // A repeated success reply restarts the wait instead of entering the scene twice.
  stopActionByTag(kLoginSceneTag);
  engine::Action* later = ex::performWithDelay(
      *this,
      [this] {
        loadingCover().hideLoading();
        showLoginScene();
      },
      kLoginSceneDelay);
  if (later) later->setTag(kLoginSceneTag);
}

// ---- binding ----

BindPhoneAlertLayer::BindPhoneAlertLayer(const json& args) : args_(args) {
  setName("BindPhoneAlertLayer");
  setId(AlertId::kroot);
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  auto layout = addScreenLayout(kBindPhoneLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (!layout) return;
  engine::Node& root = *layout;
  cashout::onTap(ex::findViewByName<Button>(root, "btn_close"), [this] { closeOnClicked(); });
  cashout::onTap(ex::findViewByName<Button>(root, "btn_get_code"), [this] { getCodeOnClicked(); });
  cashout::onTap(ex::findViewByName<Button>(root, "btn_bind"), [this] { bindOnClicked(); });
  // Unlike the login box, this one carries the country code in its text: "+91" takes 3 of the 13
  // characters and leaves 10 for the number.
  phone_ = holdBox(ex::findViewByName(root, "lab_phone"), {"Enter Mobile Number", 13, EditBoxInputMode::PhoneNumber, "+91"});
  code_ = holdBox(ex::findViewByName(root, "lab_code"), {"Enter Verify Code", 4, EditBoxInputMode::Numeric, ""});
}

// The binding's code requests have no service yet: their replies are heard and left alone.
void BindPhoneAlertLayer::registerMessages() {
  regMsg(*this, [](const MsgEvent&) {}, "responseGetSmsVerificationCode");
  regMsg(*this, [](const MsgEvent&) {}, "responseSubmitSmsVerificationCode");
}

std::optional<std::string> BindPhoneAlertLayer::getInputPhoneNumber() {
  cardtable::Checked c = cardtable::checkBindPhone(textOf(phone_));
  if (!c.value) toasts().showToast(c.toast);
  return c.value;
}

std::optional<std::string> BindPhoneAlertLayer::getInputVerificationCode() {
  cardtable::Checked c = cardtable::checkBindCode(textOf(code_));
  if (!c.value) toasts().showToast(c.toast);
  return c.value;
}

// No binding service exists: the checks are all these buttons do.
void BindPhoneAlertLayer::getCodeOnClicked() { getInputPhoneNumber(); }

void BindPhoneAlertLayer::bindOnClicked() {
  // The code is checked only once the number has passed, so one tap shows at most one toast.
  if (getInputPhoneNumber()) getInputVerificationCode();
}

}  // namespace app::views
