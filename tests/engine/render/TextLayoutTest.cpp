/*
 * Checks how breakTextLines splits text into lines, measuring with a fake function so that the
 * expected breaks don't depend on a real font. The table cases go through lines(), which also
 * checks the width reported for each line, and compare the resulting strings. A second test puts
 * each listed punctuation mark where a plain break would strand it, then asks the predicates from
 * LineBreakRules.h about the code points on both sides of the break. The last two call
 * breakTextLines directly with empty and cut-off input.
 */
#include "engine/render/TextLayout.h"

#include "engine/base/LineBreakRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// One unit per ASCII byte, two per multi-byte character: enough to see where lines break.
int fakeWidth(std::string_view s) {
  // A multi-byte character is counted at its lead byte; continuation bytes (10xxxxxx) add nothing.
  // So "go 军" measures 2 + 1 + 2 = 5, and a character cut short still counts 2.
  int w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) w += 1;
    else if ((c & 0xC0) != 0x80) w += 2;
  }
  return w;
}

std::vector<std::string> lines(std::string_view text, int maxWidth) {
  std::vector<std::string> out;
  for (const TextLine& l : breakTextLines(text, maxWidth, fakeWidth)) {
    // The reported width must describe the text actually returned: spaces dropped at a break may
    // not be left in the number.
    EXPECT_EQ(l.width, fakeWidth(l.text)) << l.text;
    out.push_back(l.text);
  }
  return out;
}

// A maxWidth of 0 turns wrapping off, leaving newlines as the breaks. The name becomes part of the
// GoogleTest test name, so it must be unique and made of letters, digits or underscores.
struct BreakCase {
  const char* name;
  const char* text;
  int maxWidth;
  std::vector<std::string> expected;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.name;
}

class BreakLines : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLines, SplitsAsExpected) {
  const BreakCase& c = GetParam();
  EXPECT_EQ(lines(c.text, c.maxWidth), c.expected);
}

