#include "src/app/utils/AppMiddleManager_ios.h"

#include "engine/platform/FileUtils.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/bridge/BridgeServices.h"

namespace app {

using bridge::HostValue;

const std::vector<bridge::KeyedMethod>& AppMiddleManager_ios::hostMethods() {
  static const std::vector<bridge::KeyedMethod> rows = {
      {"registerScriptHandler", "scriptHandler"},
      {"config_getStringForKey", "key,defaultValue"},
      {"pay_pay", "uid,gid,price,payType,productName,productDesc,orderRandNum,give,orderId"},
      {"pay_setGoodsJfidListString", "goodsJfidListString"},
      {"pay_setWechat", "payWechat"},
      {"apk_checkInstall", "pkg"},
      {"share_image2WX", "fileName,type"},
      {"share_web2WX", "url,title,description,fileName,type"},
      {"share_web2QQ", "url,title,description,fileName"},
      {"share_web2QZone", "url,title,description,fileName"},
      {"st_beginLogPageView", "pageName"},
      {"st_endLogPageView", "pageName"},
      {"st_event", "eventId,label"},
      {"st_beginEvent", "eventId,label"},
      {"st_endEvent", "eventId,label"},
      {"st_pay", "cash,source,itemId,amount,price"},
      {"st_buy", "itemId,amount,price"},
      {"st_use", "itemId,amount,price"},
      {"st_bonus", "itemId,amount,price,source"},
      {"st_setUserLevel", "level"},
      {"st_setUserInfo", "userId,sex,age,platform"},
      {"device_getVersion", ""},
      {"device_getVersionCode", ""},
      {"device_getOperator", ""},
      {"device_getApnType", ""},
      {"device_getDeviceName", ""},
      {"device_getDeviceInfo", ""},
      {"device_getChannelId", ""},
      {"device_vibrate", "duration"},
      {"device_callService", "uid,phoneNumber"},
      {"device_camera", "imageType"},
      {"device_notification", "title,text,delay"},
      {"device_clearAllNotification", ""},
      {"device_getNotificationSent", ""},
      {"device_getNotificationClicked", ""},
      {"device_clearNotificationSent", ""},
      {"device_clearNotificationClicked", ""},
      {"device_setPushAlias", "alias,aliasType"},
      {"device_addPushAlias", "alias,aliasType"},
      {"device_deletePushAlias", "alias,aliasType"},
      {"device_getPushTags", ""},
      {"device_getPushWeightedTags", ""},
      {"device_addPushTags", "tags"},
      {"device_deletePushTags", "tags"},
      {"device_addPushWeightedTags", "tags"},
      {"device_deletePushWeightedTags", "tags"},
      {"device_getPushToken", ""},
      {"device_getUUID", ""},
      {"device_getUDID", ""},
      {"device_getIDFA", ""},
      {"device_copyString", "str"},
      {"device_getPasteString", ""},
      {"app_setUid", "uid"},
      {"app_isNetworkConnected", ""},
      {"app_getNetworkType", ""},
      {"app_getLaunchDuration", ""},
      {"app_isAppStore", ""},
      {"app_getAppName", ""},
      {"app_getPackageName", ""},
      {"app_authorizeTypeList", ""},
      {"app_isAuthorizeIniting", ""},
      {"app_isAuthorizeInitSuccess", ""},
      {"app_isAuthorizeLogining", ""},
      {"app_isAuthorizeLoginSuccess", ""},
      {"app_isWaitAuthorizeLogin", ""},
      {"app_getChannelNickname", ""},
      {"app_getChannelHeadUrl", ""},
      {"app_getMuteStatus", ""},
      {"app_exit", ""},
      {"app_showExit", ""},
      {"app_showLogin", ""},
      {"app_authorizeLoginWithType", "authorizeType"},
      {"app_authorizeDidEnterScene", "authorizeType"},
      {"speech_startRecord", ""},
      {"speech_stopRecord", "isCancel"},
      {"speech_play", "path"},
      {"ad_getSurportSdkIds", ""},
      {"ad_loadAndShowNative",
       "adId,positionId,widthScale,heightScale,xScale,yScale,adStyleInfo,needClose,isShowLastAd"},
      {"ad_showNative", "adId,positionId,widthScale,heightScale,xScale,yScale,adStyleInfo,needClose"},
      {"ad_loadAndShowNativeExpress",
       "adId,positionId,widthScale,heightScale,xScale,yScale,needClose,isShowLastAd"},
      {"ad_showNativeExpress", "adId,positionId,widthScale,heightScale,xScale,yScale,needClose"},
      {"ad_loadAndShowBanner", "adId,positionId,widthScale,heightScale,xScale,yScale,needClose"},
      {"ad_showBanner", "positionId,widthScale,heightScale,xScale,yScale"},
      {"ad_loadNative", "adId,positionId"},
      {"ad_loadNativeExpress", "adId,positionId"},
      {"ad_loadBanner", "adId,positionId"},
      {"ad_loadAndShowInterstitial", "adId,positionId"},
      {"ad_loadInterstitial", "adId,positionId"},
      {"ad_showInterstitial", "adId,positionId"},
      {"ad_clearNative", ""},
      {"ad_clearNativeExpress", "adId,positionId"},
      {"ad_clearBanner", "adId,positionId"},
      {"ad_clearInterstitial", "adId,positionId"},
      {"ad_clearVideo", "adId,positionId"},
      {"ad_loadVideo", "pid,adId,sdkId,taskId"},
      {"ad_showVideo", "pid,sdkId,taskId"},
      // Release builds only: the host plays the video instead of the simulated dialog.
      {"ad_loadAndShowVideo", "pid,adId,sdkId,taskId"},
      {"ad_clearAll", ""},
      {"ad_setNativeVisible", "positionId,visiable"},
      {"ad_setNativeExpressVisible", "positionId,visiable"},
      {"ad_setBannerVisible", "positionId,visiable"},
      {"native_dip2px", "dpValue"},
      {"ad_getIsHasSdk", ""},
      {"ad_loadAndShowSplash", "adId,sdkId"},
  };
  return rows;
}

AppMiddleManager_ios::AppMiddleManager_ios(bridge::IosStaticCall* backend)
    : host_(bridge::kIosHostClass, hostMethods()) {
  host_.setBackend(backend);
}

bridge::HostAnswer AppMiddleManager_ios::call(std::string_view method,
                                              const std::vector<HostValue>& values) {
  return host_.call(method, values);
}

bool AppMiddleManager_ios::flag(std::string_view method, const std::vector<HostValue>& values) {
  auto a = call(method, values);
  return a.ok && bridge::toBool(a.value);
}

int AppMiddleManager_ios::number(std::string_view method, const std::vector<HostValue>& values) {
  auto a = call(method, values);
  return a.ok ? bridge::toInt(a.value) : 0;
}

std::string AppMiddleManager_ios::text(std::string_view method, std::string fallback,
                                       const std::vector<HostValue>& values) {
  auto a = call(method, values);
  return a.ok ? bridge::toText(a.value) : fallback;
}

namespace {
HostValue str(std::string_view s) { return HostValue(std::string(s)); }
HostValue field(const BridgeValue& r, const char* key) {
  return r.is_object() ? r.value(key, HostValue()) : HostValue();
}
}  // namespace

void AppMiddleManager_ios::registerScriptHandler(bridge::ScriptHandler handler) {
  if (!host_.call("registerScriptHandler", {}, std::move(handler)).ok) bridge::console("bug!");
}

std::string AppMiddleManager_ios::config_getStringForKey(std::string_view key,
                                                         std::string_view defaultValue) {
  return text("config_getStringForKey", std::string(defaultValue), {str(key), str(defaultValue)});
}

std::string AppMiddleManager_ios::pay_pay(const PayOrder& o) {
  return text("pay_pay", "",
              {std::to_string(o.uid), o.gid, o.price, o.payType, o.productName, o.productDesc,
               o.orderRandNum, o.give, o.orderId});
}

void AppMiddleManager_ios::pay_setGoodsJfidListString(std::string_view v) {
  call("pay_setGoodsJfidListString", {str(v)});
}
void AppMiddleManager_ios::pay_setWechat(std::string_view v) { call("pay_setWechat", {str(v)}); }
bool AppMiddleManager_ios::apk_checkInstall(std::string_view pkg) {
  return flag("apk_checkInstall", {str(pkg)});
}

ShareAnswer AppMiddleManager_ios::share(std::string_view method, bool installed,
                                        std::string_view notInstalledMsg,
                                        const std::vector<HostValue>& values) {
  if (!installed) {
    sendGameMsg(notInstalledMsg, {{"code", 404}});
    return {false, false};
  }
  return {flag(method, values), true};
}

ShareAnswer AppMiddleManager_ios::share_image2WX(std::string_view fileName, int type) {
  return share("share_image2WX", checkInstallWeChat(),
               type == 0 ? "e_middle_pyq_share_result" : "e_middle_wx_share_result",
               {str(fileName), type});
}
ShareAnswer AppMiddleManager_ios::share_web2WX(std::string_view url, std::string_view title,
                                               std::string_view description,
                                               std::string_view fileName, int type) {
  return share("share_web2WX", checkInstallWeChat(),
               type == 0 ? "e_middle_pyq_share_result" : "e_middle_wx_share_result",
               {str(url), str(title), str(description), str(fileName), type});
}
ShareAnswer AppMiddleManager_ios::share_web2QQ(std::string_view url, std::string_view title,
                                               std::string_view description,
                                               std::string_view fileName) {
  return share("share_web2QQ", checkInstallQQ(), "e_middle_qq_share_result",
               {str(url), str(title), str(description), str(fileName)});
}
ShareAnswer AppMiddleManager_ios::share_web2QZone(std::string_view url, std::string_view title,
                                                  std::string_view description,
                                                  std::string_view fileName) {
  return share("share_web2QZone", checkInstallQQ(), "e_middle_qq_share_result",
               {str(url), str(title), str(description), str(fileName)});
}

void AppMiddleManager_ios::st_beginLogPageView(std::string_view p) {
  call("st_beginLogPageView", {str(p)});
}
void AppMiddleManager_ios::st_endLogPageView(std::string_view p) { call("st_endLogPageView", {str(p)}); }
void AppMiddleManager_ios::st_event(std::string_view id, std::string_view label) {
  call("st_event", {str(id), str(label)});
}
void AppMiddleManager_ios::st_beginEvent(std::string_view id, std::string_view label) {
  call("st_beginEvent", {str(id), str(label)});
}
void AppMiddleManager_ios::st_endEvent(std::string_view id, std::string_view label) {
  call("st_endEvent", {str(id), str(label)});
}
void AppMiddleManager_ios::st_pay(int cash, int source, int itemId, int amount, int price) {
  call("st_pay", {cash, source, itemId, amount, price});
}
void AppMiddleManager_ios::st_buy(int itemId, int amount, int price) {
  call("st_buy", {itemId, amount, price});
}
void AppMiddleManager_ios::st_use(int itemId, int amount, int price) {
  call("st_use", {itemId, amount, price});
}
void AppMiddleManager_ios::st_bonus(int itemId, int amount, int price, int source) {
  call("st_bonus", {itemId, amount, price, source});
}
void AppMiddleManager_ios::st_setUserLevel(int level) { call("st_setUserLevel", {level}); }
void AppMiddleManager_ios::st_setUserInfo(std::string_view userId, int sex, int age,
                                          std::string_view platform) {
  call("st_setUserInfo", {str(userId), sex, age, str(platform)});
}

std::string AppMiddleManager_ios::device_getVersion() {
  if (!version_) version_ = text("device_getVersion", "0.0");
  return *version_;
}
int AppMiddleManager_ios::device_getVersionCode() {
  if (!versionCode_) versionCode_ = number("device_getVersionCode");
  return *versionCode_;
}
int AppMiddleManager_ios::device_getOperator() {
  if (!operator_) operator_ = number("device_getOperator");
  return *operator_;
}
int AppMiddleManager_ios::device_getApnType() {
  if (!apnType_) apnType_ = number("device_getApnType");
  return *apnType_;
}

std::string AppMiddleManager_ios::device_getDeviceName() {
  if (!deviceName_) {
    auto a = call("device_getDeviceName");
    if (!a.ok) {
      deviceName_ = "iPhone UN";
    } else {
      std::string name = bridge::toText(a.value);
      deviceName_ = name.empty() ? "iPhone" : name;
    }
  }
  return *deviceName_;
}

std::string AppMiddleManager_ios::device_getDeviceInfo() {
  if (!deviceInfo_) deviceInfo_ = text("device_getDeviceInfo", "Not iOS Info");
  return *deviceInfo_;
}

int AppMiddleManager_ios::device_getChannelId() {
  if (!channelId_) channelId_ = number("device_getChannelId");
  if constexpr (!kIsRelease) channelId_ = 999;
  return *channelId_;
}

void AppMiddleManager_ios::device_vibrate(int duration) { call("device_vibrate", {duration}); }
bool AppMiddleManager_ios::device_callService(int uid, std::string_view phoneNumber) {
  return flag("device_callService", {uid, str(phoneNumber)});
}
bool AppMiddleManager_ios::device_camera(int imageType) { return flag("device_camera", {imageType}); }
bool AppMiddleManager_ios::device_notification(std::string_view title, std::string_view t, int delay) {
  return flag("device_notification", {str(title), str(t), delay});
}
bool AppMiddleManager_ios::device_clearAllNotification() { return flag("device_clearAllNotification"); }
std::string AppMiddleManager_ios::device_getNotificationSent() {
  return text("device_getNotificationSent", "");
}
std::string AppMiddleManager_ios::device_getNotificationClicked() {
  return text("device_getNotificationClicked", "");
}
void AppMiddleManager_ios::device_clearNotificationSent() { call("device_clearNotificationSent"); }
void AppMiddleManager_ios::device_clearNotificationClicked() { call("device_clearNotificationClicked"); }
void AppMiddleManager_ios::device_setPushAlias(std::string_view alias, std::string_view type) {
  call("device_setPushAlias", {str(alias), str(type)});
}
void AppMiddleManager_ios::device_addPushAlias(std::string_view alias, std::string_view type) {
  call("device_addPushAlias", {str(alias), str(type)});
}
void AppMiddleManager_ios::device_deletePushAlias(std::string_view alias, std::string_view type) {
  call("device_deletePushAlias", {str(alias), str(type)});
}
void AppMiddleManager_ios::device_getPushTags() { call("device_getPushTags"); }
void AppMiddleManager_ios::device_addPushTags(std::string_view tags) {
  call("device_addPushTags", {str(tags)});
}
void AppMiddleManager_ios::device_deletePushTags(std::string_view tags) {
  call("device_deletePushTags", {str(tags)});
}
void AppMiddleManager_ios::device_getPushWeightedTags() { call("device_getPushWeightedTags"); }
void AppMiddleManager_ios::device_addPushWeightedTags(std::string_view tags) {
  call("device_addPushWeightedTags", {str(tags)});
}
void AppMiddleManager_ios::device_deletePushWeightedTags(std::string_view tags) {
  call("device_deletePushWeightedTags", {str(tags)});
}

std::optional<std::string> AppMiddleManager_ios::device_getPushToken() {
  auto a = call("device_getPushToken");
  if (!a.ok || a.value.is_null()) return std::nullopt;
  return bridge::toText(a.value);
}

std::string AppMiddleManager_ios::device_getUserDataSavePath() {
  if (!userDataSavePath_) userDataSavePath_ = engine::FileUtils::getInstance().getWritablePath();
  return *userDataSavePath_;
}

std::string AppMiddleManager_ios::device_getUDID() {
  auto a = call("device_getUDID");
  std::string id = a.ok ? bridge::toText(a.value) : commonUDID();
  if (bridge::onDevServerPath()) {
    if (auto no = bridge::launchDeviceNo()) id = std::to_string(*no) + "_" + id;
  }
  return id;
}

std::string AppMiddleManager_ios::device_getUUID() {
  auto a = call("device_getUUID");
  if (a.ok) return bridge::toText(a.value);
  return "ios_mac_" + device_getUDID();
}

std::string AppMiddleManager_ios::device_getIDFA() { return text("device_getIDFA", "IOS_IDFA_GET_ERROR"); }
bool AppMiddleManager_ios::device_copyString(std::string_view s) {
  return flag("device_copyString", {str(s)});
}
std::string AppMiddleManager_ios::device_getPasteString() { return text("device_getPasteString", ""); }

void AppMiddleManager_ios::app_setUid(std::optional<std::int64_t> uid) {
  HostValue value = uid ? HostValue(*uid) : HostValue(bridge::userInt("pid", 0));
  call("app_setUid", {value});
}
bool AppMiddleManager_ios::app_isNetworkConnected() { return flag("app_isNetworkConnected"); }
int AppMiddleManager_ios::app_getNetworkType() { return number("app_getNetworkType"); }
int AppMiddleManager_ios::app_getLaunchDuration() { return number("app_getLaunchDuration"); }
bool AppMiddleManager_ios::app_isAppStore() {
  if (!isAppStore_) isAppStore_ = flag("app_isAppStore");
  return *isAppStore_;
}
std::string AppMiddleManager_ios::app_getAppName() { return text("app_getAppName", ""); }
std::string AppMiddleManager_ios::app_getPackageName() { return text("app_getPackageName", ""); }

std::vector<int> AppMiddleManager_ios::app_authorizeTypeList() {
  auto a = call("app_authorizeTypeList");
  std::vector<int> list;
  if (a.ok && a.value.is_string()) list = bridge::parseNumberList(a.value.get<std::string>());
  if (list.empty()) list.push_back(0);
  return list;
}

bool AppMiddleManager_ios::app_isAuthorizeIniting() { return flag("app_isAuthorizeIniting"); }
bool AppMiddleManager_ios::app_isAuthorizeInitSuccess() { return flag("app_isAuthorizeInitSuccess"); }
bool AppMiddleManager_ios::app_isAuthorizeLogining() { return flag("app_isAuthorizeLogining"); }
bool AppMiddleManager_ios::app_isAuthorizeLoginSuccess() { return flag("app_isAuthorizeLoginSuccess"); }
bool AppMiddleManager_ios::app_isWaitAuthorizeLogin() { return flag("app_isWaitAuthorizeLogin"); }
std::string AppMiddleManager_ios::app_getChannelNickname() { return text("app_getChannelNickname", ""); }
std::string AppMiddleManager_ios::app_getChannelHeadUrl() { return text("app_getChannelHeadUrl", ""); }
int AppMiddleManager_ios::app_getMuteStatus() { return number("app_getMuteStatus"); }
bool AppMiddleManager_ios::app_exit() { return flag("app_exit"); }
bool AppMiddleManager_ios::app_showExit() { return flag("app_showExit"); }
bool AppMiddleManager_ios::app_showLogin() { return flag("app_showLogin"); }
void AppMiddleManager_ios::app_authorizeLoginWithType(int type) {
  call("app_authorizeLoginWithType", {type});
}
bool AppMiddleManager_ios::app_authorizeDidEnterScene(int type) {
  return flag("app_authorizeDidEnterScene", {type});
}

bool AppMiddleManager_ios::speech_startRecord() { return call("speech_startRecord").ok; }
bool AppMiddleManager_ios::speech_stopRecord(bool isCancel) {
  return call("speech_stopRecord", {isCancel}).ok;
}
void AppMiddleManager_ios::speech_play(std::string_view path) { call("speech_play", {str(path)}); }

bool AppMiddleManager_ios::rateToMarketApp(std::string_view first, std::string_view second) {
  return bridge::openUrl(std::string(second) + std::string(first));
}

int AppMiddleManager_ios::native_dip2px(double dpValue) { return number("native_dip2px", {dpValue}); }

std::optional<std::string> AppMiddleManager_ios::ad_getSurportSdkIds() {
  auto a = call("ad_getSurportSdkIds");
  if (!a.ok || a.value.is_null()) return std::nullopt;
  return bridge::toText(a.value);
}
bool AppMiddleManager_ios::ad_getIsHasSdk() { return flag("ad_getIsHasSdk"); }

void AppMiddleManager_ios::ad_loadAndShowNative(std::string_view adId, int pos, float w, float h,
                                                float x, float y, std::string_view style,
                                                bool needClose, bool isShowLastAd) {
  call("ad_loadAndShowNative", {str(adId), pos, w, h, x, y, str(style), needClose, isShowLastAd});
}
void AppMiddleManager_ios::ad_showNative(std::string_view adId, int pos, float w, float h, float x,
                                         float y, std::string_view style, bool needClose) {
  call("ad_showNative", {str(adId), pos, w, h, x, y, str(style), needClose});
}
void AppMiddleManager_ios::ad_loadAndShowNativeExpress(std::string_view adId, int pos, float w,
                                                       float h, float x, float y, bool needClose,
                                                       bool isShowLastAd) {
  call("ad_loadAndShowNativeExpress", {str(adId), pos, w, h, x, y, needClose, isShowLastAd});
}
void AppMiddleManager_ios::ad_showNativeExpress(std::string_view adId, int pos, float w, float h,
                                                float x, float y, bool needClose) {
  call("ad_showNativeExpress", {str(adId), pos, w, h, x, y, needClose});
}
void AppMiddleManager_ios::ad_loadAndShowBanner(std::string_view adId, int pos, float w, float h,
                                                float x, float y, bool needClose) {
  call("ad_loadAndShowBanner", {str(adId), pos, w, h, x, y, needClose});
}
void AppMiddleManager_ios::ad_showBanner(int pos, float w, float h, float x, float y) {
  call("ad_showBanner", {pos, w, h, x, y});
}
void AppMiddleManager_ios::ad_loadNative(std::string_view adId, int pos) {
  call("ad_loadNative", {str(adId), pos});
}
void AppMiddleManager_ios::ad_loadNativeExpress(std::string_view adId, int pos) {
  call("ad_loadNativeExpress", {str(adId), pos});
}
void AppMiddleManager_ios::ad_loadBanner(std::string_view adId, int pos) {
  call("ad_loadBanner", {str(adId), pos});
}
void AppMiddleManager_ios::ad_loadAndShowInterstitial(std::string_view adId, int pos) {
  call("ad_loadAndShowInterstitial", {str(adId), pos});
}
void AppMiddleManager_ios::ad_loadInterstitial(std::string_view adId, int pos) {
  call("ad_loadInterstitial", {str(adId), pos});
}
void AppMiddleManager_ios::ad_showInterstitial(std::string_view adId, int pos) {
  call("ad_showInterstitial", {str(adId), pos});
}
bool AppMiddleManager_ios::ad_clearNative(std::string_view, int) { return flag("ad_clearNative"); }
bool AppMiddleManager_ios::ad_clearNativeExpress(std::string_view adId, int pos) {
  return flag("ad_clearNativeExpress", {str(adId), pos});
}
bool AppMiddleManager_ios::ad_clearBanner(std::string_view adId, int pos) {
  return flag("ad_clearBanner", {str(adId), pos});
}
bool AppMiddleManager_ios::ad_clearInterstitial(std::string_view adId, int pos) {
  return flag("ad_clearInterstitial", {str(adId), pos});
}
void AppMiddleManager_ios::ad_clearVideo(std::string_view adId, int pos) {
  call("ad_clearVideo", {str(adId), pos});
}
void AppMiddleManager_ios::ad_clearAll() { call("ad_clearAll"); }
void AppMiddleManager_ios::ad_setNativeVisible(int pos, bool visible) {
  call("ad_setNativeVisible", {pos, visible});
}
void AppMiddleManager_ios::ad_setNativeExpressVisible(int pos, bool visible) {
  call("ad_setNativeExpressVisible", {pos, visible});
}
void AppMiddleManager_ios::ad_setBannerVisible(int pos, bool visible) {
  call("ad_setBannerVisible", {pos, visible});
}

void AppMiddleManager_ios::ad_loadAndShowVideo(const BridgeValue& request) {
  // The simulated dialog grants rewards without a video; release builds ask the host instead.
  if constexpr (kIsRelease) {
    call("ad_loadAndShowVideo", {field(request, "positionId"), field(request, "adId"),
                                 field(request, "sdkId"), field(request, "taskId")});
  } else {
    if (bridge::bridgeServices().showAdAlertLayer) bridge::bridgeServices().showAdAlertLayer(request);
  }
}

void AppMiddleManager_ios::ad_loadVideo(const BridgeValue& r) {
  call("ad_loadVideo", {field(r, "positionId"), field(r, "adId"), field(r, "sdkId"), field(r, "taskId")});
}

void AppMiddleManager_ios::ad_showVideo(const BridgeValue& r) {
  call("ad_showVideo", {field(r, "positionId"), field(r, "sdkId"), field(r, "taskId")});
}

void AppMiddleManager_ios::ad_loadAndShowSplash(const BridgeValue& r) {
  call("ad_loadAndShowSplash", {field(r, "adId"), field(r, "sdkId")});
}

}  // namespace app
