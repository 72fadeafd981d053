// The launcher's message schema texts, read as outside input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/launch/network/ProtoSchema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  launch::proto::SchemaResult result = launch::proto::parseSchema(text);
  if (result.error) (void)result.error->text();
  return 0;
}
