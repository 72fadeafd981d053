#include "src/app/utils/AppMiddleManager_android.h"

#include "engine/platform/FileUtils.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/bridge/BridgeServices.h"

namespace app {

using bridge::HostValue;

const std::vector<bridge::JniMethod>& AppMiddleManager_android::hostMethods() {
  // Signatures spelt out so that each row reads as the host method's declaration.
  static const std::vector<bridge::JniMethod> rows = {
      {"config_getStringForKey", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
      {"pay_pay",
       "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
      {"pay_getEnableSmsPayGoodsIdList", "()Ljava/lang/String;"},
      {"pay_setGoodsJfidListString", "(Ljava/lang/String;)V"},
      {"pay_setWechat", "(Ljava/lang/String;)V"},
      {"apk_install", "(Ljava/lang/String;Ljava/lang/String;)Z"},
      {"apk_checkInstall", "(Ljava/lang/String;)Z"},
      {"share_thirdSdk", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"},
      {"share_image2WX", "(Ljava/lang/String;I)Z"},
      {"share_web2WX", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)Z"},
      {"share_web2QQ", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"},
      {"share_web2QZone", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"},
      {"st_beginLogPageView", "(Ljava/lang/String;)V"},
      {"st_endLogPageView", "(Ljava/lang/String;)V"},
      {"st_event", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"st_beginEvent", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"st_endEvent", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"st_pay", "(IIIII)V"},
      {"st_buy", "(III)V"},
      {"st_use", "(III)V"},
      {"st_bonus", "(IIII)V"},
      {"st_setUserLevel", "(I)V"},
      {"st_setUserInfo", "(Ljava/lang/String;IILjava/lang/String;)V"},
      {"st_onProfileSignIn", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"device_setResVersion", "(Ljava/lang/String;)V"},
      {"device_getVersion", "()Ljava/lang/String;"},
      {"device_getVersionCode", "()I"},
      {"device_getOperator", "()I"},
      {"device_getApnType", "()I"},
      {"device_getDeviceName", "()Ljava/lang/String;"},
      {"device_getDeviceInfo", "()Ljava/lang/String;"},
      {"device_getChannelId", "()I"},
      {"device_vibrate", "(I)V"},
      {"device_callService", "(ILjava/lang/String;)Z"},
      {"device_camera", "(I)Z"},
      {"device_notification", "(Ljava/lang/String;Ljava/lang/String;I)Z"},
      {"device_clearAllNotification", "()Z"},
      {"device_isSupportSmsPay", "()Z"},
      {"device_getNotificationSent", "()Ljava/lang/String;"},
      {"device_getNotificationClicked", "()Ljava/lang/String;"},
      {"device_clearNotificationSent", "()V"},
      {"device_clearNotificationClicked", "()V"},
      {"device_setPushAlias", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"device_addPushAlias", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"device_deletePushAlias", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"device_getPushTags", "()V"},
      {"device_getPushWeightedTags", "()V"},
      {"device_addPushTags", "(Ljava/lang/String;)V"},
      {"device_deletePushTags", "(Ljava/lang/String;)V"},
      {"device_addPushWeightedTags", "(Ljava/lang/String;)V"},
      {"device_deletePushWeightedTags", "(Ljava/lang/String;)V"},
      {"device_getPushToken", "()Ljava/lang/String;"},
      {"device_getUserDataSavePath", "()Ljava/lang/String;"},
      {"device_getUUID", "(Ljava/lang/String;)Ljava/lang/String;"},
      {"device_getUDID", "()Ljava/lang/String;"},
      {"device_getIDFA", "()Ljava/lang/String;"},
      {"device_getPasteString", "()Ljava/lang/String;"},
      {"device_getIMEI", "()Ljava/lang/String;"},
      {"device_copyString", "(Ljava/lang/String;)Z"},
      {"app_setUid", "(I)V"},
      {"app_isNetworkConnected", "()Z"},
      {"app_showExit", "()Z"},
      {"app_showLogin", "()Z"},
      {"app_exit", "()Z"},
      {"app_isAuthorizeIniting", "()Z"},
      {"app_isAuthorizeInitSuccess", "()Z"},
      {"app_isAuthorizeLogining", "()Z"},
      {"app_isAuthorizeLoginSuccess", "()Z"},
      {"app_isWaitAuthorizeLogin", "()Z"},
      {"customized_isLaunchFromCenter", "()Z"},
      {"customized_openGameCenter", "()Z"},
      {"app_getNetworkType", "()I"},
      {"app_getLaunchDuration", "()I"},
      {"app_getMuteStatus", "()I"},
      {"app_getAppName", "()Ljava/lang/String;"},
      {"app_getPackageName", "()Ljava/lang/String;"},
      {"app_getChannelNickname", "()Ljava/lang/String;"},
      {"app_getChannelHeadUrl", "()Ljava/lang/String;"},
      {"app_authorizeTypeList", "()Ljava/lang/String;"},
      {"app_authorizeLoginWithType", "(I)V"},
      {"app_authorizeDidEnterScene", "(I)Z"},
      {"update_player_info", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"update_player_more_info", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
      {"app_openQrGame", "(Ljava/lang/String;)V"},
      {"app_goToSocialCenter", "()V"},
      {"cash_vemoBind", "(II)Z"},
      {"cash_vemoGetDeviceInfo", "()Ljava/lang/String;"},
      {"report_vemo_info", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"speech_startRecord", "()V"},
      {"speech_stopRecord", "(Z)V"},
      {"rateToMarketApp", "(Ljava/lang/String;Ljava/lang/String;)Z"},
      {"isApplicationExist", "(Ljava/lang/String;)Z"},
      {"native_dip2px", "(I)I"},
      {"ad_isSpecifyPhone", "()Z"},
      {"ad_getSurportSdkIds", "()Ljava/lang/String;"},
      {"ad_loadAndShowNative", "(Ljava/lang/String;IFFFFLjava/lang/String;ZZ)V"},
      {"ad_showNative", "(Ljava/lang/String;IFFFFLjava/lang/String;Z)V"},
      {"ad_loadAndShowNativeExpress", "(Ljava/lang/String;IFFFFZZ)V"},
      {"ad_showNativeExpress", "(Ljava/lang/String;IFFFFZ)V"},
      {"ad_loadAndShowBanner", "(Ljava/lang/String;IFFFFZ)V"},
      {"ad_showBanner", "(IFFFF)V"},
      {"ad_loadNative", "(Ljava/lang/String;I)V"},
      {"ad_loadNativeExpress", "(Ljava/lang/String;I)V"},
      {"ad_loadBanner", "(Ljava/lang/String;I)V"},
      {"ad_loadAndShowInterstitial", "(Ljava/lang/String;I)V"},
      {"ad_loadInterstitial", "(Ljava/lang/String;I)V"},
      {"ad_showInterstitial", "(Ljava/lang/String;I)V"},
      {"ad_clearNative", "(Ljava/lang/String;I)Z"},
      {"ad_clearNativeExpress", "(Ljava/lang/String;I)Z"},
      {"ad_clearBanner", "(Ljava/lang/String;I)Z"},
      {"ad_clearInterstitial", "(Ljava/lang/String;I)Z"},
      {"ad_clearVideo", "(Ljava/lang/String;I)Z"},
      {"ad_loadAndShowVideo", "(IIILjava/lang/String;)V"},
      {"ad_loadVideo", "(IIILjava/lang/String;)V"},
      {"ad_clearAll", "()V"},
      {"ad_setNativeVisible", "(IZ)V"},
      {"ad_setNativeExpressVisible", "(IZ)V"},
      {"ad_setBannerVisible", "(IZ)V"},
      {"ad_loadAndShowSplash", "(ILjava/lang/String;)V"},
  };
  return rows;
}

AppMiddleManager_android::AppMiddleManager_android(bridge::AndroidStaticCall* backend)
    : host_(bridge::kAndroidHostClass, hostMethods()) {
  host_.setBackend(backend);
}

// ---- Call helpers: the fallback of every helper is what a failed call answers ----

bridge::HostAnswer AppMiddleManager_android::call(std::string_view method,
                                                  const std::vector<HostValue>& args) {
  return host_.call(method, args);
}

bool AppMiddleManager_android::flag(std::string_view method, const std::vector<HostValue>& args) {
  auto a = call(method, args);
  return a.ok && a.value.is_boolean() && a.value.get<bool>();
}

int AppMiddleManager_android::integer(std::string_view method, const std::vector<HostValue>& args) {
  auto a = call(method, args);
  return a.ok ? bridge::toInt(a.value) : 0;
}

std::string AppMiddleManager_android::text(std::string_view method, std::string fallback,
                                           const std::vector<HostValue>& args) {
  auto a = call(method, args);
  return a.ok && a.value.is_string() ? a.value.get<std::string>() : fallback;
}

namespace {
HostValue str(std::string_view s) { return HostValue(std::string(s)); }
}  // namespace

bool AppMiddleManager_android::checkInstallAlipay() { return apk_checkInstall("alipay"); }
bool AppMiddleManager_android::checkInstallWeChat() { return apk_checkInstall("weixin"); }
bool AppMiddleManager_android::checkInstallQQ() { return apk_checkInstall("com.tencent.mobileqq"); }

// ---- Configuration, payment and packages ----

std::string AppMiddleManager_android::config_getStringForKey(std::string_view key,
                                                             std::string_view defaultValue) {
  return text("config_getStringForKey", std::string(defaultValue), {str(key), str(defaultValue)});
}

std::string AppMiddleManager_android::pay_pay(const PayOrder& o) {
  return text("pay_pay", "",
              {o.uid, o.gid, o.price, o.productName, o.productDesc, o.orderRandNum, o.orderId});
}

std::optional<std::vector<int>> AppMiddleManager_android::pay_getEnableSmsPayGoodsIdList() {
  auto a = call("pay_getEnableSmsPayGoodsIdList");
  if (!a.ok || !a.value.is_string() || a.value.get<std::string>().empty()) return std::nullopt;
  return bridge::parseNumberList(a.value.get<std::string>());
}

void AppMiddleManager_android::pay_setGoodsJfidListString(std::string_view v) {
  call("pay_setGoodsJfidListString", {str(v)});
}
void AppMiddleManager_android::pay_setWechat(std::string_view v) { call("pay_setWechat", {str(v)}); }
bool AppMiddleManager_android::apk_install(std::string_view a, std::string_view b) {
  return flag("apk_install", {str(a), str(b)});
}
bool AppMiddleManager_android::apk_checkInstall(std::string_view pkg) {
  return flag("apk_checkInstall", {str(pkg)});
}

// ---- Share ----

bool AppMiddleManager_android::share_thirdSdk(std::string_view title, std::string_view desc,
                                              std::string_view iconUrl, std::string_view link) {
  return flag("share_thirdSdk", {str(title), str(desc), str(iconUrl), str(link)});
}

ShareAnswer AppMiddleManager_android::share(std::string_view method, bool installed,
                                            std::string_view notInstalledMsg,
                                            const std::vector<HostValue>& args) {
  if (!installed) {
    sendGameMsg(notInstalledMsg, {{"code", 404}});
    return {false, false};
  }
  return {flag(method, args), true};
}

ShareAnswer AppMiddleManager_android::share_image2WX(std::string_view fileName, int type) {
  return share("share_image2WX", checkInstallWeChat(),
               type == 0 ? "e_middle_pyq_share_result" : "e_middle_wx_share_result",
               {str(fileName), type});
}

ShareAnswer AppMiddleManager_android::share_web2WX(std::string_view url, std::string_view title,
                                                   std::string_view description,
                                                   std::string_view fileName, int type) {
  return share("share_web2WX", checkInstallWeChat(),
               type == 0 ? "e_middle_pyq_share_result" : "e_middle_wx_share_result",
               {str(url), str(title), str(description), str(fileName), type});
}

ShareAnswer AppMiddleManager_android::share_web2QQ(std::string_view url, std::string_view title,
                                                   std::string_view description,
                                                   std::string_view fileName) {
  return share("share_web2QQ", checkInstallQQ(), "e_middle_qq_share_result",
               {str(url), str(title), str(description), str(fileName)});
}

ShareAnswer AppMiddleManager_android::share_web2QZone(std::string_view url, std::string_view title,
                                                      std::string_view description,
                                                      std::string_view fileName) {
  return share("share_web2QZone", checkInstallQQ(), "e_middle_qq_share_result",
               {str(url), str(title), str(description), str(fileName)});
}

// ---- Host statistics ----

void AppMiddleManager_android::st_beginLogPageView(std::string_view p) {
  call("st_beginLogPageView", {str(p)});
}
void AppMiddleManager_android::st_endLogPageView(std::string_view p) {
  call("st_endLogPageView", {str(p)});
}
void AppMiddleManager_android::st_event(std::string_view id, std::string_view label) {
  call("st_event", {str(id), str(label)});
}
void AppMiddleManager_android::st_beginEvent(std::string_view id, std::string_view label) {
  call("st_beginEvent", {str(id), str(label)});
}
void AppMiddleManager_android::st_endEvent(std::string_view id, std::string_view label) {
  call("st_endEvent", {str(id), str(label)});
}
void AppMiddleManager_android::st_pay(int cash, int source, int itemId, int amount, int price) {
  // The host method takes the source last.
  call("st_pay", {cash, itemId, amount, price, source});
}
void AppMiddleManager_android::st_buy(int itemId, int amount, int price) {
  call("st_buy", {itemId, amount, price});
}
void AppMiddleManager_android::st_use(int itemId, int amount, int price) {
  call("st_use", {itemId, amount, price});
}
void AppMiddleManager_android::st_bonus(int itemId, int amount, int price, int source) {
  call("st_bonus", {itemId, amount, price, source});
}
void AppMiddleManager_android::st_setUserLevel(int level) { call("st_setUserLevel", {level}); }
void AppMiddleManager_android::st_setUserInfo(std::string_view userId, int sex, int age,
                                              std::string_view platform) {
  call("st_setUserInfo", {str(userId), sex, age, str(platform)});
}
void AppMiddleManager_android::st_onProfileSignIn(std::string_view a, std::string_view b) {
  call("st_onProfileSignIn", {str(a), str(b)});
}

// ---- Device ----

void AppMiddleManager_android::device_setResVersion() {
  call("device_setResVersion", {std::to_string(getResVersion())});
}

std::string AppMiddleManager_android::device_getVersion() {
  if (!version_) version_ = text("device_getVersion", "0.0");
  return *version_;
}

int AppMiddleManager_android::device_getVersionCode() {
  if (!versionCode_) versionCode_ = integer("device_getVersionCode");
  return *versionCode_;
}

int AppMiddleManager_android::device_getOperator() {
  if (!operator_) operator_ = integer("device_getOperator");
  return *operator_;
}

int AppMiddleManager_android::device_getApnType() {
  if (!apnType_) apnType_ = integer("device_getApnType");
  return *apnType_;
}

std::string AppMiddleManager_android::device_getDeviceName() {
  if (!deviceName_) deviceName_ = text("device_getDeviceName", "Android UN");
  return *deviceName_;
}

std::string AppMiddleManager_android::device_getDeviceInfo() {
  if (!deviceInfo_) deviceInfo_ = text("device_getDeviceInfo", "Not Android Info");
  return *deviceInfo_;
}

int AppMiddleManager_android::device_getChannelId() {
  if (!channelId_) channelId_ = integer("device_getChannelId");
  if constexpr (!kIsRelease) {
    if (bridge::onDevServerPath()) {
      auto debug = bridge::userInt("debugChannelId", 0);
      if (debug > 0 && debug <= INT32_MAX) channelId_ = static_cast<int>(debug);
    }
  }
  return *channelId_;
}

void AppMiddleManager_android::device_vibrate(int duration) { call("device_vibrate", {duration}); }
bool AppMiddleManager_android::device_callService(int uid, std::string_view phoneNumber) {
  return flag("device_callService", {uid, str(phoneNumber)});
}
bool AppMiddleManager_android::device_camera(int imageType) {
  return flag("device_camera", {imageType});
}
bool AppMiddleManager_android::device_notification(std::string_view title, std::string_view t,
                                                   int delay) {
  return flag("device_notification", {str(title), str(t), delay});
}
bool AppMiddleManager_android::device_clearAllNotification() {
  return flag("device_clearAllNotification");
}
std::string AppMiddleManager_android::device_getNotificationSent() {
  return text("device_getNotificationSent", "");
}
std::string AppMiddleManager_android::device_getNotificationClicked() {
  return text("device_getNotificationClicked", "");
}
void AppMiddleManager_android::device_clearNotificationSent() { call("device_clearNotificationSent"); }
void AppMiddleManager_android::device_clearNotificationClicked() {
  call("device_clearNotificationClicked");
}
void AppMiddleManager_android::device_setPushAlias(std::string_view alias, std::string_view type) {
  call("device_setPushAlias", {str(alias), str(type)});
}
void AppMiddleManager_android::device_addPushAlias(std::string_view alias, std::string_view type) {
  call("device_addPushAlias", {str(alias), str(type)});
}
void AppMiddleManager_android::device_deletePushAlias(std::string_view alias, std::string_view type) {
  call("device_deletePushAlias", {str(alias), str(type)});
}
void AppMiddleManager_android::device_getPushTags() { call("device_getPushTags"); }
void AppMiddleManager_android::device_addPushTags(std::string_view tags) {
  call("device_addPushTags", {str(tags)});
}
void AppMiddleManager_android::device_deletePushTags(std::string_view tags) {
  call("device_deletePushTags", {str(tags)});
}
void AppMiddleManager_android::device_getPushWeightedTags() { call("device_getPushWeightedTags"); }
void AppMiddleManager_android::device_addPushWeightedTags(std::string_view tags) {
  call("device_addPushWeightedTags", {str(tags)});
}
void AppMiddleManager_android::device_deletePushWeightedTags(std::string_view tags) {
  call("device_deletePushWeightedTags", {str(tags)});
}

std::optional<std::string> AppMiddleManager_android::device_getPushToken() {
  auto a = call("device_getPushToken");
  if (!a.ok || !a.value.is_string()) return std::nullopt;
  return a.value.get<std::string>();
}

std::string AppMiddleManager_android::device_getUserDataSavePath() {
  if (!userDataSavePath_) {
    std::string path;
    // Release builds keep their saves in the engine's writable folder whatever the host says.
    if constexpr (!kIsRelease) path = text("device_getUserDataSavePath", "");
    if (path.empty()) path = engine::FileUtils::getInstance().getWritablePath();
    userDataSavePath_ = path;
  }
  return *userDataSavePath_;
}

std::string AppMiddleManager_android::device_getUDID() {
  auto a = call("device_getUDID");
  std::string id = a.ok && a.value.is_string() ? a.value.get<std::string>() : commonUDID();
  if (bridge::onDevServerPath()) {
    if (auto no = bridge::launchDeviceNo()) id = std::to_string(*no) + "_" + id;
  }
  return id;
}

std::string AppMiddleManager_android::device_getUUID() {
  auto a = call("device_getUUID", {bridge::userText("uuid", "")});
  if (a.ok && a.value.is_string()) return a.value.get<std::string>();
  return "mac_" + device_getUDID();
}

std::string AppMiddleManager_android::device_getIDFA() { return text("device_getIDFA", ""); }
bool AppMiddleManager_android::device_isSupportSmsPay() { return flag("device_isSupportSmsPay"); }
bool AppMiddleManager_android::device_copyString(std::string_view s) {
  return flag("device_copyString", {str(s)});
}
std::string AppMiddleManager_android::device_getPasteString() {
  return text("device_getPasteString", "");
}
std::string AppMiddleManager_android::device_getIMEI() { return text("device_getIMEI", ""); }

// ---- Application ----

void AppMiddleManager_android::app_setUid(std::optional<std::int64_t> uid) {
  HostValue value = uid ? HostValue(*uid) : HostValue(bridge::userInt("pid", 0));
  call("app_setUid", {value});
}
bool AppMiddleManager_android::app_isNetworkConnected() { return flag("app_isNetworkConnected"); }
int AppMiddleManager_android::app_getNetworkType() { return integer("app_getNetworkType"); }
int AppMiddleManager_android::app_getLaunchDuration() { return integer("app_getLaunchDuration"); }
std::string AppMiddleManager_android::app_getAppName() { return text("app_getAppName", ""); }
std::string AppMiddleManager_android::app_getPackageName() { return text("app_getPackageName", ""); }

std::vector<int> AppMiddleManager_android::app_authorizeTypeList() {
  auto a = call("app_authorizeTypeList");
  std::vector<int> list;
  if (a.ok && a.value.is_string()) list = bridge::parseNumberList(a.value.get<std::string>());
  if (list.empty()) list.push_back(0);
  return list;
}

bool AppMiddleManager_android::app_isAuthorizeIniting() { return flag("app_isAuthorizeIniting"); }
bool AppMiddleManager_android::app_isAuthorizeInitSuccess() {
  return flag("app_isAuthorizeInitSuccess");
}
bool AppMiddleManager_android::app_isAuthorizeLogining() { return flag("app_isAuthorizeLogining"); }
bool AppMiddleManager_android::app_isAuthorizeLoginSuccess() {
  return flag("app_isAuthorizeLoginSuccess");
}
bool AppMiddleManager_android::app_isWaitAuthorizeLogin() { return flag("app_isWaitAuthorizeLogin"); }
std::string AppMiddleManager_android::app_getChannelNickname() {
  return text("app_getChannelNickname", "");
}
std::string AppMiddleManager_android::app_getChannelHeadUrl() {
  return text("app_getChannelHeadUrl", "");
}
int AppMiddleManager_android::app_getMuteStatus() { return integer("app_getMuteStatus"); }
bool AppMiddleManager_android::app_exit() { return flag("app_exit"); }
bool AppMiddleManager_android::app_showExit() { return flag("app_showExit"); }
bool AppMiddleManager_android::app_showLogin() { return flag("app_showLogin"); }
void AppMiddleManager_android::app_authorizeLoginWithType(int type) {
  call("app_authorizeLoginWithType", {type});
}
bool AppMiddleManager_android::app_authorizeDidEnterScene(int type) {
  return flag("app_authorizeDidEnterScene", {type});
}
void AppMiddleManager_android::app_openQrGame(std::string_view t) { call("app_openQrGame", {str(t)}); }
void AppMiddleManager_android::app_goToSocialCenter() { call("app_goToSocialCenter"); }
bool AppMiddleManager_android::customized_isLaunchFromCenter() {
  return flag("customized_isLaunchFromCenter");
}
bool AppMiddleManager_android::customized_openGameCenter() {
  return flag("customized_openGameCenter");
}
void AppMiddleManager_android::update_player_info(std::string_view a, std::string_view b) {
  call("update_player_info", {str(a), str(b)});
}
void AppMiddleManager_android::update_player_more_info(std::string_view a, std::string_view b,
                                                       std::string_view c) {
  call("update_player_more_info", {str(a), str(b), str(c)});
}

// ---- Partner platform ----

bool AppMiddleManager_android::cash_vemoBind(int way, int amount) {
  return flag("cash_vemoBind", {way, amount});
}
std::string AppMiddleManager_android::cash_vemoGetDeviceInfo() {
  return text("cash_vemoGetDeviceInfo", AppMiddleManager::cash_vemoGetDeviceInfo());
}
void AppMiddleManager_android::report_vemo_info(std::string_view event, std::string_view value) {
  call("report_vemo_info", {str(event), str(value)});
}

// ---- Speech and others ----

bool AppMiddleManager_android::speech_startRecord() {
  call("speech_startRecord");
  return false;
}
bool AppMiddleManager_android::speech_stopRecord(bool isCancel) {
  call("speech_stopRecord", {isCancel});
  return false;
}
void AppMiddleManager_android::speech_play(std::string_view path) {
  if (bridge::bridgeServices().playEffect) bridge::bridgeServices().playEffect(path);
}
bool AppMiddleManager_android::rateToMarketApp(std::string_view first, std::string_view second) {
  return flag("rateToMarketApp", {str(first), str(second)});
}
bool AppMiddleManager_android::isApplicationExist(std::string_view name) {
  return flag("isApplicationExist", {str(name)});
}
int AppMiddleManager_android::native_dip2px(double dpValue) {
  return integer("native_dip2px", {dpValue});
}

// ---- Ads ----

std::optional<std::string> AppMiddleManager_android::ad_getSurportSdkIds() {
  auto a = call("ad_getSurportSdkIds");
  if (!a.ok || !a.value.is_string()) return std::nullopt;
  return a.value.get<std::string>();
}
bool AppMiddleManager_android::ad_isSpecifyPhone() { return flag("ad_isSpecifyPhone"); }

void AppMiddleManager_android::ad_loadAndShowNative(std::string_view adId, int pos, float w, float h,
                                                    float x, float y, std::string_view style,
                                                    bool needClose, bool isShowLastAd) {
  call("ad_loadAndShowNative", {str(adId), pos, w, h, x, y, str(style), needClose, isShowLastAd});
}
void AppMiddleManager_android::ad_showNative(std::string_view adId, int pos, float w, float h, float x,
                                             float y, std::string_view style, bool needClose) {
  call("ad_showNative", {str(adId), pos, w, h, x, y, str(style), needClose});
}
void AppMiddleManager_android::ad_loadAndShowNativeExpress(std::string_view adId, int pos, float w,
                                                           float h, float x, float y, bool needClose,
                                                           bool isShowLastAd) {
  call("ad_loadAndShowNativeExpress", {str(adId), pos, w, h, x, y, needClose, isShowLastAd});
}
void AppMiddleManager_android::ad_showNativeExpress(std::string_view adId, int pos, float w, float h,
                                                    float x, float y, bool needClose) {
  call("ad_showNativeExpress", {str(adId), pos, w, h, x, y, needClose});
}
void AppMiddleManager_android::ad_loadAndShowBanner(std::string_view adId, int pos, float w, float h,
                                                    float x, float y, bool needClose) {
  call("ad_loadAndShowBanner", {str(adId), pos, w, h, x, y, needClose});
}
void AppMiddleManager_android::ad_showBanner(int pos, float w, float h, float x, float y) {
  call("ad_showBanner", {pos, w, h, x, y});
}
void AppMiddleManager_android::ad_loadNative(std::string_view adId, int pos) {
  call("ad_loadNative", {str(adId), pos});
}
void AppMiddleManager_android::ad_loadNativeExpress(std::string_view adId, int pos) {
  call("ad_loadNativeExpress", {str(adId), pos});
}
void AppMiddleManager_android::ad_loadBanner(std::string_view adId, int pos) {
  call("ad_loadBanner", {str(adId), pos});
}
void AppMiddleManager_android::ad_loadAndShowInterstitial(std::string_view adId, int pos) {
  call("ad_loadAndShowInterstitial", {str(adId), pos});
}
void AppMiddleManager_android::ad_loadInterstitial(std::string_view adId, int pos) {
  call("ad_loadInterstitial", {str(adId), pos});
}
void AppMiddleManager_android::ad_showInterstitial(std::string_view adId, int pos) {
  call("ad_showInterstitial", {str(adId), pos});
}
bool AppMiddleManager_android::ad_clearNative(std::string_view adId, int pos) {
  return flag("ad_clearNative", {str(adId), pos});
}
bool AppMiddleManager_android::ad_clearNativeExpress(std::string_view adId, int pos) {
  return flag("ad_clearNativeExpress", {str(adId), pos});
}
bool AppMiddleManager_android::ad_clearBanner(std::string_view adId, int pos) {
  return flag("ad_clearBanner", {str(adId), pos});
}
bool AppMiddleManager_android::ad_clearInterstitial(std::string_view adId, int pos) {
  return flag("ad_clearInterstitial", {str(adId), pos});
}
void AppMiddleManager_android::ad_clearVideo(std::string_view adId, int pos) {
  call("ad_clearVideo", {str(adId), pos});
}
void AppMiddleManager_android::ad_clearAll() { call("ad_clearAll"); }
void AppMiddleManager_android::ad_setNativeVisible(int pos, bool visible) {
  call("ad_setNativeVisible", {pos, visible});
}
void AppMiddleManager_android::ad_setNativeExpressVisible(int pos, bool visible) {
  call("ad_setNativeExpressVisible", {pos, visible});
}
void AppMiddleManager_android::ad_setBannerVisible(int pos, bool visible) {
  call("ad_setBannerVisible", {pos, visible});
}

namespace {
std::vector<HostValue> videoArgs(const BridgeValue& r) {
  auto get = [&](const char* key) { return r.is_object() ? r.value(key, HostValue()) : HostValue(); };
  HostValue adId = get("adId");
  return {get("positionId"), get("taskId"), get("sdkId"), adId.is_null() ? HostValue("") : adId};
}
}  // namespace

void AppMiddleManager_android::ad_loadAndShowVideo(const BridgeValue& request) {
  // The simulated dialog grants rewards without a video, so only builds that are not release
  // builds let the online switch choose it.
  if (!kIsRelease && bridge::bridgeServices().onlineSwitch &&
      bridge::bridgeServices().onlineSwitch("showTestAd")) {
    if (bridge::bridgeServices().showAdAlertLayer) bridge::bridgeServices().showAdAlertLayer(request);
    return;
  }
  call("ad_loadAndShowVideo", videoArgs(request));
}

void AppMiddleManager_android::ad_loadVideo(const BridgeValue& request) {
  call("ad_loadVideo", videoArgs(request));
}

void AppMiddleManager_android::ad_loadAndShowSplash(const BridgeValue& r) {
  auto get = [&](const char* key) { return r.is_object() ? r.value(key, HostValue()) : HostValue(); };
  HostValue adId = get("adId");
  call("ad_loadAndShowSplash", {get("sdkId"), adId.is_null() ? HostValue("") : adId});
}

}  // namespace app
