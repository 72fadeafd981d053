/*
 * Pins the exact text that dumpLines gives for an ordered JSON value: a label line, one line per
 * scalar member and a closing brace for each record. The first test fixes key order and padding,
 * and the table after it covers nesting limits, lists, empty records and masked members.
 */
#include "src/app/utils/LogDump.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using Value = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

// The record holds title before pid, yet pid comes out first, so the dump orders members by key
// and not by insertion. "pid" gets two extra spaces to reach the width of "title".
TEST(LogDump, AlignsTheEqualSignsOfOneRecordInKeyOrder) {
  const Value record = {{"title", "兵"}, {"pid", 0}};
  EXPECT_EQ(dumpLines(record, "LocalData:"), (Lines{
                                                 R"(- "LocalData:" = {)",
                                                 R"(-     "pid"   = 0)",
                                                 R"(-     "title" = "兵")",
                                                 R"(- })",
                                             }));
}

TEST(LogDump, ShapesOfValues) {
  struct Case {
    const char* name;
    Value value;
    // Number of levels that are expanded, the top one included. With 3, the top, "a" and "b" open,
    // "c" becomes *MAX NESTING*, and the scalar "x" beside it still prints.
    int nesting;
    Lines expected;
  };
  const Case cases[] = {
      {"scalar at the top", 5, 3, {R"(- "<var>" = 5)"}},
      {"lists are numbered from one",
       {{"ids", {3, 1}}},
       3,
       {R"(- "<var>" = {)", R"(-     "ids" = {)", R"(-         1 = 3)", R"(-         2 = 1)",
        R"(-     })", R"(- })"}},
      {"records below the limit are not expanded",
       {{"a", {{"b", {{"c", {{"d", 1}}}, {"x", true}}}}}},
       3,
       {R"(- "<var>" = {)", R"(-     "a" = {)", R"(-         "b" = {)",
        R"(-             "c" = *MAX NESTING*)", R"(-             "x" = true)", R"(-         })",
        R"(-     })", R"(- })"}},
      {"a limit of one expands only the top",
       {{"a", {{"b", 1}}}, {"n", nullptr}},
       1,
       {R"(- "<var>" = {)", R"(-     "a" = *MAX NESTING*)", R"(-     "n" = null)", R"(- })"}},
      {"an empty record", Value::object(), 3, {R"(- "<var>" = {)", R"(- })"}},
      {"secret members are masked whatever they hold",
       {{"session", {{"id", 1}}}, {"lv", 2}, {"id_card", "110105199001011234"}},
       3,
       {R"(- "<var>" = {)", R"(-     "id_card" = ***)", R"(-     "lv"      = 2)",
        R"(-     "session" = ***)", R"(- })"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dumpLines(c.value, "<var>", c.nesting), c.expected);
  }
}

}  // namespace
}  // namespace app
