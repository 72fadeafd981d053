/*
 * Drives the update manager without a server: replies are handed straight to didGetData, and host
 * reports go in through launchEventCallBack. A reply is compared with the app version of a
 * replaced bridge, and the tests read the resulting status, force flag and offer back through
 * getters. The manager belongs to the shared launch manager, so table-driven tests reset that
 * between rows to keep one row's result out of the next. The last test takes the longer way round,
 * from stored customisation data through a check the game asks for to the message that answers it.
 */
#include "src/launch/models/update/UpdateManager.h"

#include <gtest/gtest.h>

#include "src/launch/LaunchAppToLaunch.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "tests/launch/LaunchTestSupport.h"

namespace launch {
namespace {

using Value = nlohmann::ordered_json;

// The desktop bridge with the app version the test chooses.
struct VersionedBridge : LaunchAppMiddleManager {
  // Tests that leave this alone compare against 1.0.1, which is why a min_ver of 9.0 forces an
  // update and 1.0.0 does not.
  std::string version = "1.0.1";
  std::string device_getVersion() override { return version; }
};

class UpdateManagerTest : public launchtest::LaunchFixture {
 protected:
  // The bridge is handed over to the launch code, and a plain pointer is kept first so that a test
  // can still change the version afterwards.
  void SetUp() override {
    LaunchFixture::SetUp();
    auto b = std::make_unique<VersionedBridge>();
    bridge = b.get();
    setLaunchAppMiddleMgr(std::move(b));
  }
  // Fetched anew at each use, because a reset of the launch manager between rows would leave a
  // held reference in doubt.
  UpdateManager& update() { return gLaunchMgr().getUpdateManager(); }
  // One element of upd_config: the settings in "upd" count for the channels listed beside them.
  static Value entry(Value upd) { return Value{{"channels", {997}}, {"upd", std::move(upd)}}; }
  static Value upd(const std::string& minVer, const std::string& maxVer, const std::string& url = "https://dl.example/app.apk") {
    return Value{{"min_ver", minVer}, {"max_ver", maxVer}, {"new_url", url}};
  }
  // Not owned; the launch code holds the bridge.
  VersionedBridge* bridge = nullptr;
};

// The rule under test: below min_ver the update is forced, from min_ver up to but not including
// max_ver it is optional, and at max_ver or above there is none. Parts compare as numbers, so
// 1.0.99 is below 1.0.100, though as text it would sort above it. A version with a letter prefix
// is only offered an update when the bounds carry the prefix too.
TEST_F(UpdateManagerTest, TheCheckByVersionsOfTheDevice) {
  struct Row {
    std::string device, minVer, maxVer;
    CheckUpdateResult::Value status;
    // Empty where no update is found: the force flag then stays unset rather than false.
    std::optional<bool> forced;
  };
  const Row rows[] = {
      {"1.0.1", "1.0.0", "1.0.1", CheckUpdateResult::NO_UPDATE, std::nullopt},  // equal to max_ver
      {"1.0.1", "1.0.2", "1.1", CheckUpdateResult::HAS_UPDATE, true},           // below min_ver
      {"1.0.1", "1.0.0", "1.1", CheckUpdateResult::HAS_UPDATE, false},          // part by part, 1.1 is above
      {"1.1", "1.0.0", "1.0.2", CheckUpdateResult::NO_UPDATE, std::nullopt},
      {"1.0.99", "1.0.0", "1.0.100", CheckUpdateResult::HAS_UPDATE, false},     // no part runs into the next
      {"t.1.0.1", "1.0.0", "9.0", CheckUpdateResult::NO_UPDATE, std::nullopt},  // letters against none
      {"t.1.0.1", "t.1.0.0", "t.1.0.2", CheckUpdateResult::HAS_UPDATE, false},
  };
  for (const auto& r : rows) {
    // Clears the status and force flag of the row before; without it a no-update row would still
    // show an earlier row's flag.
    gLaunchMgr().reset();
    bridge->version = r.device;
    update().didGetData(200, entry(upd(r.minVer, r.maxVer)));
    EXPECT_EQ(update().getCheckStatus(), r.status) << r.device << " " << r.minVer << " " << r.maxVer;
    EXPECT_EQ(update().getNewAppForce(), r.forced) << r.device;
    EXPECT_EQ(update().getNewAppSilence(), false);
  }
}

TEST_F(UpdateManagerTest, IncompleteOrFailedRepliesOfferNothing) {
  // A status that neither reply below would produce, so that finding it unchanged shows they were
  // ignored. The first reply would force an update if its code 300 were accepted.
  update().setCheckStatus(CheckUpdateResult::WAIT_UPDATE);
  update().didGetData(300, entry(upd("9.0", "9.0")));
  update().didGetData(200, Value::object());  // no entry for the channel
  EXPECT_EQ(update().getCheckStatus(), CheckUpdateResult::WAIT_UPDATE);
  EXPECT_FALSE(update().hasUpdate());
  EXPECT_FALSE(update().getData());

  update().didGetData(200, entry(upd("9.0", "9.0")));
  // 1.0.1 is below the min_ver of 9.0, so this complete reply sets the flag that the incomplete
  // one after it must leave alone.
  EXPECT_EQ(update().getNewAppForce(), true);
  // An incomplete configuration: no update, the data kept, the force flag as it was.
  update().didGetData(200, entry(upd("9.0", "9.0", "")));
  EXPECT_EQ(update().getCheckStatus(), CheckUpdateResult::NO_UPDATE);
  EXPECT_EQ(update().getNewAppForce(), true);
  ASSERT_TRUE(update().getData());
  EXPECT_EQ(update().getNewAppUrl(), "");
}

TEST_F(UpdateManagerTest, GettersOfTheOffer) {
  Value u = upd("1.0.0", "2.0");
  // The size arrives as text and is read back as the number 1024, while the empty banner below
  // reads as absent.
  u["newAppSize"] = "1024";
  u["newAppBanner"] = "";
  u["new_info"] = "修复问题";
  update().didGetData(200, entry(u));
  EXPECT_EQ(update().getNewAppVer(), "2.0");  // max_ver without new_ver
  EXPECT_EQ(update().getNewAppSize(), 1024);
  EXPECT_FALSE(update().getNewAppBanner());
  EXPECT_EQ(update().getNewVerInfo(), "修复问题");
  EXPECT_FALSE(update().getNewAppAward());
  EXPECT_TRUE(update().isNeedShowUpdateAtLaunch());
  update().setIsDidShowUpdateScene(true);
  EXPECT_FALSE(update().isNeedShowUpdateAtLaunch());

  struct Row {
    std::optional<std::string> award;
    std::optional<Value> decoded;
  };
  // Only text that parses to a JSON array counts as an award. The third row lacks its closing
  // bracket and the fourth is a lone object, so both give none, whereas "[]" is a valid award list
  // with nothing in it.
  const Row rows[] = {{std::nullopt, std::nullopt},
                      {"", std::nullopt},
                      {"[{\"id\":1,\"count\":100}", std::nullopt},
                      {"{\"id\":1}", std::nullopt},
                      {"[]", Value::array()},
                      {"[{\"id\":2,\"count\":5}]", Value::array({{{"id", 2}, {"count", 5}}})}};
  for (const auto& r : rows) {
    gLaunchMgr().reset();
    Value v = upd("1.0.0", "2.0");
    if (r.award) v["newAppAward"] = *r.award;
    update().didGetData(200, entry(v));
    EXPECT_EQ(update().getNewAppAward(), r.decoded) << r.award.value_or("absent");
  }
}

TEST_F(UpdateManagerTest, HostReportsSetTheStatusBeforeTellingTheAlert) {
  recorder.listen("e_did_download_start");
  recorder.listen("e_did_download_update_progress");
  recorder.listen("e_did_download_finished");
  std::vector<int> statusWhenHeard;
  launchtest::BusRecorder probe;
  // Reads the status from inside the message handler. Checking it after the event could not tell
  // whether it was set before or after the message went out.
  regLaunchMsg(probe, [&](const MsgEvent&) { statusWhenHeard.push_back(update().getDownloadStatus()); },
               "e_did_download_finished");
  update();  // listens from its creation
  // A report is the event name, a number and a text, parted by bars. Here 7 and the text end up
  // inside the payload's "msg", next to the download status 1.
  launchEventCallBack("update.downloadStart|7|开始");
  launchEventCallBack("update.downloadUpdateProgress|0|30");
  launchEventCallBack("update.downloadUpdateProgress|0|20");  // not above: no message
  runFor(0.06);
  EXPECT_EQ(update().getDownloadStatus(), DownloadStatus::DOWNLOADING);
  // The later report of 20 neither lowers the progress nor sends a message, so two messages are
  // heard from three reports.
  EXPECT_EQ(update().getProgress(), 30);
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].payload, (Value{{"status", 1}, {"msg", {{"updateStatus", 7}, {"msg", "开始"}}}}));
  EXPECT_EQ(recorder.heard[1].payload["status"], 2);
  launchEventCallBack("update.downloadFinished|1|");
  runFor(0.06);
  EXPECT_EQ(statusWhenHeard, std::vector<int>{DownloadStatus::FINISH});
}

