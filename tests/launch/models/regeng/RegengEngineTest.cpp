// The engine's decisions from the lists on the device, without a server: the stored server list
// is already in the temporary folder, so a start prepares at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "RegengTestSupport.h"
#include "src/launch/models/regeng/RegengManager.h"

namespace regengtest {
namespace {

namespace RegengStatus = launch::RegengStatus;

// Two digests that differ, which is all the list comparisons need; no file with these contents is
// written.
const std::string A = engine::md5Hex("a");
const std::string B = engine::md5Hex("b");

// Stands in for the manager that talks to a server: it fixes the offered version and the app
// version, keeps a copy of each report, and lets the tests look into the replace list and the
// download queue.
class Engine : public launch::RegengManager {
 public:
  // Together with the app version below this must match the "1.0,100002" written by stored();
  // otherwise the stored list would belong to another offer.
  int getNewResVer() override { return 100002; }
  std::string getAppVersion() override { return "1.0"; }
  void dispatchStatus(const launch::RegengReport& report) override {
    // The base class still handles the report, so the recording does not change the engine's
    // behaviour.
    RegengManager::dispatchStatus(report);
    reports.push_back(report);
  }
  // The replace list holds what the installation must copy, the queue below only what must still
  // be downloaded. A file downloaded before is therefore in the first and not in the second.
  bool replaced(const std::string& f) const {
    for (const auto& e : replaceArr_)
      if (e.file == f) return true;
    return false;
  }
  bool queued(const std::string& f) const {
    for (const auto& e : flistArr_)
      if (e.file == f) return true;
    return false;
  }
  std::int64_t totalSize() const { return totalDownloadSize_; }
  std::vector<launch::RegengReport> reports;
};

struct Row {
  const char* file;
  std::string server;
  // An empty optional leaves the file out of that list altogether; it does not stand for an empty
  // digest.
  std::optional<std::string> installed, packaged, progress;
  bool replaced, queued;
};

class RegengEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders of tests running side by side apart.
    root = fs::temp_directory_path() / ("junqi-regeng-engine-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "pkg/src");
    fs::create_directories(root / "data");
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setDefaultResourceRootPath((root / "pkg").string());
    files.setWritablePath((root / "data").string());
    // Lets the package's own list be found at pkg/src/flist.zip by its bare name.
    files.setSearchPaths({"src/"});
  }
  void TearDown() override {
    // Paths are dropped before the folder they point into is deleted.
    engine::FileUtils::getInstance().reset();
    fs::remove_all(root);
  }
  // Writes the list notation by hand, without escaping, so names must hold no quotes or
  // backslashes. Each entry has size 10, which makes a total ten times the number of files.
  static std::string list(const std::vector<std::pair<std::string, std::string>>& entries, const char* extra = "") {
    std::string text = "return {";
    text += extra;
    text += "files = {";
    for (const auto& [file, md5] : entries) text += "{file = \"" + file + "\", md5 = \"" + md5 + "\", size = 10},";
    return text + "}}";
  }
  // Leaves the state of a finished list download: the record of which version it belongs to, and
  // the compressed server list beside it.
  void stored(const std::string& text) {
    writeFile(root / "data/regeng_temp/RegengInfo.txt", "1.0,100002");
    writeFile(root / "data/regeng_temp/flist.zip", engine::zlibDeflate(text));
  }
  fs::path root;
};

TEST_F(RegengEngineTest, ReplaceListAndQueueFollowTheInstalledThenThePackagedDigest) {
  const Row rows[] = {
      {"res/new.json", A, {}, {}, {}, true, true},
      {"res/same_as_package.json", A, {}, A, {}, false, false},
      {"res/changed_from_package.json", A, {}, B, {}, true, true},
      {"res/installed_same.json", A, A, B, {}, false, false},  // the installed digest alone counts
      {"res/installed_other.json", A, B, A, {}, true, true},
      {"res/downloaded_before.json", A, B, {}, A, true, false},
      {"res/downloaded_older.json", A, {}, {}, B, true, true},  // recorded under another digest
  };
  std::vector<std::pair<std::string, std::string>> server, installed, packaged;
  // Has a head and lines but no closing bracket, which is how the progress list is kept on the
  // device; the reader closes it.
  std::string progress(launch::regeng::kProgressHead);
  for (const Row& r : rows) {
    server.push_back({r.file, r.server});
    if (r.installed) installed.push_back({r.file, *r.installed});
    if (r.packaged) packaged.push_back({r.file, *r.packaged});
    if (r.progress) progress += launch::regeng::progressLine(r.file, *r.progress);
  }
  stored(list(server));
  Json installedTable = {{"files", Json::array()}};
  for (const auto& [f, m] : installed) installedTable["files"].push_back({{"file", f}, {"md5", m}});
  writeFile(root / "data/regeng/flist.txt", launch::writeListNotation(installedTable, "flist"));
  writeFile(root / "pkg/src/flist.zip", engine::zlibDeflate(list(packaged)));
  writeFile(root / "data/regeng_temp/flist.txt", progress);

  Engine engine;
  engine.start();
  ASSERT_EQ(engine.getStatus(), RegengStatus::FLIST_COMPLETE);
  ASSERT_EQ(engine.reports.size(), 1u);  // no list download
  for (const Row& r : rows) {
    EXPECT_EQ(engine.replaced(r.file), r.replaced) << r.file;
    EXPECT_EQ(engine.queued(r.file), r.queued) << r.file;
  }
  // Five rows are to be replaced, at 10 bytes each.
  EXPECT_EQ(engine.totalSize(), 50);  // the whole replace list, files done before included
  // Four of those five are still queued, so the one downloaded before gives a progress of 0.2.
  EXPECT_DOUBLE_EQ(engine.getProgress(), 1.0 - 4.0 / 5.0);
}

TEST_F(RegengEngineTest, EmptyReplaceListCompletesAtOnceAndStillWritesTheInstalledList) {
  writeFile(root / "data/regeng/old/kept.json", "old");
  stored(list({{"res/a.json", A}}));
  // The package's digest equals the server's, so there is nothing to replace and no installed list
  // is needed to tell.
  writeFile(root / "pkg/src/flist.zip", engine::zlibDeflate(list({{"res/a.json", A}})));
  Engine engine;
  engine.start();
  EXPECT_EQ(engine.getRemainFileCount(), 0u);
  // With an empty queue this goes straight on to the installation, which is why the test needs no
  // server.
  engine.startDownloadFile();
  EXPECT_EQ(engine.getStatus(), RegengStatus::COMPLETE);
  EXPECT_EQ(engine.reports.back().value("progress", 0.0), 1.0);
  auto installed = launch::parseListNotation(readFile(root / "data/regeng/flist.txt"));
  ASSERT_TRUE(installed);
  EXPECT_EQ((*installed)["files"][0]["file"], "res/a.json");
  EXPECT_EQ(readFile(root / "data/regeng/old/kept.json"), "old");  // not named any more, still there
  EXPECT_FALSE(fs::exists(root / "data/regeng_temp"));
}

TEST_F(RegengEngineTest, UnreadableListsOnTheDevice) {
  // An unreadable installed or progress list counts as empty; the progress list starts afresh.
  stored(list({{"res/a.json", A}}));
  writeFile(root / "data/regeng/flist.txt", "not a list");
  writeFile(root / "data/regeng_temp/flist.txt", "garbage{");
  Engine engine;
  engine.start();
  EXPECT_EQ(engine.getStatus(), RegengStatus::FLIST_COMPLETE);
  EXPECT_TRUE(engine.queued("res/a.json"));
  // The garbage is overwritten with a bare head, so lines appended later form a readable list
  // again.
  EXPECT_EQ(readFile(root / "data/regeng_temp/flist.txt"), launch::regeng::kProgressHead);

  // An unreadable stored server list is deleted and reported as a failure.
  for (const std::string& bytes : {std::string("not zlib"), engine::zlibDeflate("return {}"),
                                   engine::zlibDeflate(list({{"flist.zip", A}}))}) {
    // The three cases fail at different steps: the bytes do not inflate, the text has no files
    // table, and an entry uses a reserved name.
    writeFile(root / "data/regeng_temp/flist.zip", bytes);
    // A new engine each round, so the status can only come from this round's list.
    Engine again;
    again.start();
    EXPECT_EQ(again.getStatus(), RegengStatus::FAIL);
    EXPECT_FALSE(again.reports.back().contains("progress"));
    EXPECT_FALSE(fs::exists(root / "data/regeng_temp/flist.zip"));
  }
}

TEST_F(RegengEngineTest, DamagedDownloadedCopyFailsTheInstallationAndIsFetchedAgain) {
  stored(list({{"res/a.json", engine::md5Hex("good")}}));
  std::string progress(launch::regeng::kProgressHead);
  writeFile(root / "data/regeng_temp/flist.txt", progress + launch::regeng::progressLine("res/a.json", engine::md5Hex("good")));
  // The progress list vouches for this copy, but its bytes do not match the digest. Nothing is
  // queued, so the mismatch comes to light only when the installation checks the copy.
  writeFile(root / "data/regeng_temp/res/a.json", "changed on disk");
  writeFile(root / "data/regeng/RegengInfo.txt", "1.0,100001");
  Engine engine;
  engine.start();
  engine.startDownloadFile();
  EXPECT_EQ(engine.getStatus(), RegengStatus::FAIL);
  // The record of the earlier version goes too: a folder whose installation failed must not pass
  // for a complete 100001 at the next start.
  EXPECT_FALSE(fs::exists(root / "data/regeng/RegengInfo.txt"));
  EXPECT_FALSE(fs::exists(root / "data/regeng/flist.txt"));
  EXPECT_TRUE(engine.queued("res/a.json"));
  // The file's line is gone from the progress list as well, so a restart also downloads it again
  // instead of relying on the damaged copy.
  EXPECT_EQ(readFile(root / "data/regeng_temp/flist.txt"), launch::regeng::kProgressHead);
}

}  // namespace
}  // namespace regengtest
