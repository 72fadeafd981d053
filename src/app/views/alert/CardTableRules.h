#pragma once
// The decisions of the card table's account and cash dialogs as plain functions: the input
// checks of the phone login and the binding with their toasts, the stored number as the login
// box shows it, the count-down text, the amount options and the winnings test.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::views::cardtable {

inline constexpr std::string_view kCountryCode = "91";
inline constexpr std::int64_t kOtpSeconds = 180;
inline constexpr std::size_t kPayOptionSlots = 10;
inline constexpr std::size_t kWithdrawOptionSlots = 5;

inline constexpr std::string_view kPhoneEmpty = "Mobile number can't be empty.";
inline constexpr std::string_view kPhoneError = "Mobile number error.";
inline constexpr std::string_view kPhoneFirstError = "Mobile number error(first num error)";
inline constexpr std::string_view kCodeEmpty = "Verify code can't be empty.";
inline constexpr std::string_view kCodeError = "Verify code error.";
inline constexpr std::string_view kBindPhoneEmpty = "Please enter mobile number.";
inline constexpr std::string_view kCodeSent = "Verification Code Sent.";
inline constexpr std::string_view kWinningsShort = "Winnings amount is not enough.";
inline constexpr std::string_view kGetOtp = "Get OTP";

// The value, or the toast that refuses it.
struct Checked {
  std::optional<std::string> value;
  std::string toast;
};

// Removes white space at both ends.
std::string trimSpace(std::string_view text);
// Ten digits, the first 6 to 9: an Indian mobile number without its country code.
bool isIndianMobile(std::string_view text);

// The phone login's checks, on the trimmed text.
Checked checkLoginPhone(std::string_view text);
Checked checkLoginCode(std::string_view text);
// The binding's checks, on the text as typed: the number with or without "+91" in front.
Checked checkBindPhone(std::string_view text);
Checked checkBindCode(std::string_view text);

// The login box's first text: a stored number longer than ten characters loses its first two
// (the country code).
std::string loginBoxPhone(std::string_view stored);
// The count-down label for the seconds left: "Reget OTP in N secs", or "Get OTP" at 0 or below.
std::string remTimeText(std::int64_t remaining);

struct CashOption {
  std::int64_t id = 0;
  std::int64_t amount = 0;  // whole rupees
  nlohmann::ordered_json toJson() const { return {{"id", id}, {"amount", amount}}; }
};
// The options of an online list in order, at most `slots`; entries without a whole `id` or a
// positive whole `amount` (up to ten million rupees) are left out. Not a list: none.
std::vector<CashOption> cashOptions(const nlohmann::ordered_json& list, std::size_t slots);
// "₹" followed by the whole rupees.
std::string rupeeText(std::int64_t rupees);
// True when winnings (hundredths) cover the amount (whole rupees).
bool winningsCover(std::int64_t rupees, std::int64_t winnings);

}  // namespace app::views::cardtable
