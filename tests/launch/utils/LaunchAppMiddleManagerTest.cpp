/*
 * Exercises the launcher's host bridge in its desktop, Android and iOS forms. For the two phone
 * forms a recording host stands in for the native side: a test scripts its answers, calls the
 * bridge, then compares the recorded method, signature and arguments. Event tests run the other
 * way, feeding a text line into the bridge, letting the clock run and checking which bus heard the
 * parsed payload. Fixture state such as launchStore, srvPath and deviceNo feeds the bridge, so it
 * is set before the call that reads it. The closing tests compare the launcher's method tables
 * with the game's.
 */
#include "src/launch/utils/LaunchAppMiddleManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AppMiddleManager_android.h"
#include "src/launch/utils/LaunchAppMiddleManager_android.h"
#include "src/launch/utils/LaunchAppMiddleManager_ios.h"
#include "tests/app/utils/bridge/BridgeTestSupport.h"

namespace {

using bridgetest::HostValue;
using launch::LaunchAppMiddleManager;

class LaunchBridge : public bridgetest::BridgeFixture {
 protected:
  // The launcher's bridge is a global, so it is dropped here before the base fixture goes; an
  // instance set by one test would otherwise still answer in the next.
  void TearDown() override {
    launch::setLaunchAppMiddleMgr(nullptr);
    BridgeFixture::TearDown();
  }
  LaunchAppMiddleManager bridge;
};

TEST_F(LaunchBridge, DesktopAnswers) {
  EXPECT_EQ(bridge.getVersion(), "t.1.0.1.100001");
  EXPECT_EQ(bridge.device_getApnType(), 1);
  EXPECT_EQ(bridge.getApnTypeName(), "WiFi");
  EXPECT_EQ(bridge.device_getChannelId(), 997);
  EXPECT_EQ(bridge.getAudioFileSuffix(), "mp3");
  EXPECT_EQ(bridge.app_getNetworkType(), 1);
  EXPECT_TRUE(bridge.update_isSupportUpdate());
  EXPECT_TRUE(bridge.update_install());
  const std::string path = engine::FileUtils::getInstance().getWritablePath();
  // The desktop has no hardware id to ask for, so both ids derive from the writable path: the UDID
  // is its bare MD5 and the UUID the same digest behind "mac_".
  EXPECT_EQ(bridge.device_getUDID(), engine::md5Hex(path));
  EXPECT_EQ(bridge.device_getUUID(), "mac_" + engine::md5Hex(path));
  bridge.report_vemo_info("load_start", "");
  ASSERT_EQ(consoleLines.size(), 1u);
  EXPECT_NE(consoleLines[0].find("load_start"), std::string::npos);
}

// getApnTypeName takes its code from the virtual device_getApnType, so overriding that one method
// drives every name. Code 7 has no entry of its own and ends with the same name as 0, while -1
// keeps a separate one.
TEST(LaunchBridgeNames, UnlistedNetworkKindsAreUnknown) {
  struct Fixed : LaunchAppMiddleManager {
    int apn = 0;
    int device_getApnType() override { return apn; }
  } b;
  const std::pair<int, const char*> kinds[] = {{1, "WiFi"}, {2, "G"}, {3, "2/3G"}, {4, "4G"},
                                               {-1, "无网络"}, {0, "未知"}, {7, "未知"}};
  for (auto [code, name] : kinds) {
    b.apn = code;
    EXPECT_EQ(b.getApnTypeName(), name) << code;
  }
}

TEST_F(LaunchBridge, AppPackageAddressesOpenOnlyAsHttp) {
  EXPECT_TRUE(bridge.update_download("https://dl.example.org/app.apk", "md5"));
  EXPECT_FALSE(bridge.update_download("file:///tmp/app.apk", "md5"));
  EXPECT_FALSE(bridge.update_download("intent://x", "md5"));
  // Comparing the whole list also shows that the two refused addresses opened nothing, not merely
  // that they returned false.
  EXPECT_EQ(opened, std::vector<std::string>{"https://dl.example.org/app.apk"});
}

// The stored "TestTimeOut" is the starting progress and each second adds 10. From 50 the ticks
// report 60, 70, 80, 90 and 100, then one more tick reports the finish. A numeric string such as
// "80" counts as its number. With nothing stored, or with "x", the run behaves as if it started at
// 100: a single 110, then the finish.
TEST_F(LaunchBridge, SimulatedDownloadTicksEverySecond) {
  struct Row {
    std::optional<HostValue> stored;
    std::vector<int> progress;
  };
  const Row rows[] = {{std::nullopt, {110}}, {HostValue(50), {60, 70, 80, 90, 100}},
                      {HostValue("80"), {90, 100}}, {HostValue("x"), {110}}};
  listenLaunch("e_middle_did_download_update_progress");
  listenLaunch("e_middle_did_download_finished");
  for (const auto& row : rows) {
    recorder.heard.clear();
    launchStore.clear();
    if (row.stored) launchStore["TestTimeOut"] = *row.stored;
    bridge.update_resumeDownload();
    // Stops just short of the first tick, which shows that resuming sends nothing at once.
    runFor(0.99);
    EXPECT_TRUE(recorder.heard.empty());
    // One second for each progress value and one for the finish: the row starting at 50 runs 0.99
    // + 6 = 6.99 s and must hear six events.
    runFor(row.progress.size() + 1.0);
    ASSERT_EQ(recorder.heard.size(), row.progress.size() + 1);
    for (std::size_t i = 0; i < row.progress.size(); ++i) {
      EXPECT_EQ(recorder.heard[i].payload, (HostValue{{"progress", row.progress[i]}}));
    }
    EXPECT_EQ(recorder.heard.back().name, "E_MIDDLE_DID_DOWNLOAD_FINISHED");
    EXPECT_EQ(recorder.heard.back().payload, (HostValue{{"result", 1}}));
    // All rows share one bridge, so a simulation has to be over before the next row starts its
    // own.
    EXPECT_FALSE(bridge.isSimulatingDownload());
  }
}

TEST_F(LaunchBridge, DownloadEventsReachTheLauncherBusBeforeAndAfterTheGameLoads) {
  listenLaunch("e_middle_did_download_update_progress");
  listenGame("e_middle_qq_share_result");
  // init installs the launcher's entry for Event_callBack, so it has to come before the first
  // event line.
  bridge.init();
  // The line is split at "|": the event name comes first, and the progress is taken from the last
  // field, here 30. The 0 between them does not show up in the payload.
  app::Event_callBack("update.downloadUpdateProgress|0|30");
  app::Event_callBack("on.qq_invite_result|200");  // the launcher's entry knows only updates
  // Events reach the bus a little after the call, not inside it, so the clock must run before
  // anything can be checked.
  runFor(0.1);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].bus, "launch");
  EXPECT_EQ(recorder.heard[0].payload, (HostValue{{"progress", 30}}));

  // A second launcher init does not take the entry back from the game (whose bridge app_main
  // would have built).
  app::setAppMiddleMgr(app::createAppMiddleManager("desktop"));
  // From here the game's entry handles the lines. It still sends update events to the launch bus,
  // and it also knows the invite result, which goes to the game bus.
  app::gAppMiddleMgr().init();
  LaunchAppMiddleManager().init();
  recorder.heard.clear();
  app::Event_callBack("update.downloadUpdateProgress|0|40");
  app::Event_callBack("on.qq_invite_result|200");
  runFor(0.1);
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].bus, "launch");
  EXPECT_EQ(recorder.heard[0].payload, (HostValue{{"progress", 40}}));
  EXPECT_EQ(recorder.heard[1].bus, "game");
}

