// The development gallery's layout: it validates, every frame it shows is in the atlases it
// names, every file it shows is packaged, it builds headless with the widget kinds, and it
// keeps the nodes the gallery code fills in.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/art/SpriteFrameCache.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutLookup.h"
#include "engine/layout/LayoutValidator.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/ScrollLayoutKinds.h"
#include "junqi_source_dir.h"

namespace engine::ui::testing {
namespace {

// Named without the suffix: the loader turns it into a file name, and the same name is used to
// load it below.
constexpr const char* kLayout = "ccs/dev/layer_gallery";

class GalleryLayoutTest : public ::testing::Test {
 protected:
  // The singletons are shared by the whole test program, so each is reset first. The resource root
  // must be set before the layout is read. A fatal failure here keeps the test body from running
  // on an unusable document.
  void SetUp() override {
    Director::getInstance().reset();
    FileUtils::getInstance().reset();
    FileUtils::getInstance().setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
    SpriteFrameCache::getInstance().reset();
    LayoutLoader::getInstance().reset();
    std::string text = FileUtils::getInstance().getStringFromFile(LayoutLoader::fileNameFor(kLayout));
    ASSERT_FALSE(text.empty()) << "the gallery layout is packaged";
    // The last argument turns exceptions off, so broken JSON gives a discarded value that the next
    // line can report.
    doc = ordered_json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
  }
  // Clears what the test registered and loaded, so that later tests start without it.
  void TearDown() override {
    LayoutLoader::getInstance().reset();
    SpriteFrameCache::getInstance().reset();
    FileUtils::getInstance().reset();
    Director::getInstance().reset();
  }

  void loadSheets() {
    ASSERT_TRUE(doc.contains("sheets"));
    // A sheet that can't be added is reported by name and the loop goes on, so one run lists all
    // that fail.
    for (const auto& sheet : doc["sheets"])
      EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.get<std::string>())) << sheet;
  }

  // Every value of `key` anywhere in the tree.
  static void collect(const ordered_json& node, const std::string& key, std::set<std::string>& out) {
    // Walks objects and arrays to any depth. A matching key counts only when its value is a
    // string, but the value is searched either way, and the set drops repeated names.
    if (node.is_object()) {
      for (const auto& [k, v] : node.items()) {
        if (k == key && v.is_string()) out.insert(v.get<std::string>());
        collect(v, key, out);
      }
    } else if (node.is_array()) {
      for (const auto& v : node) collect(v, key, out);
    }
  }

  ordered_json doc;
};

TEST_F(GalleryLayoutTest, ValidatesWithoutAnyProblem) {
  // Any problem fails the gallery, not just a fatal one.
  auto problems = validateLayout(doc);
  EXPECT_TRUE(problems.empty()) << describeProblems(problems);
}

TEST_F(GalleryLayoutTest, FramesComeFromTheNamedSheetsAndFilesArePackaged) {
  // The cache is empty after the set up, so the sheets must be loaded before frames can be looked
  // up.
  loadSheets();
  std::vector<std::string> frames = collectFrames(doc);
  // Guards the loop below, which would pass without checking anything if no frames were collected.
  EXPECT_GT(frames.size(), 10u);
  for (const std::string& name : frames) EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame(name)) << name;
  std::set<std::string> files;
  // Starts at the root node, so only what the widget tree names is taken.
  collect(doc["root"], "file", files);
  EXPECT_FALSE(files.empty()) << "some widgets show a real picture, so shading shows on pixels";
  for (const std::string& file : files) EXPECT_FALSE(FileUtils::getInstance().fullPathForFilename(file).empty()) << file;
}

TEST_F(GalleryLayoutTest, ShowsEveryWidgetKindAndBuildsHeadless) {
  std::set<std::string> kinds;
  collect(doc["root"], "kind", kinds);
  for (const char* kind : {"Button", "ImageView", "Text", "TextBMFont", "Panel", "LoadingBar", "CheckBox", "Slider",
                           "ProgressTimer", "ClippingNode", "DrawNode", "Scale9Sprite", "ScrollView", "ListView",
                           "PageView", "TextField", "EditBox"})
    EXPECT_TRUE(kinds.count(kind)) << kind;

  // The resolver, the sheets and both sets of kinds have to be in place before the load, which
  // creates the widgets from them.
  SpriteFrameCache::installAsSpriteResolver();
  loadSheets();
  registerLayoutKinds();
  registerScrollLayoutKinds();
  // Asked before the load so that an unregistered kind is reported by its name.
  for (const std::string& kind : kinds) EXPECT_TRUE(LayoutLoader::getInstance().hasKind(kind)) << kind;
  LayoutResult built = LayoutLoader::getInstance().load(kLayout);
  // Fatal, because the lookups below go through the root.
  ASSERT_TRUE(built);
  // What the gallery code looks up to add the widgets that have no layout kind.
  for (const char* name : {"status", "btnPressed", "animHost", "videoHost", "tableHost"})
    EXPECT_NE(findChildBreadthFirst(*built.root, name), nullptr) << name;
}

}  // namespace
}  // namespace engine::ui::testing
