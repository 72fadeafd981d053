/*
 * Both directions share one loop over a copy of the data and differ only in the operation passed
 * in.
 */
#include "engine/crypto/ByteTransform.h"

namespace engine {
namespace {

template <typename Op>
std::string transform(std::string_view data, std::string_view key, Op op) {
  std::string out(data);
  if (key.empty()) return out;
  const size_t keyLength = key.size();
  size_t k = 0;
  for (char& c : out) {
    c = static_cast<char>(op(static_cast<unsigned char>(c), static_cast<unsigned char>(key[k])));
    // Wraps the key position without a division per byte.
    if (++k == keyLength) k = 0;
  }
  return out;
}

}  // namespace

std::string keyedByteDecode(std::string_view data, std::string_view key) {
  // The mask brings a negative difference back into range: 5 - 10 gives 251, and encoding turns
  // 251 + 10 into 5.
  return transform(data, key, [](unsigned a, unsigned b) { return (a - b) & 0xFFu; });
}

std::string keyedByteEncode(std::string_view data, std::string_view key) {
  return transform(data, key, [](unsigned a, unsigned b) { return (a + b) & 0xFFu; });
}

}  // namespace engine
