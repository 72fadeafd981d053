/*
 * Pins how counts, days and money are turned into text and colour, using direct calls with no
 * scene or fixture.
 */
#include "src/app/views/public/CountText.h"

#include <limits>

#include <gtest/gtest.h>

namespace app::views {
namespace {

struct CountCase {
  double count;
  bool asDays, asYuan, expiryOnly;
  const char* text;
};

TEST(CountTextTest, CountTextsByBandAndUnit) {
  // Counts stay in digits up to 9999999, then use 万 from ten million and 亿 from a hundred million.
  // The rest is cut, not rounded, and marked with a plus: 99999999 gives 9999万+. Days win over
  // yuan, and expiryOnly blanks a count that is not spent.
  const CountCase cases[] = {
      {0, false, false, false, "0"},
      {9999999, false, false, false, "9999999"},
      {10000000, false, false, false, "1000万"},
      {10000001, false, false, false, "1000万+"},
      {99990000, false, false, false, "9999万"},
      {99999999, false, false, false, "9999万+"},
      {100000000, false, false, false, "1亿"},
      {123456789, false, false, false, "1亿+"},
      {1e20, false, false, false, "1000000000000亿"},
      {250, false, true, false, "2.5元"},
      {288, false, true, false, "2.88元"},
      {100000000000, false, true, false, "10亿元"},
      {0, true, false, false, "过期"},
      {-2, true, false, false, "过期"},
      {3, true, false, false, "3天"},
      {5, false, false, true, ""},
      {0, true, true, true, "过期"},
      {std::numeric_limits<double>::quiet_NaN(), false, false, false, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getCountStr(c.count, c.asDays, c.asYuan, c.expiryOnly), c.text) << c.count;
}

TEST(CountTextTest, SpentDaysAreRedEverythingElseWhite) {
  const engine::Color4B red{255, 0, 0, 255}, white{255, 255, 255, 255};
  // Zero already counts as spent, but only when the count is in days.
  EXPECT_EQ(getCountColor(0, true), red);
  EXPECT_EQ(getCountColor(-1, true), red);
  EXPECT_EQ(getCountColor(1, true), white);
  EXPECT_EQ(getCountColor(0, false), white);
}

TEST(CountTextTest, MoneyTextFromFenOrWholeFenOfRedDiamonds) {
  EXPECT_EQ(getRmbStr(288), "2.88元");
  EXPECT_EQ(getRmbStr(1000), "10元");
  // Ten thousand red diamonds make one yuan, and parts of a fen are dropped: 12345 gives 1.23元,
  // while 99 is less than one fen and gives 0元.
  EXPECT_EQ(getRmbStr(12345, RmbUnit::RedDiamond), "1.23元");
  EXPECT_EQ(getRmbStr(99, RmbUnit::RedDiamond), "0元");
  EXPECT_EQ(getRmbStr(std::numeric_limits<double>::infinity()), "0元");
}

}  // namespace
}  // namespace app::views