// handleEvent looks at the callback name before the text: the same line under "Pay_callBack" is
// dropped, so one event is heard, not two.
TEST_F(LaunchBridge, LauncherHandlerTakesOnlyEventLines) {
  listenLaunch("e_middle_did_download_finished");
  bridge.init();
  bridge.handleEvent("Pay_callBack", "update.downloadFinished|1");
  bridge.handleEvent("Event_callBack", "update.downloadFinished|1");
  runFor(0.1);
  EXPECT_EQ(recorder.heard.size(), 1u);
}

// A JNI signature is plain text that the compiler cannot check, so a malformed row would otherwise
// show up only when the host method is looked up on a device.
TEST(LaunchAndroidTable, SignaturesAreWellFormed) {
  for (const auto& row : launch::LaunchAppMiddleManager_android::hostMethods()) {
    EXPECT_TRUE(app::bridge::parseJniSignature(row.signature)) << row.name;
  }
}

// The first half checks what the bridge answers while the host is mostly silent; the second half
// clears the record and checks how arguments are converted on their way to the host.
TEST_F(LaunchBridge, AndroidCallsCachesAndFallbacks) {
  bridgetest::RecordingAndroidHost host;
  launch::LaunchAppMiddleManager_android android(&host);
  const std::string path = engine::FileUtils::getInstance().getWritablePath();

  EXPECT_EQ(android.device_getVersion(), "0.0");
  host.answer("device_getVersion", "2.0");
  // The first answer is cached even when it is the fallback: the host could say "2.0" by now, but
  // "0.0" stays for this bridge's lifetime.
  EXPECT_EQ(android.device_getVersion(), "0.0");
  EXPECT_EQ(android.device_getChannelId(), 0);
  EXPECT_EQ(android.device_getDeviceInfo(), "Not Android Info");
  EXPECT_EQ(android.device_getUUID(), "android_" + engine::md5Hex(path));
  EXPECT_EQ(android.device_getUserDataSavePath(), path);
  // The save path comes from FileUtils without the host being asked, so the match above is not a
  // fallback.
  EXPECT_EQ(host.count("device_getUserDataSavePath"), 0);
  srvPath = "dev";
  deviceNo = 9;
  // With a device number set, it appears twice: as the prefix "9_" and appended to the path before
  // hashing. Two device numbers on one machine thus give different ids.
  EXPECT_EQ(android.device_getUDID(), "9_" + engine::md5Hex(path + "9"));
  EXPECT_FALSE(android.update_install());

  // Empties the record so that the indexes below count from the first setter call.
  host.calls.clear();
  android.update_setWifiOnlyDownload(true);
  // Only a real boolean true switches the setting on. The number 1 here and the string "true" in
  // the next call both reach the host as false.
  android.update_setWifiOnlyDownload(1);
  android.update_setSilenceDownload("true");
  android.device_getUUID();
  android.report_vemo_info("load_finish", "");
  android.ad_loadAndShowSplash({{"sdkId", 2}, {"adId", "s"}});
  // Guards the indexing below. The total is a minimum because other host calls may lie in between,
  // so the report is searched by name and the splash call is read from the end.
  ASSERT_GE(host.calls.size(), 6u);
  EXPECT_EQ(host.calls[0].args, std::vector<bridgetest::JniArg>{true});
  EXPECT_EQ(host.calls[1].args, std::vector<bridgetest::JniArg>{false});
  EXPECT_EQ(host.calls[2].args, std::vector<bridgetest::JniArg>{false});
  // The host is asked again although a UUID was answered earlier, so unlike the version this value
  // is not cached.
  EXPECT_EQ(host.calls[3].method, "device_getUUID");
  EXPECT_EQ(host.calls[3].args, std::vector<bridgetest::JniArg>{std::string()});
  auto report = std::find_if(host.calls.begin(), host.calls.end(),
                             [](const auto& c) { return c.method == "report_vemo_info"; });
  ASSERT_NE(report, host.calls.end());
  EXPECT_EQ(report->signature, "(Ljava/lang/String;Ljava/lang/String;)V");
  EXPECT_EQ(host.calls.back().signature, "(ILjava/lang/String;)V");
  // The keyed table is flattened into positional arguments in the order of the signature: sdkId
  // fills the int, adId the String.
  EXPECT_EQ(host.calls.back().args, (std::vector<bridgetest::JniArg>{2, std::string("s")}));
}

