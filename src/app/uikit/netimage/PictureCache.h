#pragma once
// Where network images and videos get their files and hear that a file is ready: the picture
// cache and the bus it announces downloads on. app_main installs the game's download cache;
// without one (a test that installs none) no picture is known and none is fetched, so a view
// keeps its default picture. Tests put a cache of their own in front.
#include <memory>
#include <string>
#include <string_view>

namespace app {
class MsgManager;
}  // namespace app

namespace app::uikit {

class PictureCache {
 public:
  virtual ~PictureCache() = default;
  // The local file the url's picture is (or will be) kept in.
  virtual std::string getImageFullPathWithUrl(std::string_view url) = 0;
  // Starts the download unless the file is in flight; the bus hears the url when it is there.
  virtual void downloadImage(std::string_view url) = 0;
  virtual MsgManager& bus() = 0;
};

PictureCache& pictureCache();
// app_main's cache (not owned); null takes it down.
void installService(PictureCache* cache);
// A cache of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<PictureCache> cache);

// The picture at `path` is read in the background of the frame loop: on the next frame the
// path is announced on the bus (no payload). Nothing is announced for a missing file.
void loadPictureAsync(const std::string& path);

// The local file exists (an empty path does not).
bool localFileExists(std::string_view path);

}  // namespace app::uikit
