/*
 * Checks the two text encodings, Base64 and percent-encoding, in both directions from shared
 * tables of plain and encoded pairs. Decoders return an empty optional for malformed text, which
 * keeps a refusal distinct from a valid empty result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Base64.h"
#include "engine/crypto/UrlEncode.h"

namespace {

TEST(Base64, EncodesTheStandardVectors) {
  // RFC 4648 section 10, plus the two characters that differ from the URL alphabet.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(engine::base64Encode(plain), encoded);
    EXPECT_EQ(engine::base64Decode(encoded), plain);
  }
}

TEST(Base64, DecodesWithoutPaddingAndRefusesMalformedText) {
  EXPECT_EQ(engine::base64Decode("Zm8"), "fo");
  EXPECT_EQ(engine::base64Decode("Zg"), "f");
  // A single leftover character carries only 6 bits, too few for a byte. \"Zh==\" has the right
  // shape, but h is 33, so its four unused low bits are 0001 rather than zero; accepting it would
  // give \"f\" two spellings. The dash and underscore belong to the URL alphabet.
  for (const char* bad : {"Z", "Zm9vY", "Zm=v", "Zm9v\n", "Zm 9", "Zg===", "Zh==", "-_==", "===="})
    EXPECT_FALSE(engine::base64Decode(bad)) << bad;
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(255 - i);
  // 37 leaves remainder 1 when divided by 3, so lengths 0, 37 and 74 in turn need no padding, two
  // signs and one.
  for (size_t n = 0; n <= all.size(); n += 37) {
    EXPECT_EQ(engine::base64Decode(engine::base64Encode(all.substr(0, n))), all.substr(0, n));
  }
}

TEST(UrlEncode, KeepsOnlyUnreservedCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},           {"a b+c", "a%20b%2Bc"},
      {"k=v&x=/?#", "k%3Dv%26x%3D%2F%3F%23"}, {"\xe4\xb8\xad", "%E4%B8%AD"},
      {std::string("\0\xff", 2), "%00%FF"},   {"100%", "100%25"},
  };
  // The percent sign is itself escaped, as in 100%25, which is what lets decoding recover the
  // exact input.
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(engine::urlEncode(plain), encoded);
    EXPECT_EQ(engine::urlDecode(encoded), plain);
  }
}

TEST(UrlEncode, PathsKeepTheirSeparatorsAndEncodeEveryOtherByteOfTheirNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"res/ccs/layer_demo.json", "res/ccs/layer_demo.json"},
      {"res/ccs/layer demo.json", "res/ccs/layer%20demo.json"},
      {"res/\xe6\xbc\x94\xe7\xa4\xba/\xe5\x9b\xbe \xe9\x9b\x86.png",
       "res/%E6%BC%94%E7%A4%BA/%E5%9B%BE%20%E9%9B%86.png"},
      {"a%b+c?d#e.json", "a%25b%2Bc%3Fd%23e.json"},
      {"", ""},
  };
  for (const auto& [plain, encoded] : cases) {
    // Only the slash is treated differently from urlEncode, so the same urlDecode reverses both.
    EXPECT_EQ(engine::urlEncodePath(plain), encoded);
    EXPECT_EQ(engine::urlDecode(encoded), plain);
  }
}

TEST(UrlEncode, DecodeTakesEitherCaseAndRefusesBrokenEscapes) {
  // A plus sign stays a plus; it is not read as a space, as form encoding would do.
  EXPECT_EQ(engine::urlDecode("%e4%B8%ad+"), "\xe4\xb8\xad+");
  for (const char* bad : {"%", "%4", "ab%", "%zz", "%4g"})
    EXPECT_FALSE(engine::urlDecode(bad)) << bad;
}

}  // namespace
