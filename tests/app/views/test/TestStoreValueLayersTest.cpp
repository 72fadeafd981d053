/*
 * Checks which store each debug value editor writes to: the launcher's, the user's, the day's, or
 * two of them together. The launcher editor first asks isWritten, which weighs key, value and
 * server path, and a refused edit must leave both stores as they were. The user editor passes the
 * channel on to the launcher and the frame statistics switch to the host, while the authorisation
 * editor stays with the user store. The day editor builds the player's id into some of its keys,
 * so the id has to be set before its rows are made.
 */
#include "src/app/views/test/layers/TestStoreValueLayers.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

class TestStoreValueLayersTest : public ::testing::Test {
 protected:
  // The launch globals and both stores are reached through global functions. They are cleared
  // before and after each test, or a server path left at "dev" would let a later test write where
  // it expects a refusal.
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    resetLaunchGlobals();
    setAppToLaunch(nullptr);
  }
  void TearDown() override {
    setAppToLaunch(nullptr);
    resetLaunchGlobals();
    engine::Director::getInstance().reset();
  }
  static UserDefaultManager& user() { return UserDefaultManager::shared(); }

  app::testing::TestServices services;
};

TEST_F(TestStoreValueLayersTest, TheLauncherEditorWritesOnlyAKnownChannelOnTheDevelopmentServer) {
  struct Case {
    const char* key;
    std::optional<Json> value;
    const char* path;
    bool written;
  };
  // The channel cases stand close to the accepted numbers: 999 passes and 1000 does not, 997
  // passes while 997.5 and the text "997" do not. A row's text therefore has to become a number
  // before this check.
  const Case cases[] = {
      {"debugChannelId", Json(997), "dev", true},   {"debugChannelId", Json(1), "dev", true},
      {"debugChannelId", Json(9), "dev", true},     {"debugChannelId", Json(999), "dev", true},
      {"debugChannelId", Json(3), "dev", false},    {"debugChannelId", Json(1000), "dev", false},
      {"debugChannelId", Json(0), "dev", false},    {"debugChannelId", Json(-1), "dev", false},
      {"debugChannelId", Json(997.5), "dev", false}, {"debugChannelId", Json("997"), "dev", false},
      {"debugChannelId", std::nullopt, "dev", false}, {"debugChannelId", Json(997), "pdenv", false},
      {"uid", Json(5), "dev", false},                {"uuid", Json("abc"), "dev", false},
      {"stnumber", Json(1), "dev", false},           {"clientActivateTime", Json(1700000000), "dev", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + (c.value ? c.value->dump() : "none") + " on " + c.path);
    EXPECT_EQ(TestLaunchDataValueLayer::isWritten(c.key, c.value, c.path), c.written);
  }
}

TEST_F(TestStoreValueLayersTest, TheLauncherEditorStoresInBothStoresOrInNeither) {
  TestLaunchDataValueLayer editor(Json{{"name", "启动数据"}});
  editor.initConfigKeys();
  // With this path a known channel is refused too, so the first two edits must leave no trace in
  // either store.
  launchGlobals().srvPath = "pdenv";
  editor.storeRowText(editor.getConfigKeys()[0], "997");
  editor.storeRowText(editor.getConfigKeys()[3], "42");
  EXPECT_TRUE(appToLaunch().getValueForKey("debugChannelId").is_null());
  EXPECT_TRUE(appToLaunch().getValueForKey("uid").is_null());
  // The two stores answer differently for a key that was not written: the launcher gives null, the
  // user store its default 0.
  EXPECT_EQ(user().getValueForKey("debugChannelId"), Json(0));  // the store's default
  launchGlobals().srvPath = "dev";
  // The server now allows writing, so the refusal can only come from the channel number.
  editor.storeRowText(editor.getConfigKeys()[0], "3");
  EXPECT_TRUE(appToLaunch().getValueForKey("debugChannelId").is_null());
  editor.storeRowText(editor.getConfigKeys()[0], "997");
  EXPECT_EQ(appToLaunch().getValueForKey("debugChannelId"), Json(997));
  EXPECT_EQ(user().getValueForKey("debugChannelId"), Json(997));
  EXPECT_EQ(editor.getConfigValue("debugChannelId", 0), Json(997));
  // No value was stored for this key, so the 0 is the default passed in.
  EXPECT_EQ(editor.getConfigValue("stnumber", 0), Json(0));
}

