/*
 * Checks the conversions behind the test editor: stored JSON to an on/off state, typed text to an
 * edit, and a stored value to the text a row shows. The tests walk tables of cases and name the
 * current one with SCOPED_TRACE, so a failure points at its row. An edit is a store flag with an
 * optional value; the flag set without a value removes the key. Dates are read and shown in UTC+8,
 * which the expected seconds depend on.
 */
#include "src/app/views/test/TestConfigValue.h"

#include <gtest/gtest.h>

#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/Utils.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

// The three boolean readers differ on purpose: the editor's switch, the online switches and the
// general text reader (with its default).
TEST(TestConfigValueTest, TheThreeBooleanReaders) {
  struct Case {
    Json value;
    bool editor;
    bool online;
    bool general;  // with the default false
  };
  // The readers part at the number 1, which is off for the general reader although the text "1" is
  // on, and at "t" and "T", which are on for the online switches alone.
  const Case cases[] = {
      {"true", true, true, true},   {"True", true, true, true},     {"TRUE", true, true, true},
      {"1", true, true, true},      {true, true, true, true},       {1, true, true, false},
      {"t", false, true, false},    {"T", false, true, false},      {"yes", false, false, false},
      {"false", false, false, false}, {"0", false, false, false},   {0, false, false, false},
      {nullptr, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(testValueIsOn(c.value), c.editor);
    EXPECT_EQ(OnlineParamManager::boolWithString(c.value), c.online);
    EXPECT_EQ(utils::boolWithString(c.value, false), c.general);
  }
  // A key with no value at all reads as off, the same as a stored null.
  EXPECT_FALSE(testValueIsOn(std::nullopt));
}

TEST(TestConfigValueTest, WhatAnEditStores) {
  const Json number{{"isNumber", true}}, date{{"isDate", true}}, json{{"isJson", true}}, text = Json::object();
  struct Case {
    const char* what;
    Json row;
    std::string typed;
    TestEdit edit;
  };
  const TestEdit keep;  // nothing is stored
  // A date is taken at 10, 13, 16 or 19 characters, and the parts left out count as zero: the day
  // gives 1704124800, 13 hours add 46800, 45 minutes add 2700 and 30 seconds bring it to
  // 1704174330. Input that does not convert leaves the stored value alone.
  const Case cases[] = {
      {"a whole number", number, "42", {true, Json(42)}},
      {"a negative fraction", number, "-2.5", {true, Json(-2.5)}},
      {"not a number keeps the stored value", number, "4x", keep},
      {"a number with a space", number, " 4", keep},
      {"an emptied number row removes the key", number, "", {true, std::nullopt}},
      {"nine characters of a date", date, "2024-01-0", keep},
      {"the day", date, "2024-01-02", {true, Json(1704124800)}},
      {"the hour", date, "2024-01-02 13", {true, Json(1704171600)}},
      {"the minute", date, "2024-01-02 13:45", {true, Json(1704174300)}},
      {"the second", date, "2024-01-02 13:45:30", {true, Json(1704174330)}},
      {"a text of a date's length that is none", date, "abcdefghij", keep},
      {"a table", json, R"({"a":[1,2]})", {true, Json::parse(R"({"a":[1,2]})")}},
      {"half a table keeps the stored one", json, "{\"a\":", keep},
      {"a plain text row keeps the text", text, "12", {true, Json("12")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testStoredValue(c.row, c.typed), c.edit);
  }
}

TEST(TestConfigValueTest, WhatARowShows) {
  const Json date{{"isDate", true}}, json{{"isJson", true}}, text = Json::object();
  struct Case {
    const char* what;
    Json row;
    std::optional<Json> value;
    std::string shown;
  };
  // Dates show to the minute, so the last 30 seconds of 1704174330 are dropped. A missing value
  // reads "nil", while a value of the wrong kind for its row shows as empty text.
  const Case cases[] = {
      {"a date from a number", date, Json(1704174330), "2024-01-02 13:45"},
      {"a date from a numeric text", date, Json("1704124800"), "2024-01-02 00:00"},
      {"a date row with a word", date, Json("soon"), ""},
      {"a date row without a value", date, std::nullopt, "nil"},
      {"a table as JSON", json, Json::parse(R"({"k":1})"), R"({"k":1})"},
      {"a JSON row with a number", json, Json(3), ""},
      {"a text", text, Json("abc"), "abc"},
      {"a boolean", text, Json(true), "true"},
      {"nothing", text, std::nullopt, "nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testShownValue(c.row, c.value), c.shown);
  }
}

// Which texts are numbers: what a person types as one, never what only the C reader takes.
TEST(TestConfigValueTest, TheNumberReader) {
  struct Case {
    const char* text;
    std::optional<Json> value;
  };
  // Json compares integers and floats by value, so 1e5 matches 100000 whichever kind the reader
  // makes. 1e400 is beyond a double and is refused rather than stored as infinity.
  const Case cases[] = {
      {"0", Json(0)},          {"-7", Json(-7)},        {"+3", Json(3)},        {"1e5", Json(100000)},
      {"2.5E-1", Json(0.25)},  {".5", Json(0.5)},       {"5.", Json(5)},        {"0x1F", Json(31)},
      {"-0x10", Json(-16)},    {"12345678901", Json(12345678901LL)},
      {"", std::nullopt},      {"-", std::nullopt},     {".", std::nullopt},    {"1e", std::nullopt},
      {"e5", std::nullopt},    {"0x", std::nullopt},    {"0x1p3", std::nullopt}, {"inf", std::nullopt},
      {"-infinity", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt}, {"4 ", std::nullopt},
      {"1,000", std::nullopt}, {"１２", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(testNumberFromText(c.text), c.value);
  }
}

// A date row's stored value at each length typed, and what a whole table edit keeps.
TEST(TestConfigValueTest, DatesAndTablesAsTheyAreTyped) {
  const Json date{{"isDate", true}}, json{{"isJson", true}};
  struct Case {
    Json row;
    std::string typed;
    TestEdit edit;
  };
  const TestEdit keep;
  // Second 1 of the epoch is typed as 08:00:01 because of UTC+8. One or three digits of seconds
  // make 18 or 20 characters, which is no accepted length. Unlike an emptied number row, an
  // emptied date or JSON row keeps what it had.
  const Case cases[] = {
      {date, "1970-01-01 08:00:01", {true, Json(1)}},
      {date, "2024-02-29 23:59:59", {true, Json(1709222399)}},
      {date, "2024-03-01", {true, Json(1709222400)}},
      {date, "2024-02-29 23:59:5", keep},
      {date, "2024-02-29 23:59:599", keep},
      {date, "", keep},
      {json, "[1,\"a\",{\"b\":null}]", {true, Json::parse(R"([1,"a",{"b":null}])")}},
      {json, "3", {true, Json(3)}},
      {json, "", keep},
      {json, "{'a':1}", keep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(testStoredValue(c.row, c.typed), c.edit);
  }
}

}  // namespace
}  // namespace app::views
