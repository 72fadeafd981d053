/*
 * Decides from the stored channel settings whether an update is on offer, and relays the host's
 * download reports to the launcher bus. didGetData compares the device version with the bounds in
 * the settings and keeps that record, which the getters then read on demand; checkUpdate runs the
 * same decision and announces the outcome. Reports and decisions share progress_: a progress
 * report must exceed it to be passed on, and a new offer sets it back to zero.
 */
#include "src/launch/models/update/UpdateManager.h"

#include "src/launch/LaunchManager.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/launch/utils/LaunchUtils.h"

namespace launch {
namespace {

// An absent key and a value that is not text both give an empty string, so callers only have to
// test for emptiness.
std::string textOf(const nlohmann::ordered_json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void UpdateManager::initEventListener() {
  struct Row {
    const char* host;
    DownloadStatus::Value status;
    const char* sent;
  };
  static constexpr Row kRows[] = {
      {"e_middle_did_download_start", DownloadStatus::START, "e_did_download_start"},
      {"e_middle_did_download_update_progress", DownloadStatus::DOWNLOADING, "e_did_download_update_progress"},
      {"e_middle_did_download_pause", DownloadStatus::PAUSE, "e_did_download_pause"},
      {"e_middle_did_download_finished", DownloadStatus::FINISH, "e_did_download_finished"},
      {"e_middle_did_download_fail", DownloadStatus::FAIL, "e_did_download_fail"},
  };
  for (const Row& row : kRows) {
    // The listener captures its own copy of the row and does not depend on the loop variable.
    regLaunchMsg(*this, [this, row](const MsgEvent& e) { onHostReport(row.status, row.sent, e.msg()); }, row.host);
  }
}

void UpdateManager::onHostReport(DownloadStatus::Value status, const char* message, const Value& payload) {
  // The status is stored before the progress filter, so getDownloadStatus is current even when the
  // report is dropped. With progress_ at 40, reports of 40 and 35 stop below and 41 goes on; a
  // report without a numeric progress counts as 0 and is dropped.
  downloadStatus_ = status;
  if (status == DownloadStatus::DOWNLOADING) {
    double progress = 0;
    if (const auto it = payload.find("progress"); it != payload.end() && it->is_number()) progress = it->get<double>();
    // Only a report that moves forward reaches the alert.
    if (progress <= progress_) return;
    progress_ = progress;
  }
  sendLaunchMsg(message, Value{{"status", status}, {"msg", payload}});
}

void UpdateManager::didGetData(int code, const Value& entry) {
  // Unusable input leaves the previous decision, flags and record as they were.
  if (code != 200 || !entry.is_object()) return;
  const auto upd = entry.find("upd");
  if (upd == entry.end() || !upd->is_object()) return;
  const std::string minVer = textOf(*upd, "min_ver");
  const std::string maxVer = textOf(*upd, "max_ver");
  const std::string url = textOf(*upd, "new_url");
  CheckUpdateResult::Value result = CheckUpdateResult::NO_UPDATE;
  if (!minVer.empty() && !maxVer.empty() && !url.empty()) {
    newAppSilence_ = false;
    newVerInfo_ = textOf(*upd, "new_info");
    const std::string device = gLaunchMgr().getAppMiddleManager().device_getVersion();
    // Part by part; versions whose kinds differ (letters or not) are never compared.
    const auto belowMin = LaunchUtils::compareVersion(device, minVer);
    const auto belowMax = LaunchUtils::compareVersion(device, maxVer);
    if (belowMin && belowMax) {
      // The minimum is tested first, so a forced update wins over an optional one. With bounds
      // 1.2.0 and 1.5.0, a device on 1.1.0 is forced, 1.3.0 gets the optional offer and 1.5.0 gets
      // none.
      if (*belowMin < 0) {
        result = CheckUpdateResult::HAS_UPDATE;
        newAppForce_ = true;
      } else if (*belowMax < 0) {
        result = CheckUpdateResult::HAS_UPDATE;
        newAppForce_ = false;
      }
    }
  }
  // The record is kept even when there is no update, since the getters read their texts from it.
  data_ = *upd;
  checkStatus_ = result;
  // A fresh offer has to accept low progress values again.
  if (result == CheckUpdateResult::HAS_UPDATE) progress_ = 0;
}

void UpdateManager::checkUpdate(CheckUpdateType::Value type) {
  didGetData(200, gLaunchMgr().getOnlineParamManager().getUpdData());
  sendLaunchMsg("e_response_check_update",
                Value{{"isAuto", type == CheckUpdateType::AUTO}, {"code", 200}, {"hasUpdate", hasUpdate()}});
}

bool UpdateManager::isNeedShowUpdateAtLaunch() const {
  return hasUpdate() && !isDidShowUpdateScene_ && !newAppSilence_.value_or(false);
}

std::string UpdateManager::text(const char* key) const { return data_ ? textOf(*data_, key) : std::string(); }

std::string UpdateManager::getNewAppVer() const {
  std::string v = text("new_ver");
  return v.empty() ? text("max_ver") : v;
}

double UpdateManager::getNewAppSize() const {
  if (!data_) return 0;
  const auto it = data_->find("newAppSize");
  if (it == data_->end()) return 0;
  if (it->is_number()) return it->get<double>();
  // The size may also arrive as text holding a JSON number, such as "1024"; anything else counts
  // as 0.
  if (it->is_string()) {
    const Value n = LaunchUtils::jsonDecode(it->get<std::string>());
    if (n.is_number()) return n.get<double>();
  }
  return 0;
}

const std::optional<UpdateManager::Value>& UpdateManager::getNewAppAward() {
  // The outer optional says whether decoding has happened, the inner one whether there is a list.
  // An empty result is kept too, so the first call has to come after the settings are stored.
  if (!award_) {
    const Value list = LaunchUtils::jsonDecode(text("newAppAward"));
    award_ = list.is_array() ? std::optional<Value>(list) : std::nullopt;
  }
  return *award_;
}

std::optional<std::string> UpdateManager::getNewAppBanner() const {
  std::string banner = text("newAppBanner");
  if (banner.empty()) return std::nullopt;
  return banner;
}

bool UpdateManager::startDownload() {
  LaunchAppMiddleManager& bridge = gLaunchMgr().getAppMiddleManager();
  bridge.update_setSilenceDownload(false);
  bridge.update_setWifiOnlyDownload(false);
  return bridge.update_download(getNewAppUrl(), getNewAppMd5());
}

void UpdateManager::resumeDownload() { gLaunchMgr().getAppMiddleManager().update_resumeDownload(); }

bool UpdateManager::install() { return gLaunchMgr().getAppMiddleManager().update_install(); }

}  // namespace launch
