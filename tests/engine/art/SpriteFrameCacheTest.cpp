/*
 * Exercises the frame cache from sheet file to sprite. Sheets are written into the fixture's a/
 * and b/ folders, loaded under their .plist names and then looked up by frame name or through
 * sprites. The rules checked are that a sheet loads completely or not at all, that a loaded sheet
 * is not read again until it is unloaded, and that the latest sheet to define a name owns it. The
 * cache is a singleton, which the fixture resets around each test, and sprites see it only once
 * the resolver is installed.
 */
#include <gtest/gtest.h>

#include <string>

#include "art_fixture.h"

namespace engine::testing {
namespace {

class SpriteFrameCacheTest : public ArtFixture {
 protected:
  std::string labelOf(std::string_view frame) const {
    auto f = cache().getSpriteFrameByName(frame);
    return f ? f->text : "<none>";
  }
};

TEST_F(SpriteFrameCacheTest, LoadsASheetByItsPlistNameThroughTheSearchPath) {
  put("a/texture/lobby.atlas.json", R"({"frames": [
      {"name": "bg.png", "image": "lobby.png", "rect": [1, 2, 30, 40]},
      {"name": "btn.png", "placeholder": {"shape": "roundrect", "size": [164, 63], "fill": "#00FF00FF"}}]})");
  files().addSearchPath("a");

  // ASSERT stops the test here, because the lookups below mean nothing if the sheet didn't load.
  // The file on disk is lobby.atlas.json; both spellings refer to the same loaded sheet.
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/lobby.plist"));
  EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("texture/lobby.plist"));
  EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("texture/lobby.atlas.json"));
  EXPECT_EQ(cache().getFrameCount(), 2u);

  auto bg = cache().getSpriteFrameByName("bg.png");
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->kind, SpriteFrame::Kind::Image);
  // The image is named with the sheet's folder so that it is found like the sheet.
  EXPECT_EQ(bg->file, "texture/lobby.png");
  EXPECT_EQ(bg->region, Rect(1, 2, 30, 40));
  auto btn = cache().getSpriteFrameByName("btn.png");
  ASSERT_TRUE(btn);
  EXPECT_EQ(btn->kind, SpriteFrame::Kind::Placeholder);
  EXPECT_EQ(btn->originalSize, Size(164, 63));
}

TEST_F(SpriteFrameCacheTest, MissingSheetIsRefusedAndLogged) {
  EXPECT_FALSE(cache().addSpriteFramesWithFile("texture/nothing.plist"));
  EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("texture/nothing.plist"));
  ASSERT_EQ(logs_.size(), 1u);
  // The log names the file that was looked for, with the .atlas.json ending, not the .plist name
  // that was passed in.
  EXPECT_NE(logs_[0].find("texture/nothing.atlas.json"), std::string::npos) << logs_[0];
}

TEST_F(SpriteFrameCacheTest, SearchOrderDecidesWhichSheetLoads) {
  put("a/texture/s.atlas.json", placeholderSheet({"x.png"}, "from a"));
  put("b/texture/s.atlas.json", placeholderSheet({"x.png"}, "from b"));
  put("b/texture/only_b.atlas.json", placeholderSheet({"y.png"}, "only b"));

  // Both folders hold s.atlas.json and "a" comes first, so its copy wins. only_b exists just in
  // the second folder, which shows that the search goes on past the first.
  files().setSearchPaths({"a", "b"});
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/s.plist"));
  EXPECT_EQ(labelOf("x.png"), "from a");
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/only_b.plist"));
  EXPECT_EQ(labelOf("y.png"), "only b");

  // A hot update puts its folder in front: the next load takes its atlas.
  cache().removeSpriteFramesFromFile("texture/s.plist");
  files().addSearchPath("b", /*front=*/true);
  // This reads the file only because the sheet was unloaded above; while it is loaded, another add
  // keeps the old frames whatever the search order is.
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/s.plist"));
  EXPECT_EQ(labelOf("x.png"), "from b");
}

