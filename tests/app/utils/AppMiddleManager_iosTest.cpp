#include "src/app/utils/AppMiddleManager_ios.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "tests/app/utils/bridge/BridgeTestSupport.h"
#include "src/app/configs/BuildConfig.h"

namespace {

using app::AppMiddleManager_ios;
using bridgetest::HostValue;

class IosBridge : public bridgetest::BridgeFixture {
 protected:
  bridgetest::RecordingIosHost host;
  AppMiddleManager_ios bridge{&host};
};

// Keyed records: the keys in parameter order, values unchanged but for the named conversions.
TEST_F(IosBridge, OperationsSendTheirKeyedRecords) {
  struct Row {
    const char* method;
    std::function<void(AppMiddleManager_ios&)> call;
    HostValue record;
  };
  // All nine fields are filled, since the iOS record carries every one of them, including the two
  // the Android call leaves out.
  app::PayOrder order{1, 2, 3, 4, "n", "d", "r", 5, "o"};
  // Rows worth checking before a change: pay_pay sends uid as text but the other numbers as
  // numbers, and ad_clearNative sends an empty record although it takes two arguments. The video
  // rows rename positionId to pid, and ad_showVideo leaves adId out where ad_loadVideo includes
  // it.
  const Row rows[] = {
      {"config_getStringForKey", [](auto& b) { b.config_getStringForKey("k", "d"); },
       {{"key", "k"}, {"defaultValue", "d"}}},
      {"pay_pay", [&](auto& b) { b.pay_pay(order); },
       {{"uid", "1"}, {"gid", 2}, {"price", 3}, {"payType", 4}, {"productName", "n"},
        {"productDesc", "d"}, {"orderRandNum", "r"}, {"give", 5}, {"orderId", "o"}}},
      {"apk_checkInstall", [](auto& b) { b.checkInstallQQ(); }, {{"pkg", "mqq"}}},
      {"st_pay", [](auto& b) { b.st_pay(1, 2, 3, 4, 5); },
       {{"cash", 1}, {"source", 2}, {"itemId", 3}, {"amount", 4}, {"price", 5}}},
      {"device_getVersion", [](auto& b) { b.device_getVersion(); }, HostValue::object()},
      {"device_callService", [](auto& b) { b.device_callService(0, ""); }, {{"uid", 0}, {"phoneNumber", ""}}},
      {"device_copyString", [](auto& b) { b.device_copyString(""); }, {{"str", ""}}},
      {"app_authorizeLoginWithType", [](auto& b) { b.app_authorizeLoginWithType(); }, {{"authorizeType", 0}}},
      {"app_setUid", [](auto& b) { b.app_setUid(std::nullopt); }, {{"uid", 55}}},
      {"ad_clearNative", [](auto& b) { b.ad_clearNative("a", 1); }, HostValue::object()},
      {"ad_clearVideo", [](auto& b) { b.ad_clearVideo("a", 1); }, {{"adId", "a"}, {"positionId", 1}}},
      {"ad_setBannerVisible", [](auto& b) { b.ad_setBannerVisible(2, true); },
       {{"positionId", 2}, {"visiable", true}}},
      {"ad_loadVideo", [](auto& b) { b.ad_loadVideo({{"positionId", 3}, {"adId", "v"}, {"taskId", 4}, {"sdkId", 5}}); },
       {{"pid", 3}, {"adId", "v"}, {"sdkId", 5}, {"taskId", 4}}},
      {"ad_showVideo", [](auto& b) { b.ad_showVideo({{"positionId", 3}, {"adId", "v"}, {"taskId", 4}, {"sdkId", 5}}); },
       {{"pid", 3}, {"sdkId", 5}, {"taskId", 4}}},
      {"ad_loadAndShowSplash", [](auto& b) { b.ad_loadAndShowSplash({{"sdkId", 6}, {"adId", "s"}}); },
       {{"adId", "s"}, {"sdkId", 6}}},
      {"speech_play", [](auto& b) { b.speech_play("p.mp3"); }, {{"path", "p.mp3"}}},
  };
  // app_setUid without a value falls back to this stored pid, which is why its row expects 55.
  userStore["pid"] = 55;
  for (const auto& row : rows) {
    host.calls.clear();
    // One bridge serves all rows, so a second row reading a remembered value such as
    // device_getVersion would record no call and fail the count below.
    row.call(bridge);
    ASSERT_EQ(host.calls.size(), 1u) << row.method;
    EXPECT_EQ(host.calls[0].className, app::bridge::kIosHostClass);
    EXPECT_EQ(host.calls[0].method, row.method);
    EXPECT_EQ(host.calls[0].record, row.record) << row.method << " got " << host.calls[0].record.dump();
    // Key order matters to a host that reads the record positionally.
    EXPECT_EQ(host.calls[0].record.dump(), row.record.dump()) << row.method;
  }
}

TEST_F(IosBridge, FallbacksCachesAndFixedAnswers) {
  EXPECT_EQ(bridge.device_getVersion(), "0.0");
  host.answer("device_getVersion", "3.1");
  EXPECT_EQ(bridge.device_getVersion(), "0.0");
  EXPECT_EQ(host.count("device_getVersion"), 1);
  EXPECT_EQ(bridge.device_getDeviceName(), "iPhone UN");
  AppMiddleManager_ios named(&host);
  host.answer("device_getDeviceName", "");
  EXPECT_EQ(named.device_getDeviceName(), "iPhone");
  EXPECT_EQ(bridge.device_getDeviceInfo(), "Not iOS Info");
  EXPECT_EQ(bridge.device_getIDFA(), "IOS_IDFA_GET_ERROR");
  EXPECT_EQ(bridge.device_getIMEI(), "ios_imei_is_not_set");
  host.answer("device_getChannelId", 5);
  EXPECT_EQ(bridge.device_getChannelId(), app::kIsRelease ? 5 : 999);  // 999 outside release builds
  host.answer("app_isAppStore", true);
  EXPECT_TRUE(bridge.app_isAppStore());
  host.answer("app_isAppStore", false);
  EXPECT_TRUE(bridge.app_isAppStore());
  EXPECT_EQ(bridge.pay_getEnableSmsPayGoodsIdList(), std::vector<int>{0});
  EXPECT_EQ(HostValue::parse(bridge.cash_vemoGetDeviceInfo()), (HostValue{{"tuid", "000"}, {"tk", "000"}}));
  EXPECT_EQ(bridge.device_getUserDataSavePath(), engine::FileUtils::getInstance().getWritablePath());
  host.answer("app_authorizeTypeList", "2,x,5");
  EXPECT_EQ(bridge.app_authorizeTypeList(), (std::vector<int>{2, 5}));

  host.calls.clear();
  EXPECT_FALSE(bridge.cash_vemoBind(20000, 1));
  bridge.report_vemo_info("load_start", "");
  EXPECT_TRUE(host.calls.empty());
}

// The development prefix is added at each read and not stored with the id: hid becomes 3_hid on
// dev and is plain hid again on release, on the same bridge.
TEST_F(IosBridge, DeviceIdsAndTheirPrefixes) {
  const std::string writable = engine::FileUtils::getInstance().getWritablePath();
  EXPECT_EQ(bridge.device_getUDID(), engine::md5Hex(writable));
  EXPECT_EQ(bridge.device_getUUID(), "ios_mac_" + engine::md5Hex(writable));
  host.answer("device_getUDID", "hid");
  srvPath = "dev";
  deviceNo = 3;
  EXPECT_EQ(bridge.device_getUDID(), "3_hid");
  srvPath = "release";
  EXPECT_EQ(bridge.device_getUDID(), "hid");
}

// The app counts as missing because apk_checkInstall has no answer, so the listener hears code 404
// and the share itself is not sent.
TEST_F(IosBridge, SharesTestTheAppFirst) {
  listenGame("e_middle_qq_share_result");
  EXPECT_EQ(bridge.share_web2QQ("u", "t", "d", "f"), (app::ShareAnswer{false, false}));
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].payload, (HostValue{{"code", 404}}));
  EXPECT_EQ(host.count("share_web2QQ"), 0);
}

