/*
 * Decides on input and amounts for the card table dialogs without touching widgets, services or
 * stored state. The check functions return either the accepted text or the toast to show, and
 * their order of tests picks which toast that is. The dialogs call them on each tap and do the
 * showing themselves.
 */
#include "src/app/views/alert/CardTableRules.h"

#include <algorithm>

#include "src/app/utils/JsonFields.h"

namespace app::views::cardtable {
namespace {

// Written out instead of std::isspace, which depends on the locale and is undefined for negative
// char values, such as UTF-8 bytes where char is signed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII punctuation, as a byte test: the bytes of other characters are not punctuation.
bool isPunct(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 0x21 && u <= 0x2f) || (u >= 0x3a && u <= 0x40) || (u >= 0x5b && u <= 0x60) || (u >= 0x7b && u <= 0x7e);
}
bool hasPunct(std::string_view s) { return std::any_of(s.begin(), s.end(), isPunct); }

constexpr std::int64_t kMaxRupees = 10'000'000;

}  // namespace

std::string trimSpace(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

bool isIndianMobile(std::string_view text) {
  // The length test comes first, which makes reading text[0] valid on empty input.
  return text.size() == 10 && std::all_of(text.begin(), text.end(), isDigit) && text[0] >= '6' && text[0] <= '9';
}

Checked checkLoginPhone(std::string_view text) {
  const std::string phone = trimSpace(text);
  if (phone.empty()) return {std::nullopt, std::string(kPhoneEmpty)};
  // Digits only: letters are refused as punctuation is.
  if (phone.size() != 10 || !std::all_of(phone.begin(), phone.end(), isDigit)) return {std::nullopt, std::string(kPhoneError)};
  // Reached only with ten digits, so "5987654321" gets the first-digit toast while "98765" has
  // already got the general one.
  if (phone[0] < '6' || phone[0] > '9') return {std::nullopt, std::string(kPhoneFirstError)};
  return {phone, {}};
}

Checked checkLoginCode(std::string_view text) {
  const std::string code = trimSpace(text);
  if (code.empty()) return {std::nullopt, std::string(kCodeEmpty)};
  if (hasPunct(code) || code.size() != 4) return {std::nullopt, std::string(kCodeError)};
  return {code, {}};
}

Checked checkBindPhone(std::string_view text) {
  if (text.empty()) return {std::nullopt, std::string(kBindPhoneEmpty)};
  std::string_view number = text;
  // substr shortens its count on short text, so fewer than three characters are no problem here.
  // The prefix is removed just for the check: "+919876543210" is returned whole.
  if (number.substr(0, 3) == "+91") number.remove_prefix(3);
  if (!isIndianMobile(number)) return {std::nullopt, std::string(kPhoneError)};
  return {std::string(text), {}};
}

Checked checkBindCode(std::string_view text) {
  if (text.empty()) return {std::nullopt, std::string(kCodeEmpty)};
  if (text.size() != 4) return {std::nullopt, std::string(kCodeError)};
  return {std::string(text), {}};
}

std::string loginBoxPhone(std::string_view stored) {
  // "919876543210" has twelve characters and becomes "9876543210"; a ten-digit number stays as it
  // is.
  return std::string(stored.size() > 10 ? stored.substr(2) : stored);
}

std::string remTimeText(std::int64_t remaining) {
  if (remaining <= 0) return std::string(kGetOtp);
  return "Reget OTP in " + std::to_string(remaining) + " secs";
}

std::vector<CashOption> cashOptions(const nlohmann::ordered_json& list, std::size_t slots) {
  std::vector<CashOption> options;
  if (!list.is_array()) return options;
  for (const auto& entry : list) {
    // Counts accepted options, so skipped entries use up no slot.
    if (options.size() >= slots) break;
    if (!entry.is_object()) continue;
    const auto id = entry.contains("id") ? fields::asInt(entry.at("id")) : std::nullopt;
    const auto amount = entry.contains("amount") ? fields::asInt(entry.at("amount")) : std::nullopt;
    if (!id || !amount || *amount <= 0 || *amount > kMaxRupees) continue;
    options.push_back({*id, *amount});
  }
  return options;
}

std::string rupeeText(std::int64_t rupees) { return "\u20B9" + std::to_string(rupees); }

bool winningsCover(std::int64_t rupees, std::int64_t winnings) {
  if (rupees <= 0) return true;
  // The cap also keeps the product below small, at most 1,000,000,000, so it cannot overflow.
  if (rupees > kMaxRupees) return false;
  // Winnings are in hundredths: 50 rupees need 5000, so 4999 is refused.
  return rupees * 100 <= winnings;
}

}  // namespace app::views::cardtable
