/*
 * Checks how Keys takes its values from the packaged JSON file, from a text, and from a file named
 * by an environment variable. The packaged keys are compared by length and alphabet alone, so no
 * real value is written here. Loading errors must describe the problem without quoting a value.
 * The variable is process-wide and read again at each loadDefault(), so its test clears it when
 * done.
 */
#include "src/app/configs/Keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "src/app/utils/PackagedFile.h"

namespace app {
namespace {

// True for an empty string, so the length has to be checked separately, as the loop over the
// shapes does.
bool allOf(std::string_view s, const std::function<bool(char)>& ok) {
  for (char c : s) {
    if (!ok(c)) return false;
  }
  return true;
}
// The cast matters: passing isdigit or isalnum a negative char, as a non-ASCII byte may be, is
// undefined.
bool lowerHex(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); }
bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool lowerAlnum(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z'); }
bool upperAlnum(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z'); }

TEST(Keys, PackagedFileHoldsEveryKeyInTheShapeTheServersExpect) {
  auto path = findPackagedFile("settings/keys.json");
  ASSERT_TRUE(path);
  std::string error;
  auto keys = Keys::fromFile(*path, &error);
  ASSERT_TRUE(keys) << error;
  struct Shape { std::string_view value; std::size_t length; bool (*ok)(char); };
  const Shape shapes[] = {
      {keys->dataXXTEAKey(), 32, lowerHex},   {keys->dataSecretKey(), 32, lowerHex},
      {keys->gameMd5Salt(), 64, lowerHex},    {keys->socketSignKey(), 36, alnum},
      {keys->smsSignKey(), 23, lowerAlnum},   {keys->statSignKey(), 22, upperAlnum},
      {keys->sdkAuthSignKey(), 24, upperAlnum}, {keys->partnerAppId(), 12, alnum},
  };
  for (const auto& s : shapes) {
    EXPECT_EQ(s.value.size(), s.length);
    EXPECT_TRUE(allOf(s.value, s.ok));
  }
  // Both have the same shape, so one pasted over the other would pass the loop above.
  EXPECT_NE(keys->dataXXTEAKey(), keys->dataSecretKey());
}

// Gives each required name the same value. The last comma is overwritten by the closing brace, so
// kRequired must not be empty. The value is not escaped and must hold no quotes or backslashes.
std::string fullKeysJson(std::string_view secretValue) {
  std::string text = "{";
  for (std::string_view name : Keys::kRequired) {
    text += "\"" + std::string(name) + "\": \"" + std::string(secretValue) + "\",";
  }
  text.back() = '}';
  return text;
}

TEST(Keys, RefusedFilesNameTheProblemButNeverAValue) {
  const std::string secret = "s3cr3tvalue";
  struct Case { std::string text; std::string_view expected; };
  // The last case inserts an x at index 2, just after the opening brace and quote: the JSON stays
  // valid but the first name no longer matches.
  const Case cases[] = {
      {"{\"kDataXXTEAKey\": \"" + secret + "\"", "not a JSON object"},  // cut short
      {"[\"" + secret + "\"]", "not a JSON object"},
      {"{\"kDataXXTEAKey\": \"" + secret + "\"}", "missing"},
      {"{\"kDataXXTEAKey\": 5}", "kDataXXTEAKey is not a text"},
      {fullKeysJson(secret).replace(2, 0, "x"), "missing"},  // first name misspelt
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(Keys::fromJsonText(c.text, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find(secret), std::string::npos) << error;
  }
  auto ok = Keys::fromJsonText(fullKeysJson(secret));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->statSignKey(), secret);
  EXPECT_EQ(ok->get("noSuchKey"), "");
}

TEST(Keys, EnvironmentVariableNamesTheFileThatReplacesThePackagedOne) {
  auto path = std::filesystem::temp_directory_path() / "junqi_keys_test.json";
  {
    // The inner scope closes the stream, so the text is on disk before Keys opens the file.
    std::ofstream out(path);
    out << fullKeysJson("fromenvironment");
  }
  ::setenv("JUNQI_KEYS_FILE", path.c_str(), 1);
  Keys replaced = Keys::loadDefault();
  ::setenv("JUNQI_KEYS_FILE", (path.string() + ".absent").c_str(), 1);
  // A named file that cannot be read gives empty keys; there is no fall back to the packaged file.
  Keys unreadable = Keys::loadDefault();
  ::unsetenv("JUNQI_KEYS_FILE");
  Keys packaged = Keys::loadDefault();
  // Deleted before the values are read below, so Keys has to hold them itself.
  std::filesystem::remove(path);

  EXPECT_EQ(replaced.dataXXTEAKey(), "fromenvironment");
  EXPECT_EQ(unreadable.dataXXTEAKey(), "");
  EXPECT_EQ(packaged.dataXXTEAKey().size(), 32u);
}

}  // namespace
}  // namespace app
