/*
 * Compares MD5 output with known digests and checks the hex helpers that the comparison relies on.
 * Each input is hashed twice, once straight to hex and once to raw bytes that hexEncode turns into
 * text, so the two entry points must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Hex.h"
#include "engine/crypto/Md5.h"

namespace {

// The input is a std::string rather than a C string so that an embedded NUL keeps its place in the
// length.
struct DigestCase {
  std::string input;
  const char* hex;
};

TEST(Md5, MatchesTheReferenceDigests) {
  // The 62-character input also needs a second block: 62 bytes, one padding byte and the 8-byte
  // length make 71, over the 64 of one block.
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      // Two blocks: the length spills over the first block's padding.
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"\xe4\xb8\xad\xe6\x96\x87", "a7bac2239fcdcb3a067903d8077c4a07"},  // UTF-8 text
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},      // embedded NUL counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::md5Hex(c.input), c.hex) << c.input;
    const auto raw = engine::md5Raw(c.input);
    EXPECT_EQ(engine::hexEncode(std::string(raw.begin(), raw.end())), c.hex);
  }
}

TEST(Hex, DecodesEitherCaseAndRefusesMalformedText) {
  EXPECT_EQ(engine::hexDecode("00ff7Fa0"), std::string("\x00\xff\x7f\xa0", 4));
  EXPECT_EQ(engine::hexDecode(""), std::string());
  // Odd lengths leave half a byte, and a space is refused like any other character that is not a
  // hex digit.
  for (const char* bad : {"0", "abc", "0g", "zz", " 0"})
    EXPECT_FALSE(engine::hexDecode(bad)) << bad;
}

}  // namespace
