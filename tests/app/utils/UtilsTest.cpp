/*
 * Checks the shared helpers in app::utils, from ID card and date validation through JSON and date
 * texts to file decoding, ciphers and program exit. Many cases sit in tables of input and expected
 * result, while ID cards and dates are also swept against an independent reference, a second
 * check-character algorithm and the chrono calendar. Tests that touch process-wide state, such as
 * the TZ variable, the file search paths or the exit handler, restore or reset it, because later
 * tests run in the same process.
 */
#include "src/app/utils/Utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/utils/Cipher.h"
#include "junqi_source_dir.h"

namespace app::utils {
namespace {

// ISO 7064 MOD 11-2 in its iterative form, independent of the weight table.
char referenceCheckCharacter(const std::string& first17) {
  // Each step adds a digit and doubles the sum modulo 11, so earlier digits carry higher powers of
  // two. For 11010519491231002 p ends at 2.
  int p = 0;
  for (char c : first17) p = ((p + (c - '0')) * 2) % 11;
  // The check value makes p + check equal 1 modulo 11. With p = 2 it is (12 - 2) % 11 = 10,
  // written X; with p = 0 it is 12 % 11 = 1.
  const int check = (12 - p) % 11;
  return check == 10 ? 'X' : static_cast<char>('0' + check);
}

// The check character is right by construction, so a refusal in the tests can only come from the
// region or the date.
std::string idNumber(const std::string& region, const std::string& birth, const std::string& seq) {
  std::string first17 = region + birth + seq;
  return first17 + referenceCheckCharacter(first17);
}

const RegionCodes kRegions = {110105, 310104, 440305};

TEST(CheckIDCard, CasesAroundEachRule) {
  struct Case { std::string text; bool valid; };
  const Case cases[] = {
      {"11010519491231002X", true},    // the standard's sample
      {"11010519491231002x", false},   // only the upper-case X
      {"1101051949123100", false},
      {"11010519491231002", false},    // 17 characters
      {"11010519491231002X1", false},  // 19 characters
      {"", false},
      {"12010519491231002X", false},   // region not in the list
      {idNumber("110105", "19000229", "123"), false},  // 1900 is not a leap year
      {idNumber("110105", "20000229", "123"), true},
      {idNumber("110105", "18991231", "123"), false},  // before 1900
      {idNumber("110105", "19001301", "123"), false},
      {idNumber("110105", "19000100", "123"), false},
      {idNumber("440305", "20991231", "001"), true},   // no upper bound on the year
      {"1101051949123100aX", false},
      {"11010519491231-02X", false},
  };
  for (const auto& c : cases) EXPECT_EQ(checkIDCard(c.text, kRegions), c.valid) << c.text;
}

TEST(CheckIDCard, AcceptsExactlyTheReferenceCheckCharacterAndCatchesSingleDigitErrors) {
  int n = 0;
  for (const char* region : {"110105", "310104", "440305"}) {
    for (int year = 1900; year <= 2030; year += 7) {
      for (int seq = 0; seq < 1000; seq += 97, ++n) {
        char birth[40], seqText[16];  // room for any int, as the compiler checks
        // Days stop at 28, so the date exists in each month and year.
        std::snprintf(birth, sizeof birth, "%04d%02d%02d", year, 1 + n % 12, 1 + n % 28);
        std::snprintf(seqText, sizeof seqText, "%03d", seq);
        const std::string id = idNumber(region, birth, seqText);
        ASSERT_TRUE(checkIDCard(id, kRegions)) << id;
        for (char c : std::string("0123456789X")) {
          std::string other = id;
          other[17] = c;
          if (c != id[17]) {
            ASSERT_FALSE(checkIDCard(other, kRegions)) << other;
          }
        }
        // Raises one digit at a time, 9 wrapping to 0, and keeps the check character. The digit
        // changes by 1 or -9 and its weight is a power of two, so the sum modulo 11 is sure to
        // change.
        for (int pos = 0; pos < 17; ++pos) {
          std::string changed = id;
          changed[pos] = static_cast<char>('0' + (id[pos] - '0' + 1) % 10);
          ASSERT_FALSE(checkIDCard(changed, kRegions)) << changed;
        }
      }
    }
  }
}

TEST(CheckIDCard, RegionListReadsNumbersAndDigitTexts) {
  const Value rows = Value::parse(
      R"([{"code": 110105}, {"code": "310104"}, {"name": "x"}, 7, {"code": "31a"}, {"code": 440305.0}])");
  // Whole numbers, 440305.0 among them, and all-digit texts are read; a row without a code, a row
  // that is no record and the text 31a are skipped without an error.
  EXPECT_EQ(regionCodesFromJson(rows), (RegionCodes{110105, 310104, 440305}));
  EXPECT_TRUE(regionCodesFromJson(Value::object()).empty());
  EXPECT_TRUE(IDCardConfig().count(110105));
  EXPECT_TRUE(checkIDCard("11010519491231002X"));
}

TEST(CheckYMD, AgreesWithTheCalendar) {
  // The range takes in 1900 and 2100, which are not leap years, and 2000, which is; months and
  // days also run one past each end.
  for (int y = 1896; y <= 2104; ++y) {
    for (int m = 0; m <= 13; ++m) {
      for (int d = 0; d <= 32; ++d) {
        const bool real = m >= 1 && m <= 12 && d >= 1 &&
                          std::chrono::year_month_day{std::chrono::year{y},
                                                      std::chrono::month{static_cast<unsigned>(m)},
                                                      std::chrono::day{static_cast<unsigned>(d)}}
                              .ok();
        ASSERT_EQ(checkYMD(y, m, d), real) << y << "-" << m << "-" << d;
      }
    }
  }
  EXPECT_FALSE(checkYMD(2023, 2, 29));
  EXPECT_TRUE(checkYMD(2024, 2, 29));
  EXPECT_FALSE(checkYMD(2024, 13, 1));
  EXPECT_FALSE(checkYMD(2024, 4, 31));
  // The JSON form takes integers and digit texts such as 02, and refuses a month name, null and a
  // fraction.
  EXPECT_TRUE(checkYMD(Value("2024"), Value("02"), Value(29)));
  EXPECT_FALSE(checkYMD(Value("2024"), Value("Feb"), Value(1)));
  EXPECT_FALSE(checkYMD(Value(nullptr), Value(1), Value(1)));
  EXPECT_FALSE(checkYMD(Value(2024), Value(1.5), Value(1)));
}

TEST(CheckIsCCodeByStr, EveryCharacterMustBeMultiByte) {
  struct Case { std::string text; bool expected; };
  // The NUL case gives its length, 3 + 1 + 3 = 7 bytes, because a plain C string would end at the
  // NUL.
  const Case cases[] = {
      {"军棋", true},
      {"军 棋", false},
      {"军棋1", false},
      {"a", false},
      {"", false},
      {"Привет", true},                  // any multi-byte text passes, not only Chinese
      {"😀", true},
      {"\xE5\x86", true},                // a cut-short character still counts as one
      {"\x80\xBF" "军", true},           // stray continuation bytes are skipped
      {"\x80\xBF", false},               // nothing but stray bytes: no character at all
      {"\xC0\xAF", false},               // 0xC0 cannot begin a character; 0xAF is skipped too
      {std::string("军\0棋", 7), false},  // NUL is a one-byte character
  };
  for (const auto& c : cases) EXPECT_EQ(checkIsCCodeByStr(c.text), c.expected) << c.text;
}

TEST(BoolWithString, ListedTextsAndBooleansElseTheDefault) {
  struct Case { Value value; bool fallback; bool expected; };
  // Matching is exact: the text 1 counts as true but the number 1 does not, and a leading space or
  // odd casing falls through to the default.
  const Case cases[] = {
      {"TRUE", false, true},   {"True", false, true},  {"true", false, true},
      {"1", false, true},      {true, false, true},    {"0", true, false},
      {"False", true, false},  {"FALSE", true, false}, {false, true, false},
      {"yes", true, true},     {"t", false, false},    {1, false, false},
      {nullptr, false, false}, {" true", true, true},  {"tRUE", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(boolWithString(c.value, c.fallback), c.expected) << c.value.dump() << c.fallback;
  }
  EXPECT_FALSE(boolWithString(Value(1)));
}

TEST(JsonHelpers, FallBackInsteadOfFailing) {
  const Value record = Value::object();
  struct Case { std::optional<std::string_view> text; Value expected; };
  const Case cases[] = {
      {std::nullopt, record},
      {"", record},
      {"{", record},
      {"[1, 2]", Value::array({1, 2})},
      {"{\"a\": 1}", Value{{"a", 1}}},
      {"nul", record},
      {"7", Value(7)},
      {std::string_view("{}\0{\"a\":1}", 10), record},  // bytes after a NUL
  };
  // The fallback is an empty record, so malformed, empty and absent texts read as {}, while valid
  // JSON of another kind is returned as it is.
  for (const auto& c : cases) EXPECT_EQ(jsonDecode(c.text, record), c.expected);
  // Host and server texts nested deep enough to overflow a recursive copy are refused unbuilt.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(jsonDecode(deep, record), record);
  // Key order of records survives a round trip.
  EXPECT_EQ(jsonEncode(jsonDecode("{\"b\":1,\"a\":2}")), "{\"b\":1,\"a\":2}");
  // nlohmann throws when it dumps invalid UTF-8, so the encoder has to turn that into the fallback
  // text.
  EXPECT_EQ(jsonEncode(Value("\xFF\xFE"), "fallback"), "fallback");  // not UTF-8
  EXPECT_EQ(jsonEncode(Value{{"n", 12}}, "x"), "{\"n\":12}");
}

TEST(DateTexts, FormsAtUtc8WhateverTheProcessZone) {
  const char* old = std::getenv("TZ");
  // Copied before the first setenv, which may invalidate the pointer from getenv; afterwards old
  // only tells whether TZ was set.
  const std::string saved = old ? old : "";
  // POSIX zone texts count west of Greenwich as positive, so CST-8 is UTC+8 and EST5EDT is UTC-5
  // with daylight saving.
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CST-8"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    EXPECT_EQ(timestampToDateString(0, 1), "1970-01-01 08:00:00") << zone;
    EXPECT_EQ(timestampToDateString(0), "1970-01-01 08:00");
    // In UTC this is 23:05 on March 8, so a missing eight-hour shift would change the day as well
    // as the hour.
    EXPECT_EQ(timestampToDateString(1709939100, 1), "2024-03-09 07:05:00");
    EXPECT_EQ(timestampToDateString(1709939100, 3), "2024-03-09 07");
    EXPECT_EQ(timestampToDateString(1709939100, 4), "2024-03-09");
    EXPECT_EQ(timestampToDateString(1709939100, 7), "2024-03-09 07:05");
    EXPECT_EQ(timestampToDateString(1709939100, 0), "2024-03-09 07:05");
    EXPECT_EQ(timestampToDateString(std::nullopt, 1), std::nullopt);
    EXPECT_EQ(dateStringToTimestamp("2024-03-09 07:05"), 1709939100);
  }
  if (old) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(TryCatch, NothingEscapes) {
  std::string got;
  // The message is copied into got, because the exception it comes from is gone after the call.
  tryCatch([] { throw std::runtime_error("bad table"); }, [&](std::string_view m) { got = m; });
  EXPECT_EQ(got, "bad table");
  EXPECT_NO_THROW(tryCatch([] { throw 3; }));
  EXPECT_NO_THROW(tryCatch({}));
  bool ran = false;
  tryCatch([&] { ran = true; }, [&](std::string_view) { FAIL(); });
  EXPECT_TRUE(ran);
}

// Gives each test a fresh folder as the writable path and adds the source tree's res folder to the
// search paths, which lets the relative settings/keys.json be found.
class DecodeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("junqi_utils_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setWritablePath(dir.string());
    files.addSearchPath(std::string(JUNQI_SOURCE_DIR) + "/res");
  }
  void TearDown() override {
    engine::FileUtils::getInstance().reset();
    std::filesystem::remove_all(dir);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    auto path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(DecodeFileTest, SubtractsTheRepeatingKey) {
  const std::string data = write("data.bin", std::string("\x62\x64\x00", 3));
  // Subtracts byte by byte modulo 256: 0x62 - 0x61 = 0x01, 0x64 - 0x62 = 0x02, and the key starts
  // again for 0x00 - 0x61 = 0x9F.
  EXPECT_EQ(getDecodeFile(data, "\x61\x62"), std::string("\x01\x02\x9F", 3));
  // An empty key is refused, whereas an empty file is valid input that decodes to an empty text.
  EXPECT_EQ(getDecodeFile(data, ""), std::nullopt);
  EXPECT_EQ(getDecodeFile(write("empty.bin", ""), "ab"), "");
  EXPECT_EQ(getDecodeFile((dir / "absent.bin").string(), "ab"), std::nullopt);
  EXPECT_EQ(getDecodeFile("", "ab"), std::nullopt);
  EXPECT_TRUE(isFileExists(data));
  EXPECT_FALSE(isFileExists((dir / "absent.bin").string()));
  EXPECT_FALSE(isFileExists(""));
  EXPECT_TRUE(isFileExists("settings/keys.json"));  // through the search paths
  write("shadow.bin", "\x03");
  engine::FileUtils::getInstance().addSearchPath(dir.string(), true);
  EXPECT_EQ(getDecodeFile("shadow.bin", "\x01"), "\x02");
}

TEST(Cipher, Md5VectorsAndXxteaRoundTrips) {
  struct Case { const char* text; const char* digest; };
  for (const Case& c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
                        Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                        Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}}) {
    EXPECT_EQ(md5(c.text), c.digest);
  }
  const std::string key = "0123456789abcdef0123456789abcdef";
  // XXTEA works on 32-bit words, so the lengths lie below, on and just past a multiple of four.
  for (std::size_t len : {0u, 1u, 3u, 4u, 5u, 8u, 1000u}) {
    std::string data(len, '\0');
    for (std::size_t i = 0; i < len; ++i) data[i] = static_cast<char>(i * 37 + 11);
    const std::string sealed = encryptXXTEA(data, key);
    EXPECT_EQ(decryptXXTEA(sealed, key), data) << len;
    if (len > 0) {
      // Compares only the first len bytes, since the sealed text may be longer than the data.
      EXPECT_NE(sealed.substr(0, len), data) << len;
      EXPECT_NE(decryptXXTEA(sealed, "fedcba9876543210fedcba9876543210"), data) << len;
    }
  }
}

TEST(Exit, GoesThroughTheInstalledHandler) {
  int calls = 0;
  // Captures a local by reference, so the handler is removed below before calls goes out of scope.
  setExitHandler([&] { ++calls; });
  // Name lookup finds app::utils::exit here, not the C function.
  exit();
  setExitHandler({});
  EXPECT_EQ(calls, 1);
}

TEST(Exit, WithoutAHandlerEndsTheLoopInsteadOfTheProcess) {
  auto& director = engine::Director::getInstance();
  director.reset();
  // Due at 0.1 seconds, inside the 0.2 seconds run below, so exit is called from within the loop.
  director.getScheduler().scheduleOnce([](float) { exit(); }, 0.1f);
  director.runFor(0.2);
  EXPECT_TRUE(director.shouldQuit()) << "still here, so no static destructor ran under this frame";
  director.reset();
}

}  // namespace
}  // namespace app::utils
