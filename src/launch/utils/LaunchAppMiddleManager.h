#pragma once
// The launcher's own bridge to the host: version, channel and device identity for its requests,
// the network type for hot-update downloads, the app-package update operations and the partner
// platform's load reports. This class is the desktop form (and the base of the phone forms); the
// desktop simulates an app-package download. Its module also holds the launcher's callback entry,
// which knows the six update events only, until the game's entry replaces it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace launch {

using BridgeValue = nlohmann::ordered_json;

class LaunchAppMiddleManager {
 public:
  static constexpr int kDefaultDownloadStart = 100;
  static constexpr int kDownloadStep = 10;
  static constexpr float kDownloadTick = 1.0f;

  LaunchAppMiddleManager();
  virtual ~LaunchAppMiddleManager();
  LaunchAppMiddleManager(const LaunchAppMiddleManager&) = delete;
  LaunchAppMiddleManager& operator=(const LaunchAppMiddleManager&) = delete;

  // Installs the launcher's callback entry when none exists, then registers handleEvent.
  void init();
  virtual void registerScriptHandler(app::bridge::ScriptHandler handler);
  // Only "Event_callBack" lines are taken.
  void handleEvent(std::string_view eventKey, std::string_view line);

  int getResVersion();
  std::string getVersion();
  std::string getOperatorName();
  std::string getApnTypeName();
  virtual int getPlatform();
  virtual std::string getAudioFileSuffix();
  virtual std::string config_getStringForKey(std::string_view key, std::string_view defaultValue);
  virtual std::string device_getVersion();
  virtual int device_getVersionCode();
  virtual std::string device_getDeviceInfo();
  virtual int device_getChannelId();
  virtual int device_getOperator();
  virtual int device_getApnType();
  virtual std::string device_getUserDataSavePath();
  virtual std::string device_getUUID();
  virtual std::string device_getUDID();
  virtual std::string device_getIDFA();
  virtual std::string device_getIMEI();
  virtual int app_getNetworkType();

  virtual bool update_isSupportUpdate();
  // Opens the address with the system on every platform (http and https only); the digest is
  // not used. False when the address was refused or could not be handed over.
  bool update_download(std::string_view url, std::string_view md5);
  virtual void update_pauseDownload();
  virtual void update_resumeDownload();
  virtual bool update_install();
  // Only the boolean true counts as true.
  virtual void update_setWifiOnlyDownload(const BridgeValue& flag);
  virtual void update_setSilenceDownload(const BridgeValue& flag);

  virtual std::optional<std::string> ad_getSurportSdkIds();
  virtual void ad_loadAndShowSplash(const BridgeValue& params);
  virtual void report_vemo_info(std::string_view event, std::string_view value);

  // md5 of this class's save path, with the device number appended on the "dev" server path.
  std::string desktopUDID();
  bool isSimulatingDownload() const;

 protected:
  // The device number and "_" in front of an id on the "dev" server path.
  static std::string withServerPathPrefix(std::string id);

  std::optional<int> channelId_;

 private:
  void stopSimulatedDownload();
  engine::TimerId downloadTimer_ = engine::kInvalidTimer;
  int downloadProgress_ = 0;
};

// The launcher's callback entry: the six update events, 0.05 s later, on the launcher's bus.
void launchEventCallBack(std::string_view line);

// The class by platform name ("ios", "android", anything else the desktop).
std::unique_ptr<LaunchAppMiddleManager> createLaunchAppMiddleManager(
    std::string_view platformName, app::bridge::AndroidStaticCall* android = nullptr,
    app::bridge::IosStaticCall* ios = nullptr);

// The launcher's bridge, kept for the whole process; a desktop one until one is installed.
LaunchAppMiddleManager& launchAppMiddleMgr();
void setLaunchAppMiddleMgr(std::unique_ptr<LaunchAppMiddleManager> bridge);

}  // namespace launch
