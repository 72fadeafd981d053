/*
 * Checks the plain functions behind the showcase panels, without a scene: number and Bézier texts,
 * weighted draws, colour and weight parsing, index wrapping, shake detection and table rows. Most
 * tests walk a table of inputs and expected results and use SCOPED_TRACE to name the failing row.
 * The random source is shared state outside the tests, so the weighted draws have a fixture that
 * installs a scripted source and removes it afterwards.
 */
#include "src/app/views/test/panels/TestPanelRules.h"

#include <gtest/gtest.h>

#include "src/app/ex/RandomEx.h"

namespace app::views::testpanels {
namespace {

using Json = nlohmann::ordered_json;

TEST(ShowcasePanelRulesTest, FixedNumbersKeepTheSignOfZeroAndNameNonFiniteValues) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // The divisions by zero produce the infinities and the NaN. The sign bit of 0.0 / 0.0 differs
  // between platforms and printf may show it as "-nan", so the expected text is fixed as "nan"
  // without a sign.
  const Case cases[] = {
      {0.0, 2, "0.00"},   {-0.0, 2, "-0.00"},       {1.0 / 3, 2, "0.33"},  {-400, 1, "-400.0"},
      {2.0 / 3, 2, "0.67"}, {1.0 / 0.0, 2, "inf"}, {-1.0 / 0.0, 2, "-inf"}, {0.0 / 0.0, 2, "nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatFixed(c.value, c.decimals), c.text);
  }
}

TEST(ShowcasePanelRulesTest, TheBezierReadoutOfTheInitialLayout) {
  // The handles around a centre at (320, 569): start (+200, −200), end (−200, +200),
  // control 1 (−200, −200), control 2 (+200, +200).
  const BezierHandles h{{520, 369}, {120, 369}, {520, 769}, {120, 769}};
  EXPECT_EQ(bezierReadout(h),
            "起始点固定为(0, 0)。整体等比缩放、等量偏移，形状一样。\n"
            "相对距离：start:(0.0, 0.0); p1:(-400.0, 0.0); p2:(0.0, 400.0); end:(-400.0, 400.0)\n"
            "相对比例：start:(-0.00, 0.00); p1:(1.00, 0.00); p2:(-0.00, 1.00); end:(1.00, 1.00)");
}

TEST(ShowcasePanelRulesTest, AZeroAxisGivesNonFiniteRatiosWhileDistancesGoOn) {
  // Start and end share x = 100, so every x ratio divides by 0: 0 / 0 is nan, 50 / 0 is inf and
  // -50 / 0 is -inf. The y axis still works, with 20 / 100 = 0.20 and 200 / 100 = 2.00.
  const BezierHandles h{{100, 100}, {150, 120}, {50, 300}, {100, 200}};  // end straight above
  const std::string text = bezierReadout(h);
  EXPECT_NE(text.find("p1:(50.0, 20.0); p2:(-50.0, 200.0); end:(0.0, 100.0)"), std::string::npos) << text;
  EXPECT_NE(text.find("相对比例：start:(nan, 0.00); p1:(inf, 0.20); p2:(-inf, 2.00); end:(nan, 1.00)"),
            std::string::npos)
      << text;
}

TEST(ShowcasePanelRulesTest, WeightTextsReadAsWholeNumbers) {
  struct Case {
    const char* text;
    std::int64_t weight;
  };
  // Fractions are cut off, hexadecimal and exponent forms are read, and a negative weight stays
  // negative. Huge values are capped at 10^12, while infinity, NaN, a leading blank and text
  // without a number give 0.
  const Case cases[] = {{"10", 10},  {"0", 0},    {"", 0},          {"abc", 0},   {"2.7", 2},   {"-3", -3},
                        {"0x10", 16}, {"1e3", 1000}, {"9e99", 1000000000000}, {"inf", 0}, {" 5", 0}, {"nan", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(weightFromText(c.text), c.weight);
  }
}

class WeightedDrawTest : public ::testing::Test {
 protected:
  // The installed source captures the fixture, so it has to be gone before the fixture is
  // destroyed.
  void TearDown() override { ex::setRandomSource({}); }
  // Every draw gives the next number of the list; the asked ranges are recorded.
  void drawNumbers(std::vector<std::int64_t> numbers) {
    // The position sits behind a shared_ptr because the lambda is not mutable, and so that copies
    // of the stored function go on through one list. The modulo starts the list again when more
    // draws come than it has numbers.
    auto next = std::make_shared<std::size_t>(0);
    ex::setRandomSource([this, numbers, next](std::int64_t lo, std::int64_t hi) {
      ranges.emplace_back(lo, hi);
      return numbers[(*next)++ % numbers.size()];
    });
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
};

TEST_F(WeightedDrawTest, TheDrawnNumberFallsOnTheFirstCategoryWhoseRunningSumReachesIt) {
  const std::vector<std::int64_t> weights{10, 80, 10, 0, 0};
  struct Case {
    std::int64_t r;
    int category;
  };
  // The running sums are 10, 90, 100, 100, 100. A number equal to a sum still belongs to that
  // category, so 10 gives the first and 11 the second. The last two never win, because the third
  // already reaches 100.
  const Case cases[] = {{1, 1}, {10, 1}, {11, 2}, {90, 2}, {91, 3}, {100, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    drawNumbers({c.r});
    std::vector<int> tallies = drawWeighted(weights, 1);
    std::vector<int> expected(5, 0);
    expected[static_cast<std::size_t>(c.category - 1)] = 1;
    EXPECT_EQ(tallies, expected);
  }
}

TEST_F(WeightedDrawTest, LaterDrawsPassBackTheTotalAndZeroWeightsGoToTheFirstCategory) {
  // Against the sums 10, 90 and 100 these numbers fall into the first, second and third category,
  // one each.
  drawNumbers({5, 50, 95});
  EXPECT_EQ(drawWeighted({10, 80, 10, 0, 0}, 3), (std::vector<int>{1, 1, 1, 0, 0}));
  ASSERT_EQ(ranges.size(), 3u);
  for (const auto& r : ranges) EXPECT_EQ(r, std::make_pair(std::int64_t{1}, std::int64_t{100}));
  // Emptied so that the later check sees only what the all-zero call asks for.
  ranges.clear();
  EXPECT_EQ(drawWeighted({0, 0, 0, 0, 0}, 7), (std::vector<int>{7, 0, 0, 0, 0}));
  EXPECT_TRUE(ranges.empty());  // nothing to draw from
}

TEST_F(WeightedDrawTest, ASeededRunMatchesTheWeightsAndNeverDrawsAZeroWeight) {
  // A scripted source would take the place of the seeded generator, so it is cleared before
  // seeding. The fixed seed makes the tallies repeatable.
  ex::setRandomSource({});
  ex::seedRandom(20261228);
  std::vector<int> tallies = drawWeighted({10, 80, 10, 0, 0}, 1000);
  EXPECT_EQ(tallies[3], 0);
  EXPECT_EQ(tallies[4], 0);
  EXPECT_EQ(tallies[0] + tallies[1] + tallies[2], 1000);
  // Well inside five standard deviations (about 47 and 63 here).
  EXPECT_NEAR(tallies[0], 100, 50);
  EXPECT_NEAR(tallies[1], 800, 65);
  EXPECT_NEAR(tallies[2], 100, 50);
}

TEST(ShowcasePanelRulesTest, ColourTextsAreReadFromTheirEnd) {
  using C = engine::Color4B;
  struct Case {
    const char* text;
    bool alpha;
    std::optional<C> colour;
  };
  // Counting from the end makes the leading # optional and lets the alpha flag change the meaning
  // of the same text: "#0000004D" is black with alpha 0x4D = 77 when alpha is wanted, but blue 77
  // from the last six digits when it is not. A missing or unreadable alpha pair gives 255, whereas
  // fewer than six digits or a bad colour digit gives no colour.
  const Case cases[] = {
      {"#fdee87", false, C{253, 238, 135, 255}},  {"#fdee87", true, C{253, 238, 135, 255}},
      {"#531311FF", true, C{83, 19, 17, 255}},    {"#0000004D", true, C{0, 0, 0, 77}},
      {"#0000004D", false, C{0, 0, 77, 255}},     {"#FFFFFF", true, C{255, 255, 255, 255}},
      {"FF0000", false, C{255, 0, 0, 255}},       {"#zz0000", false, std::nullopt},
      {"#FFF", false, std::nullopt},              {"", true, std::nullopt},
      {"#12345G", false, std::nullopt},           {"#123456zz", true, C{18, 52, 86, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.alpha ? " with alpha" : ""));
    EXPECT_EQ(colorFromText(c.text, c.alpha), c.colour);
  }
  EXPECT_EQ(upperColorText("#fdee87"), "#FDEE87");
}

TEST(ShowcasePanelRulesTest, UnderlineAndStrikeThroughAreNeverBothOn) {
  struct Step {
    const char* box;
    bool tick;
    bool underline, strike;
  };
  const Step steps[] = {
      {"underline", true, true, false},  {"strike", true, false, true},   {"underline", true, true, false},
      {"underline", false, false, false}, {"strike", false, false, false}, {"strike", true, false, true},
      {"strike", false, false, false},
  };
  // One style is carried through all the steps, so each row depends on the rows before it. Ticking
  // one box clears the other, but unticking does not bring the other back.
  TTFStyle style;
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.box) + (s.tick ? " ticked" : " unticked"));
    if (std::string(s.box) == "underline") {
      setUnderline(style, s.tick);
    } else {
      setStrikethrough(style, s.tick);
    }
    EXPECT_EQ(style.underline, s.underline);
    EXPECT_EQ(style.strikethrough, s.strike);
  }
}

TEST(ShowcasePanelRulesTest, TheAlertIndexWrapsAtBothEnds) {
  struct Case {
    long long index;
    int n;
    int row;
  };
  // Rows count from 1, so the result is (index - 1) modulo n, taken as non-negative, plus 1: for
  // -5 of 3, -6 modulo 3 is 0, which is row 1. An empty table gives 0, meaning no row.
  const Case cases[] = {{1, 3, 1},  {3, 3, 3},  {4, 3, 1},   {0, 3, 3},  {-1, 3, 2},
                        {-5, 3, 1}, {7, 3, 1},  {301, 3, 1}, {5, 1, 1},  {1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.n));
    EXPECT_EQ(wrapAlertIndex(c.index, c.n), c.row);
  }
}

TEST(ShowcasePanelRulesTest, AHardShakeNeedsBelowMinusThreeAndAtLeastThree) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> readings;
    bool shaken;
  };
  const Case cases[] = {
      {"lying still", {{0, 0, -1}, {0.1, 0, -1}}, false},
      {"exactly -3 does not count", {{-3, 0, 0}, {3, 0, 0}}, false},
      {"just below -3 and exactly 3", {{-3.01, 0, 0}, {3, 0, 0}}, true},
      {"one side only", {{0, -9, 0}, {0, -4, 0}}, false},
      {"on z", {{0, 0, 5}, {0, 0, -5}}, true},
      {"different axes do not combine", {{-5, 0, 0}, {0, 5, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The extremes build up over readings, so each case needs its own object. Both limits must be
    // met on one axis, in either order and not necessarily in one reading.
    AccelExtremes e;
    for (const auto& r : c.readings) e.add(r[0], r[1], r[2]);
    EXPECT_EQ(e.shaken(), c.shaken);
  }
}

TEST(ShowcasePanelRulesTest, ButtonCellsRunFiveColumnsPerStyle) {
  // Cells count from 1 while styles count from 0: style is (i - 1) / 5 and column is (i - 1) % 5 +
  // 1, so cell 15 gives style 2, column 5.
  EXPECT_EQ(buttonCellAt(1).style, 0);
  EXPECT_EQ(buttonCellAt(1).column, 1);
  EXPECT_EQ(buttonCellAt(5).column, 5);
  EXPECT_EQ(buttonCellAt(6).style, 1);
  EXPECT_EQ(buttonCellAt(6).column, 1);
  EXPECT_EQ(buttonCellAt(15).style, 2);
  EXPECT_EQ(buttonCellAt(15).column, 5);
  EXPECT_STREQ(buttonColumnTitle(4), "购   买");
  EXPECT_STREQ(buttonColumnDescription(1), "id");
}

TEST(ShowcasePanelRulesTest, AdTextsAndDayStatements) {
  EXPECT_EQ(adInfoListText(Json::parse(R"([{"weight": 3, "adNo": 7, "uiId": 2}, {"adNo": 1}])")),
            "{w=3, adNo=7, 底2}, {w=0, adNo=1, 底0}");
  EXPECT_EQ(adInfoListText(Json()), "");
  // Entries that are not objects are dropped, which leaves three rows, sorted newest first.
  // 1709222400 is 16:00 UTC on 29 February 2024 and is expected as 1 March, so the dates are those
  // of UTC+8. Missing counts read as 0, and 1.0 prints as 1.
  const Json list = Json::parse(R"([{"date": 1709222400, "adShowTimes": 4}, "junk",
                                    {"date": 1709308800, "gameTimes": 2, "settleTimes": 1.0}, {"date": 1709136000}])");
  const Json rows = sortedDayStatements(list);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(dayStatementCells(rows[0]), (std::vector<std::string>{"2024-03-02", "0", "0", "0", "0", "2", "1"}));
  EXPECT_EQ(dayStatementCells(rows[1]), (std::vector<std::string>{"2024-03-01", "4", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(dayStatementCells(rows[2])[0], "2024-02-29");
}

}  // namespace
}  // namespace app::views::testpanels