TEST_F(SpriteFrameCacheTest, MalformedSheetLoadsNothing) {
  files().addSearchPath("a");
  put("a/texture/good.atlas.json", placeholderSheet({"shared.png"}, "good"));
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/good.plist"));
  // Valid frames first, then one bad one: none of it may land, not even the override.
  put("a/texture/bad.atlas.json", R"({"frames": [
      {"name": "shared.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000"}},
      {"name": "fresh.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000"}},
      {"name": "broken.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "green"}}]})");
  // Drops earlier lines so that the count of one below belongs to the bad sheet alone.
  logs_.clear();

  EXPECT_FALSE(cache().addSpriteFramesWithFile("texture/bad.plist"));
  EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("texture/bad.plist"));
  EXPECT_FALSE(cache().hasSpriteFrame("fresh.png"));
  EXPECT_EQ(labelOf("shared.png"), "good");
  // The one frame left is shared.png from the good sheet. Adding frames while still parsing would
  // leave fresh.png behind and replace the "good" label, so the whole sheet has to be checked
  // first.
  EXPECT_EQ(cache().getFrameCount(), 1u);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("broken.png"), std::string::npos) << logs_[0];
}

TEST_F(SpriteFrameCacheTest, UnloadRemovesOnlyThatSheetsFrames) {
  files().addSearchPath("a");
  put("a/texture/one.atlas.json", placeholderSheet({"x.png", "y.png"}, "one"));
  put("a/texture/two.atlas.json", placeholderSheet({"z.png"}, "two"));
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/one.plist"));
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/two.plist"));
  // A frame added by hand belongs to no sheet, so no unload may take it away.
  cache().addSpriteFrame("loose.png", SpriteFrame{});

  cache().removeSpriteFramesFromFile("texture/one.plist");
  EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("texture/one.plist"));
  EXPECT_FALSE(cache().hasSpriteFrame("x.png"));
  EXPECT_FALSE(cache().hasSpriteFrame("y.png"));
  EXPECT_TRUE(cache().hasSpriteFrame("z.png"));
  EXPECT_TRUE(cache().hasSpriteFrame("loose.png"));
  EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("texture/two.plist"));

  // Unloading something never loaded is harmless.
  cache().removeSpriteFramesFromFile("texture/never.plist");
  // z.png and loose.png remain: four frames were added and sheet "one" took two with it.
  EXPECT_EQ(cache().getFrameCount(), 2u);
}

