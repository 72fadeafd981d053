#pragma once
// The network pictures' cache: the game's download manager (made on its first use, so its folder
// goes on the search path after the start-up's own) and the bus it announces on, or the ones a
// test hands in.
#include "src/app/uikit/netimage/PictureCache.h"

namespace app {

class DownloadManager;

class DownloadPictures final : public uikit::PictureCache {
 public:
  // Null: DownloadManager::getInstance() and the game's bus.
  explicit DownloadPictures(DownloadManager* downloads = nullptr, MsgManager* bus = nullptr)
      : downloads_(downloads), bus_(bus) {}
  std::string getImageFullPathWithUrl(std::string_view url) override;
  void downloadImage(std::string_view url) override;
  MsgManager& bus() override;

 private:
  DownloadManager& downloads();

  DownloadManager* downloads_;
  MsgManager* bus_;
};

}  // namespace app