TEST_F(UpdateManagerTest, DownloadGoesToTheHostAndTheGameCanAskForACheck) {
  update().didGetData(200, entry(upd("1.0.0", "2.0", "https://dl.example/app.apk")));
  EXPECT_TRUE(update().startDownload());
  EXPECT_EQ(opened, std::vector<std::string>{"https://dl.example/app.apk"});
  // An address with a script scheme is refused before it reaches the host, so the list of opened
  // addresses keeps its single entry.
  update().didGetData(200, entry(upd("1.0.0", "2.0", "javascript:alert(1)")));
  EXPECT_FALSE(update().startDownload());
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(update().install());

  installLaunchServices();
  // The check reads the stored customisation data, so the offer has to be saved before the game
  // asks. Version 1.0.1 lies between 1.0.0 and 2.0, which makes hasUpdate true.
  gLaunchMgr().getOnlineParamManager().saveCustDatas(1, Value{{"upd_config", {entry(upd("1.0.0", "2.0"))}}});
  recorder.listen("e_response_check_update");
  // The answer is heard without any time being run, and the argument true comes back as isAuto
  // false.
  app::appToLaunch().checkUpdate(true);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].payload, (Value{{"isAuto", false}, {"code", 200}, {"hasUpdate", true}}));
}

}  // namespace
}  // namespace launch
