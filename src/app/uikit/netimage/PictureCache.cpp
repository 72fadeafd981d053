/*
 * Provides the shared picture cache and the file helpers that the network views use. Calls to
 * pictureCache go through one slot, which is given a factory for a fallback that knows no files.
 */
#include "src/app/uikit/netimage/PictureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/ServiceSlot.h"

namespace app::uikit {

namespace {

class NoPictures final : public PictureCache {
 public:
  // The empty path fails localFileExists, so NetVideo::setUrl goes on to downloadImage, which here
  // only logs.
  std::string getImageFullPathWithUrl(std::string_view) override { return {}; }
  void downloadImage(std::string_view url) override { printInfo("no picture cache to fetch {}", url); }
  MsgManager& bus() override { return MsgManager::shared(); }
};

ServiceSlot<PictureCache, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<PictureCache, WhenMissing::FirstUse> s(
      "picture cache", []() -> std::unique_ptr<PictureCache> { return std::make_unique<NoPictures>(); });
  return s;
}

}  // namespace

PictureCache& pictureCache() { return slot().get(); }
void installService(PictureCache* cache) { slot().install(cache); }
void replaceService(std::unique_ptr<PictureCache> cache) { slot().replace(std::move(cache)); }

bool localFileExists(std::string_view path) {
  return !path.empty() && engine::FileUtils::getInstance().isFileExist(path);
}

void loadPictureAsync(const std::string& path) {
  if (!localFileExists(path)) return;
  // The bus is chosen now, not when the timer fires: swapping the cache in between does not
  // redirect the message, and this bus must still exist on the next frame.
  MsgManager* bus = &pictureCache().bus();
  // A zero-delay global timer fires on the next frame; the loaded picture itself is decoded
  // by the renderer's image cache on first draw.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [bus, path](float) {
        // Checked again because the file can be removed before the timer fires.
        if (localFileExists(path)) bus->sendMsg(path);
      },
      0);
}

}  // namespace app::uikit
