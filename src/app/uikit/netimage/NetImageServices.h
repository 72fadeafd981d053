#pragma once
// Where network images and videos get their files and hear that a file is ready: the picture
// cache and the bus it announces downloads on. The game uses the shared ones; tests put their
// own in place.
#include <string>
#include <string_view>

namespace app {
class DownloadManager;
class MsgManager;
}  // namespace app

namespace app::uikit {

struct NetImageServices {
  DownloadManager* downloads = nullptr;  // null: DownloadManager::getInstance()
  MsgManager* bus = nullptr;             // null: the game's bus

  DownloadManager& cache() const;
  MsgManager& messages() const;
};

// The services every later NetImage and NetVideo uses; {} restores the shared ones.
void setNetImageServices(NetImageServices services);
const NetImageServices& netImageServices();

// The picture at `path` is read in the background of the frame loop: on the next frame the
// path is announced on the bus (no payload). Nothing is announced for a missing file.
void loadPictureAsync(const std::string& path);

// The local file exists (an empty path does not).
bool localFileExists(std::string_view path);

}  // namespace app::uikit
