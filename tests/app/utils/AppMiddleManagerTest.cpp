/*
 * Pins down what the base bridge, AppMiddleManager, answers on a desktop, where no phone host
 * exists. Queries return fixed or locally derived values, and operations with no desktop
 * counterpart are refused or simulated through messages, toasts and dialogs. The tests steer the
 * bridge through the state of the shared fixture, such as the server path, the user store and the
 * device number, and then compare return values and recorded effects. Some answers come before the
 * call returns, while simulated logins and videos need runFor to move time on. The last tests
 * cover the check for openable addresses and the choice of a bridge by platform name.
 */
#include "src/app/utils/AppMiddleManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "tests/app/utils/bridge/BridgeTestSupport.h"
#include "src/app/configs/BuildConfig.h"

namespace {

using app::AppMiddleManager;
using bridgetest::HostValue;

// Each test gets a bridge of its own, so nothing it remembers carries over. The other state it
// reads and writes, such as srvPath, userStore and toasts, belongs to the base fixture.
class DesktopBridge : public bridgetest::BridgeFixture {
 protected:
  AppMiddleManager bridge;
};

// One row for each operation whose answer needs no setup. They all run on the same bridge, so none
// of these calls may change the answer of a later one.
TEST_F(DesktopBridge, FixedAnswers) {
  struct Row {
    const char* op;
    // Wrapping each call lets operations with different return types share one table, since every
    // result is turned into a HostValue before it is compared.
    std::function<HostValue(AppMiddleManager&)> call;
    HostValue expected;
  };
  // The sms goods list, the push token and the sdk ids are dereferenced, so on the desktop they
  // must hold a value, even if that is an empty list or text. The vemo device info is parsed
  // first, which makes the comparison independent of how the JSON text is laid out. getVersion
  // joins the app version t.1.0.1 and the resource version 100001 with a dot.
  const Row rows[] = {
      {"getPlatform", [](auto& b) { return b.getPlatform(); }, 2},
      {"getAudioFileSuffix", [](auto& b) { return b.getAudioFileSuffix(); }, "mp3"},
      {"getResVersion", [](auto& b) { return b.getResVersion(); }, 100001},
      {"getVersion", [](auto& b) { return b.getVersion(); }, "t.1.0.1.100001"},
      {"getOperatorName", [](auto& b) { return b.getOperatorName(); }, "未知"},
      {"getApnTypeName", [](auto& b) { return b.getApnTypeName(); }, "unknown"},
      {"getDipXToDesignXPx", [](auto& b) { return b.getDipXToDesignXPx(10); }, 0.0},
      {"checkInstallWeChat", [](auto& b) { return b.checkInstallWeChat(); }, false},
      {"config_getStringForKey", [](auto& b) { return b.config_getStringForKey("k", "dflt"); }, "dflt"},
      {"pay_getEnableSmsPayGoodsIdList",
       [](auto& b) { return HostValue(*b.pay_getEnableSmsPayGoodsIdList()); }, HostValue::array()},
      {"apk_install", [](auto& b) { return b.apk_install("a", "b"); }, false},
      {"apk_checkInstall", [](auto& b) { return b.apk_checkInstall("x"); }, false},
      {"share_image2WX", [](auto& b) { return b.share_image2WX("f", 0).shared; }, false},
      {"device_getVersion", [](auto& b) { return b.device_getVersion(); }, "t.1.0.1"},
      {"device_getVersionCode", [](auto& b) { return b.device_getVersionCode(); }, 100001},
      {"device_getOperator", [](auto& b) { return b.device_getOperator(); }, 0},
      {"device_getApnType", [](auto& b) { return b.device_getApnType(); }, 0},
      {"device_getDeviceName", [](auto& b) { return b.device_getDeviceName(); }, "Simulator Mac"},
      {"device_getDeviceInfo", [](auto& b) { return b.device_getDeviceInfo(); },
       "Simulator Mac|Mac 10|1136*640"},
      {"device_getChannelId", [](auto& b) { return b.device_getChannelId(); }, 997},
      {"device_callService", [](auto& b) { return b.device_callService(0, ""); }, false},
      {"device_camera", [](auto& b) { return b.device_camera(1); }, false},
      {"device_notification", [](auto& b) { return b.device_notification("t", "x", 1); }, false},
      {"device_getNotificationSent", [](auto& b) { return b.device_getNotificationSent(); }, "{}"},
      {"device_getPushToken", [](auto& b) { return *b.device_getPushToken(); }, ""},
      {"device_getIDFA", [](auto& b) { return b.device_getIDFA(); }, "MAC_SIMULATOR_IDFA_IS_NIL"},
      {"device_isSupportSmsPay", [](auto& b) { return b.device_isSupportSmsPay(); }, false},
      {"device_getIMEI", [](auto& b) { return b.device_getIMEI(); }, "simulator"},
      {"app_isNetworkConnected", [](auto& b) { return b.app_isNetworkConnected(); }, true},
      {"app_getNetworkType", [](auto& b) { return b.app_getNetworkType(); }, 1},
      {"app_getLaunchDuration", [](auto& b) { return b.app_getLaunchDuration(); }, 0},
      {"app_isAppStore", [](auto& b) { return b.app_isAppStore(); }, false},
      {"app_getAppName", [](auto& b) { return b.app_getAppName(); }, "Tolvery"},
      {"app_getPackageName", [](auto& b) { return b.app_getPackageName(); }, "org.junqi.desktop"},
      {"app_authorizeTypeList", [](auto& b) { return HostValue(b.app_authorizeTypeList()); },
       HostValue::array()},
      {"app_isAuthorizeLoginSuccess", [](auto& b) { return b.app_isAuthorizeLoginSuccess(); }, false},
      {"app_getChannelNickname", [](auto& b) { return b.app_getChannelNickname(); }, ""},
      {"app_getMuteStatus", [](auto& b) { return b.app_getMuteStatus(); }, 0},
      {"app_showExit", [](auto& b) { return b.app_showExit(); }, false},
      {"app_authorizeDidEnterScene", [](auto& b) { return b.app_authorizeDidEnterScene(1); }, false},
      {"customized_isLaunchFromCenter", [](auto& b) { return b.customized_isLaunchFromCenter(); }, false},
      {"customized_openGameCenter", [](auto& b) { return b.customized_openGameCenter(); }, false},
      {"cash_vemoBind", [](auto& b) { return b.cash_vemoBind(20001, 30); }, false},
      {"cash_vemoGetDeviceInfo", [](auto& b) { return HostValue::parse(b.cash_vemoGetDeviceInfo()); },
       {{"tuid", "000"}, {"tk", "000"}}},
      {"speech_startRecord", [](auto& b) { return b.speech_startRecord(); }, false},
      {"isApplicationExist", [](auto& b) { return b.isApplicationExist("x"); }, true},
      {"native_dip2px", [](auto& b) { return b.native_dip2px(3); }, 0},
      {"ad_getSurportSdkIds", [](auto& b) { return *b.ad_getSurportSdkIds(); }, "1,2,3,4,5,6,7,8,9,99"},
      {"ad_isSpecifyPhone", [](auto& b) { return b.ad_isSpecifyPhone(); }, true},
      {"ad_getIsHasSdk", [](auto& b) { return b.ad_getIsHasSdk(); }, true},
      {"device_copyString", [](auto& b) { return b.device_copyString("x"); }, false},
      {"device_getPasteString", [](auto& b) { return b.device_getPasteString(); }, ""},
  };
  for (const auto& row : rows) EXPECT_EQ(row.call(bridge), row.expected) << row.op;
}

// Overriding the two code queries shows that the name lookups ask the virtual methods, so a
// platform bridge that supplies other codes gets the names without further work.
TEST(DesktopBridgeNames, OperatorAndNetworkKindTables) {
  struct Fixed : AppMiddleManager {
    int op = 0, apn = 0;
    int device_getOperator() override { return op; }
    int device_getApnType() override { return apn; }
  } b;
  // Codes outside 1 to 3 share the name used for 0, on both sides of the range: 4 and -1 are
  // tried.
  const std::pair<int, const char*> operators[] = {{0, "未知"}, {1, "移动"}, {2, "联通"},
                                                   {3, "电信"}, {4, "未知"}, {-1, "未知"}};
  for (auto [code, name] : operators) {
    b.op = code;
    EXPECT_EQ(b.getOperatorName(), name) << code;
  }
  // Unlike the operator names, 0 and -1 have names of their own here. Codes with no entry, tried
  // as 5 and -2, fall to a separate text for an uncertain state.
  const std::pair<int, const char*> kinds[] = {{1, "WiFi"}, {2, "G"},   {3, "2/3G"},
                                               {4, "4G"},   {-1, "无网络"}, {0, "unknown"},
                                               {5, "网络状态不确定"}, {-2, "网络状态不确定"}};
  for (auto [code, name] : kinds) {
    b.apn = code;
    EXPECT_EQ(b.getApnTypeName(), name) << code;
  }
}

// The resource version changes after the bridge was made, so getVersion has to read it at the call
// and must not keep an earlier value.
TEST_F(DesktopBridge, VersionFollowsTheResVersionInForce) {
  readings->resVersionValue = 100007;
  EXPECT_EQ(bridge.getVersion(), "t.1.0.1.100007");
}

// Three conditions must hold before the stored channel replaces 997: the dev path, a stored value,
// and a value above 0. A release build keeps 997 even then.
TEST_F(DesktopBridge, DebugChannelOnlyOnTheDevServerPathAndAboveZero) {
  struct Row {
    const char* path;
    // Empty means that the key is absent from the store, which is a different case from a stored
    // 0.
    std::optional<int> stored;
    int expected;
  };
  const Row rows[] = {{"release", 5, 997}, {"dev", std::nullopt, 997}, {"dev", 0, 997},
                      {"dev", -3, 997},    {"dev", 12, app::kIsRelease ? 997 : 12}};
  for (const auto& row : rows) {
    srvPath = row.path;
    // Rows share the store. Without this the 5 from the first row would still be there in the
    // second, which expects no stored value.
    userStore.clear();
    if (row.stored) userStore["debugChannelId"] = *row.stored;
    EXPECT_EQ(bridge.device_getChannelId(), row.expected) << row.path;
  }
}

// The id is derived from the writable path, so it is the same at every call and needs no storage.
// The device number is joined to the path before the digest is taken, as in path followed by 42,
// and it has no effect away from the dev path.
TEST_F(DesktopBridge, DeviceIdIsTheDigestOfTheSavePath) {
  const std::string path = engine::FileUtils::getInstance().getWritablePath();
  EXPECT_EQ(bridge.device_getUserDataSavePath(), path);
  EXPECT_EQ(bridge.device_getUDID(), engine::md5Hex(path));
  EXPECT_EQ(bridge.device_getUDID(), bridge.device_getUDID());
  EXPECT_EQ(bridge.device_getUUID(), "mac_" + engine::md5Hex(path));
  deviceNo = 42;
  EXPECT_EQ(bridge.device_getUDID(), engine::md5Hex(path)) << "the number counts on dev only";
  srvPath = "dev";
  EXPECT_EQ(bridge.device_getUDID(), engine::md5Hex(path + "42"));
}

// Two calls at 0 s and 0.3 s must be answered separately, at 0.6 s and 0.9 s. The checks fall at
// 0.59, 0.61, 0.88 and 0.90 s, so a second call that restarted or replaced the first timer would
// be noticed at 0.61 s.
TEST_F(DesktopBridge, SimulatedAuthorisationAnswersEachCallAfterSixTenths) {
  listenGame("e_middle_auth_finished");
  bridge.app_authorizeLoginWithType(1);
  runFor(0.3);
  bridge.app_authorizeLoginWithType(1);
  runFor(0.29);
  EXPECT_TRUE(recorder.heard.empty());
  runFor(0.02);
  ASSERT_EQ(recorder.heard.size(), 1u);
  runFor(0.27);
  EXPECT_EQ(recorder.heard.size(), 1u);
  runFor(0.02);
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].payload,
            (HostValue{{"code", 200},
                       {"data",
                        {{"authType", 1}, {"loginType", 1}, {"platform", "gapp"},
                         {"ticket", "Gp4Lw9KxQ2bR7vNc0Ts3h"}}}}));
}

