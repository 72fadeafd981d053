/*
 * Checks the launcher's static helpers against fixed inputs and results: byte decoding, digests,
 * versions, paths, dates, JSON, inflation, weighted draws, files, requests and exit. Helpers that
 * depend on their arguments alone run through small tables. Date checks change the process time
 * zone for a scope, and weighted draws go through a replaceable random source that must be put
 * back after each test. The file, request and exit tests use the launch fixture, which supplies
 * file paths and counts exits so that the test process survives.
 */
#include "src/launch/utils/LaunchUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/crypto/ByteTransform.h"
#include "engine/crypto/Inflate.h"
#include "engine/net/NetLoop.h"
#include "tests/app/utils/StoreTestSupport.h"
#include "tests/launch/LaunchTestSupport.h"

namespace launch {
namespace {

using Value = nlohmann::ordered_json;

// The repeating key is subtracted modulo 256: 0x62 - 0x61 gives 1, 0x64 - 0x62 gives 2, and 0x00 -
// 0x61 wraps to 0x9f. The length of 3 is passed because a plain literal would end at its zero
// byte.
TEST(LaunchUtilsTest, DecodeByteDataUndoesTheKeyedShift) {
  // Equal to the key byte: 0; one below: 255; position m + 1 takes the first key byte again.
  EXPECT_EQ(LaunchUtils::decodeByteData(std::string("\x62\x64\x00", 3), "ab"),
            std::string("\x01\x02\x9f", 3));
  EXPECT_EQ(LaunchUtils::decodeByteData(std::string("aab", 3), "ab"), std::string("\x00\xff\x01", 3));
  const std::string plain = "{\"setting\":[{\"id\":\"match\"}]}";
  const std::string key = "0123456789abcdef";
  EXPECT_EQ(LaunchUtils::decodeByteData(engine::keyedByteEncode(plain, key), key), plain);
  // Empty text is a valid input with an empty result, whereas a missing text or a missing key
  // gives no result.
  EXPECT_EQ(LaunchUtils::decodeByteData("", "ab"), "");
  EXPECT_FALSE(LaunchUtils::decodeByteData(std::nullopt, "ab"));
  EXPECT_FALSE(LaunchUtils::decodeByteData("abc", std::nullopt));
}

TEST(LaunchUtilsTest, Md5IsLowerCaseHex) {
  EXPECT_EQ(LaunchUtils::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(LaunchUtils::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// Each part weighs 100 times the next, so 1.2.3 is 1 * 10000 + 2 * 100 + 3 = 10203. A letter
// counts as its character code, 116 for t, and sets the flag. Codes of versions with different
// part counts therefore do not order: 1.1 gives 101 but 1.0.2 gives 10002.
TEST(LaunchUtilsTest, VersionCodes) {
  struct Row {
    std::string_view text;
    std::int64_t code;
    bool letters;
  };
  const Row rows[] = {
      {"1.0", 100, false},
      {"1.2.3", 10203, false},
      {"t.1.0.1", 116LL * 1000000 + 1 * 10000 + 0 * 100 + 1, true},
      {"1.1", 101, false},
      {"1.0.2", 10002, false},
      {"1..2", 10002, false},  // an empty part counts 0
      {"2", 2, false},
  };
  for (const auto& r : rows) {
    auto c = LaunchUtils::versionToCode(r.text);
    EXPECT_EQ(c.code, r.code) << r.text;
    EXPECT_EQ(c.letters, r.letters) << r.text;
  }
}

// Parts are compared in turn instead of through the code. By code, 1.0.100 and 1.1.0 would tie at
// 10100, yet the first is the lower version.
TEST(LaunchUtilsTest, VersionsCompareVersionsPartByPart) {
  struct Row {
    std::string_view a, b;
    std::optional<int> sign;
  };
  const Row rows[] = {
      {"1.1", "1.0.2", 1},    // by code 1.1 would count below 1.0.2
      {"1.0.1", "1.1", -1},
      {"1.0", "1.0.0", 0},    // a missing part counts 0
      {"1.0.100", "1.1", -1}, // no part runs into the one before it
      {"2.0", "1.9.9", 1},
      {"t.1.0.1", "1.0", std::nullopt},  // letters against none: no answer
      {"t.1.0.1", "t.1.0.2", -1},
  };
  for (const auto& r : rows) {
    auto got = LaunchUtils::compareVersion(r.a, r.b);
    // A mismatch ends the test here, before the expected sign is dereferenced.
    ASSERT_EQ(got.has_value(), r.sign.has_value()) << r.a << " " << r.b;
    if (got) {
      // Reduces the result to -1, 0 or 1, since the size of the difference is not part of the
      // contract.
      EXPECT_EQ((*got > 0) - (*got < 0), *r.sign) << r.a << " " << r.b;
    }
  }
}

// A name needs a slash with something before it and a non-empty extension without a hyphen. A bare
// name, a name directly after a leading slash and a name without a dot give nothing.
TEST(LaunchUtilsTest, FileNameFromAPath) {
  const std::pair<std::string_view, std::optional<std::string>> rows[] = {
      {"a/b/c.json", "c.json"}, {"c.json", std::nullopt},  {"a/b/README", std::nullopt},
      {"/c.json", std::nullopt}, {"a/c.", std::nullopt},  {"a/c.p-g", std::nullopt},
      {"http://h/x/banner.png", "banner.png"},
  };
  for (const auto& [path, name] : rows) EXPECT_EQ(LaunchUtils::getFilenameFromFullpath(path), name) << path;
}

TEST(LaunchUtilsTest, DatesAtUtcPlus8WhateverTheDeviceZone) {
  for (const char* tz : {"UTC", "America/New_York", "Asia/Kolkata"}) {
    app::testing::ProcessZone zone(tz);
    EXPECT_EQ(LaunchUtils::dateString(0), "1970-01-01 08:00:00") << tz;
    EXPECT_EQ(LaunchUtils::dateString(1700000000), "2023-11-15 06:13:20") << tz;
  }
  // 16:00:00 UTC and 15:59:59 UTC of one UTC day lie on two days at UTC+8.
  const std::int64_t day = 19000LL * 86400;
  EXPECT_EQ(LaunchUtils::getDeltaDay(day + 16 * 3600, day + 16 * 3600 - 1), 1);
  EXPECT_EQ(LaunchUtils::getDeltaDay(day + 16 * 3600 - 1, day), 0);
  {
    app::testing::ProcessZone zone("UTC");
    // The result is how far UTC+8 lies ahead of the device zone, in seconds: 8 * 3600 = 28800 from
    // UTC.
    EXPECT_EQ(LaunchUtils::GetTimeDiff(), 28800);
  }
  {
    app::testing::ProcessZone zone("Asia/Shanghai");
    EXPECT_EQ(LaunchUtils::GetTimeDiff(), 0);
  }
}

TEST(LaunchUtilsTest, JsonDecodeAndTryCatch) {
  // The second argument comes back when the text is empty, missing or cut off, so callers can
  // choose the type they go on with.
  EXPECT_EQ(LaunchUtils::jsonDecode("", Value::object()), Value::object());
  EXPECT_EQ(LaunchUtils::jsonDecode(std::nullopt, 5), 5);
  EXPECT_EQ(LaunchUtils::jsonDecode("{\"a\":1", Value::array()), Value::array());
  EXPECT_EQ(LaunchUtils::jsonDecode("{\"a\":1}"), (Value{{"a", 1}}));
  std::string caught;
  EXPECT_FALSE(LaunchUtils::tryCatch([] { throw std::runtime_error("boom"); },
                                     [&](std::string_view e) { caught = e; }));
  EXPECT_EQ(caught, "boom");
  EXPECT_TRUE(LaunchUtils::tryCatch([] {}));
  // The thrown int is not a std::exception and is still swallowed.
  EXPECT_FALSE(LaunchUtils::tryCatch([] { throw 1; }));  // no handler: stops here
}

TEST(LaunchUtilsTest, UnzipTakesOnlyWholeStreams) {
  const std::string text = "local flist = {}\nreturn flist";
  const std::string stream = engine::zlibDeflate(text);
  EXPECT_EQ(LaunchUtils::unzip(stream), text);
  // A zlib stream ends in a four-byte checksum. Cutting three bytes leaves the compressed text
  // itself whole, and the stream is refused all the same.
  EXPECT_FALSE(LaunchUtils::unzip(stream.substr(0, stream.size() - 3)));
  EXPECT_FALSE(LaunchUtils::unzip("not a stream"));
}

class WeightedChoice : public ::testing::Test {
 protected:
  // The installed source captures this fixture, so it must be dropped before the fixture is
  // destroyed.
  void TearDown() override { LaunchUtils::setRandomSource(nullptr); }
  // Draws with r fixed.
  std::optional<std::string> drawWith(std::int64_t r, const Value& map) {
    LaunchUtils::setRandomSource([r, this](std::int64_t total) {
      lastTotal = total;
      return r;
    });
    return LaunchUtils::getRandomWithWeightMap(map);
  }
  // Sum of the weights as handed to the source at the latest draw.
  std::int64_t lastTotal = 0;
};

// The running sums are 1, 4, 4 and 6, so a draw of 1 takes a, 2 to 4 take b, and 5 or 6 take d.
// The zero weight of c adds nothing, which leaves no draw that reaches it first.
TEST_F(WeightedChoice, FirstKeyWhoseRunningSumReachesTheDraw) {
  const Value map = {{"ws://a", 1}, {"ws://b", 3}, {"ws://c", 0}, {"ws://d", 2}};
  const std::pair<std::int64_t, std::string> rows[] = {{1, "ws://a"}, {2, "ws://b"}, {4, "ws://b"},
                                                       {5, "ws://d"}, {6, "ws://d"}};
  for (const auto& [r, key] : rows) EXPECT_EQ(drawWith(r, map), key) << r;
  EXPECT_EQ(lastTotal, 6);
  EXPECT_EQ(drawWith(1, Value{{"A", 1}, {"B", 0}}), "A");
  EXPECT_EQ(drawWith(1, Value{{"A", 0}}), std::nullopt);
  EXPECT_EQ(drawWith(1, Value::object()), std::nullopt);
  EXPECT_EQ(drawWith(1, nullptr), std::nullopt);
  // Numeric keys are walked in ascending order.
  EXPECT_EQ(drawWith(1, Value{{"20", 1}, {"3", 1}}), "3");
  // Malformed weights count nothing.
  EXPECT_EQ(drawWith(1, Value{{"x", "5"}, {"y", -4}, {"z", 1}}), "z");
}

// The fixed seed makes the counts repeatable. With weights 1 and 3, 4000 draws should give about
// 1000 and 3000; the margin of 120 is more than four standard deviations (about 27).
TEST_F(WeightedChoice, TheDefaultSourceFollowsTheWeights) {
  LaunchUtils::seedRandom(7);
  std::map<std::string, int> counts;
  for (int i = 0; i < 4000; ++i) ++counts[*LaunchUtils::getRandomWithWeightMap(Value{{"A", 1}, {"B", 3}})];
  EXPECT_NEAR(counts["A"], 1000, 120);
  EXPECT_NEAR(counts["B"], 3000, 120);
}

class LaunchUtilsFiles : public launchtest::LaunchFixture {};

TEST_F(LaunchUtilsFiles, WriteAppendReadAndFolders) {
  const std::string folder = file("regeng_temp/res/");
  EXPECT_TRUE(LaunchUtils::createDirectory(folder));
  EXPECT_TRUE(LaunchUtils::createDirectory(folder));  // already there
  EXPECT_TRUE(LaunchUtils::writeFile(folder + "a.txt", "one"));
  EXPECT_TRUE(LaunchUtils::appendToFile(folder + "a.txt", "+two"));
  EXPECT_EQ(LaunchUtils::readFile(folder + "a.txt"), "one+two");
  EXPECT_TRUE(LaunchUtils::isFileExists(folder + "a.txt"));
  EXPECT_FALSE(LaunchUtils::readFile(folder + "missing.txt"));
  // Removing the parent takes the nested folder and its file along.
  LaunchUtils::removeDirectory(file("regeng_temp/"));
  EXPECT_FALSE(LaunchUtils::isFileExists(folder + "a.txt"));
}

TEST_F(LaunchUtilsFiles, OnlyGetAndPostAreSent) {
  int calls = 0;
  // A refused method returns no id. The final count of one call also shows that this callback
  // never ran.
  EXPECT_FALSE(LaunchUtils::createHTTPRequest([&](const auto&) { ++calls; }, "http://127.0.0.1:9/x", "PUT"));
  // A request that cannot connect still reports once, with no status 200.
  int status = -1;
  auto id = LaunchUtils::createHTTPRequest(
      [&](const engine::net::HttpResponse& r) {
        ++calls;
        status = r.status;
      },
      "http://127.0.0.1:9/x");
  ASSERT_TRUE(id);
  // The answer is delivered while the network loop runs, so the test has to drive the loop until
  // the callback arrives.
  ASSERT_TRUE(engine::net::runUntil([&] { return calls > 0; }, 10));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(status, 200);
}

TEST_F(LaunchUtilsFiles, ExitGoesToTheProcessExit) {
  // Control returns here because the fixture counts the exit instead of ending the process.
  LaunchUtils::exit();
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace launch
