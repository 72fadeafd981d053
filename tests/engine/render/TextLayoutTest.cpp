#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// One unit per ASCII byte, two per multi-byte character: enough to see where lines break.
int fakeWidth(std::string_view s) {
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
    EXPECT_EQ(l.width, fakeWidth(l.text)) << l.text;
    out.push_back(l.text);
  }
  return out;
}

struct BreakCase {
  const char* name;
  const char* text;
  int maxWidth;
  std::vector<std::string> expected;
};

class BreakLines : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLines, SplitsAsExpected) {
  const BreakCase& c = GetParam();
  EXPECT_EQ(lines(c.text, c.maxWidth), c.expected);
}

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
        BreakCase{"WrapPerParagraph", "ab cd\nef gh", 2, {"ab", "cd", "ef", "gh"}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(BreakLinesEdge, EmptyTextHasNoLines) { EXPECT_TRUE(breakTextLines("", 10, fakeWidth).empty()); }

TEST(BreakLinesEdge, TruncatedUtf8DoesNotReadPastTheEnd) {
  std::string bad = "ab\xE5\x86";  // a three-byte character cut short
  auto result = breakTextLines(bad, 1, fakeWidth);
  std::string joined;
  for (auto& l : result) joined += l.text;
  EXPECT_EQ(joined, bad);
}

}  // namespace
}  // namespace engine
