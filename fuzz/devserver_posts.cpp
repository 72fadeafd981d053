// The signed HTTP posts: SDK authorisation, statistics and the share form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devserver/HttpApi.h"
#include "fuzz/FuzzServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the endpoint, the rest is the body.
  static constexpr std::string_view kTargets[] = {devserver::HttpApi::kSdkAuthPath,
                                                  devserver::HttpApi::kStatisticsPath,
                                                  devserver::HttpApi::kSharePath};
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzzServer().api().post(kTargets[data[0] % 3], body);
  devserver::formDecode(body);
  // The event lines are read only behind a good signature: read the body as one too.
  devserver::HttpApi::readStatLine(body);
  return 0;
}