// Notes each request to show or hide the statistics in order, so a test can check their number as
// well as their values.
class RecordingHost : public StoreHost {
 public:
  std::string userDataSavePath() override { return storeHost().userDataSavePath(); }
  std::string deviceName() override { return "test"; }
  int muteStatus() override { return 0; }
  void setDisplayStats(bool on) override { shown.push_back(on); }
  std::vector<bool> shown;
};

TEST_F(TestStoreValueLayersTest, TheUserValueEditorsReachTheLauncherAndTheFrameStatistics) {
  RecordingHost host;
  TestNormalValueLayer editor(Json{{"name", "用户数据"}});
  editor.initConfigKeys();
  StoreHost& before = storeHost();
  setStoreHost(&host);
  editor.setConfigBoolValue("isShowFPS", true);
  editor.setConfigNumberValue("debugChannelId", "998");
  editor.setConfigBoolValue("isShowFPS", false);
  // The former host goes back before the checks, since the recording one lives on this test's
  // stack and must not stay installed after it.
  setStoreHost(&before);
  // The channel edit made between the two switches must not reach the statistics.
  EXPECT_EQ(host.shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(user().getValueForKey("debugChannelId"), Json(998));
  EXPECT_EQ(appToLaunch().getValueForKey("debugChannelId"), Json(998));
  // An emptied number row removes the key from both.
  editor.setConfigNumberValue("debugChannelId", "");
  // Looks into the raw data, because reading through the getter could return the default 0 and
  // hide whether the key is really gone.
  EXPECT_FALSE(user().data().contains("debugChannelId"));
  EXPECT_TRUE(appToLaunch().getValueForKey("debugChannelId").is_null());

  // The authorisation editor keeps to the user store.
  TestAuthorizeDataValueLayer auth(Json{{"name", "授权"}});
  auth.setConfigNumberValue("debugChannelId", "5");
  EXPECT_EQ(user().getValueForKey("debugChannelId"), Json(5));
  // The emptied row above left the launcher without a channel, so a null here shows that the 5
  // went to the user store alone.
  EXPECT_TRUE(appToLaunch().getValueForKey("debugChannelId").is_null());
  EXPECT_EQ(auth.getConfigValue("debugAuthInitTime", nullptr), Json(1));  // the store's default table
}

TEST_F(TestStoreValueLayersTest, TheDayEditorsKeysEndInThePlayersId) {
  TestNormalTodayValueLayer fresh(Json{{"name", "今日"}});
  fresh.initConfigKeys();
  // With no player id stored the key ends in 0.
  EXPECT_EQ(fresh.getConfigKeys()[0]["key"], "todayDidDoneTaskIdList0");
  user().setValueForKey("pid", 1234);
  TestNormalTodayValueLayer editor(Json{{"name", "今日"}});
  editor.initConfigKeys();
  EXPECT_EQ(editor.getConfigKeys()[1]["key"], "todayDidVipGetGiftInfo1234");
  // Not all rows are per player: this key stays without the id.
  EXPECT_EQ(editor.getConfigKeys()[3]["key"], "isTodayDidShowActivityAlert");
  editor.storeRowText(editor.getConfigKeys()[0], "[3,4]");
  // The typed text is parsed, so the store holds an array of two numbers and not the string
  // "[3,4]".
  EXPECT_EQ(TodayManager::shared().getValueForKey("todayDidDoneTaskIdList1234"), Json::parse("[3,4]"));
  EXPECT_EQ(editor.getConfigValue("todayDidShowNotice1234", false), Json(false));
}

}  // namespace
}  // namespace app::views
