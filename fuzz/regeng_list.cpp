// The hot update's file lists, which come from the resource server: the notation itself, the
// checked server list (also compressed) and the progress list; a parsed table is written back and
// must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/launch/models/regeng/RegengFlist.h"
#include "src/launch/utils/ListNotation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto table = launch::parseListNotation(text)) {
    if (!launch::parseListNotation(launch::writeListNotation(*table, "flist"))) std::abort();
  }
  launch::regeng::readPlainFlist(text);
  launch::regeng::readCompressedFlist(text);
  launch::regeng::readProgressList(text);
  return 0;
}
