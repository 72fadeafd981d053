/*
 * Checks how image sizes are read from PNG headers, first on byte strings, then on files found
 * through the search paths, and last through sprites that get their size from the installed sizer.
 * The headers are built in memory by the helpers, so no picture files are needed. Input that isn't
 * a usable PNG header must give nullopt, not a wrong size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "art_fixture.h"
#include "engine/art/PngSize.h"

namespace engine::testing {
namespace {

// Highest byte first, as PNG stores integers: 640 (0x280) becomes 00 00 02 80. `shift` must be
// signed, or the loop would not end.
void appendBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

uint32_t crc32(std::string_view bytes) {
  uint32_t crc = 0xffffffffu;
  for (unsigned char b : bytes) {
    crc ^= b;
    // The bracket is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The start of a PNG: signature and an IHDR chunk (8-bit RGBA), which is all the sizer reads.
std::string pngHeader(uint32_t width, uint32_t height, std::string_view chunkType = "IHDR") {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string chunk(chunkType);
  appendBigEndian(chunk, width);
  appendBigEndian(chunk, height);
  // The explicit length keeps the three zero bytes; a plain literal would stop after two bytes.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  // 13 counts the two sides and the five bytes after them, not the chunk type. The checksum below
  // covers type and data but not this length.
  appendBigEndian(out, 13);
  out += chunk;
  appendBigEndian(out, crc32(chunk));
  return out;
}

TEST(PngSize, ReadsTheHeader) {
  // A JPEG start (SOI, APP0) padded past the PNG header length.
  std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(24, '\0');
  // The size ends at byte 24: 8 of signature, 4 of length, 4 of type and 4 for each side. A side
  // of 70000 (0x11170) would read as 4464 if cut to 16 bits.
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<Size> size;
  } cases[] = {
      {"screen sized", pngHeader(640, 1138), Size(640, 1138)},
      {"sides above 16 bits", pngHeader(70000, 3), Size(70000, 3)},
      {"one pixel", pngHeader(1, 1), Size(1, 1)},
      {"only the 24 bytes the size needs", pngHeader(5, 7).substr(0, 24), Size(5, 7)},
      {"truncated inside the height", pngHeader(5, 7).substr(0, 23), std::nullopt},
      {"empty", "", std::nullopt},
      {"a JPEG", jpeg, std::nullopt},
      {"first chunk is not IHDR", pngHeader(5, 7, "IDAT"), std::nullopt},
      {"zero width", pngHeader(0, 7), std::nullopt},
      {"width beyond the format", pngHeader(0x80000000u, 7), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readPngSize(c.bytes), c.size) << c.what;
}

class PngFileTest : public ArtFixture {};

TEST_F(PngFileTest, SizesFilesThroughTheSearchOrder) {
  put("a/texture/pic.png", pngHeader(30, 12));
  put("b/texture/pic.png", pngHeader(99, 99));
  put("a/texture/fake.png", "not a picture at all, though long enough");
  files().setSearchPaths({"a", "b"});

  EXPECT_EQ(pngFileSize("texture/pic.png"), Size(30, 12));
  EXPECT_EQ(pngFileSize("texture/fake.png"), std::nullopt);
  EXPECT_EQ(pngFileSize("texture/none.png"), std::nullopt);
  EXPECT_EQ(pngFileSize("../outside.png"), std::nullopt);
}

TEST_F(PngFileTest, SpritesOfImageFilesGetTheirSize) {
  put("a/texture/pic.png", pngHeader(30, 12));
  files().addSearchPath("a");
  installPngImageSizer();

  auto pic = Sprite::create("texture/pic.png");
  EXPECT_FALSE(pic->isMissing());
  EXPECT_EQ(pic->getContentSize(), Size(30, 12));
  EXPECT_EQ(pic->getSpriteFrame().region, Rect(0, 0, 30, 12));

  // Two sprites of one missing path, yet one log line: the repeat is silent, and both fall back to
  // the placeholder size.
  const std::string missing = "texture/never_packaged_for_the_sizer_test.png";
  auto a = Sprite::create(missing);
  auto b = Sprite::create(missing);
  EXPECT_TRUE(a->isMissing());
  EXPECT_EQ(b->getContentSize(), Sprite::kPlaceholderSize);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find(missing), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
