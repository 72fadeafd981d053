#pragma once
// The launcher's iOS bridge: class-method calls with keyed records on the host's bridge class.
// The update operations do nothing here (the store updates the app); support and install answer
// true.
#include <optional>
#include <string>
#include <vector>

#include "src/app/utils/bridge/StaticCall.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace launch {

class LaunchAppMiddleManager_ios : public LaunchAppMiddleManager {
 public:
  static const std::vector<app::bridge::KeyedMethod>& hostMethods();

  explicit LaunchAppMiddleManager_ios(app::bridge::IosStaticCall* backend);

  void registerScriptHandler(app::bridge::ScriptHandler handler) override;
  int getPlatform() override { return 2; }
  std::string getAudioFileSuffix() override { return "mp3"; }
  std::string config_getStringForKey(std::string_view key, std::string_view defaultValue) override;
  std::string device_getVersion() override;
  int device_getVersionCode() override;
  std::string device_getDeviceInfo() override;
  int device_getChannelId() override;
  int device_getOperator() override;
  int device_getApnType() override;
  std::string device_getUserDataSavePath() override;
  std::string device_getUUID() override;
  std::string device_getUDID() override;
  std::string device_getIDFA() override;
  std::string device_getIMEI() override { return "ios_imei_is_not_set"; }
  int app_getNetworkType() override;
  bool update_isSupportUpdate() override { return true; }
  void update_pauseDownload() override {}
  void update_resumeDownload() override {}
  bool update_install() override { return true; }
  void update_setWifiOnlyDownload(const BridgeValue&) override {}
  void update_setSilenceDownload(const BridgeValue&) override {}
  std::optional<std::string> ad_getSurportSdkIds() override;
  void ad_loadAndShowSplash(const BridgeValue& params) override;
  void report_vemo_info(std::string_view, std::string_view) override {}

 private:
  int number(std::string_view method);
  std::string text(std::string_view method, std::string fallback,
                   const std::vector<app::bridge::HostValue>& values = {});

  app::bridge::KeyedCaller host_;
  std::optional<std::string> version_;
  std::optional<int> versionCode_;
  std::optional<std::string> deviceInfo_;
  std::optional<int> operator_;
  std::optional<int> apnType_;
  std::optional<std::string> userDataSavePath_;
};

}  // namespace launch
