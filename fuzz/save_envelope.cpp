// Save files as they come off the disk (the cipher is the identity here, so the fuzzer reaches
// the envelope): signed and unsigned stores.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/app/utils/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    std::string d = "/tmp/junqi-fuzz-save-" + std::to_string(::getpid()) + "/";
    ::mkdir(d.c_str(), 0700);
    // libFuzzer ends a timed run through exit(), so the folder goes with the process.
    static std::string made = d;
    std::atexit([] { std::filesystem::remove_all(made); });
    engine::FileUtils::getInstance().setWritablePath(d);
    return d;
  }();
  const std::string path = dir + "zq_fuzz.data";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto identity = [](const app::GameState::Event& e) -> std::optional<std::string> {
    if (e.errorCode) return std::nullopt;
    return std::string(e.values);
  };
  for (bool signedStore : {true, false}) {
    app::GameState state(identity, path, signedStore ? std::optional<std::string>("key") : std::nullopt);
    state.load();
  }
  // A refused file was moved aside; keep the folder from filling up.
  for (const auto& entry : engine::FileUtils::getInstance().listFiles(dir)) ::unlink(entry.c_str());
  return 0;
}
