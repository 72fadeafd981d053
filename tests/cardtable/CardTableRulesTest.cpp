// The card table's input rules and amount options, row by row: each input with the toast that
// refuses it, or the value that goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/views/alert/CardTableRules.h"

namespace app::views::cardtable {
namespace {

using json = nlohmann::ordered_json;

// One input and its outcome. An empty value stands for a refusal, and the toast is compared in
// that case only, so rows that pass leave it empty.
struct Row {
  const char* input;
  std::string value;  // empty: refused
  std::string_view toast;
};

// Runs one rule over its rows; the trace names the input of a failing row. A wrong refusal is
// noted and the loop goes on, but the ASSERT leaves the function, so an empty optional is never
// dereferenced.
void expectRows(Checked (*check)(std::string_view), const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("input \"") + row.input + "\"");
    const Checked c = check(row.input);
    if (row.value.empty()) {
      EXPECT_FALSE(c.value.has_value());
      EXPECT_EQ(c.toast, row.toast);
    } else {
      ASSERT_TRUE(c.value.has_value()) << c.toast;
      EXPECT_EQ(*c.value, row.value);
    }
  }
}

// Outer blanks are dropped first, so blanks alone count as empty. The first-digit toast is for
// numbers that are otherwise ten plain digits: "5123456789" gets it, while "a876543210", also ten
// characters, gets the general error.
TEST(CardTableRulesTest, LoginPhoneIsTenDigitsFromSixToNineTrimmed) {
  expectRows(checkLoginPhone, {
                                  {"", "", kPhoneEmpty},
                                  {"   \t", "", kPhoneEmpty},
                                  {"5123456789", "", kPhoneFirstError},
                                  {"0123456789", "", kPhoneFirstError},
                                  {"98765-4321", "", kPhoneError},
                                  {"987654321", "", kPhoneError},
                                  {"98765432101", "", kPhoneError},
                                  {"98765 43210", "", kPhoneError},
                                  // Digits only: letters go the way of punctuation.
                                  {"9a76543210", "", kPhoneError},
                                  {"a876543210", "", kPhoneError},
                                  {"+919876543", "", kPhoneError},
                                  {" 9876543210 ", "9876543210", {}},
                                  {"6000000000", "6000000000", {}},
                                  {"9999999999", "9999999999", {}},
                              });
}

// "12.4" has the right length and fails on its dot alone. Letters are let through, as "12a4"
// shows, unlike in the phone number.
TEST(CardTableRulesTest, LoginCodeIsFourBytesWithoutPunctuation) {
  expectRows(checkLoginCode, {
                                 {"", "", kCodeEmpty},
                                 {"  ", "", kCodeEmpty},
                                 {"12.4", "", kCodeError},
                                 {"12-4", "", kCodeError},
                                 {"123", "", kCodeError},
                                 {"12345", "", kCodeError},
                                 {"12a4", "12a4", {}},
                                 {" 1234 ", "1234", {}},
                             });
}

// Nothing is trimmed here, so a leading blank is an error, and an accepted number goes on as
// typed, with or without "+91". The prefix alone isn't empty and gets the error for a wrong
// number.
TEST(CardTableRulesTest, BindingTakesTheIndianNumberWithOrWithoutItsCountryCode) {
  expectRows(checkBindPhone, {
                                 {"", "", kBindPhoneEmpty},
                                 {"+91", "", kPhoneError},
                                 {"+915876543210", "", kPhoneError},
                                 {"+91987654321", "", kPhoneError},
                                 {"13812345678", "", kPhoneError},
                                 {" +919876543210", "", kPhoneError},
                                 {"+919876543210", "+919876543210", {}},
                                 {"9876543210", "9876543210", {}},
                             });
  expectRows(checkBindCode, {
                                {"", "", kCodeEmpty},
                                {"123", "", kCodeError},
                                {"12345", "", kCodeError},
                                {"1234", "1234", {}},
                            });
}

TEST(CardTableRulesTest, StoredNumberLosesItsCountryCodeOnlyWhenLongerThanTen) {
  EXPECT_EQ(loginBoxPhone("919876543210"), "9876543210");
  EXPECT_EQ(loginBoxPhone("9876543210"), "9876543210");
  EXPECT_EQ(loginBoxPhone("98765"), "98765");
  EXPECT_EQ(loginBoxPhone(""), "");
}

// Zero and anything below give the same text, so a tick that comes after the end shows no negative
// seconds.
TEST(CardTableRulesTest, CountDownText) {
  EXPECT_EQ(remTimeText(180), "Reget OTP in 180 secs");
  EXPECT_EQ(remTimeText(1), "Reget OTP in 1 secs");
  EXPECT_EQ(remTimeText(0), "Get OTP");
  EXPECT_EQ(remTimeText(-7), "Get OTP");
}

TEST(CardTableRulesTest, OptionsAreTheFirstWellFormedEntriesUpToTheSlots) {
  json twelve = json::array();
  for (int i = 1; i <= 12; ++i) twelve.push_back({{"id", i}, {"amount", 100 * i}});
  const auto ten = cashOptions(twelve, kPayOptionSlots);
  // Stops the test on a wrong size, because front() and back() must not be called on an empty
  // vector.
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten.front().id, 1);
  EXPECT_EQ(ten.back().amount, 1000);

  // Outside data: entries without a whole id or a positive amount are left out.
  const json mixed = json::parse(R"([{"id": 1, "amount": 100}, {"amount": 200}, {"id": 3, "amount": "300"},
      {"id": 4, "amount": 0}, {"id": 5, "amount": -50}, 7, {"id": 6, "amount": 1e300}, {"id": 7, "amount": 700}])");
  // The limit counts the entries that are kept, not those looked at: id 7 is the eighth entry and
  // still gets one of the five slots. The amount 1e300 is positive but far too large for a 64-bit
  // integer.
  const auto kept = cashOptions(mixed, kWithdrawOptionSlots);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, 1);
  EXPECT_EQ(kept[1].id, 7);

  // Anything but an array, such as an object or null, gives an empty list and no exception.
  EXPECT_TRUE(cashOptions(json::object(), 5).empty());
  EXPECT_TRUE(cashOptions(nullptr, 5).empty());
  EXPECT_EQ(rupeeText(500), "\u20B9" "500");
}

// The amount is in rupees and the winnings in hundredths: 500 needs 50000, so 49999 is refused and
// an exact match is enough.
TEST(CardTableRulesTest, WinningsMustCoverTheAmountInHundredths) {
  EXPECT_FALSE(winningsCover(500, 49999));
  EXPECT_TRUE(winningsCover(500, 50000));
  EXPECT_TRUE(winningsCover(500, 50001));
  EXPECT_FALSE(winningsCover(1, 0));
  // 100'000'000 rupees are 10'000'000'000 hundredths, far less than INT64_MAX, so comparing the
  // two would say yes. The refusal comes from a bound of its own.
  EXPECT_FALSE(winningsCover(100'000'000, INT64_MAX));
}

}  // namespace
}  // namespace app::views::cardtable
