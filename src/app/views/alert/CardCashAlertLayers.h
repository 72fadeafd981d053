#pragma once
// The card table's cash dialogs: the bank (balance, deposited amount and winnings, leading to
// the other two), add cash (up to ten deposit amounts of the online list "pay_opt") and
// withdraw (up to five amounts of "withdraw_opt", tested against the winnings). Both order
// dialogs need the player's phone number and allow one order at a time: the order button is
// locked from the request until its reply, or for 3 s when no reply comes. A deposit counts as
// paid only when the payment is confirmed.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/views/alert/CardTableRules.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kBankLayout = "ccs/app/alert/layer_bank_alert";
inline constexpr const char* kAddCashLayout = "ccs/app/alert/layer_addcash_alert";
inline constexpr const char* kWithdrawLayout = "ccs/app/alert/layer_withdraw_alert";

class BankAlertLayer : public AlertLayerBase {
 public:
  explicit BankAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "BankAlertLayer"; }
  void addCashOnClicked();
  void withdrawOnClicked();
};

// What the two order dialogs share: the amount buttons, the selection and the order lock.
class CashOptionAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr engine::Color3B kSelectedColor{255, 242, 41};

  // Selects the option of button `index` (from 1): its label turns yellow, the others white,
  // and the marker moves to it.
  void cashOnClicked(std::size_t index);
  const std::optional<cardtable::CashOption>& getSelCashData() const { return selCashData_; }
  engine::ui::Button* getCashButton(std::size_t index) const;
  engine::ui::Text* getCashLabel(std::size_t index) const;
  engine::Node* getSelectedMarker() const { return imgSelected_; }
  engine::ui::Button* getOrderButton() const { return btnOrder_; }
  bool isOrdering() const;

 protected:
  CashOptionAlertLayer(const char* layout, const char* orderButton, std::size_t slots);
  // Puts the options on the buttons (hiding the rest) and selects button 1.
  void showOptions(const std::vector<cardtable::CashOption>& options);
  // True when the player has a phone number; otherwise the phone prompt is shown.
  bool checkPhone();
  // Locks the order button until the reply.
  void lockOrder();
  // The reply came; `unlock` gives the button back.
  void orderAnswered(bool unlock);

  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnOrder_ = nullptr;

 private:
  std::vector<engine::ui::Button*> buttons_;
  std::vector<std::optional<cardtable::CashOption>> cashData_;
  std::optional<cardtable::CashOption> selCashData_;
  engine::Node* imgSelected_ = nullptr;
};

class AddCashAlertLayer : public CashOptionAlertLayer {
 public:
  explicit AddCashAlertLayer(const json& args = nullptr);
  const char* getClassName() const override { return "AddCashAlertLayer"; }
  void reloadView();
  void addCashOnClicked();

 protected:
  void registerMessages() override;
};

class WithdrawAlertLayer : public CashOptionAlertLayer {
 public:
  explicit WithdrawAlertLayer(const json& args = nullptr);
  const char* getClassName() const override { return "WithdrawAlertLayer"; }
  void reloadView();
  void withdrawOnClicked();

 protected:
  void registerMessages() override;
};

}  // namespace app::views
