/*
 * Connects the dialogs to the login manager through a replaceable CardPhoneLogin, and enters five
 * dialogs in the view factory. The phone dialog calls cardPhoneLogin(), which fetches the current
 * object from one shared slot.
 */
#include "src/app/views/alert/CardTableDialogs.h"

#include "src/app/models/login/LoginManager.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/views/alert/CardCashAlertLayers.h"
#include "src/app/views/alert/CardPhoneAlertLayers.h"

namespace app::views {
namespace {

// Keeps no state: the login manager is looked up again on every request.
class LoginManagerPhone : public CardPhoneLogin {
 public:
  void requestPhoneCode(std::string_view phone) override { getLoginManager().requestPhoneCode(phone); }
  void requestLoginByPhone(std::string_view phone, std::string_view code) override {
    getLoginManager().requestLoginByPhone(phone, code);
  }
};

}  // namespace

namespace {

ServiceSlot<CardPhoneLogin, WhenMissing::FirstUse>& loginSlot() {
  // A function-local static is built at the first call, so it does not depend on the
  // initialization order of other files' globals.
  static ServiceSlot<CardPhoneLogin, WhenMissing::FirstUse> s("card phone login", []() -> std::unique_ptr<CardPhoneLogin> {
    return std::make_unique<LoginManagerPhone>();
  });
  return s;
}

}  // namespace

CardPhoneLogin& cardPhoneLogin() { return loginSlot().get(); }
// The slot takes over ownership of the object passed in.
void replaceService(std::unique_ptr<CardPhoneLogin> login) { loginSlot().replace(std::move(login)); }

void registerCardTableDialogViews() {
  mvc::registerLayerView<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
  mvc::registerLayerView<BindPhoneAlertLayer>("alert.BindPhoneAlertLayer");
  mvc::registerLayerView<BankAlertLayer>("alert.BankAlertLayer");
  mvc::registerLayerView<AddCashAlertLayer>("alert.AddCashAlertLayer");
  mvc::registerLayerView<WithdrawAlertLayer>("alert.WithdrawAlertLayer");
}

}  // namespace app::views
