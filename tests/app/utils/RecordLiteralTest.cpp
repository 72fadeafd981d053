/*
 * Drives parseRecordLiteral with tables of texts, one of literals it accepts and one of texts it
 * refuses, and then probes its limits. An accepted text has to equal the value nlohmann parses
 * from the JSON written beside it, so the JSON parser is the independent reference. A refusal is
 * an empty optional, the same result for code, bare names, malformed braces and input that is too
 * long or too deep.
 */
#include "src/app/utils/RecordLiteral.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

using Value = nlohmann::ordered_json;

struct Good {
  const char* text;
  const char* json;
};

TEST(RecordLiteralTest, ReadsRecordsListsTextsNumbersAndBooleans) {
  // Empty braces give a record and braces with bare values a list. A repeated key keeps its last
  // value, so {a = 1, a = 2} reads as a = 2.
  const Good cases[] = {
      {"{}", "{}"},
      {"  { a = 1 }  ", R"({"a":1})"},
      {"{a=1,b=-2,c=3.5,d=true,e=false,f=\"x\"}", R"({"a":1,"b":-2,"c":3.5,"d":true,"e":false,"f":"x"})"},
      {"{ list = {1, 2, 3,}, }", R"({"list":[1,2,3]})"},
      {"{hourLimit={8,22};timeLimit={5400,10800}}", R"({"hourLimit":[8,22],"timeLimit":[5400,10800]})"},
      {R"({holidays = {"10-01", "10-02"}})", R"({"holidays":["10-01","10-02"]})"},
      {R"({["two words"] = 1, ["全国"] = "是"})", R"({"two words":1,"全国":"是"})"},
      {R"({s = "a\"b\\c\n"})", R"({"s":"a\"b\\c\n"})"},
      {"{a = 1, a = 2}", R"({"a":2})"},
      {"{1}", "[1]"},
      {"{{1,2},{3}}", "[[1,2],[3]]"},
      {R"({attests = {{type = 2, channel = {-1}, area = {"广东"}, level = 2}}})",
       R"({"attests":[{"type":2,"channel":[-1],"area":["广东"],"level":2}]})"},
      {"\"text\"", R"("text")"},
      {"42", "42"},
      {"{a = 99999999999999999999999}", R"({"a":1e23})"},  // past 64 bits: a decimal number
  };
  for (const Good& c : cases) {
    std::optional<Value> v = parseRecordLiteral(c.text);
    // Stops the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(*v, Value::parse(c.json)) << c.text;
  }
}

TEST(RecordLiteralTest, RefusesCodeAndMalformedInput) {
  const char* cases[] = {
      "",
      "   ",
      "{",
      "}",
      "{a = 1",
      "{a = }",
      "{= 1}",
      "{a 1}",
      "{a = 1 b = 2}",
      "{,}",
      "{a = 1,,}",
      "{a = 1, 2}",  // mixed record and list
      "{1, a = 2}",
      "{a = b}",     // names are not values
      "{a = nil}",
      "{a = os.execute(\"rm -rf /\")}",
      "os.execute('id')",
      "return {a = 1}",
      "(function() end)()",
      "{a = 1 + 2}",
      "{a = -}",
      "{a = 1e9}",
      "{a = 0x10}",
      "{a = .5}",
      "{a = 1.}",
      "{a = 'single'}",
      "{a = \"unterminated}",
      "{a = \"line\nbreak\"}",
      "{a = \"\\q\"}",
      "{a = 1} extra",
      "{a = 1} -- comment",
      "{[1] = 2}",
      "{[\"k\"] 2}",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parseRecordLiteral(text)) << text;
  }
}

TEST(RecordLiteralTest, HonoursDepthAndLengthLimits) {
  std::string deep;
  for (int i = 0; i < 10; ++i) deep += "{";
  for (int i = 0; i < 10; ++i) deep += "}";
  // Ten nested pairs of braces fit a limit of ten but not one of nine, so the limit itself is
  // still allowed.
  EXPECT_TRUE(parseRecordLiteral(deep, {.maxDepth = 10}));
  EXPECT_FALSE(parseRecordLiteral(deep, {.maxDepth = 9}));

  // Far past the default depth: refused, without exhausting the stack.
  std::string bomb(200000, '{');
  EXPECT_FALSE(parseRecordLiteral(bomb));
  // The text has seven characters, one over the limit.
  EXPECT_FALSE(parseRecordLiteral("{a = 1}", {.maxLength = 6}));
}

}  // namespace
}  // namespace app
