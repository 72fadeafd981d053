/*
 * Checks the rules by which update lists are accepted. A server list is inflated, parsed and
 * checked entry by entry, and flistFiles then gives its entries; a progress list is plain text
 * that grows by a line per finished file and is closed only when read. Both readers return nothing
 * if a single part is bad, so a caller never works from half a list. The path rule tested first
 * applies to the entries of both.
 */
#include "src/launch/models/regeng/RegengFlist.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Inflate.h"

namespace launch::regeng {
namespace {

const std::string kMd5 = "0123456789abcdef0123456789abcdef";

TEST(RegengFlistTest, UpdatePathsAreRelativePlainAndNotTheEnginesOwn) {
  struct Case {
    std::string path;
    bool ok;
  };
  // Reserved names are refused as a whole path component and in any letter case, so res/flist.zip
  // fails while res/flist.zip.json passes. The row with a NUL gives its length, 11, because a
  // plain literal would end at the NUL and be refused merely for having no extension.
  const Case cases[] = {
      {"res/ccs/app/alert/layer_normal_alert.json", true},
      {"a.png", true},
      {"res/texture/x.atlas.json", true},
      {"res/sound/v2.mp3", true},
      {"", false},
      {"/abs/a.json", false},
      {"res//a.json", false},
      {"./a.json", false},
      {"res/./a.json", false},
      {"res/../a.json", false},
      {"..", false},
      {"res\\a.json", false},
      {"c:/a.json", false},
      {"res/a:b.json", false},
      {std::string("res/a\0.json", 11), false},
      {"res/README", false},     // no extension
      {"res/a.", false},
      {"res/a.j-s", false},
      {"res/", false},
      {"flist.zip", false},
      {"FList.Txt", false},
      {"regenginfo.txt", false},
      {"res/flist.zip", false},  // found by the search order in place of the package's list
      {"flist.txt/a.json", false},
      {"res/flist.zip.json", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isUpdatePath(c.path), c.ok) << c.path;
}

TEST(RegengFlistTest, AListIsReadWholeOrNotAtAll) {
  auto zip = [](const std::string& text) { return engine::zlibDeflate(text); };
  const std::string entry = "{file = \"res/a.json\", md5 = \"" + kMd5 + "\", size = 5}";
  auto list = readCompressedFlist(zip("return {version = \"x\", files = {" + entry + "}}"));
  ASSERT_TRUE(list);
  auto files = flistFiles(*list);
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 1u);
  EXPECT_EQ((*files)[0].file, "res/a.json");
  EXPECT_EQ((*files)[0].size, 5);
  // An empty files table is a valid list, unlike a missing one, which is the first bad case below.
  EXPECT_TRUE(readCompressedFlist(zip("return {files = {}}")));
  auto noSize = readCompressedFlist(zip("return {files = {{file = \"a.json\", md5 = \"" + kMd5 + "\"}}}"));
  ASSERT_TRUE(noSize);
  // A missing size reads as 0, whereas a negative size or one given as text refuses the list.
  EXPECT_EQ((*flistFiles(*noSize))[0].size, 0);

  // The third and the eighth text pair a good entry with a bad one, which shows that the good
  // entry is not kept.
  const std::string bad[] = {
      "return {}",                                                     // no files
      "return {files = \"a\"}",
      "return {files = {" + entry + ", 3}}",
      "return {files = {{file = \"a.json\"}}}",                        // no digest
      "return {files = {{file = \"a.json\", md5 = \"ABCDEF\"}}}",
      "return {files = {{file = \"a.json\", md5 = \"" + kMd5 + "\", size = -1}}}",
      "return {files = {{file = \"a.json\", md5 = \"" + kMd5 + "\", size = \"5\"}}}",
      "return {files = {" + entry + ", {file = \"flist.txt\", md5 = \"" + kMd5 + "\"}}}",
      "print(1)",
  };
  for (const auto& text : bad) EXPECT_FALSE(readCompressedFlist(zip(text))) << text;
  // Damaged or missing compression.
  std::string stream = zip("return {files = {" + entry + "}}");
  // A zlib stream ends in a four-byte checksum, so this cut leaves the list's text complete and it
  // must still be refused.
  EXPECT_FALSE(readCompressedFlist(stream.substr(0, stream.size() - 3)));
  EXPECT_FALSE(readCompressedFlist("return {files = {}}"));
  EXPECT_FALSE(readCompressedFlist(""));
}

TEST(RegengFlistTest, ProgressListIsReadAfterClosingIt) {
  std::string text(kProgressHead);
  // The head alone is a valid list of no files, the state before the first download finishes.
  EXPECT_EQ(readProgressList(text)->size(), 0u);
  text += progressLine("res/a.json", kMd5);
  text += progressLine("res/b/c.png", kMd5);
  auto done = readProgressList(text);
  ASSERT_TRUE(done);
  ASSERT_EQ(done->size(), 2u);
  EXPECT_EQ((*done)[1].file, "res/b/c.png");
  EXPECT_EQ(md5Map(*done).at("res/a.json"), kMd5);
  // A line cut by a kill, or text that is no progress list, makes it unreadable.
  EXPECT_FALSE(readProgressList(text + "\n\t{file=\"res/d.json\", md5=\"01"));
  EXPECT_FALSE(readProgressList(""));
  EXPECT_FALSE(readProgressList("local flist = {\n\t{file=\"../x.json\", md5=\"" + kMd5 + "\"},"));
}

}  // namespace
}  // namespace launch::regeng
