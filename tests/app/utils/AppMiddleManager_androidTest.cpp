/*
 * Checks the Android bridge against a recording host that stands in for the Java side. An
 * operation looks up its JNI signature in the hostMethods table, converts its arguments and calls
 * the host, which stores the call and returns the answer a test has set, or fails if none was set.
 * The tests compare the recorded calls with the table in both directions, then the fallbacks for
 * failed calls, the values that are kept after the first request, and the answers the bridge
 * replaces or adjusts itself. Development settings such as the dev path, the debug channel and the
 * test ad switch are read from the shared fixture.
 */
#include "src/app/utils/AppMiddleManager_android.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "tests/app/utils/bridge/BridgeTestSupport.h"
#include "src/app/configs/BuildConfig.h"

namespace {

using app::AppMiddleManager_android;
using bridgetest::HostValue;
using bridgetest::JniArg;
using Args = std::vector<JniArg>;
using S = std::string;

// A test sets answers on the host and then calls the bridge. An operation without an answer fails,
// and so shows its fallback.
class AndroidBridge : public bridgetest::BridgeFixture {
 protected:
  // Declared before the bridge, which holds its address: members are built in this order and
  // destroyed in reverse, so the host outlives the bridge.
  bridgetest::RecordingAndroidHost host;
  AppMiddleManager_android bridge{&host};
};

// Checks the table by itself, without a host. A signature that cannot be parsed or a name listed
// twice would make the lookups in the next test unreliable.
TEST(AndroidHostTable, EverySignatureIsWellFormedAndEveryMethodListedOnce) {
  std::set<std::string_view> names;
  for (const auto& row : AppMiddleManager_android::hostMethods()) {
    EXPECT_TRUE(app::bridge::parseJniSignature(row.signature)) << row.name << " " << row.signature;
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
  }
}

// Each operation calls its host method with the table's signature and the converted arguments,
// whose types are the signature's.
TEST_F(AndroidBridge, OperationsCallTheirHostMethodWithConvertedArguments) {
  // One operation and the arguments the host must receive. method is the host's name, which need
  // not be the name of the operation called: checkInstallQQ reaches apk_checkInstall.
  struct Row {
    const char* method;
    std::function<void(AppMiddleManager_android&)> call;
    // The types matter as much as the values, because they are later matched against the
    // signature. An int 1 given for an ad's size must arrive as 1.0f, and a flag must stay a bool.
    Args args;
  };
  // The two empty members do not reach the host: pay_pay sends seven arguments, the three numbers
  // and the four texts.
  app::PayOrder order{1, 2, 3, {}, "name", "desc", "rand", {}, "order"};
  // Several rows show a conversion. st_pay moves its second number to the end, so 10, 20, 30, 40,
  // 50 arrives as 10, 30, 40, 50, 20. native_dip2px cuts 12.7 to 12, and the resource version is
  // sent as text. st_event adds an empty label, and app_authorizeDidEnterScene sends 0 when called
  // without an argument. The video calls pick fields from the request in the order position, task,
  // sdk, ad id. A position given as text "3" becomes 3, while a missing sdk id becomes 0 and a
  // missing ad id an empty text.
  const Row rows[] = {
      {"config_getStringForKey", [](auto& b) { b.config_getStringForKey("k", "d"); }, {S("k"), S("d")}},
      {"pay_pay", [&](auto& b) { b.pay_pay(order); },
       {1, 2, 3, S("name"), S("desc"), S("rand"), S("order")}},
      {"pay_getEnableSmsPayGoodsIdList", [](auto& b) { b.pay_getEnableSmsPayGoodsIdList(); }, {}},
      {"pay_setGoodsJfidListString", [](auto& b) { b.pay_setGoodsJfidListString("1,2"); }, {S("1,2")}},
      {"pay_setWechat", [](auto& b) { b.pay_setWechat("1"); }, {S("1")}},
      {"apk_install", [](auto& b) { b.apk_install("a", "b"); }, {S("a"), S("b")}},
      {"apk_checkInstall", [](auto& b) { b.checkInstallQQ(); }, {S("com.tencent.mobileqq")}},
      {"share_image2WX", [](auto& b) { b.share_image2WX("f", 1); }, {S("f"), 1}},
      {"share_web2WX", [](auto& b) { b.share_web2WX("u", "t", "d", "f", 0); },
       {S("u"), S("t"), S("d"), S("f"), 0}},
      {"share_web2QQ", [](auto& b) { b.share_web2QQ("u", "t", "d", "f"); }, {S("u"), S("t"), S("d"), S("f")}},
      {"share_web2QZone", [](auto& b) { b.share_web2QZone("u", "t", "d", "f"); },
       {S("u"), S("t"), S("d"), S("f")}},
      {"share_thirdSdk", [](auto& b) { b.share_thirdSdk("t", "d", "i", "l"); },
       {S("t"), S("d"), S("i"), S("l")}},
      {"st_beginLogPageView", [](auto& b) { b.st_beginLogPageView("p"); }, {S("p")}},
      {"st_endLogPageView", [](auto& b) { b.st_endLogPageView("p"); }, {S("p")}},
      {"st_event", [](auto& b) { b.st_event("e"); }, {S("e"), S("")}},
      {"st_beginEvent", [](auto& b) { b.st_beginEvent("e", "l"); }, {S("e"), S("l")}},
      {"st_endEvent", [](auto& b) { b.st_endEvent("e", "l"); }, {S("e"), S("l")}},
      {"st_pay", [](auto& b) { b.st_pay(10, 20, 30, 40, 50); }, {10, 30, 40, 50, 20}},
      {"st_buy", [](auto& b) { b.st_buy(1, 2, 3); }, {1, 2, 3}},
      {"st_use", [](auto& b) { b.st_use(1, 2, 3); }, {1, 2, 3}},
      {"st_bonus", [](auto& b) { b.st_bonus(1, 2, 3, 4); }, {1, 2, 3, 4}},
      {"st_setUserLevel", [](auto& b) { b.st_setUserLevel(9); }, {9}},
      {"st_setUserInfo", [](auto& b) { b.st_setUserInfo("u", 1, 30, "p"); }, {S("u"), 1, 30, S("p")}},
      {"st_onProfileSignIn", [](auto& b) { b.st_onProfileSignIn("a", "b"); }, {S("a"), S("b")}},
      {"device_setResVersion", [](auto& b) { b.device_setResVersion(); }, {S("100001")}},
      {"device_getVersion", [](auto& b) { b.device_getVersion(); }, {}},
      {"device_getVersionCode", [](auto& b) { b.device_getVersionCode(); }, {}},
      {"device_getOperator", [](auto& b) { b.device_getOperator(); }, {}},
      {"device_getApnType", [](auto& b) { b.device_getApnType(); }, {}},
      {"device_getDeviceName", [](auto& b) { b.device_getDeviceName(); }, {}},
      {"device_getDeviceInfo", [](auto& b) { b.device_getDeviceInfo(); }, {}},
      {"device_getChannelId", [](auto& b) { b.device_getChannelId(); }, {}},
      {"device_vibrate", [](auto& b) { b.device_vibrate(1); }, {1}},
      {"device_callService", [](auto& b) { b.device_callService(0, ""); }, {0, S("")}},
      {"device_camera", [](auto& b) { b.device_camera(2); }, {2}},
      {"device_notification", [](auto& b) { b.device_notification("t", "x", 60); }, {S("t"), S("x"), 60}},
      {"device_clearAllNotification", [](auto& b) { b.device_clearAllNotification(); }, {}},
      {"device_isSupportSmsPay", [](auto& b) { b.device_isSupportSmsPay(); }, {}},
      {"device_getNotificationSent", [](auto& b) { b.device_getNotificationSent(); }, {}},
      {"device_getNotificationClicked", [](auto& b) { b.device_getNotificationClicked(); }, {}},
      {"device_clearNotificationSent", [](auto& b) { b.device_clearNotificationSent(); }, {}},
      {"device_clearNotificationClicked", [](auto& b) { b.device_clearNotificationClicked(); }, {}},
      {"device_setPushAlias", [](auto& b) { b.device_setPushAlias("a", "t"); }, {S("a"), S("t")}},
      {"device_addPushAlias", [](auto& b) { b.device_addPushAlias("a", "t"); }, {S("a"), S("t")}},
      {"device_deletePushAlias", [](auto& b) { b.device_deletePushAlias("a", "t"); }, {S("a"), S("t")}},
      {"device_getPushTags", [](auto& b) { b.device_getPushTags(); }, {}},
      {"device_getPushWeightedTags", [](auto& b) { b.device_getPushWeightedTags(); }, {}},
      {"device_addPushTags", [](auto& b) { b.device_addPushTags("x"); }, {S("x")}},
      {"device_deletePushTags", [](auto& b) { b.device_deletePushTags("x"); }, {S("x")}},
      {"device_addPushWeightedTags", [](auto& b) { b.device_addPushWeightedTags("x"); }, {S("x")}},
      {"device_deletePushWeightedTags", [](auto& b) { b.device_deletePushWeightedTags("x"); }, {S("x")}},
      {"device_getPushToken", [](auto& b) { b.device_getPushToken(); }, {}},
      {"device_getUserDataSavePath", [](auto& b) { b.device_getUserDataSavePath(); }, {}},
      {"device_getUUID", [](auto& b) { b.device_getUUID(); }, {S("")}},
      {"device_getUDID", [](auto& b) { b.device_getUDID(); }, {}},
      {"device_getIDFA", [](auto& b) { b.device_getIDFA(); }, {}},
      {"device_getPasteString", [](auto& b) { b.device_getPasteString(); }, {}},
      {"device_getIMEI", [](auto& b) { b.device_getIMEI(); }, {}},
      {"device_copyString", [](auto& b) { b.device_copyString("c"); }, {S("c")}},
      {"app_setUid", [](auto& b) { b.app_setUid(12); }, {12}},
      {"app_isNetworkConnected", [](auto& b) { b.app_isNetworkConnected(); }, {}},
      {"app_showExit", [](auto& b) { b.app_showExit(); }, {}},
      {"app_showLogin", [](auto& b) { b.app_showLogin(); }, {}},
      {"app_exit", [](auto& b) { b.app_exit(); }, {}},
      {"app_isAuthorizeIniting", [](auto& b) { b.app_isAuthorizeIniting(); }, {}},
      {"app_isAuthorizeInitSuccess", [](auto& b) { b.app_isAuthorizeInitSuccess(); }, {}},
      {"app_isAuthorizeLogining", [](auto& b) { b.app_isAuthorizeLogining(); }, {}},
      {"app_isAuthorizeLoginSuccess", [](auto& b) { b.app_isAuthorizeLoginSuccess(); }, {}},
      {"app_isWaitAuthorizeLogin", [](auto& b) { b.app_isWaitAuthorizeLogin(); }, {}},
      {"customized_isLaunchFromCenter", [](auto& b) { b.customized_isLaunchFromCenter(); }, {}},
      {"customized_openGameCenter", [](auto& b) { b.customized_openGameCenter(); }, {}},
      {"app_getNetworkType", [](auto& b) { b.app_getNetworkType(); }, {}},
      {"app_getLaunchDuration", [](auto& b) { b.app_getLaunchDuration(); }, {}},
      {"app_getMuteStatus", [](auto& b) { b.app_getMuteStatus(); }, {}},
      {"app_getAppName", [](auto& b) { b.app_getAppName(); }, {}},
      {"app_getPackageName", [](auto& b) { b.app_getPackageName(); }, {}},
      {"app_getChannelNickname", [](auto& b) { b.app_getChannelNickname(); }, {}},
      {"app_getChannelHeadUrl", [](auto& b) { b.app_getChannelHeadUrl(); }, {}},
      {"app_authorizeTypeList", [](auto& b) { b.app_authorizeTypeList(); }, {}},
      {"app_authorizeLoginWithType", [](auto& b) { b.app_authorizeLoginWithType(1); }, {1}},
      {"app_authorizeDidEnterScene", [](auto& b) { b.app_authorizeDidEnterScene(); }, {0}},
      {"update_player_info", [](auto& b) { b.update_player_info("a", "b"); }, {S("a"), S("b")}},
      {"update_player_more_info", [](auto& b) { b.update_player_more_info("a", "b", "c"); },
       {S("a"), S("b"), S("c")}},
      {"app_openQrGame", [](auto& b) { b.app_openQrGame("q"); }, {S("q")}},
      {"app_goToSocialCenter", [](auto& b) { b.app_goToSocialCenter(); }, {}},
      {"cash_vemoBind", [](auto& b) { b.cash_vemoBind(20001, 30); }, {20001, 30}},
      {"cash_vemoGetDeviceInfo", [](auto& b) { b.cash_vemoGetDeviceInfo(); }, {}},
      {"report_vemo_info", [](auto& b) { b.report_vemo_info("role_play", "77"); },
       {S("role_play"), S("77")}},
      {"speech_startRecord", [](auto& b) { b.speech_startRecord(); }, {}},
      {"speech_stopRecord", [](auto& b) { b.speech_stopRecord(true); }, {true}},
      {"rateToMarketApp", [](auto& b) { b.rateToMarketApp("a", "b"); }, {S("a"), S("b")}},
      {"isApplicationExist", [](auto& b) { b.isApplicationExist("n"); }, {S("n")}},
      {"native_dip2px", [](auto& b) { b.native_dip2px(12.7); }, {12}},
      {"ad_isSpecifyPhone", [](auto& b) { b.ad_isSpecifyPhone(); }, {}},
      {"ad_getSurportSdkIds", [](auto& b) { b.ad_getSurportSdkIds(); }, {}},
      {"ad_loadAndShowNative",
       [](auto& b) { b.ad_loadAndShowNative("n", 1, 0.5f, 0.25f, 0.1f, 0.2f, "s", true, false); },
       {S("n"), 1, 0.5f, 0.25f, 0.1f, 0.2f, S("s"), true, false}},
      {"ad_showNative", [](auto& b) { b.ad_showNative("n", 1, 0.5f, 0.25f, 0.1f, 0.2f, "", true); },
       {S("n"), 1, 0.5f, 0.25f, 0.1f, 0.2f, S(""), true}},
      {"ad_loadAndShowNativeExpress",
       [](auto& b) { b.ad_loadAndShowNativeExpress("n", 4, 1, 1, 0, 0, false, true); },
       {S("n"), 4, 1.0f, 1.0f, 0.0f, 0.0f, false, true}},
      {"ad_showNativeExpress", [](auto& b) { b.ad_showNativeExpress("n", 4, 1, 1, 0, 0, true); },
       {S("n"), 4, 1.0f, 1.0f, 0.0f, 0.0f, true}},
      {"ad_loadAndShowBanner", [](auto& b) { b.ad_loadAndShowBanner("b", 3, 1, 0.1f, 0, 0.9f, false); },
       {S("b"), 3, 1.0f, 0.1f, 0.0f, 0.9f, false}},
      {"ad_showBanner", [](auto& b) { b.ad_showBanner(3, 1, 0.1f, 0, 0.9f); }, {3, 1.0f, 0.1f, 0.0f, 0.9f}},
      {"ad_loadNative", [](auto& b) { b.ad_loadNative("a", 1); }, {S("a"), 1}},
      {"ad_loadNativeExpress", [](auto& b) { b.ad_loadNativeExpress("a", 1); }, {S("a"), 1}},
      {"ad_loadBanner", [](auto& b) { b.ad_loadBanner("a", 1); }, {S("a"), 1}},
      {"ad_loadAndShowInterstitial", [](auto& b) { b.ad_loadAndShowInterstitial("a", 1); }, {S("a"), 1}},
      {"ad_loadInterstitial", [](auto& b) { b.ad_loadInterstitial("a", 1); }, {S("a"), 1}},
      {"ad_showInterstitial", [](auto& b) { b.ad_showInterstitial("a", 1); }, {S("a"), 1}},
      {"ad_clearNative", [](auto& b) { b.ad_clearNative("a", 1); }, {S("a"), 1}},
      {"ad_clearNativeExpress", [](auto& b) { b.ad_clearNativeExpress("a", 1); }, {S("a"), 1}},
      {"ad_clearBanner", [](auto& b) { b.ad_clearBanner("a", 1); }, {S("a"), 1}},
      {"ad_clearInterstitial", [](auto& b) { b.ad_clearInterstitial("a", 1); }, {S("a"), 1}},
      {"ad_clearVideo", [](auto& b) { b.ad_clearVideo("a", 1); }, {S("a"), 1}},
      {"ad_loadAndShowVideo",
       [](auto& b) { b.ad_loadAndShowVideo({{"adType", 5}, {"positionId", 3}, {"adId", "v"}, {"taskId", 4}, {"sdkId", 5}}); },
       {3, 4, 5, S("v")}},
      {"ad_loadVideo", [](auto& b) { b.ad_loadVideo({{"positionId", "3"}, {"taskId", 4}}); },
       {3, 4, 0, S("")}},
      {"ad_clearAll", [](auto& b) { b.ad_clearAll(); }, {}},
      {"ad_setNativeVisible", [](auto& b) { b.ad_setNativeVisible(2, true); }, {2, true}},
      {"ad_setNativeExpressVisible", [](auto& b) { b.ad_setNativeExpressVisible(2, false); }, {2, false}},
      {"ad_setBannerVisible", [](auto& b) { b.ad_setBannerVisible(2, true); }, {2, true}},
      {"ad_loadAndShowSplash", [](auto& b) { b.ad_loadAndShowSplash({{"sdkId", 6}, {"adId", "sp"}}); },
       {6, S("sp")}},
  };
  // The share operations ask whether the target app is installed before anything else. Without
  // this answer they would stop there and their own host method would not be called.
  host.answer("apk_checkInstall", true);
  std::set<std::string> covered;
  for (const auto& row : rows) {
    // Calls left from earlier rows could otherwise satisfy the search below, since
    // apk_checkInstall is called by more than one row.
    host.calls.clear();
    // Device values are asked of the host once per bridge, so a bridge that had already served
    // another row might answer from memory and record no call.
    AppMiddleManager_android fresh(&host);
    row.call(fresh);
    // A release build answers the save path from the writable folder without asking the host.
    if (app::kIsRelease && std::string_view(row.method) == "device_getUserDataSavePath") {
      // Counted as covered all the same, so the check at the end does not report it as left out.
      covered.insert(row.method);
      continue;
    }
    // The operation's own call (a share asks for the app first, a fallback may ask for more).
    auto it = std::find_if(host.calls.begin(), host.calls.end(),
                           [&](const auto& c) { return c.method == row.method; });
    // Has to stop the test here, because the iterator is dereferenced next.
    ASSERT_NE(it, host.calls.end()) << row.method;
    const auto& call = *it;
    EXPECT_EQ(call.className, "JNI");
    EXPECT_EQ(call.method, row.method);
    // Stays empty when the table has no row of that name, and the comparison with the recorded
    // signature then shows the mismatch.
    std::string_view signature;
    for (const auto& r : fresh.hostMethods()) {
      if (r.name == row.method) signature = r.signature;
    }
    EXPECT_EQ(call.signature, signature) << row.method;
    EXPECT_EQ(call.args, row.args) << row.method;
    // The signature is parsed again to get the argument types, which ties the real arguments to
    // the text that JNI would use to find the method. A wrong type would pass the comparison with
    // row.args if the row were wrong in the same way, but not this one.
    auto parsed = app::bridge::parseJniSignature(call.signature);
    ASSERT_TRUE(parsed) << row.method;
    // Equal lengths are required before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(parsed->args.size(), call.args.size()) << row.method;
    for (std::size_t i = 0; i < call.args.size(); ++i) {
      EXPECT_EQ(app::bridge::jniArgType(call.args[i]), parsed->args[i]) << row.method << " arg " << i;
    }
    covered.insert(row.method);
  }
  // The reverse direction: each method in the table needs a row above. Adding a host method
  // therefore means adding a case here as well.
  for (const auto& r : AppMiddleManager_android::hostMethods()) {
    EXPECT_TRUE(covered.count(std::string(r.name))) << "no case calls " << r.name;
  }
}

// No answers are set, so each host call fails. The fallbacks are not uniform: a version of 0.0, a
// fixed name for the device, 0 for numbers, and no value at all for the sms goods list, the push
// token and the sdk ids. A caller can thus tell a failed request from an empty list.
TEST_F(AndroidBridge, FailedCallsAnswerTheirFallbacks) {
  EXPECT_EQ(bridge.config_getStringForKey("k", "dflt"), "dflt");
  EXPECT_EQ(bridge.pay_pay({}), "");
  EXPECT_FALSE(bridge.pay_getEnableSmsPayGoodsIdList());
  EXPECT_EQ(bridge.device_getVersion(), "0.0");
  // The fallback is carried on into the joined version, 0.0 followed by the resource version
  // 100001.
  EXPECT_EQ(bridge.getVersion(), "0.0.100001");
  EXPECT_EQ(bridge.device_getDeviceName(), "Android UN");
  EXPECT_EQ(bridge.device_getDeviceInfo(), "Not Android Info");
  EXPECT_EQ(bridge.device_getChannelId(), 0);
  EXPECT_FALSE(bridge.device_getPushToken());
  EXPECT_EQ(bridge.device_getIDFA(), "");
  EXPECT_EQ(bridge.app_getNetworkType(), 0);
  // A failed request gives a list holding 0, not an empty one.
  EXPECT_EQ(bridge.app_authorizeTypeList(), std::vector<int>{0});
  EXPECT_FALSE(bridge.ad_getSurportSdkIds());
  EXPECT_EQ(HostValue::parse(bridge.cash_vemoGetDeviceInfo()), (HostValue{{"tuid", "000"}, {"tk", "000"}}));
  EXPECT_FALSE(bridge.app_exit());
  // These four answers come from the bridge itself and have no host method in the table, so a
  // failing host does not touch them.
  EXPECT_EQ(bridge.getPlatform(), 1);
  EXPECT_EQ(bridge.getAudioFileSuffix(), "ogg");
  EXPECT_FALSE(bridge.app_isAppStore());
  EXPECT_TRUE(bridge.ad_getIsHasSdk());
  // Without any backend nothing is called and the same fallbacks hold.
  AppMiddleManager_android detached(nullptr);
  EXPECT_EQ(detached.device_getVersion(), "0.0");
  EXPECT_FALSE(detached.checkInstallWeChat());
}

// The first result is kept even if it is only the fallback. A host that becomes ready later is not
// asked again by the same bridge, so these values should not be read before the host can answer.
TEST_F(AndroidBridge, DeviceValuesAreAskedOnceEvenWhenTheFirstCallFails) {
  struct Row {
    const char* method;
    std::function<HostValue(AppMiddleManager_android&)> read;
    // What the host would say from the second read on. It must not show up in the result.
    HostValue later;
    HostValue firstAnswer;
  };
  const Row rows[] = {
      {"device_getVersion", [](auto& b) { return b.device_getVersion(); }, "2.0", "0.0"},
      {"device_getVersionCode", [](auto& b) { return b.device_getVersionCode(); }, 5, 0},
      {"device_getOperator", [](auto& b) { return b.device_getOperator(); }, 3, 0},
      {"device_getApnType", [](auto& b) { return b.device_getApnType(); }, 4, 0},
      {"device_getDeviceName", [](auto& b) { return b.device_getDeviceName(); }, "Pixel", "Android UN"},
      {"device_getDeviceInfo", [](auto& b) { return b.device_getDeviceInfo(); }, "P|A|1*2",
       "Not Android Info"},
      {"device_getChannelId", [](auto& b) { return b.device_getChannelId(); }, 8, 0},
  };
  for (const auto& row : rows) {
    // A host and a bridge for each row keep the counts apart and make sure the first read really
    // is the first.
    bridgetest::RecordingAndroidHost h;
    AppMiddleManager_android b(&h);
    EXPECT_EQ(row.read(b), row.firstAnswer) << row.method;
    // Set after the failed read. With device_getVersion the host now offers 2.0, but the second
    // read must still give 0.0 and the count must stay at 1.
    h.answer(row.method, row.later);
    EXPECT_EQ(row.read(b), row.firstAnswer) << row.method;
    EXPECT_EQ(h.count(row.method), 1) << row.method;
  }
  // The network type is asked at every call.
  host.answer("app_getNetworkType", 2);
  // The first result is dropped on purpose. The second call must reach the host again, because the
  // network can change while the program runs.
  bridge.app_getNetworkType();
  EXPECT_EQ(bridge.app_getNetworkType(), 2);
  EXPECT_EQ(host.count("app_getNetworkType"), 2);
}

// On the dev path with nothing stored, the host's 8 is used. Once 31 is stored it wins at the next
// call, so the store is looked at each time while the host's value is kept, which the count of 1
// confirms.
TEST_F(AndroidBridge, DebugChannelReplacesTheHostsOnDev) {
  if constexpr (app::kIsRelease) GTEST_SKIP() << "the debug channel is a development build's";
  host.answer("device_getChannelId", 8);
  srvPath = "dev";
  EXPECT_EQ(bridge.device_getChannelId(), 8);
  userStore["debugChannelId"] = 31;
  EXPECT_EQ(bridge.device_getChannelId(), 31);
  EXPECT_EQ(host.count("device_getChannelId"), 1);
}

TEST_F(AndroidBridge, SavePathAndDeviceIds) {
  const std::string writable = engine::FileUtils::getInstance().getWritablePath();
  // An empty path counts as no answer, and the writable folder is used in its place.
  host.answer("device_getUserDataSavePath", "");
  EXPECT_EQ(bridge.device_getUserDataSavePath(), writable);

  EXPECT_EQ(bridge.device_getUDID(), engine::md5Hex(writable)) << "failed call: the common id";
  host.answer("device_getUDID", "host-id");
  // The id is asked of the host again after the failed call, unlike the values that are kept from
  // the first request, so the new answer takes effect on the same bridge.
  EXPECT_EQ(bridge.device_getUDID(), "host-id");
  srvPath = "dev";
  deviceNo = 7;
  // On dev the device number is put in front of the host's id, giving 7_host-id. The desktop
  // bridge mixes the number into the digest instead.
  EXPECT_EQ(bridge.device_getUDID(), "7_host-id");

  // The stored uuid is handed to the host as its argument. The host has no answer yet, so the
  // bridge falls back to mac_ and the device id, which already carries the 7 of the dev path.
  userStore["uuid"] = "u-1";
  EXPECT_EQ(bridge.device_getUUID(), "mac_7_host-id");
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.back().method, "device_getUDID");
  // The last two calls show the order: first device_getUUID with the stored text, then
  // device_getUDID for the fallback.
  EXPECT_EQ(host.calls[host.calls.size() - 2].args, Args{S("u-1")});
  host.answer("device_getUUID", "host-uuid");
  // An answer from the host is returned as it is, without the mac_ prefix or the device number.
  EXPECT_EQ(bridge.device_getUUID(), "host-uuid");

