/*
 * Checks the text helpers: numbers and money as text or as digit pictures, countdowns and dates,
 * character counting and cutting in UTF-8 strings, and small markup builders. Most tests are
 * tables or lists of an input and its exact output, so the edges of each format can be read from
 * the values. Two tests alter state shared by the whole process, the time zone and the label
 * measuring function, and restore it before they end.
 */
#include "src/app/ex/FunctionsEx.h"

#include <gtest/gtest.h>

#include "engine/scene/Label.h"

namespace app::ex {
namespace {

TEST(FunctionsExNumbers, GroupingThreeThenPairs) {
  struct Case {
    double n;
    // The last three digits form a group, then two pairs are split off at most, and the rest stays
    // together: 1234567890 becomes 123,45,67,890. Below 1000 a fraction is kept, so 12.5 stays;
    // from 1000 on it is dropped, so 1234.9 gives 1,234. Negative numbers are not grouped.
    const char* text;
  } cases[] = {{999, "999"},          {12.5, "12.5"},           {-2000, "-2000"},
               {1000, "1,000"},       {1234, "1,234"},          {99999, "99,999"},
               {100000, "1,00,000"},  {123456, "1,23,456"},     {1234567, "12,34,567"},
               {12345678, "1,23,45,678"}, {1234567890, "123,45,67,890"}, {1234.9, "1,234"}};
  for (const auto& c : cases) EXPECT_EQ(getNumberStr(c.n), c.text) << c.n;
}

TEST(FunctionsExNumbers, CurrencyInYuan) {
  struct Case {
    std::int64_t fen;
    const char* unit;
    // The amount is in hundredths: 12345678 splits into 123456 and 78, and the whole part is
    // grouped as above to 1,23,456.78. The two decimals are kept even when zero, and an empty unit
    // adds nothing.
    const char* text;
  } cases[] = {{0, "元", "0.00元"},        {5, "元", "0.05元"},          {99, "元", "0.99元"},
               {-150, "元", "-1.50元"},    {100, "元", "1.00元"},        {105, "元", "1.05元"},
               {12345, "元", "123.45元"},  {100000, "元", "1,000.00元"}, {12345678, "元", "1,23,456.78元"},
               {50, "", "0.50"}};
  for (const auto& c : cases) EXPECT_EQ(getCurrencyStr(c.fen, c.unit), c.text) << c.fen;
}

TEST(FunctionsExNumbers, WordsDiscountsAndWholeParts) {
  EXPECT_EQ(stringWithNumer(100000000000), "1000亿");
  EXPECT_EQ(stringWithNumer(350000000), "3亿5千万");
  // From 100 million on, the text counts in 亿 (10^8) and 千万 (10^7) and drops the rest: 123456789
  // is 1亿 and 2千万, with 3456789 left out. One less than 10^8 is still written in digits.
  EXPECT_EQ(stringWithNumer(123456789), "1亿2千万");
  EXPECT_EQ(stringWithNumer(100000000), "1亿");
  EXPECT_EQ(stringWithNumer(99999999), "99999999");
  EXPECT_EQ(stringWithNumer(std::nullopt), "");
  // A percentage that is a multiple of ten loses its last zero, so 80 reads 8 and 100 reads 10,
  // while 85 keeps both digits.
  EXPECT_EQ(DicountString(80), "8折");
  EXPECT_EQ(DicountString(85), "85折");
  EXPECT_EQ(DicountString(100), "10折");
  EXPECT_EQ(getIntPart(2.7), 2);
  // The fraction is cut toward zero; rounding down would give -3.
  EXPECT_EQ(getIntPart(-2.7), -2);
}

// Builds the expected markup, one image tag per name at scale 1, so the checks below can list
// picture names only.
std::string pics(std::initializer_list<const char*> names) {
  std::string out;
  for (auto* n : names) out += std::string("<img src='p_") + n + ".png' scale=1 />";
  return out;
}

TEST(FunctionsExNumbers, PictureDigits) {
  EXPECT_EQ(formatNumberStr("1.5w+", "p_"), pics({"1", "dian", "5", "wan", "jiahao"}));
  // A character that has no picture, here "a", is left out of the result.
  EXPECT_EQ(formatNumberStr("a1", "p_", 0.5), "<img src='p_1.png' scale=0.5 />");
  EXPECT_EQ(richWithNumer(99999, "p_"), pics({"9", "9", "9", "9", "9"}));
  // From 100000 on the number is shown in wan (10^4) and the rest is dropped: 123456 gives 12 wan.
  // Zero gets no plus sign even when the sign is asked for.
  EXPECT_EQ(richWithNumer(100000, "p_"), pics({"1", "0", "wan"}));
  EXPECT_EQ(richWithNumer(123456, "p_", true), pics({"jiahao", "1", "2", "wan"}));
  EXPECT_EQ(richWithNumer(250000000, "p_"), pics({"2", "yi", "5", "qian", "wan"}));
  EXPECT_EQ(richWithNumer(0, "p_", true), pics({"0"}));
  EXPECT_EQ(richWithNumer(std::nullopt, "p_"), "");
  EXPECT_EQ(settleWithNumer(2500000, "p_"), pics({"2", "5", "0", "wan"}));
  // Unlike richWithNumer, this still writes 123456 digit by digit; 2500000 becomes 250 wan. With
  // the sign asked for, zero counts as positive, and the last argument puts a minus before a
  // positive 7.
  EXPECT_EQ(settleWithNumer(123456, "p_"), pics({"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(settleWithNumer(-5, "p_", true), pics({"jianhao", "5"}));
  EXPECT_EQ(settleWithNumer(-5, "p_", false), pics({"5"}));
  EXPECT_EQ(settleWithNumer(0, "p_", true), pics({"jiahao", "0"}));
  EXPECT_EQ(settleWithNumer(7, "p_", true, 1, true), pics({"jianhao", "7"}));
}

TEST(FunctionsExTimes, CountDownsAndDurations) {
  struct Case {
    std::int64_t seconds;
    const char* remain;
    // The format changes at an hour and at a day. 3723 seconds are 1 h 2 min 3 s: the countdown
    // shows all three, the duration leaves out the seconds. From 86400 on both show days and hours
    // only, so 90061 loses its 61 seconds.
    const char* duration;
  } cases[] = {{0, "00:00", "0秒"},          {5, "00:05", "5秒"},
               {60, "01:00", "1分00秒"},     {65, "01:05", "1分05秒"},
               {3600, "01:00:00", "1小时00分"}, {3723, "01:02:03", "1小时02分"},
               {86399, "23:59:59", "23小时59分"}, {86400, "1天0时", "1天0小时"},
               {90061, "1天1时", "1天1小时"}};
  for (const auto& c : cases) {
    EXPECT_EQ(getRemainTime(1000 + c.seconds, 1000), c.remain) << c.seconds;
    EXPECT_EQ(getTimeStr(c.seconds), c.duration) << c.seconds;
  }
  EXPECT_EQ(getRemainTime(10, 500), "00:00");  // end in the past
}

TEST(FunctionsExTimes, DatesAtUtc8WhateverTheZone) {
  // The process is put in another zone to show that the results stay at UTC+8: second 0 is 08:00
  // on the first day. tzset makes the C library take up the changed variable, here and again after
  // it is removed.
  setenv("TZ", "America/New_York", 1);
  tzset();
  EXPECT_EQ(dateString(0), "1970-01-01 08:00:00");
  EXPECT_EQ(dateString(1700000000), "2023-11-15 06:13:20");
  EXPECT_EQ(dateStringToTimestamp("2023-11-15 06:13:20"), 1700000000);
  unsetenv("TZ");
  tzset();
}

TEST(FunctionsExTexts, NicknameUnitsAndPrefix) {
  struct Case {
    const char* text;
    int limit;
    int units;
    // An ASCII character counts one unit and any other in the table two. units covers the whole
    // text, while prefix stops before the character that would pass the limit: at limit 3 the
    // first of three Chinese characters takes 2, and a second would make 4.
    const char* prefix;
  } cases[] = {
      {"abc", 2, 3, "ab"},
      {"中文字", 3, 6, "中"},
      {"a中", 2, 3, "a"},
      {"中文ab", 5, 6, "中文a"},
      {"一二三四五六七八", 14, 16, "一二三四五六七"},
      {"", 5, 0, ""},
      {"abc", 3, 3, "abc"},
      {"é1", 2, 3, "é"},          // two-byte characters stay whole
      {"😀a", 2, 3, "😀"},        // so do four-byte ones
      {"ab\xE4\xB8", 4, 4, "ab\xE4\xB8"},  // a cut-off sequence is one character, never read past
  };
  for (const auto& c : cases) {
    auto got = getNicknameCharCount(c.text, c.limit);
    EXPECT_EQ(got.units, c.units) << c.text;
    EXPECT_EQ(got.prefix, c.prefix) << c.text;
  }
}

TEST(FunctionsExTexts, CharacterWalks) {
  EXPECT_EQ(getCharCount(""), 0);
  EXPECT_EQ(getCharCount("a中é😀"), 4);
  EXPECT_EQ(workListWithString("a中"), (std::vector<std::string>{"a", "中"}));
  EXPECT_TRUE(workListWithString("").empty());
  // The length counts characters, not bytes or units, so 4 takes three Chinese characters and one
  // letter.
  EXPECT_EQ(SubStringWithLength("中文字abc", 4), "中文字a");
  EXPECT_EQ(SubStringWithLength("中文", 3), "中文");
  EXPECT_EQ(SubStringWithLength("abc", 5), "abc");
  // A single other character makes the answer false; an empty text holds none, so it passes.
  EXPECT_FALSE(checkChinessWord("中a"));
  EXPECT_TRUE(checkChinessWord("中文"));
  EXPECT_TRUE(checkChinessWord(""));
  // At size 20 the Chinese character counts 20 and the letter half of that, 10.
  EXPECT_DOUBLE_EQ(getCharLen("a中", 20), 30);
}

TEST(FunctionsExTexts, NicknameFitsWidthAndIsCached) {
  int measured = 0;
  // 10 points a byte keeps the arithmetic visible.
  engine::Label::setMeasureFunction([&](std::string_view s, const engine::TextStyle& st, float) {
    ++measured;
    return engine::Size{10.0f * static_cast<float>(s.size()), st.fontSize};
  });
  EXPECT_EQ(getNicknameLabelString(100, "short", 24), "short");
  // 12 bytes = 120 wide: first guess keeps floor(100/120*12) = 10 chars + "..." (130), too wide,
  // so characters go until it fits.
  EXPECT_EQ(getNicknameLabelString(100, "abcdefghijkl", 24), "abcdefg...");
  // Without the dots, ten characters measure exactly 100, and a text as wide as the limit is
  // accepted.
  EXPECT_EQ(getNicknameLabelString(100, "mnopqrstuvwx", 24, false), "mnopqrstuv");
  int before = measured;
  EXPECT_EQ(getNicknameLabelString(100, "abcdefghijkl", 24), "abcdefg...");
  // The repeated call measured nothing, so its answer came from the cache.
  EXPECT_EQ(measured, before);
  // The measuring function belongs to the class, so it is cleared for the tests that follow; it
  // also refers to a local counter here.
  engine::Label::setMeasureFunction({});
}

TEST(FunctionsExMarkup, PlaceholdersAndTags) {
  FormatValues values{{"n", 5}, {"name", "a#b"}, {"x", 1.5}};
  // A value is put in as it is and not searched again, so the "#" inside "a#b" does no harm.
  // Repeated placeholders are all filled, and an unknown one stays in the text.
  EXPECT_EQ(convertFormatTxt("#name# got #n# of #n# (#x#)", values), "a#b got 5 of 5 (1.5)");
  EXPECT_EQ(convertFormatTxt("#n#", {}), "#n#");
  EXPECT_EQ(replaceStr(std::nullopt, values), std::nullopt);
  EXPECT_EQ(replaceStr("#n#", values), "5");
  EXPECT_EQ(getImageText("a.png", 0.5, 90), "<img src=a.png scale=0.5 rotate=90  />");
  EXPECT_EQ(getColorText("#00ff00", "hi"), "<div fontcolor=#00ff00>hi</div>");
  EXPECT_EQ(getTextWithFontFromat("t", "#111111", 24, "f"), "<font size='24' face='f' color='#111111'>t</font>");
}

}  // namespace
}  // namespace app::ex