// The desktop has no partner platform and no clipboard: nothing starts and nothing is copied,
// even when the host could open addresses.
TEST_F(DesktopBridge, NoPartnerBindingAndNoClipboard) {
  listenGame("e_middle_cash_bind_finished");
  EXPECT_FALSE(bridge.cash_vemoBind(20001, 30));
  EXPECT_FALSE(bridge.cash_vemoBind(20000, 30));
  // Long enough to catch a delayed answer, since the simulated login above takes 0.6 s.
  runFor(1);
  EXPECT_TRUE(recorder.heard.empty());

  EXPECT_FALSE(bridge.device_copyString("邀请码 42"));
  EXPECT_EQ(bridge.device_getPasteString(), "");
}

// There is no runFor between call and check, so the message has to be published before the
// operation returns. A caller must therefore be listening before it makes the call.
TEST_F(DesktopBridge, PushOperationsReportNotSupportedBeforeReturning) {
  struct Row {
    std::function<void(AppMiddleManager&)> call;
    const char* message;
  };
  const Row rows[] = {
      {[](auto& b) { b.device_setPushAlias("a", "t"); }, "e_middle_push_set_alias_result"},
      {[](auto& b) { b.device_addPushAlias("a", "t"); }, "e_middle_push_add_alias_result"},
      {[](auto& b) { b.device_deletePushAlias("a", "t"); }, "e_middle_push_delete_alias_result"},
      {[](auto& b) { b.device_getPushTags(); }, "e_middle_push_get_tags_result"},
      {[](auto& b) { b.device_addPushTags("x"); }, "e_middle_push_add_tags_result"},
      {[](auto& b) { b.device_deletePushTags("x"); }, "e_middle_push_delete_tags_result"},
      {[](auto& b) { b.device_getPushWeightedTags(); }, "e_middle_push_get_weighted_tags_result"},
      {[](auto& b) { b.device_addPushWeightedTags("x"); }, "e_middle_push_add_weighted_tags_result"},
      {[](auto& b) { b.device_deletePushWeightedTags("x"); },
       "e_middle_push_delete_weighted_tags_result"},
  };
  for (const auto& row : rows) {
    listenGame(row.message);
    // Listeners pile up from row to row, so the record is emptied to count this call alone.
    recorder.heard.clear();
    row.call(bridge);
    ASSERT_EQ(recorder.heard.size(), 1u) << row.message;
    EXPECT_EQ(recorder.heard[0].name, app::MsgManager::upperName(row.message));
    EXPECT_EQ(recorder.heard[0].payload, (HostValue{{"code", 404}, {"msg", "设备不支持"}}));
  }
}

