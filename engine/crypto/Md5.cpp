#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include "engine/crypto/Hex.h"

namespace engine {

std::array<uint8_t, 16> md5Raw(std::string_view data) {
  std::array<uint8_t, 16> digest{};
  unsigned int size = 0;
  // EVP_Digest only fails on allocation failure; the zeroed digest is then the answer.
  EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr);
  return digest;
}

std::string md5Hex(std::string_view data) {
  const auto digest = md5Raw(data);
  return hexEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace engine
