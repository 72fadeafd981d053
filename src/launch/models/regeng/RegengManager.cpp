/*
 * Runs one update as a chain of steps, each started by the reply to the one before. A start fixes
 * the offer, gets the server list, compares it with three md5 maps and stops at FLIST_COMPLETE;
 * startDownloadFile then fetches the queued files one by one and ends in updateComplete. Two lists
 * carry the work: replaceArr_ holds what must be installed, flistArr_ the part of it still to be
 * fetched. Outcomes leave through report and the virtual dispatchStatus, whose handler may call
 * straight back in, so state is set before a report is made.
 */
#include "src/launch/models/regeng/RegengManager.h"

#include <utility>

#include "engine/crypto/Md5.h"
#include "engine/crypto/UrlEncode.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "src/app/AppToLaunch.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchUtils.h"

namespace launch {
namespace {

engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

// Hot-update files are pictures and atlases as well as tables; the client's default cap is for
// replies, not for these.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
constexpr double kRequestTimeout = 60;

}  // namespace

// The folder part keeps its slash: "a/b/c.png" gives "a/b/". A path without a slash needs no
// folder and counts as success.
bool createFolderByFile(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  std::string folder = path.substr(0, slash + 1);
  return files().isDirectoryExist(folder) || files().createDirectory(folder);
}

RegengManager::RegengManager() = default;

RegengManager::~RegengManager() {
  // Zero means no request is in flight. The reply handler holds a plain this, so it must not run
  // once the object is gone.
  if (requestId_ != 0) engine::net::httpCancel(requestId_);
}

std::string RegengManager::getRegengDirectory() const { return files().getWritablePath() + std::string(app::kRegengFolder); }
std::string RegengManager::getTempDirectory() const { return files().getWritablePath() + "regeng_temp/"; }

int RegengManager::networkType() { return launchAppMiddleMgr().app_getNetworkType(); }

void RegengManager::dispatchStatus(const RegengReport& report) {
  status_ = static_cast<RegengStatus::Value>(report.value("status", 0));
}

// FAIL and PAUSE pass no progress; the key is then left out of the report rather than sent as
// zero.
void RegengManager::report(RegengStatus::Value status, std::optional<double> progress) {
  RegengReport r = {{"status", static_cast<int>(status)}};
  if (progress) r["progress"] = *progress;
  dispatchStatus(r);
}

// Counts files, not bytes: 10 to replace with 4 still queued gives 0.6. Files recorded in an
// earlier run count as done, and an update with nothing to replace gives 1 instead of dividing by
// zero.
double RegengManager::getProgress() const {
  if (downloadTotal_ == 0) return 1;
  return static_cast<double>(downloadTotal_ - flistArr_.size()) / static_cast<double>(downloadTotal_);
}

// App version "1.2.0" with res code 35 gives "1.2.0,35". The comma is there even when the version
// is empty.
std::string RegengManager::offerTag() const {
  return startedAppVersion_ + "," + std::to_string(startedResVer_);
}

void RegengManager::fixOffer() {
  startedResVer_ = getNewResVer();
  startedUrl_ = getNewResUrl();
  startedAppVersion_ = getAppVersion();
  started_ = true;
  // What the temporary folder holds belongs to another offer (another res code, or the app
  // version before a package update): it must not be resumed or installed under this one.
  const std::string temp = getTempDirectory();
  if (files().isDirectoryExist(temp) && files().getStringFromFile(tempTagPath()) != offerTag())
    files().removeDirectory(temp);
}

bool RegengManager::isDidDownloadServerFlist() const {
  return files().getDataFromFile(serverFlistPath()).has_value();
}

void RegengManager::start() {
  if (busy_) return;
  fixOffer();
  if (isDidDownloadServerFlist()) didDownloadFlist();
  else downloadFlist();
}

void RegengManager::downloadFlist() {
  report(RegengStatus::FLIST_DOWNLOADING, 0.0);
  const std::string temp = getTempDirectory();
  // The tag is written before the list is requested, so a list that reaches the disk already has
  // the offer it belongs to beside it. Without a matching tag the next fixOffer would throw the
  // folder away.
  if (!files().createDirectory(temp) ||
      (files().getStringFromFile(tempTagPath()) != offerTag() &&
       !files().writeDataToFile(offerTag(), tempTagPath()))) {
    report(RegengStatus::FAIL, std::nullopt);
    return;
  }
  busy_ = true;
  // The empty md5 skips the content check, as no digest of the list is known; didDownloadFlist
  // finds out whether it can be read.
  downloadFile(startedUrl_ + getNewResFlistName(), serverFlistPath(), "", kDownloadTries, [this](bool ok) {
    // Cleared before going on: didDownloadFlist reports FLIST_COMPLETE, and a startDownloadFile
    // called from that report would be ignored while busy_ is set.
    busy_ = false;
    if (ok) didDownloadFlist();
    else report(RegengStatus::FAIL, std::nullopt);
  });
}

void RegengManager::failList() {
  // A list that cannot be read is never installed; the next start fetches it again.
  files().removeFile(serverFlistPath());
  serverFlistObj_.reset();
  report(RegengStatus::FAIL, std::nullopt);
}

void RegengManager::didDownloadFlist() {
  auto stored = files().getDataFromFile(serverFlistPath());
  auto server = stored ? regeng::readCompressedFlist(*stored) : std::nullopt;
  if (!server) {
    failList();
    return;
  }
  serverFlistObj_ = std::move(server);

  // A packaged or installed list that is missing or unreadable is no failure: its map stays empty
  // and its files simply do not count as present.
  apkMd5Map_.clear();
  if (auto bytes = files().getDataFromFile(regeng::kFlistZip))
    if (auto packaged = regeng::readCompressedFlist(*bytes)) apkMd5Map_ = regeng::md5Map(*regeng::flistFiles(*packaged));

  updateMd5Map_.clear();
  if (auto text = files().getDataFromFile(getRegengDirectory() + getRegengFlistName()))
    if (auto installed = regeng::readPlainFlist(*text)) updateMd5Map_ = regeng::md5Map(*regeng::flistFiles(*installed));

  tempMd5Map_.clear();
  std::optional<std::vector<regeng::FlistEntry>> done;
  // An unreadable progress list is replaced by a bare head, which forgets earlier downloads. Later
  // lines are appended to this file, so preparation fails if the head cannot be written.
  if (auto text = files().getDataFromFile(tempFlistPath())) done = regeng::readProgressList(*text);
  if (done) {
    tempMd5Map_ = regeng::md5Map(*done);
  } else if (!files().createDirectory(getTempDirectory()) ||
             !files().writeDataToFile(regeng::kProgressHead, tempFlistPath())) {
    report(RegengStatus::FAIL, std::nullopt);
    return;
  }

  // The queues must be complete before the report, since its handler may start the download at
  // once.
  initDownloadQueue();
  report(RegengStatus::FLIST_COMPLETE, 0.0);
}

void RegengManager::initDownloadQueue() {
  replaceArr_.clear();
  flistArr_.clear();
  totalDownloadSize_ = 0;
  std::vector<regeng::FlistEntry> server = regeng::flistFiles(*serverFlistObj_).value_or(std::vector<regeng::FlistEntry>{});
  for (auto& entry : server) {
    // An installed entry hides the packaged one, as the update folder is searched first. If the
    // installed md5 is A and both package and server have B, the file is still replaced.
    auto installed = updateMd5Map_.find(entry.file);
    bool replaced;
    if (installed == updateMd5Map_.end()) {
      auto packaged = apkMd5Map_.find(entry.file);
      replaced = packaged == apkMd5Map_.end() || packaged->second != entry.md5;
    } else {
      replaced = installed->second != entry.md5;
    }
    if (!replaced) continue;
    // Counts the whole update, including files already in the temporary folder.
    totalDownloadSize_ += entry.size;
    auto recorded = tempMd5Map_.find(entry.file);
    // A recorded file is skipped only if its md5 is the one wanted now. The copy into flistArr_
    // has to come before the move below empties the entry.
    if (recorded == tempMd5Map_.end() || recorded->second != entry.md5) flistArr_.push_back(entry);
    replaceArr_.push_back(std::move(entry));
  }
  downloadTotal_ = replaceArr_.size();
}

void RegengManager::startDownloadFile() {
  if (busy_) return;
  if (!started_) fixOffer();
  // With the list not on disk, or not yet parsed in this run, the call only prepares and ends at
  // FLIST_COMPLETE. Another call is needed to fetch the files.
  if (!isDidDownloadServerFlist()) {
    downloadFlist();
    return;
  }
  if (!serverFlistObj_) {
    didDownloadFlist();
    return;
  }
  report(backDownload_ ? RegengStatus::BACK_DOWNLOADING : RegengStatus::DOWNLOADING, 0.0);
  loopDownloadFile();
}

void RegengManager::loopDownloadFile() {
  // Also the way to retry an installation: if a copy failed while the temporary files were intact,
  // the queue is still empty and nothing is downloaded again.
  if (flistArr_.empty()) {
    updateComplete();
    return;
  }
  const regeng::FlistEntry& head = flistArr_.front();
  busy_ = true;
  // A name may hold any byte the list allows (spaces, CJK): the URL carries it percent-encoded.
  downloadFile(startedUrl_ + engine::urlEncodePath(head.file), getTempDirectory() + head.file, head.md5, kDownloadTries, [this](bool ok) {
    busy_ = false;
    if (ok) didDownloadFile();
    else report(RegengStatus::FAIL, std::nullopt);  // the file stays at the head of the queue
  });
}

void RegengManager::didDownloadFile() {
  regeng::FlistEntry head = std::move(flistArr_.front());
  flistArr_.pop_front();
  // A line lost here only costs the file's download again at the next start.
  files().appendToFile(regeng::progressLine(head.file, head.md5), tempFlistPath());
  tempMd5Map_.insert_or_assign(head.file, head.md5);
  if (backDownload_) report(RegengStatus::BACK_DOWNLOADING, getProgress());
  else report(RegengStatus::DOWNLOADING, getProgress() * 0.9);
  if (flistArr_.empty()) {
    updateComplete();
    return;
  }
  // Checked between files, so a call of startDownloadFile off WiFi still fetches one file before
  // it pauses. The queue is kept for the next call.
  if (networkType() != 1 && !isSmallResDownload() && !nonWifiDownload_) {
    report(RegengStatus::PAUSE, std::nullopt);
    return;
  }
  loopDownloadFile();
}

bool RegengManager::installFile(const regeng::FlistEntry& entry, std::string_view bytes) {
  const std::string target = getRegengDirectory() + entry.file;
  return createFolderByFile(target) && files().writeDataToFile(bytes, target);
}

bool RegengManager::replaceTempToUpdate(bool& tempDamaged) {
  for (const auto& entry : replaceArr_) {
    auto bytes = files().getDataFromFile(getTempDirectory() + entry.file);
    // Hashed again because the copy may date from an earlier run. tempDamaged is set only here; a
    // failed write leaves it false, so the good copies are kept for another try.
    if (!bytes || engine::md5Hex(*bytes) != entry.md5) {
      tempDamaged = true;
      return false;
    }
    if (!installFile(entry, *bytes)) return false;
  }
  return true;
}

void RegengManager::deleteTempFile() { files().removeDirectory(getTempDirectory()); }

bool RegengManager::flistToUpdate() {
  const std::string dir = getRegengDirectory();
  return files().createDirectory(dir) &&
         files().writeDataToFile(LaunchUtils::tableToString(*serverFlistObj_, "flist"), dir + getRegengFlistName());
}

void RegengManager::updateComplete() {
  // A background download stops with its files in the temporary folder. A later startDownloadFile
  // with the flag off finds the queue empty and installs them.
  if (backDownload_) {
    report(RegengStatus::BACK_COMPLETE, 1.0);
    return;
  }
  // Without its version record the boot drops the update folder, so an installation stopped
  // half-way leaves the packaged files in force rather than a mix.
  const std::string record = getRegengDirectory() + std::string(regeng::kRegengInfo);
  if (files().isFileExist(record) && !files().removeFile(record)) {
    report(RegengStatus::FAIL, std::nullopt);
    return;
  }
  bool tempDamaged = false;
  if (!replaceTempToUpdate(tempDamaged)) {
    if (tempDamaged) {
      // A downloaded copy went missing or changed: its record no longer holds, so every file
      // of the update is fetched again.
      files().writeDataToFile(regeng::kProgressHead, tempFlistPath());
      tempMd5Map_.clear();
      // updateMd5Map_ still describes the old installation, so files copied before the failure are
      // queued again too.
      initDownloadQueue();
    }
    report(RegengStatus::FAIL, std::nullopt);
    return;
  }
  if (!flistToUpdate()) {
    report(RegengStatus::FAIL, std::nullopt);
    return;
  }
  // Removed only after the list is written, so that each earlier failure keeps the downloads.
  deleteTempFile();
  report(RegengStatus::COMPLETE, 1.0);
}

// `tries` includes the current attempt: 3 allows at most three requests, sent without a pause
// between them. The address is copied into the request because the handler needs it for a retry.
void RegengManager::downloadFile(std::string url, std::string target, std::string md5, int tries, Done done) {
  engine::net::HttpRequest request;
  request.url = url;
  request.maxReplyBytes = kMaxFileBytes;
  request.timeoutSeconds = kRequestTimeout;
  requestId_ = engine::net::httpSend(
      std::move(request), [this, url, target = std::move(target), md5 = std::move(md5), tries,
                           done = std::move(done)](const engine::net::HttpResponse& reply) mutable {
        // Cleared first, since a retry or `done` may send the next request and store its id here.
        requestId_ = 0;
        bool good = reply.status == 200 && (md5.empty() || engine::md5Hex(reply.body) == md5);
        if (good) {
          // A failed write is not tried again.
          done(createFolderByFile(target) && files().writeDataToFile(reply.body, target));
          return;
        }
        if (tries - 1 <= 0) {
          done(false);
          return;
        }
        downloadFile(std::move(url), std::move(target), std::move(md5), tries - 1, std::move(done));
      });
}

}  // namespace launch
