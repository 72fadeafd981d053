#pragma once
// The app-package update: whether the channel's update settings offer this app version a newer
// package (forced or optional), and the state of a download the host reports on the launcher bus.
// Nothing here installs a package: the host opens the address, and may report its own download.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/models/LaunchManagerBase.h"

namespace launch {

class UpdateManager : public LaunchManagerBase {
 public:
  using Value = nlohmann::ordered_json;

  // Listens to the host's five download reports from creation on.
  void initEventListener() override;

  // The update check on the version reply's code and the channel's upd_config entry.
  void didGetData(int code, const Value& entry);
  // A check of its own (AppToLaunch.checkUpdate): the check on the stored entry, answered with
  // "e_response_check_update" {isAuto, code, hasUpdate}.
  void checkUpdate(CheckUpdateType::Value type);

  bool hasUpdate() const { return checkStatus_ == CheckUpdateResult::HAS_UPDATE; }
  // An update on offer, the update scene not shown yet in this run, and no silent download.
  bool isNeedShowUpdateAtLaunch() const;

  std::string getNewAppVer() const;
  std::string getNewAppUrl() const { return text("new_url"); }
  std::string getNewAppMd5() const { return text("newAppMd5"); }
  std::optional<bool> getNewAppForce() const { return newAppForce_; }
  const std::optional<std::string>& getNewVerInfo() const { return newVerInfo_; }
  std::optional<bool> getNewAppSilence() const { return newAppSilence_; }
  double getNewAppSize() const;
  // The award list decoded from newAppAward at the first call and kept; none when the text is
  // absent, empty or not a JSON list.
  const std::optional<Value>& getNewAppAward();
  std::optional<std::string> getNewAppBanner() const;
  DownloadStatus::Value getDownloadStatus() const { return downloadStatus_; }
  double getProgress() const { return progress_; }
  CheckUpdateResult::Value getCheckStatus() const { return checkStatus_; }
  void setCheckStatus(CheckUpdateResult::Value status) { checkStatus_ = status; }
  const std::optional<Value>& getData() const { return data_; }
  void setData(std::optional<Value> data) { data_ = std::move(data); }
  bool getIsDidShowUpdateScene() const { return isDidShowUpdateScene_; }
  void setIsDidShowUpdateScene(bool shown) { isDidShowUpdateScene_ = shown; }

  // Hands the address to the host (not silent, not WiFi-only); the host's answer.
  bool startDownload();
  void resumeDownload();
  bool install();

 private:
  std::string text(const char* key) const;
  void onHostReport(DownloadStatus::Value status, const char* message, const Value& payload);

  CheckUpdateResult::Value checkStatus_ = CheckUpdateResult::NONE;
  std::optional<Value> data_;
  std::optional<bool> newAppForce_;
  std::optional<bool> newAppSilence_;
  std::optional<std::string> newVerInfo_;
  DownloadStatus::Value downloadStatus_ = DownloadStatus::NONE;
  double progress_ = 0;
  bool isDidShowUpdateScene_ = false;
  std::optional<std::optional<Value>> award_;
};

}  // namespace launch