  // A second bridge is used because the first has already been asked for its path, when the host's
  // answer was empty.
  AppMiddleManager_android other(&host);
  host.answer("device_getUserDataSavePath", "/data/app/x/");
  // A release build keeps its saves in the writable folder whatever the host says.
  EXPECT_EQ(other.device_getUserDataSavePath(), app::kIsRelease ? writable : "/data/app/x/");
}

// The host sends lists as text with commas. The order is kept, so 3,1,2 is not sorted, and entries
// that are not numbers are dropped, so 5,x gives just 5.
TEST_F(AndroidBridge, ListsFromTheHost) {
  host.answer("app_authorizeTypeList", "3,1,2");
  EXPECT_EQ(bridge.app_authorizeTypeList(), (std::vector<int>{3, 1, 2}));
  host.answer("app_authorizeTypeList", "a,b");
  // With nothing readable the type list falls back to a single 0, as after a failed call.
  EXPECT_EQ(bridge.app_authorizeTypeList(), std::vector<int>{0});
  host.answer("pay_getEnableSmsPayGoodsIdList", "5,x");
  EXPECT_EQ(bridge.pay_getEnableSmsPayGoodsIdList(), std::vector<int>{5});
  host.answer("pay_getEnableSmsPayGoodsIdList", "x");
  // The goods list behaves differently here: the host did answer, so the result is present but
  // empty, while a failed call gives no value.
  EXPECT_EQ(bridge.pay_getEnableSmsPayGoodsIdList(), std::vector<int>{});
}

