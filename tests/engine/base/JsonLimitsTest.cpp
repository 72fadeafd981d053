#include "engine/base/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string nested(std::size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonLimitsTest, RefusesBeyondTheLimits) {
  const JsonLimits limits{64, 4};
  struct Case {
    std::string text;
    JsonRefusal expected;
  } cases[] = {
      {nested(4), JsonRefusal::None},
      {nested(5), JsonRefusal::TooDeep},
      {"{\"a\":{\"b\":[[1]]}}", JsonRefusal::None},
      {"{\"a\":{\"b\":[[[1]]]}}", JsonRefusal::TooDeep},
      {"\"[[[[[[[[[[\"", JsonRefusal::None},                 // brackets inside a string
      {"[\"\\\"[[[[[[[[\"]", JsonRefusal::None},             // after an escaped quote
      {std::string(65, ' '), JsonRefusal::TooLarge},
      {std::string("{}\0[[[", 6), JsonRefusal::NulByte},    // bytes after a NUL
      {std::string("\"a\0\"", 4), JsonRefusal::NulByte},
  };
  for (const auto& c : cases) EXPECT_EQ(checkJsonText(c.text, limits), c.expected) << c.text;
}

TEST(JsonLimitsTest, ParsesWithinAndDiscardsBeyond) {
  EXPECT_EQ(parseBoundedJson<nlohmann::json>("{\"a\":[1,2]}")["a"][1], 2);
  // Deep enough to overflow the stack in a recursive copy: refused without building a value.
  EXPECT_TRUE(parseBoundedJson<nlohmann::ordered_json>(nested(200000)).is_discarded());
  EXPECT_TRUE(parseBoundedJson<nlohmann::json>(std::string("{}\0garbage", 10)).is_discarded());
  EXPECT_TRUE(parseBoundedJson<nlohmann::json>("{} x").is_discarded());
}

}  // namespace
}  // namespace engine
