#pragma once
// The picture cache: files named by URL are downloaded once into "<writable>/image/" and shown
// from there. A finished download is announced on the game's bus by a message named by the URL
// itself (no payload). The local name is a digest of the whole URL plus a safe extension, so no
// URL can choose where a file goes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "src/app/network/HttpClient.h"

namespace app {

class MsgManager;

class DownloadManager {
 public:
  static constexpr std::string_view kFolder = "image/";

  static DownloadManager& getInstance();

  // Creates the image folder and puts it first in the search order. An empty transport:
  // defaultHttpTransport(); null bus: the game's bus.
  explicit DownloadManager(HttpTransport transport = {}, MsgManager* bus = nullptr);
  ~DownloadManager();
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  // The local name of a URL: 32 hex digits of its MD5 and the extension of its last path
  // segment (letters and digits only, up to 5, lower-cased) or ".jpg". Empty for an empty URL.
  static std::string fileNameForUrl(std::string_view url);

  // False for an empty URL; otherwise true, starting a download unless that file is in flight.
  bool downloadImage(std::string_view url);
  // "" for an empty URL; else the found file, or the path the download will write.
  std::string getImageFullPathWithUrl(std::string_view url) const;
  // As above for a local name; "" for a name that is not a plain file name.
  std::string getImageFullPath(std::string_view fileName) const;
  std::string getImageSavePath(std::string_view fileName) const;
  const std::string& getImageDirPath() const { return dir_; }
  // Deletes a cached file; false when it is not there or the name is not a plain file name.
  bool removeDownloadImage(std::string_view fileName);
  // Head pictures are the files named "*_b.jpg" or "*_s.jpg" directly in the image folder; once
  // there are at least kHeaderIconPrune of them, all are deleted. Folders and other files stay.
  // Returns how many were deleted.
  std::size_t removeUserHeaderIcon();
  static constexpr std::size_t kHeaderIconPrune = 6;

  bool isDownloading(std::string_view url) const;
  // Forgets every running download: their replies, when they come, write and announce nothing.
  void cancelAll();

 private:
  void onFinished(std::uint64_t generation, const std::string& url, const std::string& fileName,
                  const engine::net::HttpResponse& response);

  HttpTransport transport_;
  MsgManager* bus_;
  std::string dir_;
  std::uint64_t generation_ = 0;
  // In flight, by local name.
  std::map<std::string, engine::net::HttpRequestId, std::less<>> running_;
};

}  // namespace app
