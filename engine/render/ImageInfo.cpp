/*
 * Finds an image's pixel size from its leading bytes where it can. readImageSize() tries the PNG
 * header, then walks the JPEG segments, and as a last resort decodes the whole file through
 * SDL_image. Both header readers share one stream and rewind it themselves, and an empty result
 * from either means "try the next way".
 */
#include "engine/render/ImageInfo.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/render/SdlHandles.h"

namespace engine {
namespace {

uint32_t be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

std::optional<Size> pngSize(std::istream& in) {
  // The 24 bytes are the signature (8), the chunk length (4), its type (4), then width and height,
  // both big-endian.
  std::array<unsigned char, 24> h{};
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
  static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSig, kSig + 8, h.begin()) || std::string_view(reinterpret_cast<char*>(&h[12]), 4) != "IHDR")
    return std::nullopt;
  uint32_t w = be32(&h[16]), ht = be32(&h[20]);
  if (w == 0 || ht == 0) return std::nullopt;
  return Size(static_cast<float>(w), static_cast<float>(ht));
}

std::optional<Size> jpegSize(std::istream& in) {
  in.seekg(0);
  unsigned char soi[2];
  if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
  // Walk the segments to the first start-of-frame marker.
  for (int guard = 0; guard < 1000; ++guard) {
    unsigned char m[4];
    if (!in.read(reinterpret_cast<char*>(m), 2) || m[0] != 0xFF) return std::nullopt;
    // Extra 0xFF bytes may pad a marker, so reading goes on until a different byte names it.
    while (m[1] == 0xFF)
      if (!in.read(reinterpret_cast<char*>(&m[1]), 1)) return std::nullopt;
    if (m[1] == 0xD8 || (m[1] >= 0xD0 && m[1] <= 0xD7) || m[1] == 0x01) continue;  // no length
    if (!in.read(reinterpret_cast<char*>(&m[2]), 2)) return std::nullopt;
    uint16_t len = be16(&m[2]);
    // The length counts its own two bytes; a smaller value would make the skip below go backwards.
    // A length of 16 skips 14 more bytes.
    if (len < 2) return std::nullopt;
    // The three excluded codes lie in the same range but do not start a frame.
    bool sof = m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC;
    if (sof) {
      unsigned char f[5];
      if (!in.read(reinterpret_cast<char*>(f), 5)) return std::nullopt;
      // Height comes before width, after one byte of precision: 08 01 E0 02 80 is 640 wide and 480
      // high.
      uint16_t h = be16(&f[1]), w = be16(&f[3]);
      if (w == 0 || h == 0) return std::nullopt;
      return Size(w, h);
    }
    in.seekg(len - 2, std::ios::cur);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Size> readImageSize(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  if (auto s = pngSize(in)) return s;
  // A file shorter than the PNG header leaves the stream failed, and seekg() would then do
  // nothing.
  in.clear();
  if (auto s = jpegSize(in)) return s;
  sdl::SurfacePtr surface(IMG_Load(path.c_str()));
  if (!surface || surface->w <= 0 || surface->h <= 0) return std::nullopt;
  return Size(static_cast<float>(surface->w), static_cast<float>(surface->h));
}

}  // namespace engine
