/*
 * Checks small helpers that turn one value into another, mostly as pairs of input and expected
 * result. The tests share no state and can run in any order.
 */
#include "src/app/ex/GlobalHelpers.h"

#include <gtest/gtest.h>

namespace app::ex {
namespace {

TEST(GlobalHelpers, MobileNumbers) {
  struct Case {
    const char* text;
    // The cases sit on the edges: 13 and 18 pass as the first two digits, 12 and 19 do not. A
    // twelfth digit, a letter or an empty text also fails.
    bool mobile;
  } cases[] = {{"13000000000", true},  {"18999999999", true}, {"12000000000", false},
               {"19000000000", false}, {"130000000000", false}, {"1300000000a", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(CheckIsMobile(c.text), c.mobile) << c.text;
}

TEST(GlobalHelpers, BooleansIconsAndDirections) {
  EXPECT_TRUE(BoolWithString("yes", true));
  EXPECT_FALSE(BoolWithString("0", true));
  EXPECT_FALSE(BoolWithString(1, false));
  EXPECT_EQ(getItemIcon(202), "icon_hongbao.png");
  EXPECT_EQ(getItemIcon(0), "img_empty.png");
  EXPECT_EQ(indexToDirection(5), 1);
  EXPECT_EQ(indexToDirection(3, 2), 2);
  EXPECT_EQ(indexToDirection(-1), -1);
  EXPECT_EQ(indexToDirection(std::nullopt), -1);
}

TEST(GlobalHelpers, PictureAddresses) {
  // An empty address falls back to the second name; without one, empty stays empty and absent
  // stays absent.
  EXPECT_EQ(NetImageUrl("", "a.png"), "icon_img/a.png");
  EXPECT_EQ(NetImageUrl("https://x/y.png", "a.png"), "https://x/y.png");
  EXPECT_EQ(NetImageUrl("b.png"), "icon_img/b.png");
  EXPECT_EQ(NetImageUrl(std::nullopt), std::nullopt);
  EXPECT_EQ(NetImageUrl(""), "");
}

TEST(GlobalHelpers, GridShapes) {
  struct Case {
    // 10 cells at 4 a row need 3 rows, the last one short. 41 at 20 a row stay at 2 rows, widened
    // to 21 columns, instead of starting a third for one cell.
    int perRow, cells, rows, columns;
  } cases[] = {{4, 10, 3, 4}, {4, 8, 2, 4}, {20, 41, 2, 21}, {5, 3, 1, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(BestRowAndColumn(c.perRow, c.cells), std::make_pair(c.rows, c.columns)) << c.cells;
  }
}

}  // namespace
}  // namespace app::ex
