#include "src/app/views/alert/CardTableDialogs.h"

#include "src/app/GameApp.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/CardCashAlertLayers.h"
#include "src/app/views/alert/CardPhoneAlertLayers.h"
#include "src/app/views/alert/CashoutDialogs.h"

namespace app::views {
namespace {

class LoginManagerPhone : public CardPhoneLogin {
 public:
  void requestPhoneCode(std::string_view phone) override { getLoginManager().requestPhoneCode(phone); }
  void requestLoginByPhone(std::string_view phone, std::string_view code) override {
    getLoginManager().requestLoginByPhone(phone, code);
  }
};

}  // namespace

CardTableServices& cardTableServices() {
  static CardTableServices services;
  return services;
}

namespace cardtable {

CardPhoneLogin& login() {
  static LoginManagerPhone real;
  CardPhoneLogin* fake = cardTableServices().login;
  return fake ? *fake : real;
}

void toast(std::string_view text) {
  if (auto& fn = cardTableServices().toast) return fn(text);
  cashout::toast(text);
}

void showLoading(std::string_view text, float delay, float timeout) {
  if (auto& fn = cardTableServices().showLoading) return fn(text, delay, timeout);
  cashout::showLoading(text, delay, timeout);
}

void hideLoading() {
  if (auto& fn = cardTableServices().hideLoading) return fn();
  cashout::hideLoading();
}

void enterScene(std::string_view scene, const nlohmann::ordered_json& args) {
  if (auto& fn = cardTableServices().enterScene) return fn(scene, args);
  if (GameApp* game = currentApp()) game->enterScene(scene, args, std::string(), 0.0f);
}

std::int64_t now() {
  if (auto& fn = cardTableServices().now) return fn();
  return KVTime::shared().GetCurrentTime();
}

}  // namespace cardtable

void registerCardTableDialogViews() {
  mvc::registerLayerView<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
  mvc::registerLayerView<BindPhoneAlertLayer>("alert.BindPhoneAlertLayer");
  mvc::registerLayerView<BankAlertLayer>("alert.BankAlertLayer");
  mvc::registerLayerView<AddCashAlertLayer>("alert.AddCashAlertLayer");
  mvc::registerLayerView<WithdrawAlertLayer>("alert.WithdrawAlertLayer");
}

}  // namespace app::views
