#include "src/app/utils/AppMiddleManager_desktop.h"

#include <cstdint>
#include <string>

#include "engine/scene/Director.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "src/app/utils/bridge/GameRequests.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/utils/bridge/CommonOps.h"
#include "src/app/utils/bridge/HostBridge.h"

namespace app::desktop {

using bridge::Args;
using bridge::HostBridge;
using bridge::HostValue;
using bridge::OpRow;

// Lets a tester replace the channel id through the stored value debugChannelId, but only in a
// non-release build on the development server path. Otherwise the channel passes through as it
// came: the host's on Android, 997 on the desktop.
HostValue debugChannel(HostBridge&, HostValue channel) {
  if constexpr (!kIsRelease) {
    if (bridge::onDevServerPath()) {
      auto debug = bridge::userInt("debugChannelId", 0);
      // Zero stands for "not set", and the upper bound keeps the cast to int from changing the
      // number. A stored 12 becomes the channel, while 0, -5 or 5000000000 leave the original in
      // place.
      if (debug > 0 && debug <= INT32_MAX) return static_cast<int>(debug);
    }
  }
  return channel;
}

// Guarantees callers a non-empty array: [1,3] is kept, while an empty array, null or plain text
// becomes [0].
HostValue zeroWhenEmpty(HostBridge&, HostValue list) {
  return list.is_array() && !list.empty() ? list : HostValue::array({0});
}

// Fills in the stored "pid", or 0 if there is none, when the caller gives no uid or a null one. An
// explicit uid of 0 is not null and is kept, so the test must stay a null test and not become a
// test for zero.
Args uidOrStoredPid(const Args& args) {
  HostValue uid = args.empty() ? HostValue() : args[0];
  return {uid.is_null() ? HostValue(bridge::userInt("pid", 0)) : uid};
}

namespace {

// Gives a refused share one shape, used both by the guards below and by the desktop share rows, so
// callers can read "shared" and "installed" in either case.
HostValue shareAnswer(bool shared, bool installed) {
  return {{"shared", shared}, {"installed", installed}};
}

// Reports the refusal twice, because share results are awaited in two places: listeners get the
// message with code 404, and the caller gets the returned object. The returned optional is never
// empty, so the host share call is not made.
std::optional<HostValue> notInstalled(std::string_view message) {
  MsgManager::shared().sendMsg(message, HostValue{{"code", 404}});
  return shareAnswer(false, false);
}

}  // namespace

// Asks through the bridge, so the answer comes from whichever checkInstallWeChat row is in force.
// nullopt lets the share go ahead.
std::optional<HostValue> needsWeChat(HostBridge& bridge, const Args& args) {
  if (bridge::toBool(bridge.run(bridge::Reading::Flag, "checkInstallWeChat"))) return std::nullopt;
  // The share type is the last argument in both WeChat share operations, although they differ in
  // length, so it is read from the back. It selects which listener hears of the failure:
  // share_web2WX with type 1 sends e_middle_wx_share_result, while type 0 or an empty argument
  // list sends e_middle_pyq_share_result.
  int type = args.empty() ? 0 : bridge::toInt(args.back());
  return notInstalled(type == 0 ? "e_middle_pyq_share_result" : "e_middle_wx_share_result");
}

// Both QQ share operations use this guard and the same result message, so a listener cannot tell
// from the message which of them was refused.
std::optional<HostValue> needsQQ(HostBridge& bridge, const Args&) {
  if (bridge::toBool(bridge.run(bridge::Reading::Flag, "checkInstallQQ"))) return std::nullopt;
  return notInstalled("e_middle_qq_share_result");
}

// Passes on the first argument whole, or null if there is none. The Android test guard and the
// desktop video answers meet here.
void showSimulatedVideo(const Args& args) {
  gameRequests().showAdAlertLayer(args.empty() ? HostValue() : args[0]);
}

namespace {

// Reads a missing argument as null, so the answers below can index by position without checking
// how many arguments the caller gave.
HostValue arg(const Args& args, std::size_t i) { return i < args.size() ? args[i] : HostValue(); }

// ---- Local answers of the desktop build ----

// The "error" outcome, handed over at once: (uid, gid, price, payType, three texts, give, orderId).
HostValue refusePayment(HostBridge&, const OpRow&, const Args& a) {
  // Positions follow the full nine-argument call, so orderId is read at 8. Android drops two of
  // these arguments before its host call, but this function sees the list without that step.
  HostValue result = {{"code", 201},       {"actMsg", "error"}, {"uid", bridge::toInt(arg(a, 0))},
                      {"gid", bridge::toInt(arg(a, 1))}, {"price", bridge::toInt(arg(a, 2))},
                      {"payType", 1},      {"orderId", bridge::toText(arg(a, 8))},
                      {"errorMsg", "error"}, {"errorCode", 201}};
  // The outcome travels through didPay before this function returns; the empty text returned
  // afterwards only completes the call and carries no result.
  gameRequests().didPay(result);
  return "";
}

HostValue toastShare(HostBridge&, const OpRow&, const Args& a) {
  toasts().showToast("第三方分享:" + bridge::toText(arg(a, 0)));
  return false;
}

// `row.data`: {"message", "payload", "answer"}.
HostValue send(HostBridge&, const OpRow& row, const Args&) {
  // Each key has a default, so a row may leave out what it does not need. The rows that use this
  // function give no "answer" and therefore return null.
  MsgManager::shared().sendMsg(row.data.value("message", std::string()), row.data.value("payload", HostValue()));
  return row.data.value("answer", HostValue());
}

// (adId, positionId); `row.data`: {"adType", "withAdId"}.
HostValue clearAd(HostBridge&, const OpRow& row, const Args& a) {
  // The row decides the payload. ad_clearNative gives adType 1 with both adId and positionId,
  // while ad_clearBanner gives adType 3 with positionId alone. ad_clearAll sends the same message
  // with adType 99 and neither id, so listeners must cope with their absence.
  HostValue payload = {{"adType", row.data.value("adType", 0)}};
  if (row.data.value("withAdId", false)) payload["adId"] = arg(a, 0);
  payload["positionId"] = arg(a, 1);
  MsgManager::shared().sendMsg("e_middle_ad_clear", payload);
  return true;
}

// (adId, positionId, ...) or, for ad_showBanner, (positionId, ...); `row.data`: {"adType", "at"}.
HostValue showTestAd(HostBridge&, const OpRow& row, const Args& a) {
  // "at" is the index of the position id, because ad_showBanner has no leading ad id. For
  // ad_showBanner(7, ...) it is 0 and yields position 7; for ad_showNative("x", 7, ...) it is 1
  // and yields 7 as well.
  gameRequests().showTestAd(HostValue{{"positionId", arg(a, static_cast<std::size_t>(row.data.value("at", 1)))},
                                      {"adType", row.data.value("adType", 1)}});
  return nullptr;
}

// Serves three ad kinds with one message that carries no adType, so a listener has only positionId
// to tell them apart.
HostValue adVisible(HostBridge&, const OpRow&, const Args& a) {
  MsgManager::shared().sendMsg("e_middle_ad_visible", HostValue{{"positionId", arg(a, 0)}, {"visible", arg(a, 1)}});
  return nullptr;
}

HostValue exitProcess(HostBridge&, const OpRow&, const Args&) {
  hostActions().exitProcess();
  return true;
}

// Answers null at once and sends a successful login 0.6 seconds later, so callers must wait for
// e_middle_auth_finished. The payload is built now and captured by copy: the ticket is the one set
// at the time of the call, and the timer does not depend on the bridge still existing.
HostValue simulateAuthorisation(HostBridge& b, const OpRow&, const Args&) {
  HostValue payload = {{"code", 200},
                       {"data",
                        {{"authType", 1},
                         {"loginType", 1},
                         {"platform", "gapp"},
                         {"ticket", b.desktopSettings().testTicket}}}};
  // Each call answers on its own; the timer is global, so it outlives a scene change.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [payload](float) { MsgManager::shared().sendMsg("e_middle_auth_finished", payload); }, 0.6f);
  return nullptr;
}

HostValue launchFromCenter(HostBridge&, const OpRow&, const Args&) {
  auto v = gameReadings().userValue("debugLaunchFromCenter");
  // The type is checked before get, which throws on a mismatch. Only a stored boolean true counts;
  // a missing value or the number 1 gives false.
  return v && v->is_boolean() && v->get<bool>();
}

// Read from the bridge on each call, because the shared table is built without a bridge and cannot
// hold the setting as a fixed value.
HostValue packageName(HostBridge& b, const OpRow&, const Args&) { return b.desktopSettings().packageName; }

HostValue speechEffect(HostBridge&, const OpRow&, const Args& a) {
  gameRequests().playSpeechEffect(bridge::toText(arg(a, 0)));
  return nullptr;
}

// Answers true whether or not the page opened: the desktop has no store to report back.
HostValue storePage(HostBridge& b, const OpRow&, const Args&) {
  bridge::openUrl(b.desktopSettings().storePageUrl);
  return true;
}

// Only shows a notice and does not stop the caller: the two load operations carry on after it.
// showVideo makes its own check because it has to return early.
void noAdOutsideDev() {
  if (!bridge::onDevServerPath()) toasts().showToast("Simulator no ad");
}

HostValue loadAndShowVideo(HostBridge&, const OpRow&, const Args& a) {
  noAdOutsideDev();
  showSimulatedVideo(a);
  return nullptr;
}

HostValue loadVideo(HostBridge&, const OpRow&, const Args& a) {
  noAdOutsideDev();
  // Works on a copy of the request, so its fields return to the listener along with the result.
  // {"positionId":7,"msg":"x"} is sent as {"positionId":7,"code":200}; a first argument that is
  // not an object starts from an empty one.
  HostValue loaded = arg(a, 0).is_object() ? arg(a, 0) : HostValue::object();
  loaded["code"] = 200;
  loaded.erase("msg");
  MsgManager::shared().sendMsg("e_middle_ad_loaded", loaded);
  return nullptr;
}

HostValue showVideo(HostBridge&, const OpRow&, const Args& a) {
  if (!bridge::onDevServerPath()) {
    toasts().showToast("Simulator no ad");
    return nullptr;
  }
  showSimulatedVideo(a);
  return nullptr;
}

// Builds a row for a push operation: the caller gets null, and the 404 result arrives through the
// named message, which must be the one the game awaits for that operation.
OpRow notSupported(std::string_view op, std::string_view message) {
  return bridge::local(op, send,
                       {{"message", message}, {"payload", {{"code", 404}, {"msg", "设备不支持"}}}});
}

OpRow testAd(std::string_view op, int adType, int positionArg) {
  return bridge::local(op, showTestAd, {{"adType", adType}, {"at", positionArg}});
}

OpRow clear(std::string_view op, int adType, bool withAdId) {
  return bridge::local(op, clearAd, {{"adType", adType}, {"withAdId", withAdId}});
}

OpRow consoleArgs(std::string_view op, std::string_view prefix) {
  return bridge::local(op, bridge::ops::consoleLine, {{"line", prefix}, {"sep", ","}});
}

}  // namespace

const bridge::Profile& profile() {
  using bridge::fixed;
  using bridge::local;
  using bridge::nothing;
  namespace ops = bridge::ops;
  const HostValue noShare = shareAnswer(false, false);
  static const bridge::Profile table(
      bridge::HostForm::None,
      {
          nothing("registerScriptHandler"),
#ifdef _WIN32
          fixed("getPlatform", 1),
#else
          fixed("getPlatform", 2),
#endif
          fixed("getAudioFileSuffix", "mp3"),
          fixed("checkInstallAlipay", false),
          fixed("checkInstallWeChat", false),
          fixed("checkInstallQQ", false),

          local("config_getStringForKey", ops::argument, 1),
          local("pay_pay", refusePayment),
          fixed("pay_getEnableSmsPayGoodsIdList", HostValue::array()),
          consoleArgs("pay_setGoodsJfidListString", "AppMiddleManager:pay_setGoodsJfidListString:"),
          consoleArgs("pay_setWechat", "AppMiddleManager:pay_setWechat:"),
          fixed("apk_install", false),
          fixed("apk_checkInstall", false),

          local("share_thirdSdk", toastShare),
          fixed("share_image2WX", noShare),
          fixed("share_web2WX", noShare),
          fixed("share_web2QQ", noShare),
          fixed("share_web2QZone", noShare),

          nothing("st_beginLogPageView"),
          nothing("st_endLogPageView"),
          nothing("st_event"),
          nothing("st_beginEvent"),
          nothing("st_endEvent"),
          consoleArgs("st_pay", "AppMiddleManager:st_pay:"),
          consoleArgs("st_buy", "AppMiddleManager:st_buy:"),
          consoleArgs("st_use", "AppMiddleManager:st_use:"),
          consoleArgs("st_bonus", "AppMiddleManager:st_bonus:"),
          nothing("st_setUserLevel"),
          nothing("st_setUserInfo"),
          nothing("st_onProfileSignIn"),

          nothing("device_setResVersion"),
          fixed("device_getVersion", "t.1.0.1"),
          fixed("device_getVersionCode", 100001),
          fixed("device_getOperator", 0),
          fixed("device_getApnType", 0),
          fixed("device_getDeviceName", "Simulator Mac"),
          fixed("device_getDeviceInfo", "Simulator Mac|Mac 10|1136*640"),
          fixed("device_getChannelId", 997).then(debugChannel),
          nothing("device_vibrate"),
          fixed("device_callService", false),
          fixed("device_camera", false),
          fixed("device_notification", false),
          fixed("device_clearAllNotification", false),
          fixed("device_getNotificationSent", "{}"),
          fixed("device_getNotificationClicked", "{}"),
          nothing("device_clearNotificationSent"),
          nothing("device_clearNotificationClicked"),
          notSupported("device_setPushAlias", "e_middle_push_set_alias_result"),
          notSupported("device_addPushAlias", "e_middle_push_add_alias_result"),
          notSupported("device_deletePushAlias", "e_middle_push_delete_alias_result"),
          notSupported("device_getPushTags", "e_middle_push_get_tags_result"),
          notSupported("device_addPushTags", "e_middle_push_add_tags_result"),
          notSupported("device_deletePushTags", "e_middle_push_delete_tags_result"),
          notSupported("device_getPushWeightedTags", "e_middle_push_get_weighted_tags_result"),
          notSupported("device_addPushWeightedTags", "e_middle_push_add_weighted_tags_result"),
          notSupported("device_deletePushWeightedTags", "e_middle_push_delete_weighted_tags_result"),
          fixed("device_getPushToken", ""),
          local("device_getUserDataSavePath", ops::writablePath),
          local("device_getUDID", ops::commonUdid),
          local("device_getUUID", ops::prefixedUdid, "mac_"),
          fixed("device_getIDFA", "MAC_SIMULATOR_IDFA_IS_NIL"),
          fixed("device_isSupportSmsPay", false),
          fixed("device_copyString", false),
          fixed("device_getPasteString", ""),
          fixed("device_getIMEI", "simulator"),

          local("app_setUid", ops::consoleLine, {{"line", "uid:"}, {"sep", ","}}),
          fixed("app_isNetworkConnected", true),
          fixed("app_getNetworkType", 1),
          fixed("app_getLaunchDuration", 0),
          fixed("app_isAppStore", false),
          fixed("app_getAppName", "Tolvery"),
          local("app_getPackageName", packageName),
          fixed("app_authorizeTypeList", HostValue::array()),
          fixed("app_isAuthorizeIniting", false),
          fixed("app_isAuthorizeInitSuccess", false),
          fixed("app_isAuthorizeLogining", false),
          fixed("app_isAuthorizeLoginSuccess", false),
          fixed("app_isWaitAuthorizeLogin", false),
          fixed("app_getChannelNickname", ""),
          fixed("app_getChannelHeadUrl", ""),
          fixed("app_getMuteStatus", 0),
          local("app_exit", exitProcess),
          fixed("app_showExit", false),
          fixed("app_showLogin", false),
          local("app_authorizeLoginWithType", simulateAuthorisation),
          fixed("app_authorizeDidEnterScene", false),
          nothing("app_openQrGame"),
          nothing("app_goToSocialCenter"),
          local("customized_isLaunchFromCenter", launchFromCenter),
          fixed("customized_openGameCenter", false),
          nothing("update_player_info"),
          nothing("update_player_more_info"),

          fixed("cash_vemoBind", false),
          // The simulated partner identity; the game server refuses a partner payout without one.
          fixed("cash_vemoGetDeviceInfo", R"({"tuid":"000","tk":"000"})"),
          consoleArgs("report_vemo_info", "AppMiddleManager:report_vemo_info:"),

          fixed("speech_startRecord", false),
          fixed("speech_stopRecord", false),
          local("speech_play", speechEffect),
          local("rateToMarketApp", storePage),
          fixed("isApplicationExist", true),
          fixed("native_dip2px", 0),

          fixed("ad_getSurportSdkIds", "1,2,3,4,5,6,7,8,9,99"),
          fixed("ad_isSpecifyPhone", true),
          fixed("ad_getIsHasSdk", true),
          testAd("ad_loadAndShowNative", 1, 1),
          testAd("ad_showNative", 1, 1),
          testAd("ad_loadAndShowNativeExpress", 4, 1),
          testAd("ad_showNativeExpress", 4, 1),
          testAd("ad_loadAndShowBanner", 3, 1),
          testAd("ad_showBanner", 3, 0),
          nothing("ad_loadNative"),
          nothing("ad_loadNativeExpress"),
          nothing("ad_loadBanner"),
          nothing("ad_loadAndShowInterstitial"),
          nothing("ad_loadInterstitial"),
          nothing("ad_showInterstitial"),
          clear("ad_clearNative", 1, true),
          clear("ad_clearNativeExpress", 4, true),
          clear("ad_clearBanner", 3, false),
          clear("ad_clearInterstitial", 2, false),
          clear("ad_clearVideo", 5, false),
          local("ad_clearAll", send, {{"message", "e_middle_ad_clear"}, {"payload", {{"adType", 99}}}}),
          local("ad_setNativeVisible", adVisible),
          local("ad_setNativeExpressVisible", adVisible),
          local("ad_setBannerVisible", adVisible),
          local("ad_loadAndShowVideo", loadAndShowVideo),
          local("ad_loadVideo", loadVideo),
          local("ad_showVideo", showVideo),
          local("ad_loadAndShowSplash", ops::consoleLine, {{"line", "模拟器连，暂时不显示开屏广告"}}),
      });
  return table;
}

}  // namespace app::desktop
