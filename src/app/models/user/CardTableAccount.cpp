/*
 * Lets callers reach one replaceable account through getCardTableAccount, while the built-in one
 * refuses either order at once with a toast and a 503 reply.
 */
#include "src/app/models/user/CardTableAccount.h"

#include <nlohmann/json.hpp>

#include "src/app/manager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {
namespace {

std::unique_ptr<CardTableAccount>& installed() {
  static std::unique_ptr<CardTableAccount> account;
  return account;
}

// The reply goes out before the request call returns, so a listener must be registered before it
// places the order.
void refuse(std::string_view text, std::string_view event) {
  toasts().showToast(text);
  sendMsg(event, nlohmann::ordered_json{{"code", CardTableAccount::kServiceUnavailable}});
}

}  // namespace

// A stored value that is not text, such as a number, reads as no phone.
std::string CardTableAccount::getPhone() const {
  const auto value = gMgr().getUserDefaultManager().getValueForKey(kPhone, "");
  return value.is_string() ? value.get<std::string>() : std::string();
}

void CardTableAccount::requestCdpOrderData(std::int64_t, std::int64_t) {
  refuse(kDepositUnavailable, kEventCdpOrder);
}

void CardTableAccount::requestCwdOrderData(std::int64_t, std::int64_t) {
  refuse(kWithdrawUnavailable, kEventCwdOrder);
}

CardTableAccount& getCardTableAccount() {
  static CardTableAccount builtIn;
  return installed() ? *installed() : builtIn;
}

// The previous account is destroyed here, so a reference obtained earlier must not be kept across
// this call.
void setCardTableAccount(std::unique_ptr<CardTableAccount> account) { installed() = std::move(account); }

}  // namespace app
