/*
 * Runs the start-up steps against a throwaway folder tree: reading the hot update's version file,
 * keeping or deleting that update, ordering the search paths, picking the fit rule and handing
 * over to the launcher. The fixture makes root_/res the package and root_/data the writable
 * folder, with the hot update under data/regeng. The file utility, the director and the launch
 * globals are shared by all tests in the process, so the fixture resets them after each of its
 * tests.
 */
#include "src/disableUpdate/main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/disableUpdate/config.h"

namespace {

namespace fs = std::filesystem;

class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the real name over the X's in this string, so root_ is set from it after
    // the call.
    std::string pattern = (fs::temp_directory_path() / "boot-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "res");
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setDefaultResourceRootPath((root_ / "res").string());
    files.setWritablePath((root_ / "data").string());
    app::resetLaunchGlobals();
  }
  void TearDown() override {
    boot::setLauncherEntry({});
    engine::FileUtils::getInstance().reset();
    engine::Director::getInstance().reset();
    app::resetLaunchGlobals();
    std::error_code ec;
    // The error_code form does not throw, so a failed delete cannot break the teardown.
    fs::remove_all(root_, ec);
  }
  void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next step reads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path writable() const { return root_ / "data"; }
  fs::path regeng() const { return writable() / "regeng"; }

  fs::path root_;
};

