/*
 * Turns a picture URL into a local file and tells the rest of the game when that file is ready. A
 * request derives the local name, records it in running_, and hands a GET to the transport; the
 * reply comes back through onFinished(), which drops the record, writes the body under dir_ and
 * posts the URL on the bus. Path lookups and deletion build on the same dir_. The counter
 * generation_ ties each reply to the period in which it was requested, so cancelAll() can void
 * them together.
 */
#include "src/app/network/DownloadManager.h"

#include <cctype>
#include <utility>
#include <vector>

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"

namespace app {

namespace {

// Counted without the dot: "jpeg" fits, while an eight-letter tail falls back to "jpg".
constexpr std::size_t kMaxExtension = 5;

// A plain name inside the image folder: no folders, no "..".
bool isPlainName(std::string_view name) {
  // The slash test turns down "a/b.jpg" even where the path check accepts it as a relative path.
  return engine::isSafeRelativePath(name) && name.find('/') == std::string_view::npos;
}

bool isHeaderIcon(std::string_view name) {
  return name.ends_with("_b.jpg") || name.ends_with("_s.jpg");
}

}  // namespace

DownloadManager& DownloadManager::getInstance() {
  // Never destroyed: at exit the network loop may already be gone, so nothing may be cancelled.
  static DownloadManager* manager = new DownloadManager();
  return *manager;
}

// The transport is taken or replaced as a whole: one without `send` loses its `cancel` too. A bus
// passed in is not owned and must outlive the manager.
DownloadManager::DownloadManager(HttpTransport transport, MsgManager* bus)
    : transport_(transport.send ? std::move(transport) : defaultHttpTransport()),
      bus_(bus ? bus : &MsgManager::shared()) {
  auto& files = engine::FileUtils::getInstance();
  dir_ = files.getWritablePath() + std::string(kFolder);
  files.createDirectory(dir_);
  files.addSearchPath(dir_, true);
}

// Reply handlers hold `this`, so running requests are cancelled before the members go away.
DownloadManager::~DownloadManager() { cancelAll(); }

// For "a/Pic.PNG" the segment is "Pic.PNG" and the extension "png". For "a/p.png?w=2" the tail is
// "png?w=2", seven characters, so the extension is "jpg". The digest covers the whole text, so two
// URLs differing only in their query get separate files.
std::string DownloadManager::fileNameForUrl(std::string_view url) {
  if (url.empty()) return {};
  std::string_view segment = url.substr(url.rfind('/') == std::string_view::npos ? 0 : url.rfind('/') + 1);
  std::string extension = "jpg";
  if (auto dot = segment.rfind('.'); dot != std::string_view::npos) {
    std::string_view tail = segment.substr(dot + 1);
    bool alnum = !tail.empty() && tail.size() <= kMaxExtension;
    // The loop variable is unsigned because std::isalnum is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    for (unsigned char c : tail) alnum = alnum && std::isalnum(c);
    if (alnum) {
      extension.clear();
      for (unsigned char c : tail) extension += static_cast<char>(std::tolower(c));
    }
  }
  return engine::md5Hex(url) + "." + extension;
}

// Looks only at running_, not at the disk: asking again for a picture that is already saved sends
// a new request.
bool DownloadManager::downloadImage(std::string_view url) {
  std::string fileName = fileNameForUrl(url);
  if (fileName.empty()) return false;
  if (running_.find(fileName) != running_.end()) return true;

  auto request = createHTTPRequest(url, "GET");
  // Recorded before sending, with 0 standing in for the id. If the transport answers inside
  // send(), onFinished() has already erased the entry and the lookup below leaves it so; recording
  // afterwards would leave a finished file marked as in flight for good.
  running_[fileName] = 0;
  std::uint64_t generation = generation_;
  auto id = transport_.send(std::move(*request),
                            [this, generation, url = std::string(url), fileName](
                                const engine::net::HttpResponse& response) {
                              onFinished(generation, url, fileName, response);
                            });
  if (auto it = running_.find(fileName); it != running_.end()) it->second = id;
  return true;
}

void DownloadManager::onFinished(std::uint64_t generation, const std::string& url,
                                 const std::string& fileName,
                                 const engine::net::HttpResponse& response) {
  // A reply from before cancelAll() belongs to a download nobody waits for any more.
  if (generation != generation_) return;
  // Erased before the outcome is examined, so a failed download can be requested again, and a
  // listener on the bus already sees isDownloading() as false.
  running_.erase(fileName);
  if (response.status != 200) {
    print_http("picture download failed, status {}", response.status);
    return;
  }
  if (!engine::FileUtils::getInstance().writeDataToFile(response.body, getImageSavePath(fileName))) {
    print_http("picture not saved");
    return;
  }
  bus_->sendMsg(url);
}

std::string DownloadManager::getImageFullPathWithUrl(std::string_view url) const {
  if (url.empty()) return {};
  return getImageFullPath(fileNameForUrl(url));
}

// The search may find the file outside dir_. The fallback is only a path to write to, so a
// non-empty result does not prove that a file exists.
std::string DownloadManager::getImageFullPath(std::string_view fileName) const {
  if (!isPlainName(fileName)) return {};
  std::string found = engine::FileUtils::getInstance().fullPathForFilename(fileName);
  return found.empty() ? getImageSavePath(fileName) : found;
}

std::string DownloadManager::getImageSavePath(std::string_view fileName) const {
  return dir_ + std::string(fileName);
}

// Deletes only below dir_, even when getImageFullPath() would find the same name elsewhere.
bool DownloadManager::removeDownloadImage(std::string_view fileName) {
  if (!isPlainName(fileName)) return false;
  return engine::FileUtils::getInstance().removeFile(getImageSavePath(fileName));
}

// Names are collected first and nothing is deleted until the count is known: five icons give 0 and
// stay, six are all tried. The result counts successful deletions only.
std::size_t DownloadManager::removeUserHeaderIcon() {
  auto& files = engine::FileUtils::getInstance();
  std::vector<std::string> icons;
  for (const std::string& entry : files.listFiles(dir_)) {
    // A listed folder ends with '/' and so has no plain name.
    std::string_view name = entry;
    name.remove_prefix(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
    if (isPlainName(name) && isHeaderIcon(name)) icons.emplace_back(name);
  }
  if (icons.size() < kHeaderIconPrune) return 0;
  std::size_t removed = 0;
  for (const auto& name : icons) removed += removeDownloadImage(name) ? 1 : 0;
  return removed;
}

bool DownloadManager::isDownloading(std::string_view url) const {
  std::string fileName = fileNameForUrl(url);
  return !fileName.empty() && running_.find(fileName) != running_.end();
}

// The generation moves on before any cancel call. Should a transport answer from inside cancel,
// onFinished() returns at once and does not erase from running_ while this loop walks it.
void DownloadManager::cancelAll() {
  ++generation_;
  if (transport_.cancel) {
    for (auto& [name, id] : running_) transport_.cancel(id);
  }
  running_.clear();
}

}  // namespace app
