/*
 * Checks that text, numbers and JSON are saved inside the writable folder, and that names or paths
 * leading out of it are refused without leaving a file.
 */
#include "src/app/ex/WritableFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/utils/StoreTestSupport.h"

namespace app::ex {
namespace {

TEST(SaveFile, WritesInsideTheWritableFolderOnly) {
  testing::TempWritableDir dir;
  EXPECT_EQ(getFilePath("a.txt"), dir.path() + "a.txt");
  auto read = [](const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(saveFile("a.txt", "plain"));
  EXPECT_EQ(read(dir.file("a.txt")), "plain");
  ASSERT_TRUE(saveFileInWritable("r.json", {{"k", 1}}));
  EXPECT_EQ(read(dir.file("r.json")), R"({"k":1})");
  // Saving replaces the whole file: nothing of the longer "plain" is left after "12".
  ASSERT_TRUE(saveFile("a.txt", 12));
  EXPECT_EQ(read(dir.file("a.txt")), "12");
  // With false as the last argument the path is taken as given, but it must still lie under a
  // writable root.
  ASSERT_TRUE(saveFile(dir.file("abs.txt"), "x", false));
  EXPECT_EQ(read(dir.file("abs.txt")), "x");

  // The folder path ends with a slash, so the first parent_path only drops the slash and the
  // second goes up one folder.
  std::filesystem::path outside = std::filesystem::path(dir.path()).parent_path().parent_path() / "junqi-escape.txt";
  for (std::string bad : {"../escape.txt", "a/../../escape.txt", "a\\b.txt", "/tmp/junqi-escape.txt", ""}) {
    EXPECT_FALSE(saveFile(bad, "x")) << bad;
  }
  EXPECT_FALSE(saveFile(dir.path() + "../junqi-escape.txt", "x", false));
  EXPECT_FALSE(saveFile("/tmp/junqi-escape-abs.txt", "x", false)) << "outside every writable root";
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists("/tmp/junqi-escape-abs.txt"));
}

}  // namespace
}  // namespace app::ex