// For 军棋司令，军长 at width 8, the first four characters fill the line and the comma would start the
// next, so 令 moves down with it: 6 units, then 8. Bracketed phrases move whole if they fit: （四五六）。
// takes 10 + 2 = 12 of 12. （二三四五六七） needs 16 of 10, so it stays after 一 and is split where the
// line fills up.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLines,
    ::testing::Values(
        BreakCase{"NoWrapKeepsLongLine", "hello world again", 0, {"hello world again"}},
        BreakCase{"NewlinesAlwaysBreak", "ab\ncd\n\nef", 0, {"ab", "cd", "", "ef"}},
        BreakCase{"CarriageReturnDropped", "ab\r\ncd", 0, {"ab", "cd"}},
        BreakCase{"WrapsAtSpaces", "hello world again", 11, {"hello world", "again"}},
        BreakCase{"TrailingSpaceNotCounted", "abc def", 3, {"abc", "def"}},
        BreakCase{"ContinuationDropsLeadingSpaces", "aaaa    bbbb", 5, {"aaaa", "bbbb"}},
        BreakCase{"FirstLineKeepsIndent", "  ab", 10, {"  ab"}},
        BreakCase{"CjkBreaksBetweenCharacters", "军棋司令军长", 8, {"军棋司令", "军长"}},
        BreakCase{"ClosingPunctuationStaysWithPrevious", "军棋司令，军长", 8, {"军棋司", "令，军长"}},
        BreakCase{"MixedScripts", "go 军棋 now", 6, {"go 军", "棋 now"}},
        BreakCase{"LongWordSplitByCharacters", "abcdefgh", 3, {"abc", "def", "gh"}},
        BreakCase{"TooNarrowForOneCharacterStillProgresses", "军棋", 1, {"军", "棋"}},
        BreakCase{"WrapPerParagraph", "ab cd\nef gh", 2, {"ab", "cd", "ef", "gh"}},
        // Chinese line-breaking: the marks that would start or end a line take a neighbour along.
        BreakCase{"FullStopNeverStartsALine", "军棋司令。军长", 8, {"军棋司", "令。军长"}},
        BreakCase{"EnumerationCommaNeverStartsALine", "军棋司令、军长", 8, {"军棋司", "令、军长"}},
        BreakCase{"ClosingBracketNeverStartsALine", "（军棋司令）", 10, {"（军棋司", "令）"}},
        BreakCase{"ClosingQuoteAfterFullStop", "他说好了。”走", 10, {"他说好", "了。”走"}},
        BreakCase{"BookTitleCloseNeverStartsALine", "请看《军棋司令》", 10, {"请看《军棋", "司令》"}},
        BreakCase{"OpeningBracketNeverEndsALine", "一二三（四五", 8, {"一二三", "（四五"}},
        BreakCase{"OpeningQuoteNeverEndsALine", "一二三“四”", 8, {"一二三", "“四”"}},
        BreakCase{"CornerBracketsBothWays", "一二三「四」", 8, {"一二三", "「四」"}},
        BreakCase{"ColonAndQuoteTogether", "一二三：“好。”", 8, {"一二三：", "“好。”"}},
        BreakCase{"AsciiClosingAfterCjk", "军棋司令)", 8, {"军棋司", "令)"}},
        BreakCase{"AsciiOpeningBeforeCjk", "军棋司(令", 8, {"军棋司", "(令"}},
        BreakCase{"SpaceBeforeClosingMarkDoesNotBreak", "ab cd !", 5, {"ab", "cd !"}},
        BreakCase{"FittingTextIsUntouched", "军棋。（司令）", 20, {"军棋。（司令）"}},
        // A phrase in brackets that fits on a line goes to the next line whole.
        BreakCase{"BracketedPhraseMovesWhole", "网络失败(重新连接超时)", 20, {"网络失败", "(重新连接超时)"}},
        BreakCase{"BookTitleMovesWhole", "请看《军棋》", 10, {"请看", "《军棋》"}},
        BreakCase{"PhraseTakesTheMarkAfterIt", "一二三（四五六）。", 12, {"一二三", "（四五六）。"}},
        BreakCase{"PhraseWiderThanALineBreaksInside", "一（二三四五六七）", 10, {"一（二三四", "五六七）"}},
        BreakCase{"BracketsAroundSpacesAreNoPhrase", "ab (cd ef)", 6, {"ab (cd", "ef)"}},
        BreakCase{"UnclosedBracketIsNoPhrase", "一二三（四五六七", 10, {"一二三（四", "五六七"}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// Every mark of the standard sets, in its full-width and ASCII forms, where a plain break would
// put it at the start (closing) or the end (opening) of a line.
TEST(BreakLinesEdge, NoLineStartsWithClosingOrEndsWithOpeningPunctuation) {
  const std::string closing[] = {"。", "，", "、", "；", "：", "？", "！", "）", "》", "」", "』", "】", "〕",
                                 "〉", "”", "’", "…", ",", ".", ";", ":", "?", "!", ")", "]", "}"};
  const std::string opening[] = {"（", "《", "「", "『", "【", "〔", "〈", "“", "‘", "(", "[", "{"};
  std::vector<std::pair<std::string, std::string>> cases;  // text, expected second line
  // 一二三四 already fills the 8 units, so the mark overflows whether it is 1 or 2 wide, and 四 has to
  // go down with it.
  for (const std::string& m : closing) cases.emplace_back("一二三四" + m + "五六", "四" + m + "五六");
  // Here the mark itself still fits (6 + 1 or 6 + 2), but the next character doesn't, which would
  // leave the mark last on its line. With no closing partner in the text, the phrase rule plays no
  // part.
  for (const std::string& m : opening) cases.emplace_back("一二三" + m + "四五", m + "四五");
  for (const auto& [text, second] : cases) {
    SCOPED_TRACE(text);
    const std::vector<std::string> got = lines(text, 8);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], second);
    EXPECT_FALSE(isLineEndProhibited(lastCodePoint(got[0])));
    EXPECT_FALSE(isLineStartProhibited(firstCodePoint(got[1])));
  }
}

// Empty text differs from an empty paragraph: the blank line in "cd\n\nef" does produce an empty
// line.
TEST(BreakLinesEdge, EmptyTextHasNoLines) { EXPECT_TRUE(breakTextLines("", 10, fakeWidth).empty()); }

TEST(BreakLinesEdge, TruncatedUtf8DoesNotReadPastTheEnd) {
  std::string bad = "ab\xE5\x86";  // a three-byte character cut short
  // Width 1 forces a break after each character, so the incomplete one is handled by itself.
  // Joining the lines must give back the same bytes, with none lost or invented.
  auto result = breakTextLines(bad, 1, fakeWidth);
  std::string joined;
  for (auto& l : result) joined += l.text;
  EXPECT_EQ(joined, bad);
}

}  // namespace
}  // namespace engine
