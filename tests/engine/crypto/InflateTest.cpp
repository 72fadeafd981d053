/*
 * Feeds the inflate functions streams built directly with zlib, then damaged, cut or oversized
 * ones, and expects either the exact data or an empty optional. One helper produces zlib, gzip and
 * raw deflate from the same input, so wrapper handling can be told apart from decompression. Every
 * call passes an output limit, which is wide except in the case that tests the limit itself.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "engine/crypto/Hex.h"
#include "engine/crypto/Inflate.h"

namespace {

// 16 MiB, four times the largest round-trip input, so the limit never causes a failure in the
// other cases.
constexpr size_t kLimit = size_t{16} << 20;

// Streams made directly by zlib, so the tests do not only check our own deflate.
std::string compressWith(const std::string& data, int level, int windowBits) {
  // The windowBits value picks the wrapper: MAX_WBITS gives zlib, adding 16 gives gzip, and a
  // negative value gives raw deflate without header or checksum.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound is the worst-case size, so a single deflate call with Z_FINISH can complete the
  // stream. The unused tail is trimmed through total_out below.
  std::string out(deflateBound(&z, data.size()), '\0');
  // zlib's input pointer is not const by default, but deflate only reads through it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string randomBytes(size_t size) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

TEST(Inflate, KnownStream) {
  EXPECT_EQ(engine::zlibInflate(*engine::hexDecode("789ccb48cdc9c90700062c0215"), kLimit), "hello");
}

TEST(Inflate, RoundTripsStreamsOfEveryShape) {
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"empty", ""},
      {"small", "{\"version\":\"1.0.3\"}"},
      {"random 1 MB", randomBytes(1 << 20)},
      {"highly compressible 4 MB", std::string(4 << 20, 'x')},
  };
  for (const auto& c : cases) {
    // Level 0 stores the data uncompressed, while 1 and 9 are the fastest and the strongest
    // compression, so different block kinds reach the decoder.
    for (int level : {0, 1, 9}) {
      const std::string stream = compressWith(c.data, level, MAX_WBITS);
      const auto out = engine::zlibInflate(stream, kLimit);
      ASSERT_TRUE(out) << c.name << " level " << level;
      // Comparing to a bool first keeps a mismatch from printing megabytes of data.
      EXPECT_EQ(*out == c.data, true) << c.name;
      EXPECT_EQ(engine::gzipOrZlibInflate(stream, kLimit), c.data) << c.name;
      EXPECT_EQ(engine::gzipOrZlibInflate(compressWith(c.data, level, MAX_WBITS + 16), kLimit), c.data);
    }
    EXPECT_EQ(engine::zlibInflate(engine::zlibDeflate(c.data), kLimit), c.data) << c.name;
  }
}

TEST(Inflate, RefusesTruncatedStreamsAtEveryLength) {
  const std::string data = "a line of text that repeats; a line of text that repeats; 0123456789";
  const std::string stream = compressWith(data, 6, MAX_WBITS);
  for (size_t cut = 0; cut < stream.size(); ++cut)
    EXPECT_FALSE(engine::zlibInflate(stream.substr(0, cut), kLimit)) << "cut at " << cut;
  // A long stream cut in the middle of its data, past the first output buffer.
  const std::string big = compressWith(randomBytes(300000), 6, MAX_WBITS);
  EXPECT_FALSE(engine::zlibInflate(big.substr(0, big.size() / 2), kLimit));
  // Only the last checksum byte is missing here. All the data could be decoded, yet the stream
  // must still be refused as incomplete.
  EXPECT_FALSE(engine::zlibInflate(big.substr(0, big.size() - 1), kLimit));
}

TEST(Inflate, RefusesCorruptStreams) {
  const std::string data(1000, 'q');
  const std::string stream = compressWith(data, 6, MAX_WBITS);
  struct Case {
    const char* name;
    size_t offset;
    char mask;
  };
  // Each mask breaks one rule of the format. The low half of byte 0 is the method, so 8 becomes 9;
  // the first two bytes, read as one number, must be a multiple of 31; the last byte belongs to
  // the Adler-32 checksum. In byte 2, bits 1 and 2 are the block type, so fixed codes (01) turn
  // into dynamic ones (10).
  const Case cases[] = {
      {"header method", 0, 0x01},
      {"header check bits", 1, 0x01},
      {"checksum", stream.size() - 1, 0x01},
      {"block type", 2, 0x06},
  };
  for (const auto& c : cases) {
    std::string bad = stream;
    bad[c.offset] = static_cast<char>(bad[c.offset] ^ c.mask);
    EXPECT_FALSE(engine::zlibInflate(bad, kLimit)) << c.name;
  }
  EXPECT_FALSE(engine::zlibInflate(stream + "extra", kLimit)) << "bytes after the end";
  EXPECT_FALSE(engine::zlibInflate(compressWith(data, 6, MAX_WBITS + 16), kLimit)) << "gzip is not zlib";
  EXPECT_FALSE(engine::zlibInflate(compressWith(data, 6, -MAX_WBITS), kLimit)) << "raw deflate";
  EXPECT_FALSE(engine::zlibInflate("not compressed at all", kLimit));
  EXPECT_FALSE(engine::gzipOrZlibInflate("not compressed at all", kLimit));
}

TEST(Inflate, RefusesOutputBeyondTheCallersLimit) {
  // 64 MiB of zeros is 64 KiB compressed: the limit, not the input size, bounds the output.
  const std::string bomb = compressWith(std::string(64 << 20, '\0'), 9, MAX_WBITS);
  EXPECT_FALSE(engine::zlibInflate(bomb, 1 << 20));
  EXPECT_FALSE(engine::gzipOrZlibInflate(bomb, 1 << 20));
  const std::string data(5000, 'z');
  const std::string stream = compressWith(data, 6, MAX_WBITS);
  // The limit is inclusive: 5000 bytes pass at 5000 and are refused at 4999. An empty result fits
  // even a limit of 0.
  EXPECT_EQ(engine::zlibInflate(stream, data.size()), data) << "exactly the limit";
  EXPECT_FALSE(engine::zlibInflate(stream, data.size() - 1));
  EXPECT_EQ(engine::zlibInflate(compressWith("", 6, MAX_WBITS), 0), "");
}

}  // namespace