TEST(RegengInfo, ParsesAppVersionAndResVersion) {
  struct Case {
    const char* text;
    std::optional<std::string> app;
    long long res;
  };
  // Blanks around the number and fields after it are ignored, but a stray letter or a value too
  // long for 64 bits refuses the whole text, giving no app version and 0.
  const Case cases[] = {
      {"1.0,100003", "1.0", 100003},
      {"1.0, 100003 \n", "1.0", 100003},
      {"1.0,100003,extra", "1.0", 100003},
      {"1.1,100009", "1.1", 100009},
      {"1.0,abc", std::nullopt, 0},
      {"1.0,100003x", std::nullopt, 0},
      {"1.0,", std::nullopt, 0},
      {"1.0", std::nullopt, 0},
      {"", std::nullopt, 0},
      {"1.0,99999999999999999999999", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    auto [app, res] = boot::parseRegengInfo(c.text);
    EXPECT_EQ(app, c.app) << c.text;
    EXPECT_EQ(res, c.res) << c.text;
  }
}

TEST_F(Boot, KeepsOnlyANewerHotUpdateOfThisAppVersion) {
  struct Case {
    std::optional<std::string> info;  // none: no RegengInfo.txt at all
    bool kept;
    int resVersion;
  };
  // The package counts as app 1.0 with res version 100001. An update stays only when its app
  // version matches and its res version is higher: 100003 passes, 100001 itself does not.
  const Case cases[] = {
      {"1.0,100003", true, 100003},
      {"1.0,100001", false, 100001},  // not newer than the package
      {"1.0,100000", false, 100001},
      {"1.1,100009", false, 100001},  // another app version: the package was replaced
      {"1.0,x", false, 100001},
      {"1.0 100003", false, 100001},
      {"", false, 100001},
      {std::nullopt, false, 100001},  // an interrupted first installation
  };
  for (const auto& c : cases) {
    // A kept update raises the res version, which must not leak into the next case.
    app::resetLaunchGlobals();
    fs::remove_all(regeng());
    // This file makes the update folder exist even without RegengInfo.txt, and gives the delete a
    // nested tree to clear.
    write(regeng() / "res" / "ccs" / "a.layout.json", "{}");
    if (c.info) write(regeng() / "RegengInfo.txt", *c.info);
    boot::checkRegengVersion();
    EXPECT_EQ(fs::exists(regeng()), c.kept) << c.info.value_or("(none)");
    EXPECT_EQ(app::launchGlobals().resVersion, c.resVersion) << c.info.value_or("(none)");
  }
}

TEST_F(Boot, SearchOrderPutsTheHotUpdateFirst) {
  boot::initPath();
  auto& files = engine::FileUtils::getInstance();
  const std::string w = writable().string() + "/";
  const std::string r = w + "regeng/";
  const std::string res = (root_ / "res").string() + "/";
  // The package's res folder itself is not listed: it is the default root, and y.layout.json below
  // is found through it.
  const std::vector<std::string> expected = {
      r + "res/audio/ogg/", r + "res/audio/mp3/", r + "res/", r + "src/", r, w,
      res + "audio/ogg/", res + "audio/mp3/"};
  EXPECT_EQ(files.getSearchPaths(), expected);
  EXPECT_EQ(app::launchGlobals().regengPath, r);
  EXPECT_TRUE(fs::is_directory(writable()));

  // An updated file wins over the packaged one; a sound is found without its format folder.
  write(root_ / "res" / "ccs" / "x.layout.json", "packaged");
  write(root_ / "res" / "ccs" / "y.layout.json", "packaged");
  write(regeng() / "res" / "ccs" / "x.layout.json", "updated");
  write(root_ / "res" / "audio" / "mp3" / "back_music" / "korvu.mp3", "sound");
  EXPECT_EQ(files.getStringFromFile("ccs/x.layout.json"), "updated");
  EXPECT_EQ(files.getStringFromFile("ccs/y.layout.json"), "packaged");
  EXPECT_EQ(files.getStringFromFile("back_music/korvu.mp3"), "sound");
}

TEST(BootPlatform, SixtyFourBitFoldersOnlyOnMacAnd64BitIos) {
  EXPECT_TRUE(boot::is64Bit("mac"));
  EXPECT_TRUE(boot::is64Bit("ios", true));
  EXPECT_FALSE(boot::is64Bit("ios", false));
  EXPECT_FALSE(boot::is64Bit("android", true));
  EXPECT_FALSE(boot::is64Bit("other"));
}

TEST(BootDisplay, FitRuleFollowsTheScreenRatio) {
  using engine::ResolutionPolicy;
  struct Case {
    engine::Size frame;
    ResolutionPolicy policy;
  };
  // The design's ratio is 640 / 1138 = 0.56239. A wider frame fits by height, an equal or narrower
  // one by width. 720 / 1280 = 0.5625 is only about 0.0001 above it, so a rounded comparison would
  // get that case wrong.
  const Case cases[] = {
      {{720, 1280}, ResolutionPolicy::FixedHeight},  // 0.5625, just above the design's ratio
      {{1080, 2340}, ResolutionPolicy::FixedWidth},
      {{640, 1138}, ResolutionPolicy::FixedWidth},  // exactly the design's ratio
      {{768, 1024}, ResolutionPolicy::FixedHeight},
  };
  for (const auto& c : cases)
    EXPECT_EQ(boot::fitPolicyFor(c.frame), c.policy) << c.frame.width << "x" << c.frame.height;
}

TEST_F(Boot, StartSetsTheFrameAndDesignThenLaunchesOnce) {
  auto& director = engine::Director::getInstance();
  director.setFrameSize({720, 1280});
  // Differs from the 1/30 expected below, so the check shows that boot() changed it.
  director.setAnimationInterval(1.0 / 60);
  write(regeng() / "RegengInfo.txt", "1.0,100005");
  int launched = 0;
  // The checks run inside the entry, so they see the state at launch and not the state after
  // boot() returns.
  boot::setLauncherEntry([&] {
    ++launched;
    // The launcher starts with the paths in place and the res version raised.
    EXPECT_EQ(app::launchGlobals().resVersion, 100005);
    EXPECT_FALSE(engine::FileUtils::getInstance().getSearchPaths().empty());
  });
  EXPECT_TRUE(boot::boot());
  EXPECT_EQ(launched, 1);
  EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 30);
  EXPECT_EQ(director.getDesignResolutionSize().width, 640);
  EXPECT_EQ(director.getDesignResolutionSize().height, 1138);
  EXPECT_EQ(director.getResolutionPolicy(), engine::ResolutionPolicy::FixedHeight);
}

TEST_F(Boot, AnErrorInTheLauncherIsReportedAndEndsTheBoot) {
  boot::setLauncherEntry([] { throw std::runtime_error("launcher broke"); });
  // boot() catches the exception and answers false instead of letting it out.
  EXPECT_FALSE(boot::boot());
  EXPECT_NE(boot::G_TRACKBACK("later").find("later"), std::string::npos);
}

}  // namespace
