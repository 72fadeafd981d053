#include "src/app/uikit/netimage/NetImageServices.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/network/DownloadManager.h"
#include "src/app/utils/MsgManager.h"

namespace app::uikit {

namespace {
NetImageServices& current() {
  static NetImageServices services;
  return services;
}
}  // namespace

DownloadManager& NetImageServices::cache() const { return downloads ? *downloads : DownloadManager::getInstance(); }
MsgManager& NetImageServices::messages() const { return bus ? *bus : MsgManager::shared(); }

void setNetImageServices(NetImageServices services) { current() = services; }
const NetImageServices& netImageServices() { return current(); }

bool localFileExists(std::string_view path) {
  return !path.empty() && engine::FileUtils::getInstance().isFileExist(path);
}

void loadPictureAsync(const std::string& path) {
  if (!localFileExists(path)) return;
  MsgManager* bus = &current().messages();
  // A zero-delay global timer fires on the next frame; the loaded picture itself is decoded
  // by the renderer's image cache on first draw.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [bus, path](float) {
        if (localFileExists(path)) bus->sendMsg(path);
      },
      0);
}

}  // namespace app::uikit
