/*
 * Pins down how a text line from the host is taken apart: splitting into fields, strict number
 * reading, parsing into event, code and text, and the redacted form meant for showing. The tests
 * build on one another, since a parsed line relies on empty fields being kept and on a code that
 * is wholly numeric. No host, clock or fixture is needed.
 */
#include "src/app/utils/bridge/HostLine.h"

#include <gtest/gtest.h>

namespace app::bridge {
namespace {

// A text with n separators gives n + 1 fields, so even the empty text gives one empty field.
// Dropping empties would shift the later fields to wrong positions.
TEST(HostLineSplit, KeepsEveryEmptyField) {
  struct Row {
    std::string_view text;
    std::vector<std::string_view> fields;
  };
  const Row rows[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a||b", {"a", "", "b"}},
      {"a|", {"a", ""}},
      {"|", {"", ""}},
      {"e|200|x##y|f4|f5", {"e", "200", "x##y", "f4", "f5"}},
  };
  for (const auto& row : rows) EXPECT_EQ(splitFields(row.text), row.fields) << row.text;
  // Four marks are two separators in a row, hence the empty field between 1 and 3.
  EXPECT_EQ(splitFields("1####3", "##"), (std::vector<std::string_view>{"1", "", "3"}));
}

TEST(HostLineNumbers, WholeTextMustBeANumber) {
  EXPECT_EQ(parseInt("200"), 200);
  EXPECT_EQ(parseInt("-1"), -1);
  EXPECT_EQ(parseInt("+7"), 7);
  // The last value does not fit an integer and is refused, not wrapped or clamped.
  for (std::string_view bad : {"", " 1", "1 ", "1.5", "0x10", "abc", "+", "99999999999999999999"}) {
    EXPECT_FALSE(parseInt(bad)) << bad;
  }
  EXPECT_EQ(parseNumber("12.5"), 12.5);
  EXPECT_EQ(parseNumber("-3e2"), -300);
  for (std::string_view bad : {"", "inf", "nan", "0x1p3", "1,5", ".", "e"}) {
    EXPECT_FALSE(parseNumber(bad)) << bad;
  }
  // A whole number stays an integer value, so 60 is not turned into 60.0.
  EXPECT_TRUE(numberValue(60).is_number_integer());
  EXPECT_TRUE(numberValue(60.5).is_number_float());
}

TEST(HostLineParse, RefusesLinesWithoutNameOrNumericCode) {
  struct Row {
    std::string_view line;
    LineFault fault;
  };
  // The name is checked before the code: "|200|x" has a good code but still reports the missing
  // name. A code field that is present but empty counts as not a number, while NoCode means there
  // is no second field.
  const Row rows[] = {
      {"", LineFault::Empty},
      {"|200|x", LineFault::NoEventName},
      {"app.exit", LineFault::NoCode},
      {"ad.videoShowed|abc|1##2##3", LineFault::CodeNotANumber},
      {"ad.videoShowed||1##2##3", LineFault::CodeNotANumber},
  };
  for (const auto& row : rows) {
    LineFault fault = LineFault::None;
    EXPECT_FALSE(parseHostLine(row.line, &fault)) << row.line;
    EXPECT_EQ(fault, row.fault) << row.line;
  }
  auto line = parseHostLine("app.authorizeFinished|200|tk|gapp");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->event, "app.authorizeFinished");
  EXPECT_EQ(line->code, 200);
  EXPECT_EQ(line->text, "tk");
  // Fields count from 1 with the event name first, so "gapp" is field 4. Asking for a field past
  // the end gives empty text.
  EXPECT_TRUE(line->has(4));
  EXPECT_FALSE(line->has(5));
  EXPECT_EQ(line->field(5), "");
}

TEST(HostLineRedaction, NeverShowsTheTextFields) {
  const std::string ticket = "SECRET-TICKET-123";
  std::string shown = redactHostLine("app.authorizeFinished|200|" + ticket + "|gapp");
  EXPECT_EQ(shown, "app.authorizeFinished fields=4 code=200");
  EXPECT_EQ(shown.find(ticket), std::string::npos);
  // A name that is not a plain event name might itself be the secret.
  EXPECT_EQ(redactHostLine(ticket + " x|1"), "<name?> fields=2 code=1");
  EXPECT_EQ(redactHostLine("e|zz"), "e fields=2 code=<not a number>");
}

}  // namespace
}  // namespace app::bridge
