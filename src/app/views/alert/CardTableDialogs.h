#pragma once
// What the card table's account and cash dialogs reach outside themselves besides the toasts,
// the loading cover, the routing and the game's clock: the phone login of the login manager;
// and their entry in the view factory.
#include <memory>
#include <string_view>

namespace app::views {

// The two phone requests of the login manager; they answer on the bus with "responsePhoneCode"
// and "responseLoginByPhone" {data, code}.
class CardPhoneLogin {
 public:
  virtual ~CardPhoneLogin() = default;
  virtual void requestPhoneCode(std::string_view phone) = 0;
  virtual void requestLoginByPhone(std::string_view phone, std::string_view code) = 0;
};

// The login manager's, unless a test put its own in front.
CardPhoneLogin& cardPhoneLogin();
// An object of a test's own in front of the login manager's; null drops it.
void replaceService(std::unique_ptr<CardPhoneLogin> login);

// Enters the phone login, binding, bank, add-cash and withdraw dialogs in the view factory.
void registerCardTableDialogViews();

}  // namespace app::views
