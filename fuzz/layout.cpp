// Layout files, which a hot update may replace, read through the loader as the game reads them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/LayoutKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    engine::ui::registerLayoutKinds();
    std::string d = "/tmp/junqi-fuzz-layout-" + std::to_string(::getpid()) + "/";
    ::mkdir(d.c_str(), 0700);
    // libFuzzer ends a timed run through exit(), so the folder goes with the process.
    static std::string made = d;
    std::atexit([] { std::filesystem::remove_all(made); });
    engine::FileUtils::getInstance().addSearchPath(d, true);
    return d;
  }();
  std::ofstream(dir + "fuzzed" + std::string(engine::LayoutLoader::kExtension), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto& loader = engine::LayoutLoader::getInstance();
  loader.clearCache();
  loader.load("fuzzed");
  return 0;
}
