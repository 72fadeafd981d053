#pragma once
// What the card table's account and cash dialogs reach outside themselves: the phone login of
// the login manager, toasts, the loading cover, scene changes and the server-corrected clock,
// each replaceable by a test; and their entry in the view factory.
#include <cstdint>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views {

// The two phone requests of the login manager; they answer on the bus with "responsePhoneCode"
// and "responseLoginByPhone" {data, code}.
class CardPhoneLogin {
 public:
  virtual ~CardPhoneLogin() = default;
  virtual void requestPhoneCode(std::string_view phone) = 0;
  virtual void requestLoginByPhone(std::string_view phone, std::string_view code) = 0;
};

struct CardTableServices {
  // Empty members use the running program's.
  CardPhoneLogin* login = nullptr;
  std::function<void(std::string_view text)> toast;
  std::function<void(std::string_view text, float delay, float timeout)> showLoading;
  std::function<void()> hideLoading;
  std::function<void(std::string_view scene, const nlohmann::ordered_json& args)> enterScene;
  std::function<std::int64_t()> now;
};
CardTableServices& cardTableServices();

namespace cardtable {
CardPhoneLogin& login();
void toast(std::string_view text);
void showLoading(std::string_view text, float delay, float timeout);
void hideLoading();
// Without a transition.
void enterScene(std::string_view scene, const nlohmann::ordered_json& args = nullptr);
std::int64_t now();
}  // namespace cardtable

// Enters the phone login, binding, bank, add-cash and withdraw dialogs in the view factory.
void registerCardTableDialogViews();

}  // namespace app::views
