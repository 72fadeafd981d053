#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/Xxtea.h"
#include "engine/scene/Director.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using testing::exists;
using testing::readRaw;
using testing::runFor;
using testing::writeRaw;
using Record = GameState::Record;

const std::string kCipherKey = "3f1c0a9b7e6d5c4b3a29181706f5e4d3";
const std::string kSignKey = "a0b1c2d3e4f5061728394a5b6c7d8e9f";

// The file format written from first principles: XXTEA("kv_sign" + {"h": md5(S + key), "s": S}).
std::string envelopeBytes(const std::string& s, const std::string& h,
                          const std::string& sign = "kv_sign",
                          const std::string& cipherKey = kCipherKey) {
  nlohmann::ordered_json e;
  e["s"] = s;  // members in the other order: a reader accepts any
  e["h"] = h;
  return engine::xxteaEncrypt(sign + e.dump(), cipherKey);
}

// A valid file for the content s: the hash covers s followed by the signing key, so changing
// either one breaks the match.
std::string signedBytes(const std::string& s) {
  return envelopeBytes(s, engine::md5Hex(s + kSignKey));
}

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Director::getInstance().reset(); }
  void TearDown() override { engine::Director::getInstance().reset(); }

  // Each call builds a new object on the same path, so a load through it shows what is on disk and
  // not what another object remembers. Passing nullopt as the secret selects the unsigned format.
  std::unique_ptr<GameState> open(std::optional<std::string> secret = kSignKey) {
    return GameState::create(kCipherKey, path, secret);
  }

  testing::QuietLog quiet;
  // dir must be declared before path, whose initialiser asks it for the file name.
  testing::TempWritableDir dir;
  std::string path = dir.file("zq_test.data");
};

TEST_F(GameStateTest, SavedFileIsTheSignedEnvelopeUnderXxtea) {
  const Record record = {{"pid", 0}, {"nickname", "小兵"}, {"tutorialIds", {3, 1}}, {"on", true}};
  auto state = open();
  ASSERT_TRUE(state->save(record));

  const std::string bytes = readRaw(path);
  EXPECT_EQ(bytes.find("pid"), std::string::npos) << "the record must not be readable in clear";
  const std::optional<std::string> plain = engine::xxteaDecrypt(bytes, kCipherKey);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(plain->starts_with("kv_sign"));
  // Skips the 7 characters of "kv_sign"; the rest must be the JSON envelope with exactly the
  // members s and h.
  const auto envelope = nlohmann::ordered_json::parse(plain->substr(7));
  ASSERT_EQ(envelope.size(), 2u);
  const std::string s = envelope.at("s").get<std::string>();
  EXPECT_EQ(envelope.at("h").get<std::string>(), engine::md5Hex(s + kSignKey));
  EXPECT_EQ(nlohmann::ordered_json::parse(s), record);

  auto reopened = open();
  EXPECT_EQ(reopened->load(), record);
  EXPECT_FALSE(reopened->lastLoadError());
}

TEST_F(GameStateTest, LoadsAFileWrittenByAnIndependentEncoder) {
  writeRaw(path, signedBytes(R"({"pid":12,"loginType":3})"));
  auto state = open();
  const Record expected = {{"pid", 12}, {"loginType", 3}};
  EXPECT_EQ(state->load(), expected);
}

// Without a secret there is neither prefix nor envelope: decrypting gives the record's JSON
// directly.
TEST_F(GameStateTest, UnsignedFileHoldsTheJsonAloneUnderXxtea) {
  auto state = open(std::nullopt);
  ASSERT_TRUE(state->save({{"a", 1}}));
  EXPECT_EQ(engine::xxteaDecrypt(readRaw(path), kCipherKey), R"({"a":1})");
  EXPECT_EQ(open(std::nullopt)->load(), (Record{{"a", 1}}));
}

struct Damage {
  const char* name;
  // Receives a valid file and returns the bytes to be loaded; many cases ignore the argument and
  // build their own.
  std::function<std::string(const std::string& good)> bytes;
  std::optional<int> code;  // none: any refusal (which check trips depends on the bytes)
};