TEST_F(SpriteFrameCacheTest, LaterSheetOwnsASharedName) {
  files().addSearchPath("a");
  put("a/texture/early.atlas.json", placeholderSheet({"x.png", "e.png"}, "early"));
  put("a/texture/late.atlas.json", placeholderSheet({"x.png"}, "late"));
  struct Case {
    const char* what;
    const char* unload;
    const char* expected;  // label of x.png afterwards
  } cases[] = {
      {"unloading the loser keeps the winner", "texture/early.plist", "late"},
      {"unloading the winner restores nothing", "texture/late.plist", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases need the same start, with neither sheet loaded; otherwise the loads below would
    // be skipped for sheets left from the case before.
    cache().reset();
    ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/early.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/late.plist"));
    EXPECT_EQ(labelOf("x.png"), "late");
    cache().removeSpriteFramesFromFile(c.unload);
    EXPECT_EQ(labelOf("x.png"), c.expected);
  }
  // Loading the loser again brings its version back.
  cache().removeSpriteFramesFromFile("texture/early.plist");
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/early.plist"));
  EXPECT_EQ(labelOf("x.png"), "early");
}

TEST_F(SpriteFrameCacheTest, ALoadedSheetIsNotReadAgain) {
  files().addSearchPath("a");
  put("a/texture/s.atlas.json", placeholderSheet({"x.png"}, "first"));
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/s.plist"));
  put("a/texture/s.atlas.json", placeholderSheet({"x.png"}, "second"));
  // The file has changed on disk, but the add still reports success and keeps the frames it has.
  // Unloading first is what makes the new content visible.
  EXPECT_TRUE(cache().addSpriteFramesWithFile("texture/s.plist"));
  EXPECT_EQ(labelOf("x.png"), "first");
  cache().removeSpriteFramesFromFile("texture/s.plist");
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/s.plist"));
  EXPECT_EQ(labelOf("x.png"), "second");
}

TEST_F(SpriteFrameCacheTest, NamesResolveWithOrWithoutHash) {
  files().addSearchPath("a");
  put("a/texture/s.atlas.json", placeholderSheet({"x.png"}, "x"));
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/s.plist"));
  // Stored with a leading "#" and found without it, so the mark is dropped on adding as well as on
  // lookup and removal.
  SpriteFrame loose;
  loose.text = "loose";
  cache().addSpriteFrame("#loose.png", loose);

  for (const char* name : {"x.png", "#x.png"}) EXPECT_EQ(labelOf(name), "x") << name;
  for (const char* name : {"loose.png", "#loose.png"}) EXPECT_EQ(labelOf(name), "loose") << name;
  // One "#" at most is dropped, so this asks for "#x.png", which no frame is called.
  EXPECT_FALSE(cache().hasSpriteFrame("##x.png"));
  EXPECT_FALSE(cache().hasSpriteFrame(""));

  cache().removeSpriteFrameByName("#loose.png");
  EXPECT_FALSE(cache().hasSpriteFrame("loose.png"));
}

TEST_F(SpriteFrameCacheTest, SpritesTakeTheirFrameFromTheCache) {
  files().addSearchPath("a");
  put("a/texture/s.atlas.json", R"({"frames": [
      {"name": "btn.png", "placeholder": {"shape": "circle", "size": [29, 31], "fill": "#D93A3AFF", "text": "关闭"}},
      {"name": "trim.png", "image": "s.png", "rect": [4, 4, 20, 10], "offset": [1, 2], "originalSize": [24, 16]}]})");
  ASSERT_TRUE(cache().addSpriteFramesWithFile("texture/s.plist"));
  // Needed before Sprite::create, which otherwise has no way to reach the cache for "#" names.
  SpriteFrameCache::installAsSpriteResolver();

  auto btn = Sprite::create("#btn.png");
  EXPECT_FALSE(btn->isMissing());
  EXPECT_EQ(btn->getContentSize(), Size(29, 31));
  EXPECT_EQ(btn->getSpriteFrame().kind, SpriteFrame::Kind::Placeholder);
  EXPECT_EQ(btn->getSpriteFrame().shape, PlaceholderShape::Circle);
  EXPECT_EQ(btn->getSpriteFrame().text, "关闭");

  auto trim = Sprite::create("#trim.png");
  EXPECT_FALSE(trim->isMissing());
  // The rect is 20 by 10, but the sprite reports originalSize, so trimming a picture doesn't
  // change the layout around it.
  EXPECT_EQ(trim->getContentSize(), Size(24, 16)) << "a trimmed frame keeps its untrimmed size";
  EXPECT_EQ(trim->getSpriteFrame().kind, SpriteFrame::Kind::Image);
  EXPECT_EQ(trim->getSpriteFrame().file, "texture/s.png");

  // A sprite keeps its copy when the sheet goes away.
  cache().removeSpriteFramesFromFile("texture/s.plist");
  EXPECT_EQ(btn->getSpriteFrame().text, "关闭");
  EXPECT_TRUE(logs_.empty());
}

// No sheet is loaded, so the lookup fails for both sprites. They still come back as usable objects
// with the placeholder size, and the second failure adds no log line.
TEST_F(SpriteFrameCacheTest, UnknownFrameIsNeutralAndLoggedOnce) {
  SpriteFrameCache::installAsSpriteResolver();
  const std::string name = "never_packaged_frame_for_the_log_test.png";
  auto first = Sprite::create("#" + name);
  auto second = Sprite::create("#" + name);
  for (const auto& s : {first, second}) {
    EXPECT_TRUE(s->isMissing());
    EXPECT_EQ(s->getContentSize(), Sprite::kPlaceholderSize);
  }
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find(name), std::string::npos) << logs_[0];
}

}  // namespace
}  // namespace engine::testing
