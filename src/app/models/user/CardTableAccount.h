#pragma once
// The card table's account: its three amounts, the player's phone number and the two order
// requests of the cash dialogs, which the player record does not carry. The amounts are in
// hundredths of a rupee, the order amounts in whole rupees.
//
// No payment or payout service exists in this game, so the built-in account holds no money and
// answers every order at once with kServiceUnavailable and a toast that says so: an order is
// never reported as placed, paid or paid out unless a real service confirms it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace app {

class CardTableAccount {
 public:
  // Replies on the bus, each {code}; 200 is success.
  static constexpr std::string_view kEventCdpOrder = "responseCdpOrderData";
  static constexpr std::string_view kEventConfirmOrder = "responseConfirmOrder";
  static constexpr std::string_view kEventPayError = "event_sdkpay_error";
  static constexpr std::string_view kEventCwdOrder = "responseCwdOrderData";

  static constexpr int kServiceUnavailable = 503;
  static constexpr std::string_view kDepositUnavailable = "Add cash is not available now.";
  static constexpr std::string_view kWithdrawUnavailable = "Withdrawal is not available now.";

  virtual ~CardTableAccount() = default;

  virtual std::int64_t getCash() const { return 0; }
  virtual std::int64_t getDeposited() const { return 0; }
  virtual std::int64_t getWinnings() const { return 0; }
  // The phone number as the server last sent it (the user store's "phone"); empty when none.
  virtual std::string getPhone() const;

  // A deposit order, answered by kEventCdpOrder, then by kEventConfirmOrder once the payment is
  // confirmed or kEventPayError when it failed.
  virtual void requestCdpOrderData(std::int64_t optionId, std::int64_t amount);
  // A withdrawal order, answered by kEventCwdOrder.
  virtual void requestCwdOrderData(std::int64_t optionId, std::int64_t amount);
};

// The installed account, else the built-in one.
CardTableAccount& getCardTableAccount();
// Null: back to the built-in one (tests, and a future payment service).
void setCardTableAccount(std::unique_ptr<CardTableAccount> account);

}  // namespace app
