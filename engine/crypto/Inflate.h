#pragma once
// zlib streams: update lists and downloaded tables arrive compressed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Inflates one complete zlib stream (header, deflate data, adler32). A corrupt or truncated
// stream, bytes after its end, or more than `maxOutput` bytes of output give nullopt.
std::optional<std::string> zlibInflate(std::string_view stream, std::size_t maxOutput);
// Same, but also takes a gzip member; the format is told by the header.
std::optional<std::string> gzipOrZlibInflate(std::string_view stream, std::size_t maxOutput);
// A zlib stream of the data at the default level (tests and tools).
std::string zlibDeflate(std::string_view data);

}  // namespace engine
