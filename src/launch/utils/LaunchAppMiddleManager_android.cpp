#include "src/launch/utils/LaunchAppMiddleManager_android.h"

#include "engine/platform/FileUtils.h"

namespace launch {

using app::bridge::HostValue;

const std::vector<app::bridge::JniMethod>& LaunchAppMiddleManager_android::hostMethods() {
  static const std::vector<app::bridge::JniMethod> rows = {
      {"config_getStringForKey", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
      {"device_getVersion", "()Ljava/lang/String;"},
      {"device_getVersionCode", "()I"},
      {"device_getDeviceInfo", "()Ljava/lang/String;"},
      {"device_getChannelId", "()I"},
      {"device_getOperator", "()I"},
      {"device_getApnType", "()I"},
      {"device_getUUID", "(Ljava/lang/String;)Ljava/lang/String;"},
      {"device_getUDID", "()Ljava/lang/String;"},
      {"device_getIDFA", "()Ljava/lang/String;"},
      {"device_getIMEI", "()Ljava/lang/String;"},
      {"app_getNetworkType", "()I"},
      {"update_isSupportUpdate", "()Z"},
      {"update_pauseDownload", "()V"},
      {"update_resumeDownload", "()V"},
      {"update_install", "()Z"},
      {"update_setWifiOnlyDownload", "(Z)V"},
      {"update_setSilenceDownload", "(Z)V"},
      {"ad_getSurportSdkIds", "()Ljava/lang/String;"},
      {"ad_loadAndShowSplash", "(ILjava/lang/String;)V"},
      {"report_vemo_info", "(Ljava/lang/String;Ljava/lang/String;)V"},
  };
  return rows;
}

LaunchAppMiddleManager_android::LaunchAppMiddleManager_android(app::bridge::AndroidStaticCall* backend)
    : host_(app::bridge::kAndroidHostClass, hostMethods()) {
  host_.setBackend(backend);
}

int LaunchAppMiddleManager_android::integer(std::string_view method) {
  auto a = host_.call(method);
  return a.ok ? app::bridge::toInt(a.value) : 0;
}

std::string LaunchAppMiddleManager_android::text(std::string_view method, std::string fallback,
                                                 const std::vector<HostValue>& args) {
  auto a = host_.call(method, args);
  return a.ok && a.value.is_string() ? a.value.get<std::string>() : fallback;
}

bool LaunchAppMiddleManager_android::flag(std::string_view method) {
  auto a = host_.call(method);
  return a.ok && a.value.is_boolean() && a.value.get<bool>();
}

std::string LaunchAppMiddleManager_android::config_getStringForKey(std::string_view key,
                                                                   std::string_view defaultValue) {
  return text("config_getStringForKey", std::string(defaultValue),
              {std::string(key), std::string(defaultValue)});
}

std::string LaunchAppMiddleManager_android::device_getVersion() {
  if (!version_) version_ = text("device_getVersion", "0.0");
  return *version_;
}
int LaunchAppMiddleManager_android::device_getVersionCode() {
  if (!versionCode_) versionCode_ = integer("device_getVersionCode");
  return *versionCode_;
}
std::string LaunchAppMiddleManager_android::device_getDeviceInfo() {
  if (!deviceInfo_) deviceInfo_ = text("device_getDeviceInfo", "Not Android Info");
  return *deviceInfo_;
}
int LaunchAppMiddleManager_android::device_getChannelId() {
  if (!channelId_) channelId_ = integer("device_getChannelId");
  return *channelId_;
}
int LaunchAppMiddleManager_android::device_getOperator() {
  if (!operator_) operator_ = integer("device_getOperator");
  return *operator_;
}
int LaunchAppMiddleManager_android::device_getApnType() {
  if (!apnType_) apnType_ = integer("device_getApnType");
  return *apnType_;
}
std::string LaunchAppMiddleManager_android::device_getUserDataSavePath() {
  if (!userDataSavePath_) userDataSavePath_ = engine::FileUtils::getInstance().getWritablePath();
  return *userDataSavePath_;
}

std::string LaunchAppMiddleManager_android::device_getUUID() {
  auto a = host_.call("device_getUUID", {std::string()});
  if (a.ok && a.value.is_string()) return a.value.get<std::string>();
  return "android_" + desktopUDID();
}

std::string LaunchAppMiddleManager_android::device_getUDID() {
  auto a = host_.call("device_getUDID");
  std::string id = a.ok && a.value.is_string() ? a.value.get<std::string>() : desktopUDID();
  return withServerPathPrefix(std::move(id));
}

std::string LaunchAppMiddleManager_android::device_getIDFA() { return text("device_getIDFA", ""); }
std::string LaunchAppMiddleManager_android::device_getIMEI() { return text("device_getIMEI", ""); }
int LaunchAppMiddleManager_android::app_getNetworkType() { return integer("app_getNetworkType"); }
bool LaunchAppMiddleManager_android::update_isSupportUpdate() { return flag("update_isSupportUpdate"); }
void LaunchAppMiddleManager_android::update_pauseDownload() { host_.call("update_pauseDownload"); }
void LaunchAppMiddleManager_android::update_resumeDownload() { host_.call("update_resumeDownload"); }
bool LaunchAppMiddleManager_android::update_install() { return flag("update_install"); }

namespace {
bool exactlyTrue(const BridgeValue& v) { return v.is_boolean() && v.get<bool>(); }
}  // namespace

void LaunchAppMiddleManager_android::update_setWifiOnlyDownload(const BridgeValue& flag) {
  host_.call("update_setWifiOnlyDownload", {exactlyTrue(flag)});
}
void LaunchAppMiddleManager_android::update_setSilenceDownload(const BridgeValue& flag) {
  host_.call("update_setSilenceDownload", {exactlyTrue(flag)});
}

std::optional<std::string> LaunchAppMiddleManager_android::ad_getSurportSdkIds() {
  auto a = host_.call("ad_getSurportSdkIds");
  if (!a.ok || !a.value.is_string()) return std::nullopt;
  return a.value.get<std::string>();
}

void LaunchAppMiddleManager_android::ad_loadAndShowSplash(const BridgeValue& p) {
  auto get = [&](const char* key) { return p.is_object() ? p.value(key, HostValue()) : HostValue(); };
  HostValue adId = get("adId");
  host_.call("ad_loadAndShowSplash", {get("sdkId"), adId.is_null() ? HostValue("") : adId});
}

void LaunchAppMiddleManager_android::report_vemo_info(std::string_view event, std::string_view value) {
  host_.call("report_vemo_info", {std::string(event), std::string(value)});
}

}  // namespace launch
