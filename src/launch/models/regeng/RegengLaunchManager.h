#pragma once
// The hot update in the launcher: decides from each version reply whether an update is on offer
// and whether it is forced, starts it by itself when it is small or the device is on WiFi, turns
// every status report into a launcher-bus message, and records an installed version in
// "RegengInfo.txt", which the boot reads at the next start.
#include <optional>
#include <string>

#include "src/launch/models/regeng/RegengManager.h"

namespace launch {

class RegengLaunchManager : public RegengManager {
 public:
  static constexpr double kDefaultSmallResLimit = 999;  // MiB

  // The launcher-bus message of a status; empty for NONE.
  static std::string_view statusMessage(int status);

  // Offer check of a version reply, good or failed: only a reply with code 200 and data changes
  // anything.
  void didGetData(int code, const RegengReport* data);

  bool hasRegeng() const { return checkStatus_ == CheckRegengResult::HAS_UPDATE; }
  // The server list is not ready yet.
  bool isWaitDownloadFlist() const;
  bool isNeedShowRegeng();
  // The res version in use is at most `lastForceVer`.
  bool getNewResForce();
  int getNewResVer() override;
  std::string getNewResUrl() override;
  double getNewSmallResLimit() const;
  bool isSmallResDownload() override;
  std::int64_t getTotalDownloadSize() const { return totalDownloadSize_; }
  std::string getRegengVersionPath() const;
  std::string getAppVersion() override;

  // The engine's start, only from NONE.
  void start();
  void autoStart();
  void dispatchStatus(const RegengReport& report) override;
  bool flistToUpdate() override;

  CheckRegengResult::Value getCheckStatus() const { return checkStatus_; }
  void setCheckStatus(CheckRegengResult::Value status) { checkStatus_ = status; }

 private:
  // The version record, written with the res code the installed files belong to.
  bool saveVersionInfo();

  std::optional<RegengReport> data_;
  CheckRegengResult::Value checkStatus_ = CheckRegengResult::NONE;
};

}  // namespace launch
