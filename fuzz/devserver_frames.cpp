// The game server's frames as they arrive on a new connection.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devserver/GameService.h"
#include "fuzz/FuzzServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  devserver::ConnectionState connection;
  fuzzServer().game().onText(connection, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
