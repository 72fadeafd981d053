/*
 * Checks that a debug dump reaches the log at level 2 but not at level 0, by pointing the shared
 * log at a temporary folder and reading its files back.
 */
#include "src/app/ex/DebugDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppLog.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::ex {
namespace {

using Data = nlohmann::ordered_json;

TEST(DumpDebug, WritesOnlyAtANonZeroLevel) {
  if (kIsRelease) GTEST_SKIP() << "the log is compiled out";
  testing::TempWritableDir dir;
  AppLog::shared().reset();
  AppLog::shared().setFolderProvider([&] { return dir.path(); });
  // Each call resets the log so that its lines are on disk before they are read. The folder
  // provider outlives that reset, so the next dump still lands in the same folder.
  auto lines = [&] {
    AppLog::shared().reset();  // closes the file
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      for (auto& line : testing::readLines(entry.path().string())) out.push_back(line);
    return out;
  };

  dumpDebugAtLevel(0, Data{{"pid", 0}}, "Quiet:");
  EXPECT_TRUE(lines().empty());

  dumpDebugAtLevel(2, Data{{"pid", 0}}, "Loud:");
  auto written = lines();
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written[0].find("dump from: "), std::string::npos);
  EXPECT_NE(written[0].find("DebugDumpTest.cpp"), std::string::npos);  // the caller's place
  bool described = false;
  for (const auto& line : written) described = described || line.find("\"Loud:\"") != std::string::npos;
  EXPECT_TRUE(described);
  // The provider captures dir by reference, so it is removed before dir is destroyed at the end of
  // the test.
  AppLog::shared().setFolderProvider({});
}

TEST(DumpDebug, PrintCharWritesOneCharacterALine) {
  EXPECT_EQ(print_char("a b"), (std::vector<std::string>{"a", "empty", "b"}));
}

}  // namespace
}  // namespace app::ex
