/*
 * Answers the launcher's platform calls with desktop behaviour and passes host events on to the
 * launcher bus. The public methods hand an operation's name to the bridge base, which answers from
 * the profile table; a row made with own() ends in ownAnswer. That is how update_resumeDownload
 * starts a simulated download, a repeating timer whose messages stand for the progress of a real
 * one. init has to run before host events can arrive through launchEventCallBack.
 */
#include "src/launch/utils/LaunchAppMiddleManager.h"

#include "engine/scene/Director.h"
#include "src/app/utils/AppMiddleManager_desktop.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/utils/bridge/LaunchBus.h"
#include "src/app/utils/bridge/BridgeSlot.h"
#include "src/app/utils/bridge/CommonOps.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/HostLine.h"
#include "src/launch/utils/LaunchAppMiddleManager_android.h"
#include "src/launch/utils/LaunchAppMiddleManager_ios.h"

namespace launch {

namespace bridge = app::bridge;
using bridge::HostValue;

void launchEventCallBack(std::string_view text) {
  auto line = bridge::parseHostLine(text);
  // A line that does not parse and an event without a row end the same way: logged in redacted
  // form and dropped.
  const bridge::EventRow* row = line ? bridge::findRow(bridge::updateEventRows(), line->event) : nullptr;
  if (!row) {
    bridge::logLine("LAUNCH", "dropped host line: " + bridge::redactHostLine(text));
    return;
  }
  // The message goes out from the scheduler, not from inside the host's call. The lambda owns the
  // parsed line but only points at the row, so the rows of updateEventRows() must stay in place
  // until it has run.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [row, l = std::move(*line)](float) { bridge::launchBus().sendMsg(row->message, row->payload(l)); },
      row->delay);
}

const bridge::BridgeTraits& LaunchAppMiddleManager::traits() {
  static const bridge::BridgeTraits t = {
      {{"Event_callBack", app::Event_callBack}},
      "",
      {{1, "WiFi"}, {2, "G"}, {3, "2/3G"}, {4, "4G"}, {-1, "无网络"}},
      "未知",
  };
  return t;
}

// The game's desktop answers, but where the launcher's differ, and the app-package update.
const bridge::Profile& LaunchAppMiddleManager::profile() {
  using bridge::fixed;
  using bridge::nothing;
  // The rows listed here take the place of the desktop ones of the same name. The fixed network
  // type 1 is the code that traits() names "WiFi".
  static const bridge::Profile table = bridge::Profile::twin(
      bridge::HostForm::None, app::desktop::profile(), sharedOperations(),
      {
          fixed("device_getApnType", 1),
          fixed("device_getChannelId", 997),
          bridge::local("report_vemo_info", bridge::ops::consoleLine,
                        {{"line", "模拟器，Vemo数据上报 "}, {"sep", " "}}),
          fixed("update_isSupportUpdate", true),
          nothing("update_pauseDownload"),
          bridge::own("update_resumeDownload"),
          fixed("update_install", true),
          nothing("update_setWifiOnlyDownload"),
          nothing("update_setSilenceDownload"),
      },
      nullptr);
  return table;
}

LaunchAppMiddleManager::LaunchAppMiddleManager() : LaunchAppMiddleManager(profile(), {}) {}

LaunchAppMiddleManager::LaunchAppMiddleManager(const bridge::Profile& profile, bridge::HostLink link)
    : HostBridge(traits(), profile, link) {}

LaunchAppMiddleManager::~LaunchAppMiddleManager() {
  // The timer's callback holds a bare pointer to this object, so it must not outlive it. The
  // manager may sit in a static slot and be destroyed after the Director at program exit; then
  // there is no scheduler left to ask.
  if (engine::Director::isAlive()) stopSimulatedDownload();
}

void LaunchAppMiddleManager::init() {
  // An entry installed earlier is kept, so calling init after another callback has been set does
  // not replace it.
  bridge::setEventCallBackEntryIfAbsent(launchEventCallBack);
  registerHandleEvent();
}

bridge::HostValue LaunchAppMiddleManager::ownAnswer(std::string_view op, const bridge::Args&) {
  // Only the resume operation has an effect here. The null result is enough, as
  // update_resumeDownload discards its answer.
  if (op == "update_resumeDownload") startSimulatedDownload();
  return nullptr;
}

