/*
 * Checks the parser and writer of a small table notation that stands either as a returned table or
 * as a named local that is then returned. Accepted texts are compared with equivalent JSON, and
 * refused texts must give no result. The writer is tested by its exact output and by feeding that
 * output back to the parser, which shows what survives a round trip.
 */
#include "src/launch/utils/ListNotation.h"

#include <gtest/gtest.h>

#include <string>

namespace launch {
namespace {

using nlohmann::ordered_json;

// A table without named fields becomes an array, and so does an empty one. As soon as a name
// appears the table becomes an object, and unnamed fields get their position as a string key,
// starting at 1.
TEST(ListNotationTest, ReadsBothFormsOfTheGrammar) {
  struct Case {
    const char* text;
    const char* json;  // expected table as JSON
  };
  const Case cases[] = {
      {"return {}", "[]"},
      {"return{a=\"x\"}", R"({"a":"x"})"},
      {"local flist = {\n\tfiles = {\n\t\t{file = \"a/b.json\", md5 = \"m\"},\n\t},\n}\nreturn flist",
       R"({"files":[{"file":"a/b.json","md5":"m"}]})"},
      {"  return\t{ 1 , 2, 3, }  \n", "[1,2,3]"},
      {"return {x = -1.5e2, y = +3, z = .5, w = 2., n = 0}", R"({"x":-150.0,"y":3,"z":0.5,"w":2.0,"n":0})"},
      {"return {true, false, {}, {{}}}", "[true,false,[],[[]]]"},
      // Positions count only the fields without a name.
      {"return {a = \"x\", \"p\", b = \"y\", \"q\"}", R"({"a":"x","1":"p","b":"y","2":"q"})"},
      // A later field of the same name wins.
      {"return {a = 1, a = 2}", R"({"a":2})"},
      {"return {s = \"with 'single' quotes and spaces\"}", R"({"s":"with 'single' quotes and spaces"})"},
  };
  for (const Case& c : cases) {
    auto table = parseListNotation(c.text);
    ASSERT_TRUE(table) << c.text;
    // Ordered objects compare equal only with their fields in the same order, so field order is
    // checked too. Integers and floats compare by value, so the number type is left open.
    EXPECT_EQ(*table, ordered_json::parse(c.json)) << c.text;
  }
}

// Many of these rows are valid Lua, such as calls, long strings, hexadecimal numbers and
// concatenation. The parser takes literals only and requires the whole text to match, so trailing
// text is enough for a refusal.
TEST(ListNotationTest, RefusesTextOutsideTheNotation) {
  const char* cases[] = {
      "",
      "{}",                                         // no "return"
      "return",                                     // no table
      "return 1",                                   // a value that is not a table
      "return {} x",                                // text after the table
      "return {}; os.exit()",                       // a statement
      "local t = {} return u",                      // another name
      "local t = {}",                               // no return
      "local 1t = {} return 1t",
      "return {a = }",
      "return {a = 1 b = 2}",                       // no separator
      "return {,}",
      "return {a = \"unclosed}",
      "return {a = \"line\nbreak\"}",
      "return {a = \"esc\\\"aped\"}",               // no escapes in the notation
      "return {a = 'single'}",
      "return {a = [[long]]}",
      "return {a = nil}",
      "return {a = 0x10}",
      "return {a = 1e}",
      "return {a = -}",
      "return {a = 12abc}",
      "return {[1] = \"x\"}",
      "return {a = f()}",
      "return {true = 1}",
      "return {a = 1e999}",                         // not a finite number
      "return {a = {}} -- comment",
      "return {a = \"x\"..\"y\"}",
      "local t = {} return t return t",
  };
  for (const char* text : cases) EXPECT_FALSE(parseListNotation(text)) << text;
}

// The outermost table counts as the first level, so exactly kListNotationMaxDepth braces still
// pass. The second text is unclosed and would be refused anyway; its point is that the parser
// returns at the bound instead of recursing 100000 levels.
TEST(ListNotationTest, NestingIsBounded) {
  std::string deep = "return ";
  for (int i = 0; i < kListNotationMaxDepth; ++i) deep += "{";
  for (int i = 0; i < kListNotationMaxDepth; ++i) deep += "}";
  EXPECT_TRUE(parseListNotation(deep));
  std::string deeper = "return ";
  for (int i = 0; i < 100000; ++i) deeper += "{";
  EXPECT_FALSE(parseListNotation(deeper));
}

TEST(ListNotationTest, WriterKeepsStringsAndTablesAndDropsTheRest) {
  // A brace list made up of pairs that start with a string becomes an object; the extra braces
  // around it make an array with one entry.
  ordered_json list = {{"files", {{{"file", "res/a.json"}, {"md5", "d41d8cd98f00b204e9800998ecf8427e"}, {"size", 12}}}}};
  std::string text = writeListNotation(list, "flist");
  // The numeric size is missing from the output, so a round trip keeps strings and tables but
  // loses numbers.
  EXPECT_EQ(text,
            "local flist = {\nfiles = {\n{\n\tfile = \"res/a.json\",\n\tmd5 = \"d41d8cd98f00b204e9800998ecf8427e\",\n},\n},\n}"
            "\nreturn flist");
  auto back = parseListNotation(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, ordered_json::parse(R"({"files":[{"file":"res/a.json","md5":"d41d8cd98f00b204e9800998ecf8427e"}]})"));

  // What the notation cannot carry is left out rather than written unreadable.
  ordered_json odd = {{"ok", "x"}, {"quote", "a\"b"}, {"slash", "a\\b"}, {"line", "a\nb"}, {"bad key", "x"},
                      {"flag", true}, {"n", 1.5}, {"list", {"p", 2, "q"}}};
  auto read = parseListNotation(writeListNotation(odd, "t"));
  ASSERT_TRUE(read);
  // Leaving out the 2 closes the gap: q moves from third to second place and the list still reads
  // back as an array.
  EXPECT_EQ(*read, ordered_json::parse(R"({"ok":"x","list":["p","q"]})"));
}

}  // namespace
}  // namespace launch
