#pragma once
// The digest and cipher of the game's saves and signatures: md5 as 32 lower-case hex digits, and
// XXTEA over byte texts with a text key (the engine's variant; every desktop build encrypts).
#include <optional>
#include <string>
#include <string_view>

namespace app {

std::string md5(std::string_view text);

std::string encryptXXTEA(std::string_view data, std::string_view key);
// None for a wrong key or damaged data.
std::optional<std::string> decryptXXTEA(std::string_view data, std::string_view key);

}  // namespace app
