/*
 * Forwards picture lookups and downloads to the manager handed in, or else to the shared one.
 */
#include "src/app/services/DownloadPictures.h"

#include "src/app/network/DownloadManager.h"
#include "src/app/utils/MsgManager.h"

namespace app {

// The fallback is fetched per call and not stored in downloads_, so constructing this object
// touches no singleton.
DownloadManager& DownloadPictures::downloads() { return downloads_ ? *downloads_ : DownloadManager::getInstance(); }

std::string DownloadPictures::getImageFullPathWithUrl(std::string_view url) {
  return downloads().getImageFullPathWithUrl(url);
}

void DownloadPictures::downloadImage(std::string_view url) { downloads().downloadImage(url); }

MsgManager& DownloadPictures::bus() { return bus_ ? *bus_ : MsgManager::shared(); }

}  // namespace app
