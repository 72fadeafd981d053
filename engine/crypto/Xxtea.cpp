/*
 * Turns byte strings into 32-bit words, mixes the whole array in place over several rounds and
 * turns it back into bytes. Encryption mixes the byte length in as the last word; decryption reads
 * it back to cut the padding and to notice a bad result. The two directions cancel out only while
 * they share the round count, the key words and the mixing function.
 */
#include "engine/crypto/Xxtea.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

using Key = std::array<uint32_t, 4>;

// Building the word by shifts makes the byte order independent of the host. Bytes past `available`
// are not read and count as zero.
uint32_t loadWord(const unsigned char* p, size_t available) {
  uint32_t w = 0;
  for (size_t i = 0; i < 4 && i < available; ++i) w |= static_cast<uint32_t>(p[i]) << (8 * i);
  return w;
}

void storeWord(uint32_t w, char* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((w >> (8 * i)) & 0xFFu);
}

Key makeKey(std::string_view key) {
  Key k{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
  const size_t size = key.size() < 16 ? key.size() : 16;
  for (size_t i = 0; i < 4; ++i) {
    const size_t offset = 4 * i;
    k[i] = offset < size ? loadWord(bytes + offset, size - offset) : 0;
  }
  return k;
}

// Words from bytes; the last partial word is zero-padded.
std::vector<uint32_t> toWords(std::string_view data, size_t extraWords) {
  const size_t n = (data.size() + 3) / 4;
  std::vector<uint32_t> v(n + extraWords, 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  for (size_t i = 0; i < n; ++i) v[i] = loadWord(bytes + 4 * i, data.size() - 4 * i);
  return v;
}

inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encryptWords(std::vector<uint32_t>& v, const Key& k) {
  const size_t n = v.size();
  if (n < 2) return;
  // Short arrays get more rounds: 2 words give 6 + 26 = 32, and 53 words or more give 6.
  uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
  uint32_t sum = 0;
  uint32_t z = v[n - 1];
  while (rounds-- > 0) {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    size_t p = 0;
    for (; p < n - 1; ++p) {
      const uint32_t y = v[p + 1];
      // The new value of this word becomes the left neighbour of the next one, so the loop order
      // is part of the cipher.
      z = v[p] += mx(sum, y, z, p, e, k);
    }
    const uint32_t y = v[0];
    z = v[n - 1] += mx(sum, y, z, p, e, k);
  }
}

void decryptWords(std::vector<uint32_t>& v, const Key& k) {
  const size_t n = v.size();
  if (n < 2) return;
  const uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
  // Starts from the sum encryption ended with, wrapped to 32 bits, and steps down to zero.
  uint32_t sum = rounds * kDelta;
  uint32_t y = v[0];
  while (sum != 0) {
    const uint32_t e = (sum >> 2) & 3;
    size_t p = n - 1;
    // Words are undone last to first, so each one sees its neighbours as they were when it was
    // encrypted.
    for (; p > 0; --p) {
      const uint32_t z = v[p - 1];
      y = v[p] -= mx(sum, y, z, p, e, k);
    }
    const uint32_t z = v[n - 1];
    y = v[0] -= mx(sum, y, z, p, e, k);
    sum -= kDelta;
  }
}

}  // namespace

std::string xxteaEncrypt(std::string_view data, std::string_view key) {
  if (data.empty()) return {};
  std::vector<uint32_t> v = toWords(data, 1);
  // Byte lengths beyond 32 bits cannot be stored; such saves do not exist.
  v.back() = static_cast<uint32_t>(data.size());
  encryptWords(v, makeKey(key));
  std::string out(v.size() * 4, '\0');
  for (size_t i = 0; i < v.size(); ++i) storeWord(v[i], out.data() + 4 * i);
  return out;
}

std::optional<std::string> xxteaDecrypt(std::string_view data, std::string_view key) {
  if (data.empty()) return std::string();
  if (data.size() % 4 != 0 || data.size() < 8) return std::nullopt;
  std::vector<uint32_t> v = toWords(data, 0);
  decryptWords(v, makeKey(key));
  // With three data words the capacity is 12, so lengths 9 to 12 pass the check below.
  const size_t capacity = (v.size() - 1) * 4;
  const uint32_t length = v.back();
  // The plain text fills all but at most three bytes of the words before the length word.
  if (length > capacity || static_cast<size_t>(length) + 3 < capacity) return std::nullopt;
  std::string out(length, '\0');
  for (size_t i = 0; i < length; ++i)
    out[i] = static_cast<char>((v[i / 4] >> (8 * (i % 4))) & 0xFFu);
  return out;
}

}  // namespace engine