bool LaunchAppMiddleManager::update_isSupportUpdate() { return flag("update_isSupportUpdate"); }

// Hands the address to the system's opener and ignores the second argument. The result tells about
// the opening, not about a finished download, and no progress messages follow from it.
bool LaunchAppMiddleManager::update_download(std::string_view url, std::string_view) {
  return bridge::openUrl(url);
}

void LaunchAppMiddleManager::update_pauseDownload() { none("update_pauseDownload"); }
void LaunchAppMiddleManager::update_resumeDownload() { none("update_resumeDownload"); }
bool LaunchAppMiddleManager::update_install() { return flag("update_install"); }
void LaunchAppMiddleManager::update_setWifiOnlyDownload(const BridgeValue& value) {
  none("update_setWifiOnlyDownload", {value});
}
void LaunchAppMiddleManager::update_setSilenceDownload(const BridgeValue& value) {
  none("update_setSilenceDownload", {value});
}

void LaunchAppMiddleManager::stopSimulatedDownload() {
  // kInvalidTimer means that no simulation is running, which makes a repeated stop harmless and is
  // also what isSimulatingDownload reads.
  if (downloadTimer_ != engine::kInvalidTimer) {
    engine::Director::getInstance().getScheduler().cancel(downloadTimer_);
    downloadTimer_ = engine::kInvalidTimer;
  }
}

bool LaunchAppMiddleManager::isSimulatingDownload() const {
  return downloadTimer_ != engine::kInvalidTimer;
}

void LaunchAppMiddleManager::startSimulatedDownload() {
  // A second resume restarts the simulation rather than running two at once.
  stopSimulatedDownload();
  downloadProgress_ = kDefaultDownloadStart;
  // A stored "TestTimeOut" sets the starting percentage, as a number or as text: both 40 and "40"
  // start at 40. Text that does not parse, or a value of another type, leaves the default.
  if (auto v = app::gameReadings().launchStoreValue("TestTimeOut")) {
    if (v->is_number()) {
      downloadProgress_ = bridge::toInt(*v);
    } else if (v->is_string()) {
      if (auto n = bridge::parseInt(v->get<std::string>())) downloadProgress_ = static_cast<int>(*n);
    }
  }
  downloadTimer_ = engine::Director::getInstance().getScheduler().scheduleGlobal(
      [this](float) {
        // The step is added and reported before the end is tested, so the last progress message
        // may exceed 100: from 95, a step of 10 would report 105 and then finish.
        downloadProgress_ += kDownloadStep;
        bridge::launchBus().sendMsg("e_middle_did_download_update_progress",
                                    BridgeValue{{"progress", downloadProgress_}});
        if (downloadProgress_ >= 100) {
          // The timer is stopped before the finished message goes out. A listener that resumes the
          // download in response starts a new timer, which a later stop would cancel.
          stopSimulatedDownload();
          bridge::launchBus().sendMsg("e_middle_did_download_finished", BridgeValue{{"result", 1}});
        }
      },
      kDownloadTick, true);
}

std::unique_ptr<LaunchAppMiddleManager> createLaunchAppMiddleManager(
    std::string_view platformName, bridge::AndroidStaticCall* android, bridge::IosStaticCall* ios) {
  // All three classes are handed out as LaunchAppMiddleManager, so the caller does not depend on
  // the platform chosen by name.
  return bridge::createForPlatform<LaunchAppMiddleManager, LaunchAppMiddleManager_android,
                                   LaunchAppMiddleManager_ios>(platformName, android, ios);
}

namespace {
bridge::BridgeSlot<LaunchAppMiddleManager>& slot() {
  // Created on first use and shared by the getter and the setter below, so a manager that is set
  // takes effect for later calls of launchAppMiddleMgr.
  static bridge::BridgeSlot<LaunchAppMiddleManager> s;
  return s;
}
}  // namespace

LaunchAppMiddleManager& launchAppMiddleMgr() { return slot().get(); }
void setLaunchAppMiddleMgr(std::unique_ptr<LaunchAppMiddleManager> bridge) {
  slot().set(std::move(bridge));
}

}  // namespace launch
