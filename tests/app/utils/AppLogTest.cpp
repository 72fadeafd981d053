/*
 * Checks the shared application log by writing lines through its print functions and reading back
 * the files they leave in a temporary folder. The fixture points the one shared log at a
 * hand-driven clock and at that folder before each test, so file names and time stamps are exact
 * and can be compared as whole strings. Tagged lines go to files starting with app_ and event
 * lines to files starting with st_. Tests that expect output are skipped in release builds, and
 * the last one runs only there.
 */
#include "src/app/utils/AppLog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Clock.h"
#include "src/app/utils/Utc8Time.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using testing::readLines;

static_assert(logfmt::countPlaceholders("a {} b {}") == 2);
// A doubled brace stands for one literal brace, so only the final {} takes an argument.
static_assert(logfmt::countPlaceholders("{{}} {}") == 1);
static_assert(logfmt::countPlaceholders("100%") == 0);
static_assert(logfmt::countPlaceholders("{0}") == -1);  // refused at compile time

// 13:00 in New York (UTC-5) on 2024-01-15 is 02:00 of the 16th at UTC+8.
const std::int64_t kStart = utc8::fromCivil(2024, 1, 16, 2, 0, 0);

// The log is one object shared by the whole process, so limits or paths set by one test would
// reach the next without the reset in SetUp. The process zone is New York, where the date is still
// the 15th, so a stamp taken from local time would show up as a wrong file name.
class AppLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLog::shared().reset();
    AppLog::shared().setClock(&clock);
    // The folder is asked for through a callback, which lets a test change the answer while the
    // log is in use.
    AppLog::shared().setFolderProvider([this] { return dir.path(); });
  }

  // Matches on the prefix alone, so names that merely look like logs are returned too. Directory
  // iteration has no fixed order, hence the sort; with equal prefixes the stamps in the names then
  // put the oldest file first.
  std::vector<std::string> files(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> logLines() const { return readLines(AppLog::shared().logPath()); }

  testing::ProcessZone zone{"America/New_York"};
  testing::QuietLog quiet;  // restores the shared log afterwards
  testing::TempWritableDir dir;
  engine::ManualClock clock{static_cast<double>(kStart)};
};

TEST_F(AppLogTest, TaggedLinesGoToAFileStampedAtUtcPlus8) {
  if constexpr (kIsRelease) GTEST_SKIP() << "release builds log nothing";
  using Line = void (*)(std::string_view);
  // The pointer type picks the form that takes one finished string, since functions such as
  // print_app also accept a format with arguments.
  const std::pair<Line, const char*> tags[] = {
      {&print_app, "APP"},         {&printInfo, "INFO"},       {&print_http, "HTTP"},
      {&print_socket, "SOCKET"},   {&print_manager, "MANAGER"}, {&print_st, "ST"},
  };
  for (const auto& [line, tag] : tags) line("hello");
  EXPECT_EQ(files("app_"), std::vector<std::string>{"app_20240116_0200_00.txt"});
  std::vector<std::string> expected;
  for (const auto& [line, tag] : tags) expected.push_back("[02:00:00 " + std::string(tag) + "] hello");
  EXPECT_EQ(logLines(), expected);
}

TEST_F(AppLogTest, FormatsTypeSafelyAndNeverReadsOutsideTextAsAFormat) {
  if constexpr (kIsRelease) GTEST_SKIP() << "release builds log nothing";
  // This text holds printf directives and a placeholder. Passed as an argument it must come out
  // unchanged, because only the format itself is scanned for {}.
  const std::string outside = "%s%n{}";
  print_http("100%");
  print_app("{}");  // a lone message is written as it is
  print_app("pid={} ok={} lv={}", 7, true, 2.5);
  print_app("from server: {}", outside);
  print_app("{{}} {}", 1);
  const std::vector<std::string> expected = {
      "[02:00:00 HTTP] 100%",
      "[02:00:00 APP] {}",
      "[02:00:00 APP] pid=7 ok=true lv=2.5",
      "[02:00:00 APP] from server: %s%n{}",
      "[02:00:00 APP] {} 1",
  };
  EXPECT_EQ(logLines(), expected);
}

TEST_F(AppLogTest, ANewFileStartsAfterTheLineLimit) {
  if constexpr (kIsRelease) GTEST_SKIP() << "release builds log nothing";
  AppLog::shared().setMaxLines(3);
  for (int i = 1; i <= 7; ++i) {
    print_app("line {}", i);
    clock.advance(1);
  }
  const std::vector<std::string> names = files("app_");
  ASSERT_EQ(names, (std::vector<std::string>{"app_20240116_0200_00.txt", "app_20240116_0200_03.txt",
                                             "app_20240116_0200_06.txt"}));
  EXPECT_EQ(readLines(dir.file(names[0])),
            (std::vector<std::string>{"[02:00:00 APP] line 1", "[02:00:01 APP] line 2",
                                      "[02:00:02 APP] line 3"}));
  EXPECT_EQ(readLines(dir.file(names[1])).size(), 3u);
  EXPECT_EQ(readLines(dir.file(names[2])), std::vector<std::string>{"[02:00:06 APP] line 7"});
}

