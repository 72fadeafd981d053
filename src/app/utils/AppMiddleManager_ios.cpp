/*
 * Answers the game's bridge operations on iOS from one static table. Each row names an operation
 * and says how it is answered: by a keyed call to the host, by a fixed value, by local code or by
 * nothing. The small functions ahead of the table are hooks that rows attach to change arguments,
 * adjust an answer or step in before the host is asked. A call therefore goes from its row through
 * its argument hook and guard to the host, and the answer comes back through fallbacks and
 * adjusters. The constructor hands the table and the iOS backend to the base class.
 */
#include "src/app/utils/AppMiddleManager_ios.h"

#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppMiddleManager_desktop.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/utils/bridge/CommonOps.h"
#include "src/app/utils/bridge/HostBridge.h"

namespace app {

using bridge::Args;
using bridge::HostBridge;
using bridge::HostValue;
using bridge::OpRow;

namespace {

// (uid, gid, price, payType, productName, productDesc, orderRandNum, give, orderId): uid as text.
Args payArgs(const Args& args) {
  // The arguments arrive as const, so the change is made on a copy. Only the first value changes
  // type; price, give and the others go on as the game passed them. An empty list stays empty
  // instead of being indexed.
  Args out = args;
  if (!out.empty()) out[0] = bridge::toText(out[0]);
  return out;
}

// Adjusts the answer of device_getChannelId. A build that is not a release reports 999 whatever
// the host said, while a release build passes the host's value through unchanged.
HostValue channelOutsideRelease(HostBridge&, HostValue channel) {
  if constexpr (!kIsRelease) return 999;
  return channel;
}

// Covers a host that answers with an empty name, which the row's "iPhone UN" does not, since that
// one stands in for a failed call. So "" becomes "iPhone", while "iPhone UN" is not empty and
// passes unchanged. The text form serves only for the test; the value returned is the original
// one.
HostValue iPhoneWhenEmpty(HostBridge&, HostValue name) {
  return bridge::toText(name).empty() ? HostValue("iPhone") : name;
}

// The simulated dialog grants rewards without a video; release builds ask the host instead.
std::optional<HostValue> simulatedOutsideRelease(HostBridge&, const Args& args) {
  // For a guard, an empty optional means that the operation goes on to the host, and a value means
  // that it is already answered.
  if constexpr (kIsRelease) return std::nullopt;
  desktop::showSimulatedVideo(args);
  // This optional holds an empty HostValue, which is not the same as nullopt: it counts as an
  // answer and keeps the host from being asked as well. Returning nullopt here would start the
  // host's video on top of the dialog.
  return HostValue();
}

// The store page: the second argument followed by the first.
HostValue storePage(HostBridge&, const OpRow&, const Args& args) {
  // A missing argument reads as empty text, so a short list is never indexed past its end. With
  // ("id7", "store/") the page opened is "store/id7"; with "id7" alone it is just "id7".
  auto at = [&](std::size_t i) { return i < args.size() ? bridge::toText(args[i]) : std::string(); };
  return bridge::openUrl(at(1) + at(0));
}

}  // namespace

// In a keyed row the comma-separated names are the keys of the record sent to the host, paired
// with the arguments by position. They are part of the host's interface, so a key such as
// "visiable" must keep its spelling, and reordering keys sends values under the wrong names.
// withArgs replaces the arguments before pairing: checkInstallWeChat calls apk_checkInstall with
// pkg set to "weixin", and ad_loadVideo sends the request's positionId under the key pid.
// orElseArg counts from 0, so a failed config_getStringForKey("a", "b") answers "b".
const bridge::Profile& AppMiddleManager_ios::profile() {
  using bridge::fields;
  using bridge::fixed;
  using bridge::keyed;
  using bridge::nothing;
  namespace ops = bridge::ops;
  // Built once, on the first call, and shared by every later one; the language makes this
  // initialisation thread-safe. Because the rows are fixed from then on, their hooks must not
  // depend on a particular manager object. The desktop profile goes in as the last argument and
  // answers what no row here names, so deleting a row does not disable its operation but gives it
  // the desktop's answer. An operation that should do nothing on iOS needs an explicit nothing or
  // fixed row, as app_openQrGame has.
  static const bridge::Profile table(
      bridge::HostForm::Keyed,
      {
          keyed("registerScriptHandler", "scriptHandler").reportsFailure("bug!"),
          fixed("getPlatform", 2),
          fixed("getAudioFileSuffix", "mp3"),
          keyed("checkInstallAlipay", "pkg").callingHost("apk_checkInstall")
              .withArgs(bridge::fixedArgs({"alipay"})),
          keyed("checkInstallWeChat", "pkg").callingHost("apk_checkInstall")
              .withArgs(bridge::fixedArgs({"weixin"})),
          keyed("checkInstallQQ", "pkg").callingHost("apk_checkInstall").withArgs(bridge::fixedArgs({"mqq"})),

          keyed("config_getStringForKey", "key,defaultValue").orElseArg(1),
          keyed("pay_pay", "uid,gid,price,payType,productName,productDesc,orderRandNum,give,orderId")
              .withArgs(bridge::hookArgs(payArgs)),
          fixed("pay_getEnableSmsPayGoodsIdList", HostValue::array({0})),
          keyed("pay_setGoodsJfidListString", "goodsJfidListString"),
          keyed("pay_setWechat", "payWechat"),
          fixed("apk_install", false),
          keyed("apk_checkInstall", "pkg"),

          keyed("share_image2WX", "fileName,type").guardedBy(desktop::needsWeChat),
          keyed("share_web2WX", "url,title,description,fileName,type").guardedBy(desktop::needsWeChat),
          keyed("share_web2QQ", "url,title,description,fileName").guardedBy(desktop::needsQQ),
          keyed("share_web2QZone", "url,title,description,fileName").guardedBy(desktop::needsQQ),

          keyed("st_beginLogPageView", "pageName"),
          keyed("st_endLogPageView", "pageName"),
          keyed("st_event", "eventId,label"),
          keyed("st_beginEvent", "eventId,label"),
          keyed("st_endEvent", "eventId,label"),
          keyed("st_pay", "cash,source,itemId,amount,price"),
          keyed("st_buy", "itemId,amount,price"),
          keyed("st_use", "itemId,amount,price"),
          keyed("st_bonus", "itemId,amount,price,source"),
          keyed("st_setUserLevel", "level"),
          keyed("st_setUserInfo", "userId,sex,age,platform"),

          keyed("device_getVersion", "").orElse("0.0").cache(),
          keyed("device_getVersionCode", "").cache(),
          keyed("device_getOperator", "").cache(),
          keyed("device_getApnType", "").cache(),
          keyed("device_getDeviceName", "").orElse("iPhone UN").then(iPhoneWhenEmpty).cache(),
          keyed("device_getDeviceInfo", "").orElse("Not iOS Info").cache(),
          keyed("device_getChannelId", "").cache().then(channelOutsideRelease),
          keyed("device_vibrate", "duration"),
          keyed("device_callService", "uid,phoneNumber"),
          keyed("device_camera", "imageType"),
          keyed("device_notification", "title,text,delay"),
          keyed("device_clearAllNotification", ""),
          keyed("device_getNotificationSent", ""),
          keyed("device_getNotificationClicked", ""),
          keyed("device_clearNotificationSent", ""),
          keyed("device_clearNotificationClicked", ""),
          keyed("device_setPushAlias", "alias,aliasType"),
          keyed("device_addPushAlias", "alias,aliasType"),
          keyed("device_deletePushAlias", "alias,aliasType"),
          keyed("device_getPushTags", ""),
          keyed("device_getPushWeightedTags", ""),
          keyed("device_addPushTags", "tags"),
          keyed("device_deletePushTags", "tags"),
          keyed("device_addPushWeightedTags", "tags"),
          keyed("device_deletePushWeightedTags", "tags"),
          keyed("device_getPushToken", ""),
          bridge::local("device_getUserDataSavePath", bridge::ops::writablePath).cache(),
          keyed("device_getUUID", "").orElseBy(ops::afterUdid, "ios_mac_"),
          keyed("device_getUDID", "").orElseBy(ops::afterCommonUdid).then(ops::serverPathPrefix),
          keyed("device_getIDFA", "").orElse("IOS_IDFA_GET_ERROR"),
          fixed("device_isSupportSmsPay", false),
          keyed("device_copyString", "str"),
          keyed("device_getPasteString", ""),
          fixed("device_getIMEI", "ios_imei_is_not_set"),

          keyed("app_setUid", "uid").withArgs(bridge::hookArgs(desktop::uidOrStoredPid)),
          keyed("app_isNetworkConnected", ""),
          keyed("app_getNetworkType", ""),
          keyed("app_getLaunchDuration", ""),
          keyed("app_isAppStore", "").cache(),
          keyed("app_getAppName", ""),
          keyed("app_getPackageName", ""),
          keyed("app_authorizeTypeList", "").then(desktop::zeroWhenEmpty),
          keyed("app_isAuthorizeIniting", ""),
          keyed("app_isAuthorizeInitSuccess", ""),
          keyed("app_isAuthorizeLogining", ""),
          keyed("app_isAuthorizeLoginSuccess", ""),
          keyed("app_isWaitAuthorizeLogin", ""),
          keyed("app_getChannelNickname", ""),
          keyed("app_getChannelHeadUrl", ""),
          keyed("app_getMuteStatus", ""),
          keyed("app_exit", ""),
          keyed("app_showExit", ""),
          keyed("app_showLogin", ""),
          keyed("app_authorizeLoginWithType", "authorizeType"),
          keyed("app_authorizeDidEnterScene", "authorizeType"),
          nothing("app_openQrGame"),
          nothing("app_goToSocialCenter"),
          fixed("customized_isLaunchFromCenter", false),
          fixed("customized_openGameCenter", false),
          nothing("update_player_info"),
          nothing("update_player_more_info"),

          fixed("cash_vemoBind", false),
          nothing("report_vemo_info"),

          keyed("speech_startRecord", "").answersSuccess(),
          keyed("speech_stopRecord", "isCancel").answersSuccess(),
          keyed("speech_play", "path"),
          bridge::local("rateToMarketApp", storePage),
          fixed("isApplicationExist", true),
          keyed("native_dip2px", "dpValue"),

          keyed("ad_getSurportSdkIds", ""),
          fixed("ad_isSpecifyPhone", true),
          keyed("ad_getIsHasSdk", ""),
          keyed("ad_loadAndShowNative",
                "adId,positionId,widthScale,heightScale,xScale,yScale,adStyleInfo,needClose,isShowLastAd"),
          keyed("ad_showNative", "adId,positionId,widthScale,heightScale,xScale,yScale,adStyleInfo,needClose"),
          keyed("ad_loadAndShowNativeExpress",
                "adId,positionId,widthScale,heightScale,xScale,yScale,needClose,isShowLastAd"),
          keyed("ad_showNativeExpress", "adId,positionId,widthScale,heightScale,xScale,yScale,needClose"),
          keyed("ad_loadAndShowBanner", "adId,positionId,widthScale,heightScale,xScale,yScale,needClose"),
          keyed("ad_showBanner", "positionId,widthScale,heightScale,xScale,yScale"),
          keyed("ad_loadNative", "adId,positionId"),
          keyed("ad_loadNativeExpress", "adId,positionId"),
          keyed("ad_loadBanner", "adId,positionId"),
          keyed("ad_loadAndShowInterstitial", "adId,positionId"),
          keyed("ad_loadInterstitial", "adId,positionId"),
          keyed("ad_showInterstitial", "adId,positionId"),
          // The host takes no parameters here.
          keyed("ad_clearNative", "").withArgs(bridge::fixedArgs({})),
          keyed("ad_clearNativeExpress", "adId,positionId"),
          keyed("ad_clearBanner", "adId,positionId"),
          keyed("ad_clearInterstitial", "adId,positionId"),
          keyed("ad_clearVideo", "adId,positionId"),
          keyed("ad_loadVideo", "pid,adId,sdkId,taskId").withArgs(fields({"positionId", "adId", "sdkId", "taskId"})),
          keyed("ad_showVideo", "pid,sdkId,taskId").withArgs(fields({"positionId", "sdkId", "taskId"})),
          // Release builds only: the host plays the video instead of the simulated dialog.
          keyed("ad_loadAndShowVideo", "pid,adId,sdkId,taskId")
              .withArgs(fields({"positionId", "adId", "sdkId", "taskId"})).guardedBy(simulatedOutsideRelease),
          keyed("ad_clearAll", ""),
          keyed("ad_setNativeVisible", "positionId,visiable"),
          keyed("ad_setNativeExpressVisible", "positionId,visiable"),
          keyed("ad_setBannerVisible", "positionId,visiable"),
          keyed("ad_loadAndShowSplash", "adId,sdkId").withArgs(fields({"adId", "sdkId"})),
      },
      &desktop::profile());
  // The reference stays valid for the rest of the program's normal run. hostMethods() takes its
  // list from this same object, so it needs no separate upkeep when keyed rows change.
  return table;
}

// profile() is static, which lets it run here before the base class exists. Of the two backend
// slots only the second, the iOS one, is filled. The class adds no state of its own, so everything
// specific to iOS lies in the table and this pointer.
AppMiddleManager_ios::AppMiddleManager_ios(bridge::IosStaticCall* backend)
    : AppMiddleManager(profile(), {nullptr, backend}) {}

}  // namespace app
