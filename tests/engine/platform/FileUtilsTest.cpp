/*
 * Exercises the FileUtils singleton on real files: search order, reading, writing, and keeping
 * every operation inside its permitted folders. SetUp builds a folder tree of its own for each
 * test, resets the singleton and points it at that tree, and TearDown undoes this, since the
 * singleton is shared by all tests of the process. Results are checked through plain file streams
 * and directory listings where FileUtils itself should not be the judge. A log sink gathers
 * warnings, which separates a refused path, which is logged, from a missing file, which is not.
 * The table at the end tests the relative path check alone.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// A fresh tree per test: res/ (resource root with folders a/ and b/), data/ (writable) and
// outside/ (a folder no operation may reach).
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            ("junqi-files-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what an aborted run with the same id may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "res/a");
    fs::create_directories(root_ / "res/b");
    fs::create_directories(root_ / "outside");
    put("res/a/x.txt", "from a");
    put("res/b/x.txt", "from b");
    put("res/b/only_b.txt", "b only");
    put("res/top.txt", "root file");
    put("outside/secret.txt", "secret");
    files().reset();
    files().setDefaultResourceRootPath(path("res"));
    files().setWritablePath(path("data"));
    // The sink captures this, so TearDown must remove it before the fixture is destroyed. Other
    // levels and tags are ignored, so warnings_ holds only what file access reported.
    engine::setLogSink([this](engine::LogLevel level, std::string_view tag, std::string_view msg) {
      if (level == engine::LogLevel::Warning && tag == "FILE") warnings_.emplace_back(msg);
    });
  }

  void TearDown() override {
    engine::setLogSink({});
    files().reset();
    fs::remove_all(root_);
  }

  static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }
  void put(const std::string& relative, const std::string& content) const {
    // The temporary stream is closed at the end of the statement, so the content can be read once
    // put returns. The parent folder must already exist.
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  std::string slurp(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> names(const std::string& relative) const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(root_ / relative))
      out.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before tests compare them.
    // Temporary files would be listed too, which several tests count on.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path root_;
  std::vector<std::string> warnings_;
};

TEST_F(FileUtilsTest, SearchOrderFrontAndBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> adds;  // path, front
    // A null pointer stands for "from b".
    const char* expected;
  };
  const Case cases[] = {
      {"first added wins", {{"a", false}, {"b", false}}, "from a"},
      {"added in front wins", {{"a", false}, {"b", true}}, "from b"},
      {"re-adding in front moves it", {{"b", false}, {"a", false}, {"b", true}}, "from b"},
      {"re-adding at the back keeps the place",
       {{"a", false}, {"b", false}, {"a", false}},
       "from a"},
      {"absolute search path", {{"", false}}, nullptr},
  };
  for (const auto& c : cases) {
    // Each case starts with no search paths, so only the resource root remains from the round
    // before.
    files().setSearchPaths({});
    for (const auto& [p, front] : c.adds)
      files().addSearchPath(p.empty() ? path("res/b") : p, front);
    EXPECT_EQ(files().getStringFromFile("x.txt"), c.expected ? c.expected : "from b") << c.name;
  }
  // "b/" and "b" name the same folder, so the repeat is dropped and the first place kept. Paths
  // are returned absolute and with a closing slash.
  files().setSearchPaths({"b", "a", "b/"});
  EXPECT_EQ(files().getSearchPaths(),
            (std::vector<std::string>{path("res/b") + "/", path("res/a") + "/"}));
  // The resource root is searched after every search path.
  EXPECT_EQ(files().getStringFromFile("top.txt"), "root file");
  EXPECT_EQ(files().getStringFromFile("only_b.txt"), "b only");
  // Neither search folder contains a/x.txt, so this is found only through the resource root.
  EXPECT_EQ(files().getStringFromFile("a/x.txt"), "from a");
}

TEST_F(FileUtilsTest, WritableSubfolderInFrontOverridesPackagedFiles) {
  ASSERT_TRUE(files().createDirectory("update/res"));
  ASSERT_TRUE(files().writeDataToFile("updated", "update/res/x.txt"));
  files().setSearchPaths({"a"});
  // x.txt also exists in res/a, so reading "updated" proves that the front entry is tried first.
  files().addSearchPath(files().getWritablePath() + "update/res", true);
  EXPECT_EQ(files().getStringFromFile("x.txt"), "updated");
  EXPECT_EQ(files().fullPathForFilename("x.txt"), path("data/update/res/x.txt"));
}

TEST_F(FileUtilsTest, ResolvesFilesAndFoldersByKind) {
  files().setSearchPaths({"a", "b"});
  EXPECT_EQ(files().fullPathForFilename("x.txt"), path("res/a/x.txt"));
  EXPECT_EQ(files().fullPathForFilename("./x.txt"), path("res/a/x.txt"));
  EXPECT_EQ(files().fullPathForFilename(path("res/a/x.txt")), path("res/a/x.txt"));
  // ".." is accepted in an absolute path whose resolved form stays under a root; relative names
  // with ".." are refused in a later test.
  EXPECT_EQ(files().fullPathForFilename(path("res/a/../b/x.txt")), path("res/b/x.txt"));
  EXPECT_TRUE(files().isFileExist("only_b.txt"));
  EXPECT_FALSE(files().isDirectoryExist("only_b.txt"));
  EXPECT_TRUE(files().isDirectoryExist("b"));
  EXPECT_FALSE(files().isFileExist("b"));
  // Only files resolve to a full path; an existing folder gives an empty string, just as a missing
  // name does.
  EXPECT_EQ(files().fullPathForFilename("b"), "");
  EXPECT_EQ(files().fullPathForFilename("missing.txt"), "");
  EXPECT_EQ(files().fullPathForFilename(""), "");
  // The three readers report a missing file differently: no value, an empty string, and a size of
  // -1.
  EXPECT_FALSE(files().getDataFromFile("missing.txt"));
  EXPECT_EQ(files().getStringFromFile("missing.txt"), "");
  EXPECT_EQ(files().getFileSize("missing.txt"), -1);
  EXPECT_TRUE(warnings_.empty()) << "a missing file is not worth a warning";
}

TEST_F(FileUtilsTest, ReadsBinaryFilesWhole) {
  std::string bytes(200000, '\0');
  // Since 7 and 256 share no factor, the pattern runs through all 256 byte values, zero and line
  // ends included, before it repeats.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  put("res/a/blob.bin", bytes);
  files().setSearchPaths({"a"});
  const auto data = files().getDataFromFile("blob.bin");
  ASSERT_TRUE(data);
  EXPECT_TRUE(*data == bytes);
  EXPECT_EQ(files().getFileSize("blob.bin"), 200000);
  put("res/a/empty", "");
  // An empty file gives a value that holds an empty string, unlike a missing file, which gives no
  // value.
  EXPECT_EQ(files().getDataFromFile("empty"), std::string());
}

TEST_F(FileUtilsTest, WritablePathFollowsTheDataHomeAndEndsWithSlash) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the pointer from getenv need not stay valid after the setenv calls
  // below.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";

  struct Case {
    const char* name;
    const char* xdg;  // nullptr: unset
    std::string expected;
  };
  const Case cases[] = {
      {"data home set", "xdg", path("xdg/junqi/")},
      {"relative data home ignored", "relative/xdg", path("home/.local/share/junqi/")},
      {"data home unset", nullptr, path("home/.local/share/junqi/")},
  };
  ::setenv("HOME", path("home").c_str(), 1);
  for (const auto& c : cases) {
    // Values that start with 'x' are placed under root_, so "xdg" becomes absolute, while
    // "relative/xdg" is passed unchanged and must be ignored in favour of HOME.
    if (c.xdg == nullptr) {
      ::unsetenv("XDG_DATA_HOME");
    } else {
      ::setenv("XDG_DATA_HOME", c.xdg[0] == 'x' ? path(c.xdg).c_str() : c.xdg, 1);
    }
    // Drops the writable path in use, so that the next call works it out from the changed
    // environment.
    files().reset();
    EXPECT_EQ(files().getWritablePath(), c.expected) << c.name;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.name << ": created on first use";
  }
  // The checks above are all EXPECT, which do not leave the test, so a failed case still gets here
  // and restores the environment.
  oldXdg ? (void)::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : (void)::unsetenv("XDG_DATA_HOME");
  oldHome ? (void)::setenv("HOME", savedHome.c_str(), 1) : (void)::unsetenv("HOME");

  files().setWritablePath(path("custom"));
  EXPECT_EQ(files().getWritablePath(), path("custom") + "/");
  EXPECT_TRUE(fs::is_directory(path("custom")));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  const std::string target = files().getWritablePath() + "save.dat";
  ASSERT_TRUE(files().writeDataToFile("first version, longer", target));
  // Shorter than the first version, so any old bytes left behind would show, and with a NUL
  // inside, so the length must come from the string and not from a terminator.
  ASSERT_TRUE(files().writeDataToFile(std::string("v2\0x", 4), target));
  EXPECT_EQ(slurp("data/save.dat"), std::string("v2\0x", 4));
  EXPECT_EQ(names("data"), std::vector<std::string>{"save.dat"});
  EXPECT_TRUE(files().writeDataToFile("", "empty.dat"));
  EXPECT_EQ(files().getFileSize(path("data/empty.dat")), 0);

  // No folder is made on the way; the caller creates it.
  EXPECT_FALSE(files().writeDataToFile("x", "no/such/folder/file"));
  // A folder in the way stays untouched and no temporary file is left beside it.
  ASSERT_TRUE(files().createDirectory("busy"));
  ASSERT_TRUE(files().writeDataToFile("inside", "busy/keep"));
  EXPECT_FALSE(files().writeDataToFile("x", "busy"));
  EXPECT_EQ(slurp("data/busy/keep"), "inside");
  EXPECT_EQ(names("data"), (std::vector<std::string>{"busy", "empty.dat", "save.dat"}));
}

// The new content must not touch the target until it is complete; otherwise the cut-off write
// would leave a damaged save.dat.
TEST_F(FileUtilsTest, FailedWriteKeepsTheOldFile) {
  const std::string target = files().getWritablePath() + "save.dat";
  ASSERT_TRUE(files().writeDataToFile("old contents", target));
  // A file size limit makes the write fail half way, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The 5000 bytes
  // written below cannot fit into 1000.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit is lifted, so the test's own output is not cut
  // short.
  const bool written = files().writeDataToFile(std::string(5000, 'n'), target);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(slurp("data/save.dat"), "old contents");
  EXPECT_EQ(names("data"), std::vector<std::string>{"save.dat"});
}

TEST_F(FileUtilsTest, AppendCreatesThenExtends) {
  EXPECT_TRUE(files().appendToFile("line 1\n", "log.txt"));
  // The first call used a relative name and this one an absolute one; both must reach the same
  // file in the writable folder.
  EXPECT_TRUE(files().appendToFile("line 2\n", files().getWritablePath() + "log.txt"));
  EXPECT_EQ(slurp("data/log.txt"), "line 1\nline 2\n");
  EXPECT_FALSE(files().appendToFile("x", "missing/log.txt"));
}

TEST_F(FileUtilsTest, FolderChainsRemoveRenameAndList) {
  ASSERT_TRUE(files().createDirectory("one/two/three"));
  EXPECT_TRUE(files().createDirectory("one/two/three")) << "an existing folder is fine";
  ASSERT_TRUE(files().writeDataToFile("deep", "one/two/three/f"));
  ASSERT_TRUE(files().writeDataToFile("mid", "one/m"));
  // The listing goes one level deep, is sorted, gives full paths and marks folders with a closing
  // slash, so the file f further down is missing from it.
  EXPECT_EQ(files().listFiles(path("data/one")),
            (std::vector<std::string>{path("data/one/m"), path("data/one/two/")}));
  EXPECT_TRUE(files().isDirectoryExist(path("data/one/two")));

  EXPECT_TRUE(files().renameFile("one/m", "one/renamed"));
  EXPECT_EQ(slurp("data/one/renamed"), "mid");
  ASSERT_TRUE(files().writeDataToFile("other", "one/other"));
  EXPECT_TRUE(files().renameFile("one/other", "one/renamed")) << "replaces the target";
  EXPECT_EQ(slurp("data/one/renamed"), "other");
  EXPECT_FALSE(files().renameFile("one/gone", "one/x"));

  EXPECT_FALSE(files().removeFile("one/two")) << "a folder is not a file";
  EXPECT_TRUE(files().removeFile("one/renamed"));
  EXPECT_FALSE(files().removeFile("one/renamed"));
  EXPECT_FALSE(files().removeDirectory("one/two/three/f")) << "a file is not a folder";
  EXPECT_TRUE(files().removeDirectory("one"));
  EXPECT_FALSE(fs::exists(path("data/one")));
  // Removing a folder that does not exist counts as success, whereas removeFile fails on a missing
  // file.
  EXPECT_TRUE(files().removeDirectory("one")) << "already gone";
  EXPECT_TRUE(files().listFiles(path("data/one")).empty());
}

TEST_F(FileUtilsTest, ExtraWritableRootAcceptsWrites) {
  const std::string cache = path("cache");
  // The same path is refused before addWritableRoot, which shows that the root is what permits the
  // writes below.
  EXPECT_FALSE(files().createDirectory(cache));
  files().addWritableRoot(cache);
  EXPECT_TRUE(files().createDirectory(cache + "/img"));
  EXPECT_TRUE(files().writeDataToFile("png", cache + "/img/p.png"));
  EXPECT_EQ(files().getStringFromFile(cache + "/img/p.png"), "png");
}

TEST_F(FileUtilsTest, ReadsOutsideTheRootsAreRefused) {
  fs::create_directories(root_ / "res-other");
  put("res-other/x.txt", "beside the root");
  files().setSearchPaths({"a"});
  // The name with the embedded NUL is 10 characters long. Cut at the NUL it would become x.txt,
  // which exists in res/a, so it has to be refused as a whole.
  const std::string refused[] = {
      "../outside/secret.txt",
      "../../outside/secret.txt",
      "a/../../outside/secret.txt",
      "..",
      "a\\x.txt",
      std::string("x.txt\0.png", 10),
      path("outside/secret.txt"),
      path("res/../outside/secret.txt"),
      path("res") + "/a/../../outside/secret.txt",
      path("res-other/x.txt"),  // shares a prefix with the root, is not under it
      "/etc/passwd",
  };
  for (const auto& name : refused) {
    // Each way of asking must agree that the file is not there, even though several of these names
    // lead to real files.
    EXPECT_EQ(files().fullPathForFilename(name), "") << name;
    EXPECT_FALSE(files().isFileExist(name)) << name;
    EXPECT_FALSE(files().getDataFromFile(name)) << name;
    EXPECT_EQ(files().getFileSize(name), -1) << name;
  }
  EXPECT_TRUE(files().listFiles(path("outside")).empty());
  EXPECT_FALSE(files().isDirectoryExist(".."));
  EXPECT_FALSE(warnings_.empty());
}

TEST_F(FileUtilsTest, WritesOnlyInsideTheWritableRoots) {
  // Called for its effect: the folder must exist for the check near the end that it survived.
  files().getWritablePath();
  const std::string refused[] = {
      "../outside/new.txt",
      "sub/../../outside/new.txt",
      "a\\b",
      path("outside/new.txt"),
      path("res/a/new.txt"),  // packaged resources are read only
      path("data/../outside/new.txt"),
      path("data-other/new.txt"),
      "/tmp/junqi-never-written.txt",
      "",
  };
  for (const auto& target : refused) {
    EXPECT_FALSE(files().writeDataToFile("x", target)) << target;
    EXPECT_FALSE(files().appendToFile("x", target)) << target;
    // The empty name is passed as it is; with "/d" added it would turn into an absolute path and
    // test something else.
    EXPECT_FALSE(files().createDirectory(target.empty() ? target : target + "/d")) << target;
    EXPECT_FALSE(files().renameFile("kept", target)) << target;
  }
  EXPECT_FALSE(files().removeFile(path("outside/secret.txt")));
  EXPECT_FALSE(files().removeDirectory(path("outside")));
  EXPECT_FALSE(files().removeDirectory(path("res")));
  EXPECT_FALSE(files().removeDirectory(path("data"))) << "the writable root itself stays";
  EXPECT_FALSE(files().removeDirectory(""));
  EXPECT_TRUE(fs::exists(path("data")));
  // The listing and the content below show that the refused calls left nothing behind and changed
  // nothing.
  EXPECT_EQ(names("outside"), std::vector<std::string>{"secret.txt"});
  EXPECT_EQ(slurp("res/a/x.txt"), "from a");
  EXPECT_FALSE(fs::exists("/tmp/junqi-never-written.txt"));
}

TEST_F(FileUtilsTest, SymlinksLeadingOutOfTheRootsAreNotFollowed) {
  // Creates data/, which the link placed inside it needs.
  files().getWritablePath();
  fs::create_symlink(path("outside/secret.txt"), path("res/a/link.txt"));
  // A linked folder: "escape/new.txt" looks like a plain relative name, and only resolving the
  // link shows that it leads outside.
  fs::create_symlink(path("outside"), path("data/escape"));
  // Leads from one search folder to another, but both lie under the resource root, so this link
  // may be followed.
  fs::create_symlink(path("res/b/only_b.txt"), path("res/a/inner_link.txt"));
  files().setSearchPaths({"a"});

  EXPECT_FALSE(files().isFileExist("link.txt"));
  EXPECT_FALSE(files().getDataFromFile(path("res/a/link.txt")));
  EXPECT_EQ(files().getStringFromFile("inner_link.txt"), "b only") << "links within the roots work";

  EXPECT_FALSE(files().writeDataToFile("x", "escape/new.txt"));
  EXPECT_FALSE(files().appendToFile("x", "escape/secret.txt"));
  EXPECT_FALSE(files().removeFile("escape/secret.txt"));
  EXPECT_FALSE(files().removeDirectory("escape"));
  EXPECT_FALSE(files().getDataFromFile(path("data/escape/secret.txt")));
  EXPECT_EQ(names("outside"), std::vector<std::string>{"secret.txt"});
  EXPECT_EQ(slurp("outside/secret.txt"), "secret");
}

TEST_F(FileUtilsTest, EachRefusedPathIsLoggedOnce) {
  files().getStringFromFile("../outside/secret.txt");
  files().getStringFromFile("../outside/secret.txt");
  // A different method with the same path adds no warning, so the once-only rule goes by path and
  // not by operation.
  files().isFileExist("../outside/secret.txt");
  // ASSERT rather than EXPECT, because the next line reads the first element.
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("../outside/secret.txt"), std::string::npos);
  files().getStringFromFile("../other");
  EXPECT_EQ(warnings_.size(), 2u);
}

// Only a whole component of ".." is refused, so "a..b/c.." and "..." pass. "a/.." fails although
// it would not leave the folder: the rule looks at the text and does not resolve it.
TEST(SafeRelativePath, Table) {
  const std::pair<std::string, bool> cases[] = {
      {"res/image/icon.png", true},
      {"a", true},
      {"./a/./b", true},
      {"folder/", true},
      {"a..b/c..", true},
      {"...", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../a", false},
      {"a/..", false},
      {"a/../b", false},
      {"a\\b", false},
      {"..\\a", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [path, safe] : cases) EXPECT_EQ(engine::isSafeRelativePath(path), safe) << path;
}

}  // namespace
