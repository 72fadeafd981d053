// The server's own checks of nicknames and real-name data, so a request that skips the
// client's checks is refused just the same.
#include "devserver/PlayerRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A width is counted per whole UTF-8 character, one for ASCII and two for anything longer, however
// many bytes it takes: "a一b" is 1 + 2 + 1 = 4. Malformed bytes give nullopt rather than a number,
// which keeps them apart from the empty name's valid width of 0.
TEST(PlayerRulesTest, NicknameWidthCountsWholeCharacters) {
  struct Case {
    const char* label;
    std::string name;
    std::optional<int> width;
  } cases[] = {
      {"letters", "abc", 3},
      {"Chinese", "一二三", 6},
      {"two-byte", "\xC3\xA9", 2},
      {"four-byte", "\xF0\x9F\x98\x80", 2},
      {"mixed", "a一b", 4},
      {"cut inside a character", "ab\xE4\xB8", std::nullopt},
      {"stray continuation byte", "a\x80", std::nullopt},
      {"overlong", "\xC0\xAF", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"past the last plane", "\xF4\x90\x80\x80", std::nullopt},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(devserver::nicknameWidth(c.name), c.width);
  }
}

// The limit of 14 is a width, not a length: seven Chinese characters make 14 and pass, eight make
// 16 and fail. The empty name is well within the width and is still refused.
TEST(PlayerRulesTest, NicknamesAsTheRenamingDialogLetsThem) {
  struct Case {
    const char* label;
    std::string name;
    bool accepted;
  } cases[] = {
      {"seven Chinese characters", "一二三四五六七", true},
      {"eight Chinese characters", "一二三四五六七八", false},
      {"fourteen letters", "abcdefghijklmn", true},
      {"fifteen letters", "abcdefghijklmno", false},
      {"underscore", "a_b", false},
      {"full stop", "a.b", false},
      {"space", "a b", false},
      {"line feed", "a\nb", false},
      {"empty", "", false},
      {"broken UTF-8", "ab\xE4\xB8", false},
      {"punctuation outside ASCII", "小明！", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(devserver::isAcceptedNickname(c.name, 14), c.accepted);
  }
}

TEST(PlayerRulesTest, RealNamesAndIdNumbers) {
  EXPECT_TRUE(devserver::isAcceptedRealName("张三"));
  EXPECT_FALSE(devserver::isAcceptedRealName("Zhang"));
  EXPECT_FALSE(devserver::isAcceptedRealName("张 三"));
  EXPECT_FALSE(devserver::isAcceptedRealName(""));
  EXPECT_FALSE(devserver::isAcceptedRealName("\xE5\xBC"));

  // The impossible date and the low province carry correct check characters, so only the rule in
  // their label can refuse them. For 11010519800101123 the weighted sum is 136, which leaves 4
  // modulo 11 and calls for a final 8; a 5 there is refused.
  struct Case {
    const char* label;
    std::string id;
    bool valid;
  } cases[] = {
      {"valid", "110105198001011238", true},
      {"valid with X", "11010519491231002X", true},
      {"lower-case x", "11010519491231002x", false},
      {"wrong check character", "110105198001011235", false},
      {"no such date", "110105198002301237", false},
      {"29 February of a leap year", "110105200002290013", true},
      {"province below 11", "100105198001011236", false},
      {"15 characters", "110105800101123", false},
      {"letters", "11010519800101123A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(devserver::isValidIdNumber(c.id), c.valid);
  }
}

}  // namespace