TEST_F(GameStateTest, RefusesDamagedFilesAndKeepsThemAside) {
  const std::string content = R"({"pid":7})";
  // The expected code tells how far loading gets. A missing prefix or a hash that does not fit the
  // content is a mismatch, as when {"pid":8} carries the hash of {"pid":7}. An empty file, a
  // broken envelope, or correctly signed content that is no proper record counts as invalid
  // contents. The NUL case passes the length 3 explicitly, since the string would otherwise end at
  // its first byte. The 100000 nested brackets must give an ordinary refusal and not exhaust the
  // stack.
  const Damage cases[] = {
      {"empty file", [](auto&) { return std::string(); }, GameState::ERROR_INVALID_FILE_CONTENTS},
      {"flipped cipher byte",
       [](const std::string& good) {
         std::string b = good;
         b[b.size() / 2] ^= 0x20;
         return b;
       },
       std::nullopt},
      {"truncated", [](const std::string& good) { return good.substr(0, good.size() - 4); },
       std::nullopt},
      {"other cipher key",
       [&](auto&) {
         return envelopeBytes(content, engine::md5Hex(content + kSignKey), "kv_sign",
                              "ffffffffffffffffffffffffffffffff");
       },
       std::nullopt},
      {"no sign", [&](auto&) { return engine::xxteaEncrypt(content, kCipherKey); },
       GameState::ERROR_HASH_MISS_MATCH},
      {"other sign",
       [&](auto&) { return envelopeBytes(content, engine::md5Hex(content + kSignKey), "zz_sign"); },
       GameState::ERROR_HASH_MISS_MATCH},
      {"not JSON behind the sign",
       [](auto&) { return engine::xxteaEncrypt("kv_sign{\"h\":", kCipherKey); },
       GameState::ERROR_INVALID_FILE_CONTENTS},
      {"tampered content",
       [&](auto&) { return envelopeBytes(R"({"pid":8})", engine::md5Hex(content + kSignKey)); },
       GameState::ERROR_HASH_MISS_MATCH},
      {"signed with another key",
       [&](auto&) { return envelopeBytes(content, engine::md5Hex(content + "other")); },
       GameState::ERROR_HASH_MISS_MATCH},
      {"no content member",
       [](auto&) {
         // The envelope itself parses, but without the member s the result is a hash mismatch, not
         // invalid contents.
         return engine::xxteaEncrypt(R"(kv_sign{"h":"d41d8cd98f00b204e9800998ecf8427e"})",
                                     kCipherKey);
       },
       GameState::ERROR_HASH_MISS_MATCH},
      {"content not a record", [](auto&) { return signedBytes("[1,2]"); },
       GameState::ERROR_INVALID_FILE_CONTENTS},
      {"bytes after a NUL in the record", [&](auto&) { return signedBytes(content + std::string("\0{}", 3)); },
       GameState::ERROR_INVALID_FILE_CONTENTS},
      {"record nested too deep",
       [](auto&) { return signedBytes(R"({"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}"); },
       GameState::ERROR_INVALID_FILE_CONTENTS},
  };
  const std::string good = signedBytes(content);
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = c.bytes(good);
    writeRaw(path, bad);
    // Clears the copy set aside by the previous case. If it stayed, this one would be kept under a
    // numbered name and the comparison below would read the older bytes.
    std::filesystem::remove(path + ".bad");

    auto state = open();
    EXPECT_FALSE(state->load());
    ASSERT_TRUE(state->lastLoadError());
    if (c.code) {
      EXPECT_EQ(*state->lastLoadError(), *c.code);
    } else {
      // Which check trips is open here, but the file was there, so "not found" would be wrong.
      EXPECT_NE(*state->lastLoadError(), GameState::ERROR_STATE_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(exists(path)) << "a refused file must not stay where first-run values go";
    EXPECT_EQ(readRaw(state->getAsidePath()), bad);
  }
}

TEST_F(GameStateTest, MissingFileIsCodeMinusThreeAndNothingIsMoved) {
  auto state = open();
  EXPECT_FALSE(state->load());
  EXPECT_EQ(state->lastLoadError(), GameState::ERROR_STATE_FILE_NOT_FOUND);
  EXPECT_FALSE(exists(state->getAsidePath()));
}

// A first start (no file yet) is no error; a damaged file is.
TEST_F(GameStateTest, OnlyARefusedFileIsReportedAsAnError) {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  engine::setLogSink([&](engine::LogLevel level, std::string_view tag, std::string_view message) {
    if (tag == "GameState") lines.emplace_back(level, std::string(message));
  });
  open()->load();
  const auto firstStart = lines;
  lines.clear();
  writeRaw(path, "damaged");
  open()->load();
  engine::setLogSink({});
  EXPECT_TRUE(firstStart.empty()) << firstStart.front().second;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().first, engine::LogLevel::Error);
}

TEST_F(GameStateTest, EveryDamagedFileIsKeptUnderItsOwnName) {
  // Two different refusals: the first is correctly signed but holds an array, the second does not
  // decrypt to a signed file.
  const std::string first = signedBytes("[1]"), second = "not even encrypted";
  writeRaw(path, first);
  EXPECT_FALSE(open()->load());
  writeRaw(path, second);
  auto state = open();
  EXPECT_FALSE(state->load());
  // The aside path keeps naming the first copy; later ones get a number appended, so the second
  // damaged file is found under ".2" and overwrites nothing.
  EXPECT_EQ(readRaw(state->getAsidePath()), first);
  EXPECT_EQ(readRaw(state->getAsidePath() + ".2"), second);
}

// Holds every free descriptor of the process, so that no file can be opened.
class DescriptorsExhausted {
 public:
  DescriptorsExhausted() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit low = saved_;
    // Lowers only the soft limit, to 4096 at most, so that the loop below ends soon even where the
    // process may open far more files. The hard limit is untouched, which lets the destructor
    // raise the soft one again.
    low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 4096);
    ::setrlimit(RLIMIT_NOFILE, &low);
    // Opens until the system refuses; the failing open ends the loop and is not stored.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
  }
  ~DescriptorsExhausted() {
    for (int fd : held_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> held_;
};

TEST_F(GameStateTest, UnreadableFileStaysInPlaceAndIsNotOverwritten) {
  const std::string good = signedBytes(R"({"pid":7})");
  writeRaw(path, good);
  auto state = open();
  {
    // The block limits the shortage to the load. The descriptors must be free again before the
    // checks below, which open files themselves.
    DescriptorsExhausted full;
    EXPECT_FALSE(state->load());
    EXPECT_EQ(state->lastLoadError(), GameState::ERROR_STATE_FILE_UNREADABLE);
  }
  EXPECT_FALSE(exists(state->getAsidePath()));
  // The first-run values the store starts from must not replace the file it could not read.
  EXPECT_FALSE(state->save({{"pid", 0}}));
  EXPECT_EQ(readRaw(path), good);
  // A successful load lifts the block on saving: the same object refused a save after the failed
  // read and accepts one now.
  EXPECT_EQ(state->load(), (Record{{"pid", 7}}));
  EXPECT_TRUE(state->save({{"pid", 8}}));
}

// Leftovers are recognised by the full file name followed by ".tmp-", whatever their content, so
// an empty one goes too and the file itself still loads.
TEST_F(GameStateTest, TemporariesOfKilledWritesAreRemovedAtLoad) {
  const std::string good = signedBytes(R"({"pid":7})");
  writeRaw(path, good);
  writeRaw(path + ".tmp-4242-1", "half a write");
  writeRaw(path + ".tmp-4243-7", "");
  writeRaw(dir.file("zq_other.data.tmp-1-1"), "another file's");
  EXPECT_EQ(open()->load(), (Record{{"pid", 7}}));
  EXPECT_FALSE(exists(path + ".tmp-4242-1"));
  EXPECT_FALSE(exists(path + ".tmp-4243-7"));
  EXPECT_TRUE(exists(dir.file("zq_other.data.tmp-1-1"))) << "only this file's temporaries";
}

// Both records are refused before anything reaches the disk: the top level must be an object, and
// JSON text cannot carry bytes that are not UTF-8.
TEST_F(GameStateTest, SaveRefusesWhatIsNotAWritableRecord) {
  auto state = open();
  EXPECT_FALSE(state->save(Record::array({1, 2})));
  EXPECT_FALSE(state->save(Record{{"name", std::string("\xff\xfe")}}));  // not UTF-8
  EXPECT_FALSE(exists(path));
}

TEST_F(GameStateTest, AStoreThatHoldsAListWritesAndReadsTheListItself) {
  auto state = open();
  setHoldsList(*state, true);
  ASSERT_TRUE(state->save(Record::array({1, 2})));
  EXPECT_FALSE(state->save(Record(3)));
  auto again = open();
  setHoldsList(*again, true);
  EXPECT_EQ(again->load(), Record::array({1, 2}));
  // To a store of objects the same file is bad contents.
  EXPECT_FALSE(open()->load());
  EXPECT_TRUE(exists(path + ".bad"));
}

TEST_F(GameStateTest, ReplacingKeepsNoTemporaryFiles) {
  auto state = open();
  ASSERT_TRUE(state->save({{"n", 1}}));
  ASSERT_TRUE(state->save({{"n", 2}}));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(e.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"zq_test.data"});
  EXPECT_EQ(open()->load(), (Record{{"n", 2}}));
}

