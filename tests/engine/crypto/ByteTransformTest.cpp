/*
 * Pins down a byte-wise cipher in which encoding adds the repeating key to the data and decoding
 * subtracts it, both modulo 256. Hand-worked vectors fix the direction and the wrapping, and round
 * trips then cover whole ranges of data and keys. Inputs with NUL bytes are built with explicit
 * lengths, as a plain literal would end at the first one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/ByteTransform.h"

namespace {

TEST(KeyedByteTransform, HandComputedVectors) {
  // 0x62-0x61, 0x64-0x62, 0x00-0x61 wrapping below zero.
  EXPECT_EQ(engine::keyedByteDecode(std::string("\x62\x64\x00", 3), "ab"),
            std::string("\x01\x02\x9f", 3));
  EXPECT_EQ(engine::keyedByteEncode(std::string("\x01\x02\x9f", 3), "ab"),
            std::string("\x62\x64\x00", 3));
  // 0xff + 0x02 wraps above 255; the one-byte key repeats over the whole input.
  EXPECT_EQ(engine::keyedByteEncode("\xff\xff\xff", "\x02"), "\x01\x01\x01");
}

TEST(KeyedByteTransform, EmptyKeyOrDataIsIdentity) {
  EXPECT_EQ(engine::keyedByteDecode("plain", ""), "plain");
  EXPECT_EQ(engine::keyedByteEncode("plain", ""), "plain");
  EXPECT_EQ(engine::keyedByteDecode("", "key"), "");
}

TEST(KeyedByteTransform, KeyRepeatsFromTheFirstByte) {
  // Adding to zero bytes exposes the key itself, so the output shows where it starts over.
  EXPECT_EQ(engine::keyedByteEncode(std::string(7, '\0'), "abc"), "abcabca");
  EXPECT_EQ(engine::keyedByteDecode("abcabca", "abc"), std::string(7, '\0'));
}

TEST(KeyedByteTransform, RoundTripsAllBytesWithKeysLongerAndShorterThanData) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The 300-byte key outlasts the 256 data bytes. In the last key, the zero byte leaves even
  // positions unchanged while 0xff lowers odd ones by one.
  const std::string keys[] = {"k", "longer key", std::string(300, '\x80'),
                              std::string("\0\xff", 2)};
  for (const auto& key : keys) {
    const std::string encoded = engine::keyedByteEncode(all, key);
    EXPECT_NE(encoded, all);
    EXPECT_EQ(engine::keyedByteDecode(encoded, key), all);
  }
}

}  // namespace