// The message depends on the target: share_web2WX with 0 reports on the pyq message,
// share_image2WX with 1 on the wx message, and both QQ shares use the same one. It is published
// before the call returns, with 404 as its code.
TEST_F(AndroidBridge, SharesWithoutTheAppReport404AndCallNothing) {
  struct Row {
    std::function<app::ShareAnswer(AppMiddleManager_android&)> call;
    const char* message;
  };
  const Row rows[] = {
      {[](auto& b) { return b.share_web2WX("u", "t", "d", "f", 0); }, "e_middle_pyq_share_result"},
      {[](auto& b) { return b.share_image2WX("f", 1); }, "e_middle_wx_share_result"},
      {[](auto& b) { return b.share_web2QQ("u", "t", "d", "f"); }, "e_middle_qq_share_result"},
      {[](auto& b) { return b.share_web2QZone("u", "t", "d", "f"); }, "e_middle_qq_share_result"},
  };
  for (const auto& row : rows) {
    // The last two rows name the same message, so it is listened to twice, and the count of 1
    // below expects a single record even then.
    listenGame(row.message);
    recorder.heard.clear();
    host.calls.clear();
    EXPECT_EQ(row.call(bridge), (app::ShareAnswer{false, false}));
    ASSERT_EQ(recorder.heard.size(), 1u) << row.message;
    EXPECT_EQ(recorder.heard[0].name, app::MsgManager::upperName(row.message));
    EXPECT_EQ(recorder.heard[0].payload, (HostValue{{"code", 404}}));
    // The one call is the question whether the app is installed. The share method itself must not
    // be reached.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "apk_checkInstall");
  }
  // With the app installed and the share accepted, both parts of the answer are true and the
  // bridge publishes nothing itself.
  host.answer("apk_checkInstall", true);
  host.answer("share_web2WX", true);
  recorder.heard.clear();
  EXPECT_EQ(bridge.share_web2WX("u", "t", "d", "f", 0), (app::ShareAnswer{true, true}));
  EXPECT_TRUE(recorder.heard.empty());
}