TEST_F(IosBridge, RewardedVideoIsTheSimulatedDialog) {
  if constexpr (app::kIsRelease) GTEST_SKIP() << "a release build has the host play the video";
  bridge.ad_loadAndShowVideo({{"positionId", 1}});
  EXPECT_EQ(adDialogs.size(), 1u);
  EXPECT_TRUE(host.calls.empty());
}

// The listener must be in place before the handler fires. Registration is logged as refused, yet
// the recording host keeps the handler, so the test can call it as the host would;
// wx_invite_result with 200 then reaches the listener for e_middle_wx_share_result.
TEST_F(IosBridge, InitRegistersTheHandlerThatReachesTheEntries) {
  listenGame("e_middle_wx_share_result");
  bridge.init();
  ASSERT_EQ(host.count("registerScriptHandler"), 1);
  EXPECT_TRUE(host.calls[0].hasHandler);
  EXPECT_EQ(consoleLines, std::vector<std::string>{"bug!"}) << "the host refused the registration";
  ASSERT_TRUE(host.handler);
  host.handler("Event_callBack", "on.wx_invite_result|200");
  // Lets time pass for the game before the message is checked.
  runFor(0.1);
  ASSERT_EQ(recorder.heard.size(), 1u);

  bridgetest::RecordingIosHost accepting;
  // A null answer is still an answer, so this registration succeeds and init writes nothing to the
  // console.
  accepting.answer("registerScriptHandler", nullptr);
  AppMiddleManager_ios ok(&accepting);
  consoleLines.clear();
  ok.init();
  EXPECT_TRUE(consoleLines.empty());
}

}  // namespace