// adId is passed on for native and express ads but left out for banner, interstitial and video.
// ad_clearAll stands out with adType 99 and no position, and the visibility message has no adType
// at all. The messages are published at once and compared in call order.
TEST_F(DesktopBridge, AdClearAndVisibilityMessages) {
  listenGame("e_middle_ad_clear");
  listenGame("e_middle_ad_visible");
  EXPECT_TRUE(bridge.ad_clearNative("n1", 1));
  EXPECT_TRUE(bridge.ad_clearNativeExpress("n4", 4));
  EXPECT_TRUE(bridge.ad_clearBanner("b", 3));
  EXPECT_TRUE(bridge.ad_clearInterstitial("i", 2));
  bridge.ad_clearVideo("v", 5);
  bridge.ad_clearAll();
  bridge.ad_setBannerVisible(9, false);
  const HostValue expected[] = {
      {{"adType", 1}, {"adId", "n1"}, {"positionId", 1}},
      {{"adType", 4}, {"adId", "n4"}, {"positionId", 4}},
      {{"adType", 3}, {"positionId", 3}},
      {{"adType", 2}, {"positionId", 2}},
      {{"adType", 5}, {"positionId", 5}},
      {{"adType", 99}},
      {{"positionId", 9}, {"visible", false}},
  };
  // Checked before the loop, which would otherwise index past the end of the record if a message
  // were missing.
  ASSERT_EQ(recorder.heard.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(recorder.heard[i].payload, expected[i]);
}

// Away from dev each of the three calls shows a toast, but the dialog opens just for
// ad_loadAndShowVideo. On dev the two calls that show a video open the dialog without a toast,
// which takes the dialogs from 1 to 3 while the toasts stay at 3.
TEST_F(DesktopBridge, SimulatedVideoDependsOnTheServerPath) {
  const HostValue request = {{"adType", 5}, {"positionId", 3}, {"adId", "v"}, {"taskId", 4},
                             {"sdkId", 5}, {"msg", "old"}};
  listenGame("e_middle_ad_loaded");

  srvPath = "release";
  bridge.ad_loadAndShowVideo(request);
  EXPECT_EQ(toasts, std::vector<std::string>{"Simulator no ad"});
  EXPECT_EQ(adDialogs.size(), 1u) << "always shown";
  bridge.ad_showVideo(request);
  EXPECT_EQ(toasts.size(), 2u);
  EXPECT_EQ(adDialogs.size(), 1u) << "not shown outside dev";
  bridge.ad_loadVideo(request);
  EXPECT_EQ(toasts.size(), 3u);
  ASSERT_EQ(recorder.heard.size(), 1u);
  // The expected message is the request with code 200 added and the old msg removed, while the ids
  // pass through unchanged.
  HostValue loaded = request;
  loaded["code"] = 200;
  loaded.erase("msg");
  EXPECT_EQ(recorder.heard[0].payload, loaded);

  srvPath = "dev";
  bridge.ad_showVideo(request);
  bridge.ad_loadAndShowVideo(request);
  EXPECT_EQ(toasts.size(), 3u);
  EXPECT_EQ(adDialogs.size(), 3u);
  EXPECT_EQ(adDialogs[2], request);
}

// Without a dialog installed, the stand-in reports the course of a watched video.
TEST_F(DesktopBridge, VideoStandInReportsTheHostLines) {
  app::replaceService(std::unique_ptr<app::GameRequests>());
  bridge.init();
  for (const char* m : {"e_middle_ad_showed", "e_middle_ad_play_end", "e_middle_ad_rewarded",
                        "e_middle_ad_closed"}) {
    listenGame(m);
  }
  bridge.ad_loadAndShowVideo({{"adType", 5}, {"positionId", 3}, {"adId", "v"}, {"taskId", 4}, {"sdkId", 5}});
  // Each line reaches the bus 0.05 s after the stand-in hands it over (chained timers start at
  // the end of the frame that fired them, so the later checks allow a frame).
  const std::pair<double, std::size_t> countAt[] = {{0.04, 0}, {0.06, 1}, {2.04, 1}, {2.2, 4}};
  double t = 0;
  for (auto [at, count] : countAt) {
    // runFor takes a duration and the table holds moments, so the difference is run: 0.04, 0.02,
    // 1.98 and then 0.16 s.
    runFor(at - t);
    t = at;
    EXPECT_EQ(recorder.heard.size(), count) << "at " << at;
  }
  ASSERT_EQ(recorder.heard.size(), 4u);
  // The reward must come after the end of playback and before the close, so that a listener to the
  // close message already knows the result. The three ids of the request have to survive the trip
  // through the text lines.
  const char* names[] = {"E_MIDDLE_AD_SHOWED", "E_MIDDLE_AD_PLAY_END", "E_MIDDLE_AD_REWARDED",
                         "E_MIDDLE_AD_CLOSED"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(recorder.heard[i].name, names[i]);
    EXPECT_EQ(recorder.heard[i].payload["positionId"], 3);
    EXPECT_EQ(recorder.heard[i].payload["taskId"], 4);
    EXPECT_EQ(recorder.heard[i].payload["sdkId"], 5);
  }
}

// No time passes before the check, so the refusal is reported from within pay_pay, whose own
// return value is an empty text. The fields of the order come back with it, and payType is 1
// although the test does not set it.
TEST_F(DesktopBridge, PaymentIsRefusedAtOnce) {
  app::PayOrder order;
  order.uid = 7;
  order.gid = 8;
  order.price = 600;
  order.orderId = "o1";
  EXPECT_EQ(bridge.pay_pay(order), "");
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0], (HostValue{{"code", 201}, {"actMsg", "error"}, {"uid", 7}, {"gid", 8},
                                    {"price", 600}, {"payType", 1}, {"orderId", "o1"},
                                    {"errorMsg", "error"}, {"errorCode", 201}}));
}

