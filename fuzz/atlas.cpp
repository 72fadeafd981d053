// Sprite atlas indexes, which a hot update may replace.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/art/AtlasFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::parseAtlas(text, "texture");
  engine::parseAtlasColor(text);
  return 0;
}
