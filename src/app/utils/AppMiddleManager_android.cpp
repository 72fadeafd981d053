/*
 * Maps the game's operation names to static JNI calls on the Android host and defines the few
 * hooks that some of those rows need. Argument hooks replace what the caller passed, a guard can
 * settle the answer instead of the host call, and a follow-up step can change the host's answer.
 * The hooks keep no state of their own: they read the game's current readings and stored user
 * values each time they run. The table itself is a single shared object that both the constructor
 * and the static method list use, and it falls back on the desktop table.
 */
#include "src/app/utils/AppMiddleManager_android.h"

#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppMiddleManager_desktop.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "src/app/utils/bridge/GameRequests.h"
#include "src/app/utils/bridge/CommonOps.h"
#include "src/app/utils/bridge/HostBridge.h"

namespace app {

using bridge::Args;
using bridge::HostBridge;
using bridge::HostValue;
using bridge::OpRow;

namespace {

// Ignores the caller's arguments, so device_setResVersion reports the version the game holds when
// the hook runs, and a caller cannot pass a different one. The single element matches the one
// String in that row's signature.
Args resVersionArg(const Args&) { return {gameReadings().resVersion()}; }
// Supplies the one String that device_getUUID takes on the host: the value stored under "uuid", or
// empty text when nothing is stored. The caller's own arguments are dropped.
Args storedUuid(const Args&) { return {bridge::userText("uuid", "")}; }

// Release builds keep their saves in the engine's writable folder whatever the host says.
std::optional<HostValue> writablePathInRelease(HostBridge& b, const Args& args) {
  // kIsRelease is a compile-time constant, so a release build always returns here and the host's
  // path is not used. In other builds the empty optional means this guard has no answer, and the
  // row goes on to the host call.
  if constexpr (kIsRelease) return bridge::ops::writablePath(b, {}, args);
  return std::nullopt;
}

// Runs on the path that device_getUserDataSavePath obtained. Saves need some folder, so an answer
// that is empty as text is replaced by the engine's writable path, while a non-empty path passes
// through unchanged.
HostValue writablePathWhenEmpty(HostBridge& b, HostValue path) {
  return bridge::toText(path).empty() ? bridge::ops::writablePath(b, {}, {}) : path;
}

// The simulated dialog grants rewards without a video, so only builds that are not release
// builds let the online switch choose it, and only against the development server.
std::optional<HostValue> testAdDialog(HostBridge&, const Args& args) {
  // All three tests must pass before the dialog replaces the host's video. They run from left to
  // right and stop at the first failure, so the online switch is read only in a non-release build
  // on the development server path. nullopt then leaves the request to the ad_loadAndShowVideo
  // host method.
  if (kIsRelease || !bridge::onDevServerPath() || !gameReadings().onlineSwitch("showTestAd")) return std::nullopt;
  desktop::showSimulatedVideo(args);
  // This is an optional that holds a null value, not an empty optional. It tells the row that the
  // request has been dealt with; returning nullopt here would start the host's video as well as
  // the dialog.
  return HostValue();
}

// Handles speech_play inside the game, without a host method. The first argument is taken as text
// and names the effect; with no arguments nothing is played, and the answer is null in both cases.
HostValue playEffect(HostBridge&, const OpRow&, const Args& args) {
  if (!args.empty()) gameRequests().playEffect(bridge::toText(args[0]));
  return nullptr;
}

}  // namespace

// Builds the table on the first call and returns the same object from then on. JNI finds a method
// by name and signature together, so a signature must match the host's declaration exactly, and
// the arguments left after withArgs must fit it in number and order. For example, st_pay called
// with (6, 2, 10, 1, 60) is picked as 0, 2, 3, 4, 1 and reaches the host as (6, 10, 1, 60, 2).
// With callingHost the host name differs from the operation: checkInstallWeChat calls
// apk_checkInstall with "weixin".
const bridge::Profile& AppMiddleManager_android::profile() {
  using bridge::fields;
  using bridge::fixed;
  using bridge::jni;
  namespace ops = bridge::ops;
  // Signatures spelt out so that each row reads as the host method's declaration.
  static const bridge::Profile table(
      bridge::HostForm::Jni,
      {
          fixed("getPlatform", 1),
          fixed("getAudioFileSuffix", "ogg"),
          jni("checkInstallAlipay", "(Ljava/lang/String;)Z").callingHost("apk_checkInstall")
              .withArgs(bridge::fixedArgs({"alipay"})),
          jni("checkInstallWeChat", "(Ljava/lang/String;)Z").callingHost("apk_checkInstall")
              .withArgs(bridge::fixedArgs({"weixin"})),
          jni("checkInstallQQ", "(Ljava/lang/String;)Z").callingHost("apk_checkInstall")
              .withArgs(bridge::fixedArgs({"com.tencent.mobileqq"})),

          jni("config_getStringForKey", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;")
              .orElseArg(1),
          // (uid, gid, price, payType, three texts, give, orderId): payType and give stay home.
          jni("pay_pay",
              "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;")
              .withArgs(bridge::pick({0, 1, 2, 4, 5, 6, 8})),
          jni("pay_getEnableSmsPayGoodsIdList", "()Ljava/lang/String;"),
          jni("pay_setGoodsJfidListString", "(Ljava/lang/String;)V"),
          jni("pay_setWechat", "(Ljava/lang/String;)V"),
          jni("apk_install", "(Ljava/lang/String;Ljava/lang/String;)Z"),
          jni("apk_checkInstall", "(Ljava/lang/String;)Z"),

          jni("share_thirdSdk", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"),
          jni("share_image2WX", "(Ljava/lang/String;I)Z").guardedBy(desktop::needsWeChat),
          jni("share_web2WX", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)Z")
              .guardedBy(desktop::needsWeChat),
          jni("share_web2QQ", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z")
              .guardedBy(desktop::needsQQ),
          jni("share_web2QZone", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z")
              .guardedBy(desktop::needsQQ),

          jni("st_beginLogPageView", "(Ljava/lang/String;)V"),
          jni("st_endLogPageView", "(Ljava/lang/String;)V"),
          jni("st_event", "(Ljava/lang/String;Ljava/lang/String;)V"),
          jni("st_beginEvent", "(Ljava/lang/String;Ljava/lang/String;)V"),
          jni("st_endEvent", "(Ljava/lang/String;Ljava/lang/String;)V"),
          // (cash, source, itemId, amount, price): the host method takes the source last.
          jni("st_pay", "(IIIII)V").withArgs(bridge::pick({0, 2, 3, 4, 1})),
          jni("st_buy", "(III)V"),
          jni("st_use", "(III)V"),
          jni("st_bonus", "(IIII)V"),
          jni("st_setUserLevel", "(I)V"),
          jni("st_setUserInfo", "(Ljava/lang/String;IILjava/lang/String;)V"),
          jni("st_onProfileSignIn", "(Ljava/lang/String;Ljava/lang/String;)V"),

          jni("device_setResVersion", "(Ljava/lang/String;)V").withArgs(bridge::hookArgs(resVersionArg)),
          jni("device_getVersion", "()Ljava/lang/String;").orElse("0.0").cache(),
          jni("device_getVersionCode", "()I").cache(),
          jni("device_getOperator", "()I").cache(),
          jni("device_getApnType", "()I").cache(),
          jni("device_getDeviceName", "()Ljava/lang/String;").orElse("Android UN").cache(),
          jni("device_getDeviceInfo", "()Ljava/lang/String;").orElse("Not Android Info").cache(),
          jni("device_getChannelId", "()I").cache().then(desktop::debugChannel),
          jni("device_vibrate", "(I)V"),
          jni("device_callService", "(ILjava/lang/String;)Z"),
          jni("device_camera", "(I)Z"),
          jni("device_notification", "(Ljava/lang/String;Ljava/lang/String;I)Z"),
          jni("device_clearAllNotification", "()Z"),
          jni("device_isSupportSmsPay", "()Z"),
          jni("device_getNotificationSent", "()Ljava/lang/String;"),
          jni("device_getNotificationClicked", "()Ljava/lang/String;"),
          jni("device_clearNotificationSent", "()V"),
          jni("device_clearNotificationClicked", "()V"),
          jni("device_setPushAlias", "(Ljava/lang/String;Ljava/lang/String;)V"),
          jni("device_addPushAlias", "(Ljava/lang/String;Ljava/lang/String;)V"),
          jni("device_deletePushAlias", "(Ljava/lang/String;Ljava/lang/String;)V"),
          jni("device_getPushTags", "()V"),
          jni("device_getPushWeightedTags", "()V"),
          jni("device_addPushTags", "(Ljava/lang/String;)V"),
          jni("device_deletePushTags", "(Ljava/lang/String;)V"),
          jni("device_addPushWeightedTags", "(Ljava/lang/String;)V"),
          jni("device_deletePushWeightedTags", "(Ljava/lang/String;)V"),
          jni("device_getPushToken", "()Ljava/lang/String;"),
          jni("device_getUserDataSavePath", "()Ljava/lang/String;")
              .guardedBy(writablePathInRelease).then(writablePathWhenEmpty).cache(),
          jni("device_getUUID", "(Ljava/lang/String;)Ljava/lang/String;")
              .withArgs(bridge::hookArgs(storedUuid)).orElseBy(ops::afterUdid, "mac_"),
          jni("device_getUDID", "()Ljava/lang/String;").orElseBy(ops::afterCommonUdid).then(ops::serverPathPrefix),
          jni("device_getIDFA", "()Ljava/lang/String;"),
          jni("device_getPasteString", "()Ljava/lang/String;"),
          jni("device_getIMEI", "()Ljava/lang/String;"),
          jni("device_copyString", "(Ljava/lang/String;)Z"),

          jni("app_setUid", "(I)V").withArgs(bridge::hookArgs(desktop::uidOrStoredPid)),
          jni("app_isNetworkConnected", "()Z"),
          jni("app_showExit", "()Z"),
          jni("app_showLogin", "()Z"),
          jni("app_exit", "()Z"),
          jni("app_isAuthorizeIniting", "()Z"),
          jni("app_isAuthorizeInitSuccess", "()Z"),
          jni("app_isAuthorizeLogining", "()Z"),
          jni("app_isAuthorizeLoginSuccess", "()Z"),
          jni("app_isWaitAuthorizeLogin", "()Z"),
          jni("customized_isLaunchFromCenter", "()Z"),
          jni("customized_openGameCenter", "()Z"),
          jni("app_getNetworkType", "()I"),
          jni("app_getLaunchDuration", "()I"),
          jni("app_getMuteStatus", "()I"),
          fixed("app_isAppStore", false),
          jni("app_getAppName", "()Ljava/lang/String;"),
          jni("app_getPackageName", "()Ljava/lang/String;"),
          jni("app_getChannelNickname", "()Ljava/lang/String;"),
          jni("app_getChannelHeadUrl", "()Ljava/lang/String;"),
          jni("app_authorizeTypeList", "()Ljava/lang/String;").then(desktop::zeroWhenEmpty),
          jni("app_authorizeLoginWithType", "(I)V"),
          jni("app_authorizeDidEnterScene", "(I)Z"),
          jni("update_player_info", "(Ljava/lang/String;Ljava/lang/String;)V"),
          jni("update_player_more_info", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
          jni("app_openQrGame", "(Ljava/lang/String;)V"),
          jni("app_goToSocialCenter", "()V"),

          jni("cash_vemoBind", "(II)Z"),
          jni("cash_vemoGetDeviceInfo", "()Ljava/lang/String;").orElse(R"({"tuid":"000","tk":"000"})"),
          jni("report_vemo_info", "(Ljava/lang/String;Ljava/lang/String;)V"),

          jni("speech_startRecord", "()V"),
          jni("speech_stopRecord", "(Z)V"),
          bridge::local("speech_play", playEffect),
          jni("rateToMarketApp", "(Ljava/lang/String;Ljava/lang/String;)Z"),
          jni("isApplicationExist", "(Ljava/lang/String;)Z"),
          jni("native_dip2px", "(I)I"),

          jni("ad_isSpecifyPhone", "()Z"),
          fixed("ad_getIsHasSdk", true),
          jni("ad_getSurportSdkIds", "()Ljava/lang/String;"),
          jni("ad_loadAndShowNative", "(Ljava/lang/String;IFFFFLjava/lang/String;ZZ)V"),
          jni("ad_showNative", "(Ljava/lang/String;IFFFFLjava/lang/String;Z)V"),
          jni("ad_loadAndShowNativeExpress", "(Ljava/lang/String;IFFFFZZ)V"),
          jni("ad_showNativeExpress", "(Ljava/lang/String;IFFFFZ)V"),
          jni("ad_loadAndShowBanner", "(Ljava/lang/String;IFFFFZ)V"),
          jni("ad_showBanner", "(IFFFF)V"),
          jni("ad_loadNative", "(Ljava/lang/String;I)V"),
          jni("ad_loadNativeExpress", "(Ljava/lang/String;I)V"),
          jni("ad_loadBanner", "(Ljava/lang/String;I)V"),
          jni("ad_loadAndShowInterstitial", "(Ljava/lang/String;I)V"),
          jni("ad_loadInterstitial", "(Ljava/lang/String;I)V"),
          jni("ad_showInterstitial", "(Ljava/lang/String;I)V"),
          jni("ad_clearNative", "(Ljava/lang/String;I)Z"),
          jni("ad_clearNativeExpress", "(Ljava/lang/String;I)Z"),
          jni("ad_clearBanner", "(Ljava/lang/String;I)Z"),
          jni("ad_clearInterstitial", "(Ljava/lang/String;I)Z"),
          jni("ad_clearVideo", "(Ljava/lang/String;I)Z"),
          jni("ad_loadAndShowVideo", "(IIILjava/lang/String;)V")
              .withArgs(fields({"positionId", "taskId", "sdkId", "adId"})).guardedBy(testAdDialog),
          jni("ad_loadVideo", "(IIILjava/lang/String;)V")
              .withArgs(fields({"positionId", "taskId", "sdkId", "adId"})),
          bridge::nothing("ad_showVideo"),
          jni("ad_clearAll", "()V"),
          jni("ad_setNativeVisible", "(IZ)V"),
          jni("ad_setNativeExpressVisible", "(IZ)V"),
          jni("ad_setBannerVisible", "(IZ)V"),
          jni("ad_loadAndShowSplash", "(ILjava/lang/String;)V").withArgs(fields({"sdkId", "adId"})),
      },
      &desktop::profile());
  // The desktop table is requested while this one is being initialised, so it is finished first
  // and destroyed last, and the pointer to it stays valid. For the same reason desktop::profile()
  // must not call back into this method. A name without a row here, such as registerScriptHandler,
  // falls through to the desktop row. To keep a desktop action from running on Android the name
  // must be listed, as ad_showVideo is with nothing().
  return table;
}

// profile() is static, so it can be called here before any part of the object exists. The backend
// pointer is handed straight to the base class, and the second slot stays null because this class
// is built with the Android static-call backend alone.
AppMiddleManager_android::AppMiddleManager_android(bridge::AndroidStaticCall* backend)
    : AppMiddleManager(profile(), {backend, nullptr}) {}

}  // namespace app
