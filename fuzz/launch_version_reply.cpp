// What the launcher reads of the resource server's version reply, once decoded, and the boot's
// reading of the hot-update version record in the writable folder. Neither may crash or hang on
// any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/disableUpdate/main.h"
#include "src/launch/LaunchMain.h"
#include "src/launch/utils/LaunchUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)boot::parseRegengInfo(text);
  launch::LaunchUtils::setRandomSource([](std::int64_t total) { return total; });
  (void)launch::LaunchMain::takeVersionReply(launch::LaunchUtils::jsonDecode(text, nullptr));
  return 0;
}
