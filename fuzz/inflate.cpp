// zlib and gzip streams from downloads: bounded output, no crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/crypto/Inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view stream(reinterpret_cast<const char*>(data), size);
  constexpr size_t kLimit = 1 << 20;
  if (auto out = engine::zlibInflate(stream, kLimit); out && out->size() > kLimit) __builtin_trap();
  if (auto out = engine::gzipOrZlibInflate(stream, kLimit); out && out->size() > kLimit) __builtin_trap();
  return 0;
}
