#include "src/launch/utils/LaunchUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/ByteTransform.h"

namespace launch {
namespace {

TEST(LaunchUtilsTest, DecodeByteDataUndoesTheKeyedShift) {
  EXPECT_EQ(LaunchUtils::decodeByteData(std::string("\x62\x64\x00", 3), "ab"),
            std::string("\x01\x02\x9f", 3));
  // The key repeats over the whole input; the length is kept.
  const std::string plain = "{\"setting\":[{\"id\":\"match\"}]}";
  const std::string key = "0123456789abcdef";
  EXPECT_EQ(LaunchUtils::decodeByteData(engine::keyedByteEncode(plain, key), key), plain);
  EXPECT_EQ(LaunchUtils::decodeByteData("", "ab"), "");
  EXPECT_FALSE(LaunchUtils::decodeByteData(std::nullopt, "ab"));
  EXPECT_FALSE(LaunchUtils::decodeByteData("abc", std::nullopt));
}

TEST(LaunchUtilsTest, Md5IsLowerCaseHex) {
  EXPECT_EQ(LaunchUtils::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(LaunchUtils::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace launch
