#include "src/launch/utils/LaunchAppMiddleManager.h"

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/BridgeServices.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/HostLine.h"
#include "src/launch/utils/LaunchAppMiddleManager_android.h"
#include "src/launch/utils/LaunchAppMiddleManager_ios.h"

namespace launch {

namespace bridge = app::bridge;

void launchEventCallBack(std::string_view text) {
  auto line = bridge::parseHostLine(text);
  const bridge::EventRow* row = line ? bridge::findRow(bridge::updateEventRows(), line->event) : nullptr;
  if (!row) {
    bridge::logLine("LAUNCH", "dropped host line: " + bridge::redactHostLine(text));
    return;
  }
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [row, l = std::move(*line)](float) { bridge::launchBus().sendMsg(row->message, row->payload(l)); },
      row->delay);
}

LaunchAppMiddleManager::LaunchAppMiddleManager() = default;

LaunchAppMiddleManager::~LaunchAppMiddleManager() {
  if (engine::Director::isAlive()) stopSimulatedDownload();
}

void LaunchAppMiddleManager::init() {
  bridge::setEventCallBackEntryIfAbsent(launchEventCallBack);
  registerScriptHandler([this](std::string_view key, std::string_view line) { handleEvent(key, line); });
}

void LaunchAppMiddleManager::registerScriptHandler(bridge::ScriptHandler) {}

void LaunchAppMiddleManager::handleEvent(std::string_view eventKey, std::string_view line) {
  if (eventKey == "Event_callBack") app::Event_callBack(line);
}

int LaunchAppMiddleManager::getResVersion() { return bridge::resVersion(); }

std::string LaunchAppMiddleManager::getVersion() {
  return device_getVersion() + "." + std::to_string(getResVersion());
}

std::string LaunchAppMiddleManager::getOperatorName() {
  switch (device_getOperator()) {
    case 1: return "移动";
    case 2: return "联通";
    case 3: return "电信";
    default: return "未知";
  }
}

std::string LaunchAppMiddleManager::getApnTypeName() {
  switch (device_getApnType()) {
    case 1: return "WiFi";
    case 2: return "G";
    case 3: return "2/3G";
    case 4: return "4G";
    case -1: return "无网络";
    default: return "未知";
  }
}

int LaunchAppMiddleManager::getPlatform() {
#ifdef _WIN32
  return 1;
#else
  return 2;
#endif
}

std::string LaunchAppMiddleManager::getAudioFileSuffix() { return "mp3"; }
std::string LaunchAppMiddleManager::config_getStringForKey(std::string_view, std::string_view d) {
  return std::string(d);
}
std::string LaunchAppMiddleManager::device_getVersion() { return "t.1.0.1"; }
int LaunchAppMiddleManager::device_getVersionCode() { return 100001; }
std::string LaunchAppMiddleManager::device_getDeviceInfo() { return "Simulator Mac|Mac 10|1136*640"; }
int LaunchAppMiddleManager::device_getChannelId() {
  channelId_ = 997;
  return *channelId_;
}
int LaunchAppMiddleManager::device_getOperator() { return 0; }
int LaunchAppMiddleManager::device_getApnType() { return 1; }
std::string LaunchAppMiddleManager::device_getUserDataSavePath() {
  return engine::FileUtils::getInstance().getWritablePath();
}

std::string LaunchAppMiddleManager::desktopUDID() {
  std::string text = device_getUserDataSavePath();
  if (bridge::onDevServerPath()) {
    if (auto no = bridge::launchDeviceNo()) text += std::to_string(*no);
  }
  return engine::md5Hex(text);
}

std::string LaunchAppMiddleManager::withServerPathPrefix(std::string id) {
  if (bridge::onDevServerPath()) {
    if (auto no = bridge::launchDeviceNo()) return std::to_string(*no) + "_" + id;
  }
  return id;
}