TEST_F(GameStateTest, DelayedSavesWithinOneWindowMakeOneWriteOfTheLatestContents) {
  auto state = open();
  Record record = {{"n", 1}};
  state->delaySave(record, 0.1);
  runFor(0.05);
  record["n"] = 2;
  state->delaySave(record, 0.1);  // dropped: one is pending
  runFor(0.04);
  EXPECT_FALSE(exists(path)) << "written before the first call's delay ran out";
  // No call follows this change, yet 3 is what gets written at 0.05 + 0.04 + 0.01 = 0.1 s. The
  // pending save reads the caller's record when it fires, not a copy from the call, so the record
  // must outlive the save.
  record["n"] = 3;
  runFor(0.01);
  ASSERT_TRUE(exists(path));
  EXPECT_EQ(open()->load(), (Record{{"n", 3}}));
  EXPECT_FALSE(state->hasPendingSave());

  record["n"] = 4;  // changed without asking: no further write
  runFor(1.0);
  EXPECT_EQ(open()->load(), (Record{{"n", 3}}));
  state->delaySave(record, 0.1);  // the next change schedules the next save
  runFor(0.1);
  EXPECT_EQ(open()->load(), (Record{{"n", 4}}));
}

TEST_F(GameStateTest, FlushWritesPendingSavesAtOnceEvenWhilePaused) {
  auto a = open();
  auto b = GameState::create(kCipherKey, dir.file("other.data"), kSignKey);
  const Record ra = {{"a", 1}};
  const Record rb = {{"b", 2}};
  a->delaySave(ra, 0.1);
  b->delaySave(rb, 0.1);
  engine::Director::getInstance().pause();  // entering the background: no timers run

  // One call reaches the pending saves of both objects, without needing the scheduler.
  EXPECT_TRUE(flushAllPendingSaves());
  EXPECT_EQ(open()->load(), ra);
  EXPECT_EQ(GameState::create(kCipherKey, dir.file("other.data"), kSignKey)->load(), rb);
  EXPECT_FALSE(a->hasPendingSave());

  engine::Director::getInstance().resume();
  // With the file gone, a timer that survived the flush would betray itself by creating it again.
  std::filesystem::remove(path);
  runFor(0.2);
  EXPECT_FALSE(exists(path)) << "a flushed save must not be written a second time";
  EXPECT_TRUE(a->flush()) << "nothing pending is not a failure";
}

