/*
 * Checks how JSON values are read as integers when their type or size may not fit. asInt gives an
 * optional, while the other readers replace a missing result with the caller's fallback.
 */
#include "src/app/utils/JsonFields.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace app::fields {
namespace {

using json = nlohmann::ordered_json;

TEST(JsonFields, WholeNumbersOfEveryJsonShape) {
  struct Case {
    json value;
    std::optional<std::int64_t> whole;
    int small;  // with fallback -1
  };
  // Fractions are cut toward zero, so -3.9 gives -3. Strings, booleans and null are not converted,
  // and values outside 64 bits have no result. The narrow reader refuses instead of wrapping: 1 <<
  // 40 is a valid whole number but yields -1 as an int.
  const Case cases[] = {
      {json(42), 42, 42},
      {json(-7), -7, -7},
      {json(3.9), 3, 3},
      {json(-3.9), -3, -3},
      {json(1e300), std::nullopt, -1},
      {json(-1e300), std::nullopt, -1},
      {json(std::numeric_limits<double>::quiet_NaN()), std::nullopt, -1},
      {json(std::numeric_limits<double>::infinity()), std::nullopt, -1},
      {json(9007199254740992.0), 9007199254740992LL, -1},
      {json(std::numeric_limits<std::uint64_t>::max()), std::nullopt, -1},
      {json(std::int64_t{1} << 40), std::int64_t{1} << 40, -1},
      {json(2147483647), 2147483647, 2147483647},
      {json(-2147483648LL), -2147483648LL, std::numeric_limits<int>::min()},
      {json("12"), std::nullopt, -1},
      {json(nullptr), std::nullopt, -1},
      {json(true), std::nullopt, -1},
      {json::array({1}), std::nullopt, -1},
  };
  for (const auto& c : cases) {
    // NaN and infinity are dumped as null, so a trace saying null can mean three of the cases.
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(asInt(c.value), c.whole);
    EXPECT_EQ(intValue(c.value, -1), c.whole.value_or(-1));
    EXPECT_EQ(smallIntValue(c.value, -1), c.small);
  }
}

TEST(JsonFields, FieldsOfRecordsAndOfAnythingElse) {
  const json record = {{"level", 5}, {"huge", 1e300}, {"name", "x"}};
  EXPECT_EQ(intOf(record, "level"), 5);
  EXPECT_EQ(intOf(record, "missing", 9), 9);
  EXPECT_EQ(intOf(record, "huge", 9), 9);
  EXPECT_EQ(smallIntOf(record, "name", 4), 4);
  // Something that is not an object gives the fallback and does not throw.
  EXPECT_EQ(intOf(json::array({1, 2}), "level", 3), 3);
  EXPECT_EQ(smallIntOf(json(7), "level", 3), 3);
  // The unordered flavour reads the same.
  EXPECT_EQ(intOf(nlohmann::json{{"level", 2.5}}, "level"), 2);
}

}  // namespace
}  // namespace app::fields
