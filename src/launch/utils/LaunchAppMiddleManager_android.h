#pragma once
// The launcher's Android bridge: static calls on the host class "JNI", the same methods and
// signatures as the game's bridge where both have them, plus the app-package update operations.
#include <optional>
#include <string>
#include <vector>

#include "src/app/utils/bridge/StaticCall.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace launch {

class LaunchAppMiddleManager_android : public LaunchAppMiddleManager {
 public:
  static const std::vector<app::bridge::JniMethod>& hostMethods();

  explicit LaunchAppMiddleManager_android(app::bridge::AndroidStaticCall* backend);

  int getPlatform() override { return 1; }
  std::string getAudioFileSuffix() override { return "ogg"; }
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
  std::string device_getIMEI() override;
  int app_getNetworkType() override;
  bool update_isSupportUpdate() override;
  void update_pauseDownload() override;
  void update_resumeDownload() override;
  bool update_install() override;
  void update_setWifiOnlyDownload(const BridgeValue& flag) override;
  void update_setSilenceDownload(const BridgeValue& flag) override;
  std::optional<std::string> ad_getSurportSdkIds() override;
  void ad_loadAndShowSplash(const BridgeValue& params) override;
  void report_vemo_info(std::string_view event, std::string_view value) override;

 private:
  int integer(std::string_view method);
  std::string text(std::string_view method, std::string fallback,
                   const std::vector<app::bridge::HostValue>& args = {});
  bool flag(std::string_view method);

  app::bridge::JniCaller host_;
  std::optional<std::string> version_;
  std::optional<int> versionCode_;
  std::optional<std::string> deviceInfo_;
  std::optional<int> operator_;
  std::optional<int> apnType_;
  std::optional<std::string> userDataSavePath_;
};

}  // namespace launch
