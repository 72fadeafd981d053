/*
 * Tests the XXTEA functions against a plain second implementation, fixed vectors and damaged
 * input. Plaintext is packed into little-endian 32-bit words, followed by a word holding its byte
 * length, and the whole array is encrypted as one block. Decryption uses that length word to drop
 * the padding and to detect a wrong key or corruption. The random samples have fixed seeds, so
 * each run sees the same bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/crypto/Hex.h"
#include "engine/crypto/Xxtea.h"

namespace {

// A second, deliberately plain rendering of the same cipher: every word is updated from its
// neighbours by index arithmetic, the way the algorithm is usually described, with no running
// state carried between steps.
namespace reference {

constexpr uint32_t kDelta = 0x9E3779B9u;

// y is the word after position p and z the word before it. The key word is chosen by the
// position's low two bits XORed with e, so the choice shifts from round to round.
uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// The array must not be empty, because the round count divides by its size. encryptText always
// appends a length word, which guarantees at least one.
void encrypt(std::vector<uint32_t>& v, const uint32_t* k) {
  const uint32_t n = static_cast<uint32_t>(v.size());
  uint32_t sum = 0;
  // Short arrays get more rounds: 2 words give 6 + 26 = 32, 9 words give 6 + 5 = 11, and beyond 52
  // words it stays at 6.
  for (uint32_t round = 0; round < 6 + 52 / n; ++round) {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    // Updates happen in place, so each word sees its left neighbour already changed in this round,
    // and the last word sees the new first one. Adding n before subtracting 1 keeps the unsigned
    // index from going below zero at p = 0.
    for (uint32_t p = 0; p < n; ++p) v[p] += mix(sum, v[(p + 1) % n], v[(p + n - 1) % n], p, e, k);
  }
}

void decrypt(std::vector<uint32_t>& v, const uint32_t* k) {
  const uint32_t n = static_cast<uint32_t>(v.size());
  const uint32_t rounds = 6 + 52 / n;
  for (uint32_t round = rounds; round > 0; --round) {
    // Encryption adds kDelta once per round, so the sum in a given round is that multiple modulo
    // 2^32 and can be computed directly.
    const uint32_t sum = round * kDelta;
    const uint32_t e = (sum >> 2) & 3;
    // Words are undone from last to first, so both neighbours hold the values they had when the
    // word was encrypted. The test before the decrement lets the unsigned index reach 0 and stop.
    for (uint32_t p = n; p-- > 0;) v[p] -= mix(sum, v[(p + 1) % n], v[(p + n - 1) % n], p, e, k);
  }
}

std::vector<uint32_t> words(const std::string& bytes) {
  std::vector<uint32_t> v((bytes.size() + 3) / 4, 0);
  // The cast to unsigned char stops bytes from 0x80 up being sign-extended, which would set all
  // the higher bits of the word. Bytes missing from the last word stay zero.
  for (size_t i = 0; i < bytes.size(); ++i)
    v[i / 4] |= uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * (i % 4));
  return v;
}

std::string bytes(const std::vector<uint32_t>& v) {
  std::string out;
  for (uint32_t w : v)
    for (int i = 0; i < 4; ++i) out += static_cast<char>(w >> (8 * i));
  return out;
}

// For 11 bytes of data this makes 3 words plus the length word 11, so 16 bytes of output. The key
// is cut or zero-padded to exactly 16 bytes, as mix indexes four key words. Empty data would still
// yield the length word here, whereas the engine returns an empty string, so comparisons start at
// length 1.
std::string encryptText(const std::string& data, const std::string& key) {
  std::vector<uint32_t> v = words(data);
  v.push_back(static_cast<uint32_t>(data.size()));
  std::string k = key.substr(0, 16);
  k.resize(16, '\0');
  const std::vector<uint32_t> kw = words(k);
  encrypt(v, kw.data());
  return bytes(v);
}

}  // namespace reference

std::string sample(size_t length, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(length, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

TEST(Xxtea, EmptyInputGivesEmptyOutput) {
  EXPECT_EQ(engine::xxteaEncrypt("", "key"), "");
  EXPECT_EQ(engine::xxteaDecrypt("", "key"), std::string());
}

TEST(Xxtea, RoundTripsEveryShortLengthWithAssortedKeys) {
  const std::string keys[] = {"", "k", "0123456789abcdef", "0123456789abcdef0123456789abcdef",
                              std::string("\0\xff\x80z", 4)};
  for (const auto& key : keys) {
    for (size_t length = 0; length <= 40; ++length) {
      const std::string plain = sample(length, static_cast<uint32_t>(length));
      const std::string cipher = engine::xxteaEncrypt(plain, key);
      if (length > 0) {
        // Data is rounded up to whole words and one length word is added: 5 bytes give (2 + 1) * 4
        // = 12.
        EXPECT_EQ(cipher.size(), ((length + 3) / 4 + 1) * 4);
        EXPECT_NE(cipher.substr(0, plain.size()), plain);
      }
      EXPECT_EQ(engine::xxteaDecrypt(cipher, key), plain) << "length " << length;
    }
  }
  const std::string large = sample(100000, 7);
  EXPECT_EQ(engine::xxteaDecrypt(engine::xxteaEncrypt(large, "abc"), "abc"), large);
}

TEST(Xxtea, AgreesWithThePlainReference) {
  // The lengths fall on and around word boundaries and reach arrays long enough for the minimum
  // round count.
  for (size_t length : {1, 3, 4, 5, 7, 8, 9, 31, 64, 257, 1000}) {
    for (const std::string key :
         {"", "short", "exactly16bytes!!", "a key far longer than sixteen"}) {
      const std::string plain = sample(length, static_cast<uint32_t>(length * 31));
      EXPECT_EQ(engine::hexEncode(engine::xxteaEncrypt(plain, key)),
                engine::hexEncode(reference::encryptText(plain, key)))
          << "length " << length << " key " << key;
    }
  }
  // The reference's own decryption undoes its encryption, so the two are not wrong together.
  std::vector<uint32_t> v = reference::words("twelve bytes");
  const std::vector<uint32_t> original = v;
  const uint32_t k[4] = {1, 2, 3, 4};
  reference::encrypt(v, k);
  EXPECT_NE(v, original);
  reference::decrypt(v, k);
  EXPECT_EQ(v, original);
}

TEST(Xxtea, FixedVectors) {
  struct Case {
    const char* plain;
    const char* key;
    const char* cipherHex;
  };
  const Case cases[] = {
      {"a", "1234567890abcdef", "e511611cf4a01f51"},
      {"hello world", "0123456789abcdef0123456789abcdef", "85412a951b720b6e74798bc055b4d6b0"},
      {"{\"coin\":100}", "", "b733909e92856a47925f2d6423f5167b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::hexEncode(engine::xxteaEncrypt(c.plain, c.key)), c.cipherHex) << c.plain;
    const auto cipher = engine::hexDecode(c.cipherHex);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(engine::xxteaDecrypt(*cipher, c.key), c.plain);
  }
}

TEST(Xxtea, KeyIsItsFirstSixteenBytes) {
  const std::string plain = "saved store";
  EXPECT_EQ(engine::xxteaEncrypt(plain, "0123456789abcdefIGNORED"),
            engine::xxteaEncrypt(plain, "0123456789abcdef"));
  // Short keys are padded with zeros, so a trailing NUL in the key changes nothing. The next check
  // alters the sixteenth byte, the last one that counts.
  EXPECT_EQ(engine::xxteaEncrypt(plain, "abc"),
            engine::xxteaEncrypt(plain, std::string("abc\0", 4)));
  EXPECT_NE(engine::xxteaEncrypt(plain, "0123456789abcdeX"),
            engine::xxteaEncrypt(plain, "0123456789abcdef"));
}

TEST(Xxtea, RefusesDamagedCiphertext) {
  const std::string key = "0123456789abcdef";
  // These 29 bytes fill 8 words, so with the length word the ciphertext is 36 bytes.
  const std::string plain = "a record of some twenty-nine.";
  const std::string cipher = engine::xxteaEncrypt(plain, key);

  // Lengths that no ciphertext has.
  for (size_t cut = 1; cut < cipher.size(); ++cut) {
    // A ciphertext is a whole number of words and has at least two, one of data and one for the
    // length, so a 4-byte cut is refused although it is aligned.
    if (cut % 4 != 0 || cut < 8) {
      EXPECT_FALSE(engine::xxteaDecrypt(cipher.substr(0, cut), key)) << cut;
    }
  }
  // A wrong key or a flipped byte scrambles the stored length; it must be refused, or at least
  // never read past the buffer (the sanitizers watch this loop).
  int refused = 0;
  for (size_t i = 0; i < cipher.size(); ++i) {
    std::string damaged = cipher;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x40);
    const auto out = engine::xxteaDecrypt(damaged, key);
    if (!out) {
      ++refused;
    } else {
      EXPECT_NE(*out, plain);
    }
  }
  // With this fixed key and text, each of the 36 single-byte flips has to be refused, which is
  // stricter than the loop's own check.
  EXPECT_EQ(refused, static_cast<int>(cipher.size()));
  EXPECT_FALSE(engine::xxteaDecrypt(cipher, "another key"));
  // Whole-word truncation keeps the alignment but loses the length word's place.
  for (size_t words = 2; words * 4 < cipher.size(); ++words) {
    const auto out = engine::xxteaDecrypt(cipher.substr(0, words * 4), key);
    if (out) {
      // A shortened text may by chance decrypt to a plausible length, so success is allowed, but
      // the result must fit in the words before the length word: at most 4 bytes from an 8-byte
      // cut.
      EXPECT_LE(out->size(), words * 4 - 4);
    }
  }
}

}  // namespace
