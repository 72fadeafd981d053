/*
 * Forwards the digest and cipher calls to the engine's crypto code, so callers such as GameState
 * need only this small interface.
 */
#include "src/app/utils/Cipher.h"

#include "engine/crypto/Md5.h"
#include "engine/crypto/Xxtea.h"

namespace app {

std::string md5(std::string_view text) { return engine::md5Hex(text); }

std::string encryptXXTEA(std::string_view data, std::string_view key) {
  return engine::xxteaEncrypt(data, key);
}

std::optional<std::string> decryptXXTEA(std::string_view data, std::string_view key) {
  return engine::xxteaDecrypt(data, key);
}

}  // namespace app
