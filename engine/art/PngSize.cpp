/*
 * Gets a PNG's pixel size from its first 24 bytes. A file name goes through the search order, the
 * header is read from disk, and the same byte check used for data in memory decides the result.
 * Once installed, this lookup answers Sprite's questions about image sizes.
 */
#include "engine/art/PngSize.h"

#include <cstdint>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// Signature, IHDR length (4) and type (4), width (4), height (4).
constexpr size_t kHeaderBytes = 24;
// The format caps each side at 2^31 - 1.
constexpr uint32_t kMaxSide = 0x7fffffffu;

uint32_t bigEndian32(std::string_view b, size_t at) {
  // Going through unsigned char keeps bytes of 0x80 and up from sign-extending: 00 00 02 80 gives
  // 2 * 256 + 128 = 640.
  auto byte = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

}  // namespace

std::optional<Size> readPngSize(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || !bytes.starts_with(kSignature)) return std::nullopt;
  if (bigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  uint32_t w = bigEndian32(bytes, 16), h = bigEndian32(bytes, 20);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
  return Size(static_cast<float>(w), static_cast<float>(h));
}

std::optional<Size> pngFileSize(const std::string& file) {
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (path.empty()) return std::nullopt;
  // Only the header is needed; pictures can be large.
  std::ifstream in(path, std::ios::binary);
  std::string head(kHeaderBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A short file leaves fewer bytes here and one that did not open leaves none, so readPngSize
  // refuses both by length.
  head.resize(static_cast<size_t>(in.gcount()));
  return readPngSize(head);
}

void installPngImageSizer() { Sprite::setImageSizer(pngFileSize); }

}  // namespace engine