TEST_F(LaunchBridge, IosCallsAndFixedAnswers) {
  bridgetest::RecordingIosHost host;
  launch::LaunchAppMiddleManager_ios ios(&host);
  const std::string path = engine::FileUtils::getInstance().getWritablePath();
  ios.init();
  EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                          [](const auto& l) { return l.find("bug!") != std::string::npos; }));
  EXPECT_EQ(ios.device_getUUID(), "ios_" + engine::md5Hex(path));
  EXPECT_EQ(ios.device_getIDFA(), "IOS_IDFA_GET_ERROR");
  EXPECT_EQ(ios.device_getIMEI(), "ios_imei_is_not_set");
  // With a host that gives no answer iOS reports success, where Android above reports false.
  EXPECT_TRUE(ios.update_install());
  host.answer("device_getChannelId", 5);
  EXPECT_EQ(ios.device_getChannelId(), 5) << "the launcher has no debug channel";
  host.calls.clear();
  ios.report_vemo_info("load_start", "");
  ios.update_resumeDownload();
  // On iOS the load report and the resumed download stop inside the bridge; neither reaches the
  // host.
  EXPECT_TRUE(host.calls.empty());
  ios.config_getStringForKey("k", "d");
  ASSERT_EQ(host.calls.size(), 1u);
  // iOS hands its arguments over as one record with named keys, where Android passes them by
  // position.
  EXPECT_EQ(host.calls[0].record, (HostValue{{"key", "k"}, {"defaultValue", "d"}}));
}