TEST_F(DesktopBridge, HostServicesGoThroughTheirHooks) {
  EXPECT_TRUE(bridge.app_exit());
  EXPECT_EQ(exits, 1);

  // The share answers false because nothing was shared, yet the title is still shown as a toast.
  EXPECT_FALSE(bridge.share_thirdSdk("标题", "d", "i", "l"));
  EXPECT_EQ(toasts, std::vector<std::string>{"第三方分享:标题"});

  bridge.speech_play("voice.mp3");
  EXPECT_EQ(effects, std::vector<std::string>{"speech:voice.mp3"});

  // With nothing stored the answer is false, as the fixed answers show.
  userStore["debugLaunchFromCenter"] = true;
  EXPECT_TRUE(bridge.customized_isLaunchFromCenter());

  // The five numbers are printed in the order they were passed.
  bridge.st_pay(1, 2, 3, 4, 5);
  bridge.app_setUid(99);
  EXPECT_EQ(consoleLines, (std::vector<std::string>{"AppMiddleManager:st_pay:1,2,3,4,5", "uid:99"}));
}

// The answer is true whatever happened; only an https page is handed to the system.
TEST_F(DesktopBridge, StorePageOpensOnlyAsHttpsAndAnswersTrue) {
  EXPECT_TRUE(bridge.rateToMarketApp("a", "b"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  // Even when the system refuses to open the page the answer stays true. The attempt still counts,
  // so opened grows to 2.
  host->openAnswer = false;
  EXPECT_TRUE(bridge.rateToMarketApp("a", "b"));
  EXPECT_EQ(opened.size(), 2u);
  // An address that is not https stops before the system is asked, so the count stays at 2.
  bridge.desktopSettings().storePageUrl = "file:///etc/passwd";
  EXPECT_TRUE(bridge.rateToMarketApp("a", "b"));
  EXPECT_EQ(opened.size(), 2u);
}

TEST(OpenableUrl, OnlyHttpAndHttpsWithAHost) {
  for (const char* good : {"https://example.org/a?b=1", "http://127.0.0.1:8080/x"}) {
    EXPECT_TRUE(app::bridge::isOpenableUrl(good)) << good;
  }
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "https:///x",
                          "ftp://h/x", "https://h/a b", "https://h/\";rm -rf", "HTTPS://h"}) {
    EXPECT_FALSE(app::bridge::isOpenableUrl(bad)) << bad;
  }
}

// android gets the bridge with platform 1 and ogg sounds. ios and linux both answer mp3, the
// suffix of the desktop bridge.
TEST_F(DesktopBridge, ChoiceByPlatformName) {
  EXPECT_EQ(app::createAppMiddleManager("android")->getPlatform(), 1);
  EXPECT_EQ(app::createAppMiddleManager("ios")->getAudioFileSuffix(), "mp3");
  EXPECT_EQ(app::createAppMiddleManager("linux")->getAudioFileSuffix(), "mp3");
  EXPECT_EQ(app::createAppMiddleManager("android")->getAudioFileSuffix(), "ogg");
}

}  // namespace
