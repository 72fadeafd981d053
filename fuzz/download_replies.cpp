// The picture and video cache: URLs of any bytes (they come in server replies), the download's
// reply, and the names the game asks about or deletes. Whatever comes in, files are written
// into the image folder only and nothing outside it is deleted. The first byte picks the
// status; the URL is the first line, the body the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/app/network/DownloadManager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct World {
  app::testing::TempWritableDir dir;
  app::MsgManager bus;
  std::vector<std::function<void(const engine::net::HttpResponse&)>> held;
  std::string sentinel = dir.path() + "keep.jpg";
  std::string outside;
  World() {
    app::testing::writeRaw(sentinel, "keep");
    outside = (fs::path(dir.path()).parent_path().parent_path() / ("junqi-fuzz-keep-" + std::to_string(::getpid()))).string();
    app::testing::writeRaw(outside, "keep");
  }
};

World& world() {
  static World* w = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    app::AppLog::shared().setFolderProvider([] { return std::string(); });
    auto* made = new World();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(world().dir.path(), ec);
      fs::remove(world().outside, ec);
    });
    return made;
  }();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  if (size == 0) return 0;
  static const int kStatuses[] = {200, 200, 200, 0, 404, 206};
  const int status = kStatuses[data[0] % 6];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = rest.find('\n');
  const std::string url(rest.substr(0, cut));
  const std::string body(cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1));

  {
    app::HttpTransport transport{
        [&w](engine::net::HttpRequest, std::function<void(const engine::net::HttpResponse&)> done) {
          w.held.push_back(std::move(done));
          return static_cast<engine::net::HttpRequestId>(w.held.size());
        },
        [](engine::net::HttpRequestId) {}};
    app::DownloadManager downloads(transport, &w.bus);
    downloads.downloadImage(url);
    downloads.downloadImage(url);  // in flight: not sent again
    if (w.held.size() > 1) std::abort();
    engine::net::HttpResponse response;
    response.status = status;
    response.body = body;
    auto held = std::move(w.held);
    w.held.clear();
    for (auto& done : held) done(response);
    (void)downloads.isDownloading(url);
    (void)downloads.getImageFullPathWithUrl(url);
    (void)downloads.getImageFullPath(url);
    downloads.removeDownloadImage(url);
    downloads.removeDownloadImage(std::string("../") + url);
    if ((data[0] & 0x80) != 0) downloads.removeUserHeaderIcon();
    downloads.cancelAll();
  }

  if (!fs::exists(w.sentinel) || !fs::exists(w.outside)) std::abort();
  // Only the image folder gains files; it is emptied for the next input.
  std::string folder(app::DownloadManager::kFolder);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();  // the folder's own entry has no slash
  const fs::path images = fs::path(w.dir.path()) / folder;
  for (const auto& entry : fs::directory_iterator(w.dir.path())) {
    if (entry.path() == images || entry.path() == fs::path(w.sentinel)) continue;
    std::abort();
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(images, ec)) fs::remove_all(entry.path(), ec);
  return 0;
}