// Each choice is recognised by an answer that sets it apart: "ogg" for Android and platform 2 for
// iOS. The name "linux" gets the desktop's network type 1.
TEST_F(LaunchBridge, ChoiceByPlatformName) {
  EXPECT_EQ(launch::createLaunchAppMiddleManager("android")->getAudioFileSuffix(), "ogg");
  EXPECT_EQ(launch::createLaunchAppMiddleManager("ios")->getPlatform(), 2);
  EXPECT_EQ(launch::createLaunchAppMiddleManager("linux")->device_getApnType(), 1);
  EXPECT_EQ(launch::launchAppMiddleMgr().device_getChannelId(), 997);
}

// The launcher's tables name only its own operations, and take the game's rows for what both
// bridges have.
TEST(LaunchTables, SharedRowsComeFromTheGame) {
  // faults checks a table against the complete one, and an empty result means that it fits. The
  // complete table is checked against itself first, since the two platform tables are then
  // measured by it.
  const auto& complete = LaunchAppMiddleManager::profile();
  EXPECT_TRUE(complete.faults(&complete).empty());
  EXPECT_TRUE(launch::LaunchAppMiddleManager_android::profile().faults(&complete).empty());
  EXPECT_TRUE(launch::LaunchAppMiddleManager_ios::profile().faults(&complete).empty());
  EXPECT_FALSE(complete.find("device_getDeviceName"));
  EXPECT_FALSE(launch::LaunchAppMiddleManager_android::profile().find("pay_pay"));

  const auto& game = app::AppMiddleManager_android::profile();
  const auto& launcher = launch::LaunchAppMiddleManager_android::profile();
  // Both tables agree on how the version is called. The channel row below must differ, because its
  // adjust step belongs to the game alone: taking that row over unchanged would bring the debug
  // channel into the launcher.
  EXPECT_EQ(launcher.findOwn("device_getVersion")->form, game.findOwn("device_getVersion")->form);
  EXPECT_EQ(launcher.findOwn("device_getVersion")->fallback, HostValue("0.0"));
  EXPECT_TRUE(game.findOwn("device_getChannelId")->adjust) << "the game's debug channel";
  EXPECT_FALSE(launcher.findOwn("device_getChannelId")->adjust) << "the launcher has none";
}

}  // namespace
