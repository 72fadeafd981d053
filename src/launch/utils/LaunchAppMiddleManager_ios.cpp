#include "src/launch/utils/LaunchAppMiddleManager_ios.h"

#include "engine/platform/FileUtils.h"
#include "src/app/utils/bridge/BridgeServices.h"

namespace launch {

using app::bridge::HostValue;

const std::vector<app::bridge::KeyedMethod>& LaunchAppMiddleManager_ios::hostMethods() {
  static const std::vector<app::bridge::KeyedMethod> rows = {
      {"registerScriptHandler", "scriptHandler"},
      {"config_getStringForKey", "key,defaultValue"},
      {"device_getVersion", ""},
      {"device_getVersionCode", ""},
      {"device_getDeviceInfo", ""},
      {"device_getChannelId", ""},
      {"device_getOperator", ""},
      {"device_getApnType", ""},
      {"device_getUUID", ""},
      {"device_getUDID", ""},
      {"device_getIDFA", ""},
      {"app_getNetworkType", ""},
      {"ad_getSurportSdkIds", ""},
      {"ad_loadAndShowSplash", "adId,sdkId"},
  };
  return rows;
}

LaunchAppMiddleManager_ios::LaunchAppMiddleManager_ios(app::bridge::IosStaticCall* backend)
    : host_(app::bridge::kIosHostClass, hostMethods()) {
  host_.setBackend(backend);
}

int LaunchAppMiddleManager_ios::number(std::string_view method) {
  auto a = host_.call(method);
  return a.ok ? app::bridge::toInt(a.value) : 0;
}

std::string LaunchAppMiddleManager_ios::text(std::string_view method, std::string fallback,
                                             const std::vector<HostValue>& values) {
  auto a = host_.call(method, values);
  return a.ok ? app::bridge::toText(a.value) : fallback;
}

void LaunchAppMiddleManager_ios::registerScriptHandler(app::bridge::ScriptHandler handler) {
  if (!host_.call("registerScriptHandler", {}, std::move(handler)).ok) {
    app::bridge::logLine("LAUNCH", "bug!");
  }
}

std::string LaunchAppMiddleManager_ios::config_getStringForKey(std::string_view key,
                                                               std::string_view defaultValue) {
  return text("config_getStringForKey", std::string(defaultValue),
              {std::string(key), std::string(defaultValue)});
}

std::string LaunchAppMiddleManager_ios::device_getVersion() {
  if (!version_) version_ = text("device_getVersion", "0.0");
  return *version_;
}
int LaunchAppMiddleManager_ios::device_getVersionCode() {
  if (!versionCode_) versionCode_ = number("device_getVersionCode");
  return *versionCode_;
}
std::string LaunchAppMiddleManager_ios::device_getDeviceInfo() {
  if (!deviceInfo_) deviceInfo_ = text("device_getDeviceInfo", "Not iOS Info");
  return *deviceInfo_;
}
int LaunchAppMiddleManager_ios::device_getChannelId() {
  if (!channelId_) channelId_ = number("device_getChannelId");
  return *channelId_;
}
int LaunchAppMiddleManager_ios::device_getOperator() {
  if (!operator_) operator_ = number("device_getOperator");
  return *operator_;
}
int LaunchAppMiddleManager_ios::device_getApnType() {
  if (!apnType_) apnType_ = number("device_getApnType");
  return *apnType_;
}
std::string LaunchAppMiddleManager_ios::device_getUserDataSavePath() {
  if (!userDataSavePath_) userDataSavePath_ = engine::FileUtils::getInstance().getWritablePath();
  return *userDataSavePath_;
}

std::string LaunchAppMiddleManager_ios::device_getUUID() {
  auto a = host_.call("device_getUUID");
  if (a.ok) return app::bridge::toText(a.value);
  return "ios_" + desktopUDID();
}

std::string LaunchAppMiddleManager_ios::device_getUDID() {
  auto a = host_.call("device_getUDID");
  return withServerPathPrefix(a.ok ? app::bridge::toText(a.value) : desktopUDID());
}

std::string LaunchAppMiddleManager_ios::device_getIDFA() {
  return text("device_getIDFA", "IOS_IDFA_GET_ERROR");
}
int LaunchAppMiddleManager_ios::app_getNetworkType() { return number("app_getNetworkType"); }

std::optional<std::string> LaunchAppMiddleManager_ios::ad_getSurportSdkIds() {
  auto a = host_.call("ad_getSurportSdkIds");
  if (!a.ok || a.value.is_null()) return std::nullopt;
  return app::bridge::toText(a.value);
}

void LaunchAppMiddleManager_ios::ad_loadAndShowSplash(const BridgeValue& p) {
  auto get = [&](const char* key) { return p.is_object() ? p.value(key, HostValue()) : HostValue(); };
  host_.call("ad_loadAndShowSplash", {get("adId"), get("sdkId")});
}

}  // namespace launch