std::string LaunchAppMiddleManager::device_getUUID() { return "mac_" + device_getUDID(); }
std::string LaunchAppMiddleManager::device_getUDID() { return desktopUDID(); }
std::string LaunchAppMiddleManager::device_getIDFA() { return "MAC_SIMULATOR_IDFA_IS_NIL"; }
std::string LaunchAppMiddleManager::device_getIMEI() { return "simulator"; }
int LaunchAppMiddleManager::app_getNetworkType() { return 1; }

bool LaunchAppMiddleManager::update_isSupportUpdate() { return true; }

bool LaunchAppMiddleManager::update_download(std::string_view url, std::string_view) {
  return bridge::openUrl(url);
}

void LaunchAppMiddleManager::update_pauseDownload() {}

void LaunchAppMiddleManager::stopSimulatedDownload() {
  if (downloadTimer_ != engine::kInvalidTimer) {
    engine::Director::getInstance().getScheduler().cancel(downloadTimer_);
    downloadTimer_ = engine::kInvalidTimer;
  }
}

bool LaunchAppMiddleManager::isSimulatingDownload() const {
  return downloadTimer_ != engine::kInvalidTimer;
}

void LaunchAppMiddleManager::update_resumeDownload() {
  // A second resume restarts the simulation rather than running two at once.
  stopSimulatedDownload();
  downloadProgress_ = kDefaultDownloadStart;
  auto& store = bridge::bridgeServices().launchStoreValue;
  if (auto v = store ? store("TestTimeOut") : std::nullopt) {
    if (v->is_number()) {
      downloadProgress_ = app::bridge::toInt(*v);
    } else if (v->is_string()) {
      if (auto n = bridge::parseInt(v->get<std::string>())) downloadProgress_ = static_cast<int>(*n);
    }
  }
  downloadTimer_ = engine::Director::getInstance().getScheduler().scheduleGlobal(
      [this](float) {
        downloadProgress_ += kDownloadStep;
        bridge::launchBus().sendMsg("e_middle_did_download_update_progress",
                                    BridgeValue{{"progress", downloadProgress_}});
        if (downloadProgress_ >= 100) {
          stopSimulatedDownload();
          bridge::launchBus().sendMsg("e_middle_did_download_finished", BridgeValue{{"result", 1}});
        }
      },
      kDownloadTick, true);
}

bool LaunchAppMiddleManager::update_install() { return true; }
void LaunchAppMiddleManager::update_setWifiOnlyDownload(const BridgeValue&) {}
void LaunchAppMiddleManager::update_setSilenceDownload(const BridgeValue&) {}

std::optional<std::string> LaunchAppMiddleManager::ad_getSurportSdkIds() {
  return std::string("1,2,3,4,5,6,7,8,9,99");
}

void LaunchAppMiddleManager::ad_loadAndShowSplash(const BridgeValue&) {
  bridge::console("模拟器连，暂时不显示开屏广告");
}

void LaunchAppMiddleManager::report_vemo_info(std::string_view event, std::string_view value) {
  bridge::console("模拟器，Vemo数据上报 " + std::string(event) + " " + std::string(value));
}

std::unique_ptr<LaunchAppMiddleManager> createLaunchAppMiddleManager(
    std::string_view platformName, bridge::AndroidStaticCall* android, bridge::IosStaticCall* ios) {
  if (platformName == "ios") return std::make_unique<LaunchAppMiddleManager_ios>(ios);
  if (platformName == "android") return std::make_unique<LaunchAppMiddleManager_android>(android);
  return std::make_unique<LaunchAppMiddleManager>();
}

namespace {
std::unique_ptr<LaunchAppMiddleManager>& current() {
  static std::unique_ptr<LaunchAppMiddleManager> bridge;
  return bridge;
}
}  // namespace

LaunchAppMiddleManager& launchAppMiddleMgr() {
  if (!current()) current() = std::make_unique<LaunchAppMiddleManager>();
  return *current();
}

void setLaunchAppMiddleMgr(std::unique_ptr<LaunchAppMiddleManager> bridge) {
  current() = std::move(bridge);
}

}  // namespace launch
