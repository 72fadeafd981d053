// Every layout packaged under res/ loads: it validates, builds headless with the registered
// widget kinds, and every sprite frame it shows exists in the packaged atlases.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutValidator.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/ScrollLayoutKinds.h"
#include "junqi_source_dir.h"

namespace engine::ui::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Taken from the source directory set at build time, so the tests don't depend on the directory
// they are started from.
const fs::path kRes = fs::path(JUNQI_SOURCE_DIR) / "res";
constexpr std::string_view kLayoutSuffix = ".layout.json";
constexpr std::string_view kAtlasSuffix = ".atlas.json";

// The length is compared first, because the subtraction would wrap around for a text shorter than
// the suffix.
bool endsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Paths relative to res/, sorted, of every file with the suffix.
std::vector<std::string> packagedFiles(std::string_view suffix) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kRes))
    if (entry.is_regular_file() && endsWith(entry.path().string(), suffix))
      files.push_back(fs::relative(entry.path(), kRes).generic_string());
  // Directories are listed in no fixed order; sorting makes each run go through the files in the
  // same order.
  std::sort(files.begin(), files.end());
  return files;
}

class PackagedLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance().reset();
    FileUtils::getInstance().reset();
    // Must come before the atlases are added, as they are named relative to this root.
    FileUtils::getInstance().setDefaultResourceRootPath(kRes.string());
    SpriteFrameCache::getInstance().reset();
    LayoutLoader::getInstance().reset();
    registerLayoutKinds();
    registerScrollLayoutKinds();
    SpriteFrameCache::getInstance().installAsSpriteResolver();
    // The game asks for sheets by their ".plist" names.
    for (const std::string& atlas : packagedFiles(kAtlasSuffix)) {
      // Swaps the suffix, so "a/b.atlas.json" is asked for as "a/b.plist".
      std::string sheet = atlas.substr(0, atlas.size() - kAtlasSuffix.size()) + ".plist";
      // Fatal: without its atlas a layout would only report missing frames, so the test body is
      // skipped.
      ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    }
  }
  // Leaves the shared singletons empty for the tests that follow.
  void TearDown() override {
    LayoutLoader::getInstance().reset();
    SpriteFrameCache::getInstance().reset();
    FileUtils::getInstance().reset();
    Director::getInstance().reset();
  }
};

TEST_F(PackagedLayoutsTest, EveryLayoutValidatesBuildsAndShowsOnlyPackagedFrames) {
  const std::vector<std::string> layouts = packagedFiles(kLayoutSuffix);
  // An empty list would let the loop pass without checking a single layout.
  ASSERT_FALSE(layouts.empty());
  for (const std::string& file : layouts) {
    // Adds the file's name to each failure reported in this turn of the loop.
    SCOPED_TRACE(file);
    ordered_json doc = ordered_json::parse(FileUtils::getInstance().getStringFromFile(file), nullptr, false);
    // Fatal for the whole test: the layouts after a file that isn't JSON are not checked.
    ASSERT_FALSE(doc.is_discarded()) << "not JSON";
    const auto problems = validateLayout(doc);
    // Lesser problems are let through here; the gallery's own test is stricter.
    EXPECT_FALSE(hasFatalProblem(problems)) << describeProblems(problems);
    // All atlases are loaded together, so a frame passes if any of them has it, whether or not the
    // layout names that sheet.
    for (const std::string& frame : collectFrames(doc))
      EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame(frame)) << "missing frame " << frame;
    // Cuts the suffix off, so "a/b.layout.json" is loaded as "a/b", the form the loader takes.
    std::string name = file.substr(0, file.size() - kLayoutSuffix.size());
    EXPECT_TRUE(LayoutLoader::getInstance().load(name).root) << "does not load by its name " << name;
  }
}

}  // namespace
}  // namespace engine::ui::testing