TEST_F(AppLogTest, OnlyTheNewestFilesOfEachKindStay) {
  if constexpr (kIsRelease) GTEST_SKIP() << "release builds log nothing";
  // Seven earlier runs of both kinds, and files of the folder that are not logs.
  for (int run = 1; run <= 7; ++run)
    for (const char* prefix : {"app_", "st_"}) {
      // The zero before the run number is part of the fixed text, so this naming holds for runs of
      // one digit only.
      std::FILE* f = std::fopen(dir.file(prefix + std::string("20240115_0100_0") + std::to_string(run) + ".txt").c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
  // The first and third names start with app_ but do not have the full shape of a log name, so
  // they must neither be deleted nor counted among the kept files.
  for (const char* other : {"app_notes.txt", "zq_1.data", "app_20240115_0100_01.txt.bak"}) {
    std::FILE* f = std::fopen(dir.file(other).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  print_app("this run");
  printEvent("this run");
  // The lists below are written out for this value. Seven old files and the new one make eight of
  // each kind, so runs 1 to 3 go, and runs 4 to 7 stay beside the current file.
  ASSERT_EQ(AppLog::kKeptFiles, 5u);
  EXPECT_EQ(files("app_"), (std::vector<std::string>{"app_20240115_0100_01.txt.bak", "app_20240115_0100_04.txt",
                                                     "app_20240115_0100_05.txt", "app_20240115_0100_06.txt",
                                                     "app_20240115_0100_07.txt", "app_20240116_0200_00.txt",
                                                     "app_notes.txt"}));
  EXPECT_EQ(files("st_"), (std::vector<std::string>{"st_20240115_0100_04.txt", "st_20240115_0100_05.txt",
                                                    "st_20240115_0100_06.txt", "st_20240115_0100_07.txt",
                                                    "st_20240116_0200_00.txt"}));
  EXPECT_TRUE(std::filesystem::exists(dir.file("zq_1.data")));
  EXPECT_EQ(logLines(), std::vector<std::string>{"[02:00:00 APP] this run"});
}

TEST_F(AppLogTest, LinesWithoutAFolderAreLostButCounted) {
  if constexpr (kIsRelease) GTEST_SKIP() << "release builds log nothing";
  AppLog::shared().setMaxLines(3);
  bool folderKnown = false;
  AppLog::shared().setFolderProvider([&] { return folderKnown ? dir.path() : std::string(); });
  print_app("lost 1");
  print_app("lost 2");
  EXPECT_TRUE(files("app_").empty());
  folderKnown = true;
  // The two lost lines already count towards the limit of three, so this one is the third and
  // closes the file. The next line therefore opens a second file, although the first holds a
  // single line.
  print_app("kept 3");
  clock.advance(1);
  print_app("next file");
  ASSERT_EQ(files("app_").size(), 2u);
  EXPECT_EQ(readLines(dir.file(files("app_")[0])), std::vector<std::string>{"[02:00:00 APP] kept 3"});
}

TEST_F(AppLogTest, EventLinesHoldTheMessageAlone) {
  if constexpr (kIsRelease) GTEST_SKIP() << "release builds log nothing";
  // The braces of the JSON text are not read as placeholders, because a message without arguments
  // is written as it is.
  printEvent(R"({"id":101,"seq":1})");
  printEvent("id={} label={}", 160, "match");
  EXPECT_EQ(files("st_"), std::vector<std::string>{"st_20240116_0200_00.txt"});
  EXPECT_EQ(readLines(AppLog::shared().eventPath()),
            (std::vector<std::string>{R"({"id":101,"seq":1})", "id=160 label=match"}));
  EXPECT_TRUE(files("app_").empty());
}

TEST_F(AppLogTest, SecretsAreMaskedInLinesAndDumps) {
  if constexpr (kIsRelease) GTEST_SKIP() << "release builds log nothing";
  print_socket("send {}", R"({"pid":7,"session":"s-123","svr_ticket":"t-9"})");
  print_http("POST /auth?sign=abc&tp=1");
  dump(nlohmann::ordered_json{{"token", "tk"}, {"pid", 7}}, "LocalData:");
  const std::vector<std::string> lines = logLines();
  // Two printed lines and five from dump: the origin, the label and braces, and one line for each
  // key.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], R"([02:00:00 SOCKET] send {"pid":7,"session":"***","svr_ticket":"***"})");
  EXPECT_EQ(lines[1], "[02:00:00 HTTP] POST /auth?sign=***&tp=1");
  EXPECT_TRUE(lines[2].starts_with("[02:00:00 APP] dump from: ")) << lines[2];
  EXPECT_NE(lines[2].find("AppLogTest.cpp:"), std::string::npos) << lines[2];
  // The token was inserted first, yet pid is listed first, so dump sorts the keys although
  // ordered_json keeps insertion order. Names are padded to the longest one, which puts the equals
  // signs in a column.
  EXPECT_EQ(lines[4], R"([02:00:00 APP] -     "pid"   = 7)");
  EXPECT_EQ(lines[5], R"([02:00:00 APP] -     "token" = ***)");
}

TEST_F(AppLogTest, ReleaseBuildsWriteNothing) {
  if constexpr (!kIsRelease) GTEST_SKIP() << "only a release build can show this";
  print_app("x");
  print_http("{}", 1);
  printEvent("e");
  dump(nlohmann::ordered_json{{"a", 1}});
  // The folder itself must stay empty: not even an empty log file may be created.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace app
