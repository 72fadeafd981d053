/*
 * Puts the launcher's key-value store, its online parameter manager and the registry that makes
 * both through saving, reloading and refusal. Values set in the store reach an enciphered, signed
 * file about a tenth of a second later, so the tests step time with runFor before they look at the
 * file. Resetting the registry plays the part of a program restart: the managers are made again
 * and load what was saved. The parameter manager keeps its versions and customisation data in the
 * same store, and the last test reaches both managers through the game's facade.
 */
#include "src/launch/utils/LaunchUserDefaultManager.h"

#include <gtest/gtest.h>

#include "engine/crypto/Md5.h"
#include "engine/crypto/Xxtea.h"
#include "src/launch/LaunchAppToLaunch.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "tests/launch/LaunchTestSupport.h"
#include "src/app/configs/BuildConfig.h"

namespace launch {
namespace {

using app::testing::exists;
using app::testing::readRaw;
using app::testing::writeRaw;
using Value = nlohmann::ordered_json;

class LaunchStoreTest : public launchtest::LaunchFixture {
 protected:
  // Asks the registry on each call, so after a reset it gives the new manager. A reference taken
  // before reopen() belongs to the previous run; take a new one.
  LaunchUserDefaultManager& store() { return gLaunchMgr().getUserDefaultManager(); }
  // The next run of the program: a new registry on the same folder.
  LaunchUserDefaultManager& reopen() {
    gLaunchMgr().reset();
    return store();
  }
  // The record as the file holds it, decoded here without the store.
  Value fileRecord() {
    const app::SaveFileKeys keys = app::SaveFileKeys::fromSettings();
    auto plain = engine::xxteaDecrypt(readRaw(path), keys.xxteaKey);
    // EXPECT and an early return, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(plain && plain->starts_with("kv_sign"));
    if (!plain) return nullptr;
    // Skips the 7 characters of "kv_sign". What follows is JSON whose member "s" is itself JSON
    // text, hence the second parse below; "h" is the MD5 of that exact text followed by the secret
    // key.
    const auto envelope = Value::parse(plain->substr(7));
    EXPECT_EQ(envelope.at("h"), engine::md5Hex(envelope.at("s").get<std::string>() + keys.secretKey));
    return Value::parse(envelope.at("s").get<std::string>());
  }
  // Counts the writes of the store file through its modification.
  std::string path = file("zq_lf.data");
};

TEST_F(LaunchStoreTest, AFreshStoreGivesTheDefaultsAndWritesAnEmptyTable) {
  auto& s = store();
  EXPECT_EQ(s.getValueForKey("uid"), 0);
  EXPECT_EQ(s.getValueForKey("uuid"), "");
  EXPECT_EQ(s.getValueForKey("splashOpen"), false);
  EXPECT_EQ(s.getValueForKey("kSrvPath", ""), "");
  EXPECT_TRUE(s.getValueForKey("kLaunchDeviceNo").is_null());
  EXPECT_TRUE(s.getValueForKey("no such key").is_null());
  // Nothing was set, so the write comes from opening a store without a file. 0.09 s is just short
  // of the delay and 0.11 s just past it.
  runFor(0.09);
  EXPECT_FALSE(exists(path));
  runFor(0.02);
  ASSERT_TRUE(exists(path));
  EXPECT_EQ(fileRecord(), Value::object());
  // The file is enciphered, never the readable envelope.
  EXPECT_FALSE(readRaw(path).starts_with("kv_sign"));
}

TEST_F(LaunchStoreTest, ChangesWithinATenthOfASecondMakeOneWrite) {
  auto& s = store();
  // Lets the write of the fresh store pass first, so that a pending save below can only come from
  // the changes made here.
  runFor(0.2);
  s.setValueForKey("uid", 1234);
  runFor(0.05);
  s.setValueForKey("uuid", "u-1");
  s.setValueForKey("stored false", false);
  EXPECT_TRUE(s.state()->hasPendingSave());
  // Now 0.11 s after the first change but only 0.06 s after the later ones. The save is done, so
  // the delay counts from the first change; if each change restarted it, it would be due at 0.15
  // s.
  runFor(0.06);
  EXPECT_FALSE(s.state()->hasPendingSave());
  EXPECT_EQ(fileRecord(), (Value{{"uid", 1234}, {"uuid", "u-1"}, {"stored false", false}}));
  // The fallback is true, so getting false shows that a stored false is not taken for a missing
  // key.
  EXPECT_EQ(reopen().getValueForKey("stored false", true), false);
  EXPECT_EQ(store().getValueForKey("uid"), 1234);
}

TEST_F(LaunchStoreTest, OnlyEffectiveChangesSchedule) {
  auto& s = store();
  runFor(0.2);
  s.setValueForKey("n", 3);
  s.setValueForKey("t", "x");
  s.setValueForKey("b", true);
  s.setValueForKey("table", Value{{"a", 1}});
  runFor(0.2);
  struct Row {
    const char* key;
    Value value;
    bool saves;
  };
  // The order of the rows matters: "n" is set to its present value, then removed, then added again
  // as 4.
  const Row rows[] = {
      {"n", 3, false},         {"t", "x", false},          {"b", true, false},
      {"table", Value{{"a", 1}}, true},  // a table always saves
      {"absent", nullptr, false},        // nothing under nothing
      {"n", nullptr, true},              // removes and saves
      {"n", 4, true},
  };
  for (const auto& r : rows) {
    s.setValueForKey(r.key, r.value);
    EXPECT_EQ(s.state()->hasPendingSave(), r.saves) << r.key << " " << r.value.dump();
    // Completes a pending save, so the next row starts with none.
    runFor(0.2);
  }
  // ordered_json compares members in order. "n" stands last because it was removed and then added
  // anew.
  EXPECT_EQ(fileRecord(), (Value{{"t", "x"}, {"b", true}, {"table", {{"a", 1}}}, {"n", 4}}));
}

TEST_F(LaunchStoreTest, ATamperedFileLoadsEmptyAndIsRewritten) {
  store().setValueForKey("uid", 77);
  runFor(0.2);
  // One byte of "s" changed, signed envelope kept.
  const app::SaveFileKeys keys = app::SaveFileKeys::fromSettings();
  auto plain = *engine::xxteaDecrypt(readRaw(path), keys.xxteaKey);
  // The replacement has the same length and leaves the JSON readable, and the text is enciphered
  // again with the right key. Only the disagreement between "h" and "s" can make the store refuse
  // it.
  plain.replace(plain.find("77"), 2, "78");
  writeRaw(path, engine::xxteaEncrypt(plain, keys.xxteaKey));
  auto& s = reopen();
  // The default, neither 77 nor 78: a refused file gives none of its values.
  EXPECT_EQ(s.getValueForKey("uid"), 0);
  runFor(0.2);
  EXPECT_EQ(fileRecord(), Value::object());
  EXPECT_TRUE(exists(path + ".bad"));  // the refused file is kept aside
}

TEST_F(LaunchStoreTest, LoadingResetsTheParameterAddressAndTakesTheLogAddress) {
  // Lives in the launch globals, which reopen() does not reset, so the header is still there when
  // the store loads again.
  app::launchGlobals().srvHeader = "http://127.0.0.1:1/resfile/brumvale/";
  store().setValueForKey("kLaunchLogHttpUrl", "http://log.example/");
  store().setValueForKey("kLaunchSrvPath", "dev");
  runFor(0.2);
  // Cleared so that the address checked below can only come from the load, which joins srvHeader
  // and srvPath.
  app::launchGlobals().paramHttpUrl = "";
  reopen();
  EXPECT_EQ(app::launchGlobals().logHttpUrl, "http://log.example/");
  // A development build takes the stored debug server path over; a release build keeps its own.
  const std::string path = app::kIsRelease ? "pdenv" : "dev";
  EXPECT_EQ(app::launchGlobals().srvPath, path);
  EXPECT_EQ(app::launchGlobals().paramHttpUrl, "http://127.0.0.1:1/resfile/brumvale/" + path);
}

class LaunchParamsTest : public launchtest::LaunchFixture {
 protected:
  LaunchOnlineParamManager& params() { return gLaunchMgr().getOnlineParamManager(); }
};

TEST_F(LaunchParamsTest, ChannelEntriesFirstInListOrder) {
  // The desktop's channel is 997.
  const Value data = {
      {"upd_config", Value::array({{{"channels", {1, 2}}, {"upd", {{"id", "other"}}}},
                                    {{"upd", {{"id", "no channels"}}}},
                                    {{"channels", {997}}, {"upd", {{"id", "first"}}}},
                                    {{"channels", {3, 997}}, {"upd", {{"id", "second"}}}}})},
      {"sdk_config", Value::array({{{"channels", {0}}, {"sdk_id", 5}}})},
      {"onoff_config", {{"x", 1}}},
  };
  params().saveCustDatas(4, data);
  // The first entry lists only 1 and 2 and the second has no channels, so both are passed over.
  // The third and fourth list 997, and the earlier wins. The whole entry is returned, hence the
  // step through "upd".
  EXPECT_EQ(params().getUpdData()["upd"]["id"], "first");
  EXPECT_EQ(params().getSdkData(), Value::object());  // 997 is not listed
  // This section has no channel lists and is handed over as it is.
  EXPECT_EQ(params().getOnlineParams(), (Value{{"x", 1}}));
  EXPECT_EQ(params().getChannel(), 997);

  struct Zero : LaunchAppMiddleManager {
    int device_getChannelId() override { return 0; }
  };
  // No time is stepped between saveCustDatas and this reset, so the data has to survive without
  // waiting for the delayed write.
  gLaunchMgr().reset();
  setLaunchAppMiddleMgr(std::make_unique<Zero>());
  // The stored data came back with the store; channel 0 matches only a listed 0.
  EXPECT_EQ(params().getSdkData()["sdk_id"], 5);
  // No update entry lists 0, and the one without channels does not serve as a catch-all.
  EXPECT_EQ(params().getUpdData(), Value::object());
  EXPECT_EQ(params().getCustVerNum(), 4);
}

TEST_F(LaunchParamsTest, DownloadStatesAndSavedVersions) {
  auto& p = params();
  EXPECT_FALSE(p.isWaitParameters());
  p.setParamsStatus(LaunchOnlineParamManager::kFailed);
  p.setCustmdStatus(LaunchOnlineParamManager::kDone);
  EXPECT_TRUE(p.isWaitParameters());  // a failure counts as waiting
  p.setParamsStatus(LaunchOnlineParamManager::kDone);
  EXPECT_FALSE(p.isWaitParameters());

  EXPECT_FALSE(p.getGameParams());
  // Set before saveParams, which records the current server path beside the version number.
  app::launchGlobals().srvPath = "dev";
  p.saveParams(12, Value{{"alert_config", Value::array()}});
  ASSERT_TRUE(p.getGameParams());
  EXPECT_EQ(p.getDataVerNum(), 12);
  auto& s = gLaunchMgr().getUserDefaultManager();
  EXPECT_EQ(s.getValueForKey("kDataVerNum"), 12);
  EXPECT_EQ(s.getValueForKey("kSrvPath"), "dev");
  EXPECT_FALSE(s.data().contains("alert_config"));  // the tables themselves are not stored
  // Lets the delayed write finish before the restart.
  runFor(0.2);
  gLaunchMgr().reset();
  EXPECT_EQ(params().getDataVerNum(), 12);
  EXPECT_EQ(params().getSrvPath(), "dev");
  EXPECT_FALSE(params().getGameParams());  // only this run's download counts
}

class LaunchRegistryTest : public launchtest::LaunchFixture {};

TEST_F(LaunchRegistryTest, ManagersAreMadeOnceAndKept) {
  auto* a = &gLaunchMgr().getUserDefaultManager();
  EXPECT_EQ(a, &gLaunchMgr().getUserDefaultManager());
  EXPECT_TRUE(gLaunchMgr().hasManager(LaunchManagerPath::kUserDefault));
  // Another type under a taken path is refused.
  EXPECT_EQ(gLaunchMgr().getManager<LaunchOnlineParamManager>(LaunchManagerPath::kUserDefault), nullptr);
  // The desktop bridge.
  EXPECT_EQ(gLaunchMgr().getAppMiddleManager().device_getVersion(), "t.1.0.1");
  EXPECT_EQ(&gLaunchMgr().getAppMiddleManager(), &launchAppMiddleMgr());
}

TEST_F(LaunchRegistryTest, ClearManagerDropsItsListenersAndMakesAFreshOne) {
  struct Listening : LaunchManagerBase {
    // The test never calls this itself: getManager runs it when it creates the object.
    void initEventListener() override {
      regLaunchMsg(*this, [this](const MsgEvent&) { ++heard; }, "e_test");
    }
    int heard = 0;
  };
  auto* m = gLaunchMgr().getManager<Listening>("launch.test.Listening");
  // Registered as "e_test" and sent in capitals: the bus matches names without regard to case.
  sendLaunchMsg("E_TEST");
  EXPECT_EQ(m->heard, 1);
  auto keep = m;  // the registry forgets it; the test only counts its listeners
  (void)keep;
  EXPECT_EQ(bus.listenerCount("e_test"), 1u);
  gLaunchMgr().clearManager("launch.test.Listening");
  EXPECT_EQ(bus.listenerCount("e_test"), 0u);
  EXPECT_FALSE(gLaunchMgr().hasManager("launch.test.Listening"));
  auto* fresh = gLaunchMgr().getManager<Listening>("launch.test.Listening");
  // The counter tells a new object from the old one, which had reached 1. Comparing addresses
  // would not do, since a new object may be given the same memory.
  EXPECT_EQ(fresh->heard, 0);
}

TEST_F(LaunchRegistryTest, TheGameReachesTheLauncherThroughTheFacade) {
  // Connects the facade and the host bridge to the launcher's managers, so it comes before they
  // are used.
  installLaunchServices();
  app::AppToLaunch& facade = app::appToLaunch();
  // Nothing downloaded in this run: the game reads its stored file.
  EXPECT_FALSE(facade.getGameParam());
  EXPECT_EQ(facade.getSdkConfig(), Value::object());
  facade.setValueForKey("uid", 42);
  EXPECT_EQ(gLaunchMgr().getUserDefaultManager().getValueForKey("uid"), 42);
  EXPECT_EQ(facade.getValueForKey("uuid"), "");
  // The host bridge reads the same store.
  facade.setValueForKey("TestTimeOut", 80);
  EXPECT_EQ(app::gameReadings().launchStoreValue("TestTimeOut"), Value(80));
  EXPECT_FALSE(app::gameReadings().launchStoreValue("missing"));

  recorder.listen("e_app_auto_show_alert");
  facade.autoShowUpdateAlert();
  facade.autoShowUpdateAlert();
  // One message for each call; repeated requests are not merged.
  EXPECT_EQ(recorder.heard.size(), 2u);

  gLaunchMgr().getOnlineParamManager().saveParams(3, Value{{"level", Value::array()}});
  // The same facade reference gave nothing earlier, so it asks the parameter manager at each call
  // and keeps no copy from the start.
  ASSERT_TRUE(facade.getGameParam());
  EXPECT_TRUE(facade.getGameParam()->contains("level"));
}

}  // namespace
}  // namespace launch
