#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include "engine/crypto/Hex.h"

namespace engine {

namespace {

// The method fetched once: handing EVP_md5() to each digest fetches it anew every time.
const EVP_MD* md5Method() {
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
  static const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
  if (fetched) return fetched;
#endif
  return EVP_md5();
}

}  // namespace

std::array<uint8_t, 16> md5Raw(std::string_view data) {
  std::array<uint8_t, 16> digest{};
  unsigned int size = 0;
  // EVP_Digest only fails on allocation failure; the zeroed digest is then the answer.
  EVP_Digest(data.data(), data.size(), digest.data(), &size, md5Method(), nullptr);
  return digest;
}

std::string md5Hex(std::string_view data) {
  const auto digest = md5Raw(data);
  return hexEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace engine