// Two conditions are needed for the simulated dialog: the showTestAd switch and the dev path. The
// first half has the switch alone and must still reach the host.
TEST_F(AndroidBridge, TestAdSwitchShowsTheSimulatedDialogInstead) {
  if constexpr (app::kIsRelease) GTEST_SKIP() << "the simulated video dialog is a development build's";
  const HostValue request = {{"adType", 5}, {"positionId", 3}, {"adId", "v"}, {"taskId", 4}, {"sdkId", 5}};
  switches.insert("showTestAd");
  // Away from the development server a real video plays whatever the switch says.
  bridge.ad_loadAndShowVideo(request);
  EXPECT_TRUE(adDialogs.empty());
  EXPECT_EQ(host.count("ad_loadAndShowVideo"), 1);
  // The earlier real video was recorded once, so the calls are emptied before counting that none
  // is made on dev.
  host.calls.clear();
  srvPath = "dev";
  bridge.ad_loadAndShowVideo(request);
  EXPECT_EQ(adDialogs.size(), 1u);
  // The desktop bridge shows a toast for a video away from dev, and here none is expected.
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(host.count("ad_loadAndShowVideo"), 0);
  bridge.ad_showVideo(request);
  // ad_showVideo follows the same rule, and the empty record shows that no other host method was
  // called in its place.
  EXPECT_TRUE(host.calls.empty());
  // Sounds are played as an ordinary effect here, recorded as effect:v.ogg, where the desktop
  // bridge records speech: before the name. The host is not involved in the check.
  bridge.speech_play("v.ogg");
  EXPECT_EQ(effects, std::vector<std::string>{"effect:v.ogg"});
}

}  // namespace
