/*
 * Adds the launcher's rules to the base hot-update manager: which resource version is on offer,
 * whether it is forced, and when the download may begin unasked. A version reply is stored in
 * didGetData and the getters read it again at each call, together with the installed version in
 * the shared launch globals. Status changes come through dispatchStatus, which tells the bus and
 * may then start the download. When the base's update step succeeds, flistToUpdate records the new
 * version on disk and in the globals.
 */
#include "src/launch/models/regeng/RegengLaunchManager.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "engine/platform/FileUtils.h"
#include "src/app/AppToLaunch.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchMsgManager.h"

namespace launch {
namespace {

// A whole number given as a number or as decimal text; none for anything else.
std::optional<int> wholeNumber(const RegengReport& v) {
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    if (n < INT_MIN || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Refuses fractions, infinities and NaN, and checks the range before the cast, which would be
    // undefined outside it: 35.0 gives 35, 35.5 gives none.
    if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return std::nullopt;
    return static_cast<int>(d);
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be used up: "35" and "-3" pass, while "35a", " 35", "+35" and an empty
    // string give none.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

// Gives null when there is no reply yet, it is not an object, or the key is missing. The pointer
// leads into the stored reply and is invalid once didGetData replaces it.
const RegengReport* member(const std::optional<RegengReport>& data, std::string_view key) {
  if (!data || !data->is_object()) return nullptr;
  auto it = data->find(key);
  return it == data->end() ? nullptr : &*it;
}

}  // namespace

std::string_view RegengLaunchManager::statusMessage(int status) {
  switch (status) {
    case RegengStatus::DOWNLOADING: return "e_regeng_status_downloading";
    case RegengStatus::COMPLETE: return "e_regeng_status_complete";
    case RegengStatus::BACK_DOWNLOADING: return "e_regeng_status_back_downloading";
    case RegengStatus::BACK_COMPLETE: return "e_regeng_status_back_complete";
    case RegengStatus::FAIL: return "e_regeng_status_fail";
    case RegengStatus::PAUSE: return "e_regeng_status_pause";
    case RegengStatus::FLIST_DOWNLOADING: return "e_regeng_status_flist_downloading";
    case RegengStatus::FLIST_COMPLETE: return "e_regeng_status_flist_complete";
    default: break;
  }
  return {};
}

void RegengLaunchManager::didGetData(int code, const RegengReport* data) {
  // A failed reply changes nothing: an earlier reply and the check status stay in force.
  if (code != 200 || !data) return;
  data_ = *data;
  // Must follow the assignment above, because getNewResVer reads the stored reply. With 34
  // installed, an offer of 35 is an update and an offer of 34 is not; 0 means nothing is offered
  // for this app version.
  int offered = getNewResVer();
  checkStatus_ = offered != 0 && app::launchGlobals().resVersion < offered ? CheckRegengResult::HAS_UPDATE
                                                                           : CheckRegengResult::NO_UPDATE;
}

bool RegengLaunchManager::isWaitDownloadFlist() const {
  return hasRegeng() && (status_ == RegengStatus::NONE || status_ == RegengStatus::FLIST_DOWNLOADING);
}

bool RegengLaunchManager::isNeedShowRegeng() {
  // After a failure only a forced update is still shown; an optional one is dropped.
  return hasRegeng() && (status_ != RegengStatus::FAIL || getNewResForce());
}

bool RegengLaunchManager::getNewResForce() {
  const RegengReport* last = member(data_, "lastForceVer");
  int lastForceVer = last ? wholeNumber(*last).value_or(0) : 0;
  // The limit itself is included: with lastForceVer 120, installed version 120 is forced and 121
  // is not. A missing or unreadable value counts as 0.
  return app::launchGlobals().resVersion <= lastForceVer;
}

// Follows res_ver, then the running app version, then res_code. For app version 1.2.0,
// {"res_ver":{"1.2.0":{"res_code":"35"}}} gives 35; a step that is missing or of the wrong type
// gives 0.
int RegengLaunchManager::getNewResVer() {
  const RegengReport* resVer = member(data_, "res_ver");
  if (!resVer || !resVer->is_object()) return 0;
  auto app = resVer->find(app::launchGlobals().appVersion);
  if (app == resVer->end() || !app->is_object()) return 0;
  auto code = app->find("res_code");
  if (code == app->end()) return 0;
  return wholeNumber(*code).value_or(0);
}

std::string RegengLaunchManager::getNewResUrl() {
  int offered = getNewResVer();
  if (offered <= 0) return {};
  const auto& globals = app::launchGlobals();
  // For app version 1.2.0 and offer 35 this ends in "/res/1.2.0/35/"; the closing slash lets file
  // names be appended directly.
  return globals.paramHttpUrl + "/res/" + globals.appVersion + "/" + std::to_string(offered) + "/";
}

std::string RegengLaunchManager::getAppVersion() { return app::launchGlobals().appVersion; }

double RegengLaunchManager::getNewSmallResLimit() const {
  const RegengReport* limit = member(data_, "newSmallResLimit");
  if (!limit || !limit->is_number()) return kDefaultSmallResLimit;
  return limit->get<double>();
}

bool RegengLaunchManager::isSmallResDownload() {
  // Bytes become KiB on the left and the limit goes from MiB to KiB on the right. With a limit of
  // 5, 5242879 bytes count as small and 5242880 do not.
  return static_cast<double>(totalDownloadSize_) / 1024 < getNewSmallResLimit() * 1024;
}

std::string RegengLaunchManager::getRegengVersionPath() const {
  return getRegengDirectory() + std::string(regeng::kRegengInfo);
}

void RegengLaunchManager::start() {
  // The guard keeps a repeated call from starting the base manager again once the status has moved
  // on.
  if (status_ == RegengStatus::NONE) RegengManager::start();
}

void RegengLaunchManager::autoStart() {
  if (!hasRegeng() || isWaitDownloadFlist() || status_ != RegengStatus::FLIST_COMPLETE) return;
  // A small update starts on whatever network there is; a larger one starts by itself only on
  // network type 1 and otherwise waits for a call to startDownloadFile.
  if (isSmallResDownload() || networkType() == 1) startDownloadFile();
}

void RegengLaunchManager::dispatchStatus(const RegengReport& report) {
  RegengManager::dispatchStatus(report);
  // Works on a copy because the base's report is const; needForce is worked out at each dispatch,
  // as the installed version may have changed since the last one.
  RegengReport payload = report;
  payload["needForce"] = getNewResForce();
  std::string_view name = statusMessage(status_);
  // A status without a message, such as NONE, is not sent on the bus.
  if (!name.empty()) sendLaunchMsg(name, payload);
  // Listeners see FLIST_COMPLETE before any DOWNLOADING.
  if (status_ == RegengStatus::FLIST_COMPLETE) autoStart();
}

bool RegengLaunchManager::saveVersionInfo() {
  // The record is the app version and the resource version with a comma between, for example
  // "1.2.0,35".
  const std::string record = app::launchGlobals().appVersion + "," + std::to_string(startedResVer());
  // The file is written before the values in memory change, so if writing fails the old version
  // stays in force and the caller sees false.
  if (!engine::FileUtils::getInstance().writeDataToFile(record, getRegengVersionPath())) return false;
  app::launchGlobals().resVersion = startedResVer();
  checkStatus_ = CheckRegengResult::NO_UPDATE;
  return true;
}

// The order matters: the version is recorded only after the base step succeeds, so the record
// never names a version whose step failed. A failed write makes the whole step fail.
bool RegengLaunchManager::flistToUpdate() { return RegengManager::flistToUpdate() && saveVersionInfo(); }

}  // namespace launch
