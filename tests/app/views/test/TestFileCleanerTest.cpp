/*
 * Checks which files removeGameFiles() deletes for its two kinds of cleaning, which folders it
 * refuses, and which addresses the file panel agrees to open. The cleaner tests work in three
 * temporary folders that stand for the writable root, the home folder and a place outside both. A
 * result holds a refusal text, empty when the folder was accepted, and the number of entries
 * removed. Real files and links are created, and precious.txt outside must survive.
 */
#include "src/app/views/test/TestFileCleaner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "src/app/views/test/layers/TestDeleteFileLayer.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::views {
namespace {

namespace fs = std::filesystem;

void touchFile(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// The leading :: is needed: inside app::views a plain testing names app::testing, which holds
// TempWritableDir.
class TestFileCleanerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(writable.path());
    outside = fs::path(other.path());
    touchFile(outside / "precious.txt");
  }
  // The folder is passed as written, with links, dots and a trailing slash unresolved, so dealing
  // with them is left to the cleaner.
  TestCleanResult clean(TestCleanKind kind, const fs::path& folder) {
    return removeGameFiles(kind, folder.string(), writable.path(), home.path());
  }

  testing::TempWritableDir writable;
  testing::TempWritableDir other;
  testing::TempWritableDir home;
  fs::path root, outside;
};

TEST_F(TestFileCleanerTest, OnlyTheGamesOwnFilesOfTheSaveFolderGo) {
  for (const char* name : {"zq_uf1001.data", "zq_ud_pdenv.data.bad", "zq_lf.data.tmp-12-3", "app_20261228_1300_01.txt",
                           "st_20261228_1300_01.txt", "image/ab12.png"})
    touchFile(root / name);
  // Near misses stay too: zq_.dat and app_x.log share a prefix with files above but not the rest
  // of their form.
  for (const char* name : {"notes.txt", "GameConfigs/GameConfigs3.json", "regeng/res/a.json", "zq_.dat", "app_x.log"})
    touchFile(root / name);
  fs::create_symlink(outside / "precious.txt", root / "zq_link.data");
  fs::create_directory_symlink(outside, root / "image2");
  fs::create_directory(root / "imagedir");

  TestCleanResult r = clean(TestCleanKind::Saves, root);
  EXPECT_EQ(r.refused, "");
  // Five matching files and the image folder, which counts as one entry, make six.
  EXPECT_EQ(r.removed, 6);
  // symlink_status() does not follow links, so a link left dangling would still count as present.
  for (const char* gone : {"zq_uf1001.data", "zq_ud_pdenv.data.bad", "zq_lf.data.tmp-12-3", "app_20261228_1300_01.txt",
                           "st_20261228_1300_01.txt", "image"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / gone))) << gone;
  for (const char* kept : {"notes.txt", "GameConfigs/GameConfigs3.json", "regeng/res/a.json", "zq_.dat", "app_x.log",
                           "imagedir"})
    EXPECT_TRUE(fs::exists(root / kept)) << kept;
  // Links are neither followed nor removed.
  EXPECT_TRUE(fs::is_symlink(root / "zq_link.data"));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
}

TEST_F(TestFileCleanerTest, DangerousFoldersAreRefusedAndNothingChanges) {
  touchFile(root / "zq_uf1001.data");
  touchFile(outside / "zq_uf1001.data");
  fs::create_directory_symlink(outside, root / "linked");
  fs::create_directory_symlink(outside, root / "regeng");
  struct Case {
    const char* what;
    TestCleanKind kind;
    std::string folder;
  };
  // The path with .. begins with the root's own text, so comparing prefixes would accept it. On
  // regeng/ the trailing slash makes the system follow the link, so a link check on that spelling
  // would see the target folder.
  const Case cases[] = {
      {"an empty path", TestCleanKind::Saves, ""},
      {"a relative path", TestCleanKind::Saves, "junqi"},
      {"the root", TestCleanKind::Saves, "/"},
      {"the home folder", TestCleanKind::Saves, home.path()},
      {"a folder outside the writable root", TestCleanKind::Saves, outside.string()},
      {"a way out with ..", TestCleanKind::Saves, (root / ".." / outside.filename()).string()},
      {"a link inside the root to outside", TestCleanKind::Saves, (root / "linked").string()},
      {"a hot-update folder that is a link", TestCleanKind::Regeng, (root / "regeng/").string()},
      {"the writable root as the hot-update folder", TestCleanKind::Regeng, root.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestCleanResult r = clean(c.kind, c.folder);
    EXPECT_NE(r.refused, "");
    EXPECT_EQ(r.removed, 0);
  }
  // A writable root that is the home folder itself is not emptied either.
  EXPECT_NE(removeGameFiles(TestCleanKind::Saves, root.string(), root.string(), root.string()).refused, "");
  EXPECT_TRUE(fs::exists(root / "zq_uf1001.data"));
  EXPECT_TRUE(fs::exists(outside / "zq_uf1001.data"));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
}

TEST_F(TestFileCleanerTest, TheHotUpdateFolderGoesWholeAndNothingElse) {
  touchFile(root / "regeng/res/ccs/a.layout.json");
  touchFile(root / "regeng/flist.txt");
  fs::create_directory_symlink(outside, root / "regeng/out");
  touchFile(root / "zq_uf1001.data");
  TestCleanResult r = clean(TestCleanKind::Regeng, root / "regeng/");
  EXPECT_EQ(r.refused, "");
  // The folder counts as one entry however much it holds; its link to outside goes with it while
  // the link's target stays.
  EXPECT_EQ(r.removed, 1);
  EXPECT_FALSE(fs::exists(root / "regeng"));
  EXPECT_TRUE(fs::exists(root / "zq_uf1001.data"));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
  // Missing: nothing to do, and no refusal.
  EXPECT_EQ(clean(TestCleanKind::Regeng, root / "regeng/").refused, "");
}

TEST(TestDeleteFileLayerTest, OnlyHttpHttpsAndMarketAddressesOpen) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The scheme has to stand at the very start, so a leading dash is refused, as is the market
  // scheme with nothing after it. A space or a line break later on also rules an address out.
  const Case cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://127.0.0.1:18080/", true},
      {"market://details?package=com.kvgame.junqi", true},
      {"market://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x; rm -rf ~", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
      {"-https://example.com", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(TestDeleteFileLayer::isOpenableUrl(c.url), c.opens);
  }
}

}  // namespace
}  // namespace app::views
