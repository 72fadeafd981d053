#include "engine/crypto/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace engine {
namespace {

// RAII for one inflate stream.
class Inflater {
 public:
  explicit Inflater(int windowBits) { ok_ = inflateInit2(&z_, windowBits) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  std::optional<std::string> run(std::string_view in, size_t maxOutput) {
    if (!ok_) return std::nullopt;
    // zlib counts in uInt; inputs over 4 GiB are not something we receive.
    if (in.size() > UINT_MAX) return std::nullopt;
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());

    // One byte of room past the limit tells a stream that is too large from one that just fits.
    const size_t cap = maxOutput < SIZE_MAX ? maxOutput + 1 : maxOutput;
    std::string out;
    out.resize(std::min(cap, in.size() < 1024 ? size_t{4096} : in.size() * 4));
    size_t produced = 0;
    for (;;) {
      if (produced == out.size()) {
        if (out.size() >= cap) return std::nullopt;
        out.resize(std::min(cap, out.size() * 2));
      }
      const size_t room = out.size() - produced;
      z_.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
      z_.avail_out = static_cast<uInt>(room < UINT_MAX ? room : UINT_MAX);
      const uInt before = z_.avail_out;
      const int rc = inflate(&z_, Z_NO_FLUSH);
      produced += before - z_.avail_out;
      if (produced > maxOutput) return std::nullopt;
      if (rc == Z_STREAM_END) break;
      // Z_BUF_ERROR with output room left means the input ran out: a truncated stream.
      if (rc != Z_OK && !(rc == Z_BUF_ERROR && z_.avail_out == 0)) return std::nullopt;
      if (rc == Z_OK && z_.avail_in == 0 && z_.avail_out != 0) {
        // Everything was read, output room remains, and still no end: truncated.
        return std::nullopt;
      }
    }
    if (z_.avail_in != 0) return std::nullopt;
    out.resize(produced);
    return out;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

std::optional<std::string> zlibInflate(std::string_view stream, size_t maxOutput) {
  return Inflater(MAX_WBITS).run(stream, maxOutput);
}

std::optional<std::string> gzipOrZlibInflate(std::string_view stream, size_t maxOutput) {
  return Inflater(MAX_WBITS + 32).run(stream, maxOutput);
}

std::string zlibDeflate(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(data.data()),
                           static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) return {};
  out.resize(size);
  return out;
}

}  // namespace engine
