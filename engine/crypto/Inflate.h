#pragma once
// zlib streams: update lists and downloaded tables arrive compressed.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Inflates one complete zlib stream (header, deflate data, adler32). A corrupt or truncated
// stream, or bytes after its end, give nullopt.
std::optional<std::string> zlibInflate(std::string_view stream);
// Same, but also takes a gzip member; the format is told by the header.
std::optional<std::string> gzipOrZlibInflate(std::string_view stream);
// A zlib stream of the data at the default level (tests and tools).
std::string zlibDeflate(std::string_view data);

}  // namespace engine
