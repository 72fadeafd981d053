/*
 * Builds the sound files and the folder that audio tests read from, so no binary samples are
 * needed. A TempDir owns one uniquely named directory; write() puts bytes into it and returns the
 * full path that a player can open. The two generators supply those bytes, one a valid WAV and one
 * text that no decoder should accept.
 */
#pragma once
// Sound files made on the spot in a private temporary folder, removed with it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::testing {

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
    // holds the real name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "audio-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same directory a second time, while the first owner might still be
  // using it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

  std::string write(const std::string& name, const std::vector<char>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file(name);
  }

 private:
  std::filesystem::path path_;
};

// A mono 16-bit PCM WAV holding a quiet sine tone.
inline std::vector<char> makeWav(int milliseconds, int rate = 22050) {
  // Integer division drops a partial sample: 50 ms at 22050 Hz gives 1102 samples, hence 2204 data
  // bytes.
  const std::uint32_t samples = static_cast<std::uint32_t>(rate) * milliseconds / 1000;
  const std::uint32_t dataBytes = samples * 2;
  std::vector<char> out;
  // WAV numbers are little-endian, so the lowest byte goes out first whatever the host's byte
  // order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (std::uint32_t i = 0; i < samples; ++i) {
    u16(static_cast<std::uint16_t>(
        static_cast<std::int16_t>(2000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
  }
  return out;
}

inline std::vector<char> makeGarbage() {
  return std::vector<char>{'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd', '\n'};
}

}  // namespace engine::testing
