#pragma once
// What the cash-out dialogs share: the few services they reach outside the managers (toasts,
// the loading cover, the clipboard, the statistics, the invited friends), each replaceable by a
// test, the dialogs' common steps, and their entry in the view factory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

namespace app::views {

class AlertLayerBase;
class AlertRootLayer;

struct CashoutServices {
  using json = nlohmann::ordered_json;
  // Empty members use the running program's.
  std::function<void(std::string_view text)> toast;
  std::function<void(std::string_view text, float delay, float timeout)> showLoading;
  std::function<void()> hideLoading;
  std::function<bool(std::string_view text)> copyString;
  // Invited friends that have played that many matches.
  std::function<std::int64_t(std::int64_t matchTotal)> invitedFriends;
  std::function<std::int64_t()> matchTotal;
  std::function<std::int64_t()> now;
  // Statistics: (event, label, amount).
  std::function<void(std::string_view event, const json& label, const json& amount)> stat;
};
CashoutServices& cashoutServices();

namespace cashout {
void toast(std::string_view text);
void showLoading(std::string_view text, float delay, float timeout);
void hideLoading();
bool copyString(std::string_view text);
std::int64_t invitedFriends(std::int64_t matchTotal);
std::int64_t matchTotal();
std::int64_t now();
void stat(std::string_view event, const nlohmann::ordered_json& label, const nlohmann::ordered_json& amount = nullptr);

// The alert stack the dialog is on, else the running controller's.
AlertRootLayer* alertRoot(AlertLayerBase& dialog);
// Hands the dialog to its target's close routing; without one it hides.
void closeThroughTarget(AlertLayerBase& dialog);
// Binds a tap on the button (nothing for a missing button).
void onTap(engine::ui::Button* button, std::function<void()> fn);
void setText(engine::ui::Text* label, const std::string& text);
void setVisible(engine::Node* node, bool on);
// A copy of the toast texts for a clipboard answer.
void toastCopied(bool ok);
}  // namespace cashout

// Enters the cash-out dialogs in the view factory under their view names.
void registerCashoutDialogViews();

}  // namespace app::views
