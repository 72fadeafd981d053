#include "src/app/models/sensitive/SensitiveWordManager.h"

#include <gtest/gtest.h>

#include <set>

namespace app {
namespace {

TEST(SensitiveWordManager, MatchesEntriesLiterallyByteForByte) {
  SensitiveWordManager manager("坏词,,a.b,(x),[y],ABC,客服");
  struct Case { const char* text; bool expected; };
  const Case cases[] = {
      {"", false},
      {"好人", false},
      {"大坏词王", true},        // inside a longer word
      {"坏", false},            // part of an entry is not enough
      {"a.b", true},
      {"axb", false},           // "." is no wildcard
      {"(x)", true},
      {"x", false},             // brackets are no group
      {"[y]", true},
      {"y", false},             // nor a character class
      {"abc", false},           // no case folding
      {"xxABCxx", true},
      {"ＡＢＣ", false},          // no width folding
      {"官方客服小王", true},
  };
  for (const auto& c : cases) EXPECT_EQ(manager.checkWord(c.text), c.expected) << c.text;
}

TEST(SensitiveWordManager, EmptyEntriesAndEmptyListsNeverMatch) {
  SensitiveWordManager commas(",,,");
  EXPECT_EQ(commas.getWordList().size(), 4u);
  EXPECT_FALSE(commas.checkWord("anything"));

  SensitiveWordManager empty("");
  EXPECT_FALSE(empty.checkWord("anything"));

  SensitiveWordManager replaced("坏词");
  replaced.setWordList({});
  EXPECT_FALSE(replaced.checkWord("坏词"));
  replaced.setWordList({"新词"});
  EXPECT_TRUE(replaced.checkWord("一个新词"));
}

TEST(SensitiveWordManager, PackagedListIsLoadedAndWellFormed) {
  SensitiveWordManager manager;
  const auto& words = manager.getWordList();
  ASSERT_GT(words.size(), 100u);
  std::set<std::string> unique;
  for (const auto& w : words) {
    EXPECT_FALSE(w.empty());
    EXPECT_EQ(w.find_first_of(" \n\r\t"), std::string::npos) << w;  // stray blanks match nothing
    unique.insert(w);
  }
  EXPECT_EQ(unique.size(), words.size());
  EXPECT_TRUE(manager.checkWord("我是管理员"));
  EXPECT_FALSE(manager.checkWord("小明"));
}

}  // namespace
}  // namespace app
