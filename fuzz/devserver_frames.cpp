// The game server's frames as they arrive on a new connection.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devserver/GameService.h"
#include "devserver/PlayerRules.h"
#include "fuzz/FuzzServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  devserver::ConnectionState connection;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzServer().game().onText(connection, text);
  // Names and numbers of signed requests, which an unsigned frame never reaches.
  devserver::isAcceptedNickname(text, 14);
  devserver::isAcceptedRealName(text);
  devserver::isValidIdNumber(text);
  return 0;
}