TEST_F(GameStateTest, DestroyedObjectLeavesNoTimerBehind) {
  Record record = {{"n", 1}};
  // The temporary object dies at the end of this statement with its save still pending. The save
  // is dropped, not written early.
  open()->delaySave(record, 0.1);
  runFor(0.2);  // would touch the destroyed object
  EXPECT_FALSE(exists(path));
  EXPECT_EQ(engine::Director::getInstance().getScheduler().globalTimerCount(), 0u);
}

TEST_F(GameStateTest, DelaySaveStillWorksAfterTheSchedulerWasCleared) {
  auto state = open();
  Record record = {{"n", 1}};
  state->delaySave(record, 0.1);
  engine::Director::getInstance().reset();  // drops the timer under the object
  // The object had a save pending when its timer vanished. It must notice that and schedule anew;
  // treating this call as a repeat within the window would lose the save for good.
  state->delaySave(record, 0.1);
  runFor(0.1);
  EXPECT_TRUE(exists(path));
}

TEST_F(GameStateTest, ConstructorRefusesAMissingListenerOrPath) {
  GameState noListener(nullptr, path, kSignKey);
  EXPECT_FALSE(noListener.save({{"a", 1}}));
  EXPECT_FALSE(noListener.load());
  // The listener would answer with usable text, so the empty path alone is what makes this object
  // refuse.
  GameState noPath([](const GameState::Event&) { return std::optional<std::string>("x"); }, "",
                   kSignKey);
  EXPECT_FALSE(noPath.save({{"a", 1}}));
  EXPECT_FALSE(exists(path));
}

}  // namespace
}  // namespace app
