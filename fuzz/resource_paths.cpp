// The resource server's paths: any GET target against a server with a regeng folder, a static
// folder and a published update, each holding files and links (one leading out). No answer may
// carry a byte of the file that lies outside every served folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "devserver/DevServer.h"
#include "devserver/ResourceFiles.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSecret = "OUTSIDE-EVERY-SERVED-FOLDER";

void put(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

devserver::DevServer& server() {
  static std::unique_ptr<devserver::DevServer> made = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    static const fs::path dir = fs::temp_directory_path() / ("junqi-fuzz-paths-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    put(dir / "secret.json", kSecret);
    put(dir / "regeng" / "1.0" / "100001" / "flist.zip", "zip");
    put(dir / "regeng" / "1.0" / "100001" / "res" / "a.json", "{}");
    put(dir / "static" / "head.png", "png");
    put(dir / "static" / "sub" / "clip.mp4", "mp4");
    put(dir / "update" / "res" / "b.json", "[]");
    put(dir / "update" / "res" / "name with space.json", "[1]");
    fs::create_symlink(dir / "secret.json", dir / "static" / "out.png");
    fs::create_symlink(dir, dir / "static" / "up");
    fs::create_symlink(dir / "static" / "head.png", dir / "regeng" / "in.png");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
    devserver::ServerOptions options;
    options.memory = true;
    options.clock = [] { return int64_t{1700000000}; };
    options.regengDir = (dir / "regeng").string();
    options.staticDir = (dir / "static").string();
    options.publishDir = (dir / "update").string();
    std::string error;
    auto s = devserver::DevServer::create(std::move(options), &error);
    if (!s) __builtin_trap();
    return s;
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const devserver::ResourceFiles& files = server().files();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // As it comes, and under the root, where every served path lives.
  for (const std::string& target : {text, std::string(devserver::ResourceFiles::kRoot) + text}) {
    devserver::HttpAnswer answer = files.get(target);
    if (answer.body.find(kSecret) != std::string::npos) std::abort();
  }
  return 0;
}
