#pragma once
// The hot-update engine. Given a res code and the address of its files, it fetches the server
// list, works out which files differ from what the device has (the installed update, else the
// package), downloads them one at a time into the temporary folder with an md5 check, records
// every verified file in a progress list that survives a restart, and installs them into the
// update folder, which the boot puts ahead of the packaged files in the search order.
//
// The update carries data only: files are copied and found by name, never run.
//
// The temporary folder records the app version and res code its list belongs to
// ("RegengInfo.txt" there, one of the engine's own names); a start for another offer discards
// it. Installation first removes the update folder's version record, so an installation cut
// short is never taken for a complete one, and writes the installed list and the version record
// only when every copy succeeded.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/launch/models/regeng/RegengFlist.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/models/LaunchManagerBase.h"

namespace launch {

using RegengReport = nlohmann::ordered_json;  // {status, progress}

class RegengManager : public LaunchManagerBase {
 public:
  static constexpr int kDownloadTries = 3;

  RegengManager();
  // A request still in flight is cancelled: its reply is never handled.
  ~RegengManager() override;
  RegengManager(const RegengManager&) = delete;
  RegengManager& operator=(const RegengManager&) = delete;

  // With a stored server list of this offer, prepares at once; otherwise downloads the list.
  void start();
  // Starts or resumes the queue after FLIST_COMPLETE, FAIL or PAUSE. Ignored while a list or
  // file download runs, so there is never a second loop over the queue.
  void startDownloadFile();
  // The stored server list exists and can be read.
  bool isDidDownloadServerFlist() const;

  RegengStatus::Value getStatus() const { return status_; }
  void setStatus(RegengStatus::Value status) { status_ = status; }
  double getProgress() const;
  std::size_t getRemainFileCount() const { return flistArr_.size(); }
  void setBackDownLoad(bool flag) { backDownload_ = flag; }
  bool getBackDownLoad() const { return backDownload_; }
  void setNonWifiDownload(bool flag) { nonWifiDownload_ = flag; }
  bool getNonWifiDownload() const { return nonWifiDownload_; }
  bool isBusy() const { return busy_; }

  // The offer the running update belongs to, fixed when the update starts.
  int startedResVer() const { return startedResVer_; }

  // Overridable operations, with the engine's own values.
  virtual int getNewResVer() { return 0; }
  virtual std::string getNewResUrl() { return {}; }
  virtual bool isSmallResDownload() { return true; }
  // The app version the offer belongs to; recorded with the res code in the temporary folder.
  virtual std::string getAppVersion() { return {}; }
  // Every status report goes through here; the engine's step stores the status.
  virtual void dispatchStatus(const RegengReport& report);
  // Last step of an installation: writes the installed list. False when it could not.
  virtual bool flistToUpdate();
  virtual std::string getNewResFlistName() const { return std::string(regeng::kFlistZip); }
  virtual std::string getServerFlistName() const { return std::string(regeng::kFlistZip); }
  virtual std::string getTempFlistName() const { return std::string(regeng::kFlistTxt); }
  virtual std::string getRegengFlistName() const { return std::string(regeng::kFlistTxt); }
  virtual std::string getRegengDirectory() const;
  virtual std::string getTempDirectory() const;
  virtual std::string getServerDirectory() const { return getTempDirectory(); }
  // The host's network type (1: WiFi), through the launcher's bridge.
  virtual int networkType();

 protected:
  void report(RegengStatus::Value status, std::optional<double> progress);
  // One copy of an installation: the file's bytes into the update folder. Tests stop here to
  // cut an installation short.
  virtual bool installFile(const regeng::FlistEntry& entry, std::string_view bytes);

  RegengStatus::Value status_ = RegengStatus::NONE;
  bool backDownload_ = false;
  bool nonWifiDownload_ = false;
  std::optional<ListValue> serverFlistObj_;
  regeng::Md5Map apkMd5Map_;
  regeng::Md5Map updateMd5Map_;
  regeng::Md5Map tempMd5Map_;
  std::vector<regeng::FlistEntry> replaceArr_;
  std::deque<regeng::FlistEntry> flistArr_;
  std::size_t downloadTotal_ = 0;
  std::int64_t totalDownloadSize_ = 0;

 private:
  using Done = std::function<void(bool ok)>;
  // Takes the offer's res code, address and app version for the rest of the run.
  void fixOffer();
  std::string offerTag() const;
  void downloadFlist();
  void didDownloadFlist();
  void initDownloadQueue();
  void loopDownloadFile();
  void didDownloadFile();
  void updateComplete();
  bool replaceTempToUpdate(bool& tempDamaged);
  void deleteTempFile();
  void downloadFile(std::string url, std::string target, std::string md5, int tries, Done done);
  void failList();

  std::string serverFlistPath() const { return getServerDirectory() + getServerFlistName(); }
  std::string tempFlistPath() const { return getTempDirectory() + getTempFlistName(); }
  std::string tempTagPath() const { return getTempDirectory() + std::string(regeng::kRegengInfo); }

  bool busy_ = false;
  bool started_ = false;
  int startedResVer_ = 0;
  std::string startedUrl_;
  std::string startedAppVersion_;
  std::uint64_t requestId_ = 0;
};

// Creates the folders on the way to a file: every prefix of the path's folder part.
bool createFolderByFile(const std::string& path);

}  // namespace launch
