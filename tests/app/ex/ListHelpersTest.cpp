/*
 * Checks a loose comparison of JSON values, list copies cut to a length, and a 10 by 9 grid copy
 * with an optional half turn.
 */
#include "src/app/ex/ListHelpers.h"

#include <gtest/gtest.h>

namespace app::ex {
namespace {

TEST(ListHelpers, EqualComparesValuesOnly) {
  using J = nlohmann::ordered_json;
  EXPECT_TRUE(equal(J{1, 2, 3}, J{3, 2, 1}));
  EXPECT_TRUE(equal(J{{"a", 1}}, J{1}));
  EXPECT_TRUE(equal(J{1, 1, 2}, J{2, 2, 1})) << "multiplicity is not compared";
  EXPECT_FALSE(equal(J{1, 2}, J{1, 2, 3}));
  EXPECT_FALSE(equal(J{1, 2}, J{1, 4}));
  // A value that is not a list counts as having no entries.
  EXPECT_TRUE(equal(J(5), J::array()));
  EXPECT_EQ(arrClone(std::vector<int>{1, 2, 3}, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(arrClone(std::vector<int>{1}, 5), (std::vector<int>{1}));

  Grid10x9 g{};
  g[0][0] = 7;
  g[9][8] = 9;
  g[2][3] = 5;
  auto f = arr2Clone(g, true);
  EXPECT_EQ(f[9][8], 7);
  EXPECT_EQ(f[0][0], 9);
  // Row 2, column 3 goes to row 9 - 2 = 7, column 8 - 3 = 5.
  EXPECT_EQ(f[7][5], 5);
  EXPECT_EQ(arr2Clone(g, false), g);
}

}  // namespace
}  // namespace app::ex
