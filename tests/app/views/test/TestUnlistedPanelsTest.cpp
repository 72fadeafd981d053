/*
 * Drives three debug panels, for shifting the clock, switching the server and changing items, by
 * tapping their widgets or calling their methods, then reads what they stored, showed or sent.
 * TestUnlistedPanelsTest enters a controller and clears the launch state around each test.
 * TestAddItemsLayerTest builds on it with a PetManager over fake services, whose requests and
 * events are recorded. The date arithmetic is tested on its own, with no controller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utc8Time.h"
#include "src/app/views/test/layers/TestAddItemsLayer.h"
#include "src/app/views/test/layers/TestChangeServerLayer.h"
#include "src/app/views/test/layers/TestChangeTimeLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

class TestUnlistedPanelsTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    controller = enter();
    // Cleared after enter(), so launch values set while entering do not carry over into the test.
    resetLaunchGlobals();
    setAppToLaunch(nullptr);
  }
  void TearDown() override {
    setAppToLaunch(nullptr);
    resetLaunchGlobals();
    ControllerTest::TearDown();
  }
  // Taps the centre of the named widget. ASSERT_NE leaves only this helper, so after a missing
  // widget the calling test still runs on.
  void tapWidget(engine::Node& layout, const char* name) {
    auto* node = ex::findViewByName(layout, name);
    ASSERT_NE(node, nullptr) << name;
    const engine::Size s = node->getContentSize();
    tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    step(0.3);  // past the click lock
  }
  static std::string text(engine::Node& layout, const char* name) {
    auto* label = ex::findViewByName<engine::ui::Text>(layout, name);
    return label ? label->getString() : "<none>";
  }
  // The stored clock shift in seconds, or 0 when nothing has been stored.
  static Json offset() { return UserDefaultManager::shared().getValueForKey("testDeltaTime", 0); }

  std::shared_ptr<app::testing::ProbeController> controller;
};

TEST(TestChangeTimeLayerTest, ADateMovesInTheLayoutItWasTypedIn) {
  struct Case {
    const char* text;
    long long seconds;
    std::optional<std::string> moved;
  };
  // The result keeps the precision of the input, whether to the second, minute, hour or day. 2024
  // is a leap year, so a minute after 23:59:30 on 28 February is the 29th, and an hour before 1
  // March is 23 on the 29th. A day of one digit matches no layout and gives nullopt.
  const Case cases[] = {
      {"2024-02-28 23:59:30", 60, "2024-02-29 00:00:30"},
      {"2024-02-29 23:59", 60, "2024-03-01 00:00"},
      {"2024-03-01 00", -3600, "2024-02-29 23"},
      {"2024-12-31", 86400, "2025-01-01"},
      {"2024-12-3", 86400, std::nullopt},
      {"soon", 60, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TestChangeTimeLayer::shiftDateText(c.text, c.seconds), c.moved);
  }
}

TEST_F(TestUnlistedPanelsTest, TheClockPanelConfirmsAShiftAndIgnoresAnUnreadableDate) {
  auto panel = std::make_shared<TestChangeTimeLayer>(Json{{"name", "修改时间"}});
  ASSERT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(panel));
  step(0.1);
  ASSERT_NE(panel->getLayout(), nullptr);
  EXPECT_FALSE(ex::findViewByName(*panel->getLayout(), "pnlRegTime")->isVisible());
  EXPECT_TRUE(ex::findViewByName(*panel->getLayout(), "pnlCurTime")->isVisible());
  const std::int64_t now = KVTime::shared().GetCurrentTime();
  ASSERT_NE(panel->getInput(), nullptr);
  EXPECT_EQ(panel->getInput()->getText(), utc8::format("%Y-%m-%d %H:%M:%S", now));
  tapWidget(*panel->getLayout(), "btnAddDay");
  tapWidget(*panel->getLayout(), "btnAddDay");
  tapWidget(*panel->getLayout(), "btnDesMin");
  // Two days forward and one minute back make 172800 - 60 = 172740 seconds. The buttons move the
  // date in the input, not the running clock, so this comparison can be exact.
  EXPECT_EQ(panel->getInput()->getText(), utc8::format("%Y-%m-%d %H:%M:%S", now + 2 * 86400 - 60));
  EXPECT_EQ(offset(), Json(0));  // nothing is stored until confirmed
  tapWidget(*panel->getLayout(), "btnConform");
  const std::int64_t shifted = offset().get<std::int64_t>();
  // The stored shift is measured against the clock at the moment of confirming, which has moved on
  // since the date was filled in; hence the tolerance of 2 seconds.
  EXPECT_NEAR(static_cast<double>(shifted), 2 * 86400 - 60, 2.0);  // the clock ran during the taps
  EXPECT_EQ(text(*panel->getLayout(), "labRegTime"), "注册1天");

  // A date that cannot be read makes confirm() return false and leaves the earlier shift stored;
  // only the reset button puts it back to 0.
  panel->getInput()->setText("1970-01-0");
  EXPECT_FALSE(panel->confirm());
  EXPECT_EQ(offset().get<std::int64_t>(), shifted);
  tapWidget(*panel->getLayout(), "btnReset");
  EXPECT_EQ(offset(), Json(0));
}

TEST_F(TestUnlistedPanelsTest, TheServerPanelStoresThePathForTheNextStartAndForgetsTheIds) {
  launchGlobals().srvHeader = "http://127.0.0.1:18080/";
  launchGlobals().paramHttpUrl = "http://127.0.0.1:18080/pdenv";
  // The ids start with real values so that their clearing to 0 and to an empty string can be seen.
  appToLaunch().setValueForKey("uid", 77);
  appToLaunch().setValueForKey("uuid", "u-77");
  auto panel = std::make_shared<TestChangeServerLayer>(Json{{"name", "切换服务器"}});
  ASSERT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(panel));
  step(0.1);
  ASSERT_NE(panel->getLayout(), nullptr);
  engine::Node& layout = *panel->getLayout();
  EXPECT_EQ(text(layout, "labSrvInfo"), "当前服务器：正式服");
  EXPECT_NE(text(layout, "labUrlInfo").find("参数服：http://127.0.0.1:18080/pdenv\r\n登录服："), std::string::npos);
  tapWidget(layout, "btnSrv2");
  EXPECT_EQ(launchGlobals().srvPath, "dev");
  // The address is srvHeader with the path put straight after it, which is why the header has to
  // end in a slash.
  EXPECT_EQ(launchGlobals().paramHttpUrl, "http://127.0.0.1:18080/dev");
  EXPECT_EQ(appToLaunch().getValueForKey("kLaunchSrvPath"), Json("dev"));
  EXPECT_EQ(appToLaunch().getValueForKey("uid"), Json(0));
  EXPECT_EQ(appToLaunch().getValueForKey("uuid"), Json(""));
  EXPECT_EQ(text(layout, "labSrvInfo"), "成功切入测试服");
  EXPECT_EQ(ex::findViewByName(layout, "imgIndicate")->getPositionX(), ex::findViewByName(layout, "btnSrv2")->getPositionX());
  // The current server again: stored again, the ids cleared again.
  appToLaunch().setValueForKey("uid", 78);
  tapWidget(layout, "btnSrv2");
  EXPECT_EQ(appToLaunch().getValueForKey("uid"), Json(0));
  // The panel listens for the login answer: a code of 40 is shown as a failure with its number,
  // and 200 names the server now in use.
  sendMsg("responseAuth", Json{{"code", 40}, {"data", nullptr}});
  EXPECT_EQ(text(layout, "labSrvInfo"), "切换服务器失败, code = 40");
  sendMsg("responseAuth", Json{{"code", 200}, {"data", nullptr}});
  EXPECT_EQ(text(layout, "labSrvInfo"), "当前服务器：测试服");
}

// The item panel works on the pet economy's manager: gold and trial coins at once, diamonds by
// a request to the player server, pets on a free seat of the field.
class TestAddItemsLayerTest : public TestUnlistedPanelsTest {
 protected:
  void SetUp() override {
    TestUnlistedPanelsTest::SetUp();
    Manager::Module module = Manager::managerModule<pet::PetManager>();
    // Only the factory is replaced; the rest of the module stays as managerModule() built it. The
    // lambdas capture the fixture, so the manager must be cleared before the fixture goes.
    module.make = [this] {
      pet::PetServices s;
      s.readConfig = [](std::string_view name) -> std::optional<Json> {
        // The table ends at level 3, which is what makes level 4 invalid in the pet test. Other
        // configs are reported as absent.
        if (name == "PetConfig") return Json::parse(R"([{"level": 1}, {"level": 2}, {"level": 3}])");
        return std::nullopt;
      };
      s.savePath = [] { return savePath(); };
      // Notes the request and claims success, but never calls the reply handler, so whatever waits
      // for a server answer stays as it was.
      s.send = [this](const Json& body, pet::PetReplyHandler, std::string_view name) {
        sent.emplace_back(std::string(name), body);
        return true;
      };
      s.checkNetword = [] { return true; };
      // The cast to void hides the type only; the shared_ptr still destroys a PetManager.
      return std::static_pointer_cast<void>(std::make_shared<pet::PetManager>(std::move(s)));
    };
    // The module has to be in place before the panel below is created, as the panel works on this
    // manager.
    gMgr().addModule(ManagerPath::kPet, std::move(module));
    for (std::string_view name : {"event_res_change", "event_change_trial", "event_add_pet"})
      regMsg(listener, [this](const MsgEvent& e) { heard.emplace_back(std::string(e.name)); }, name);
    panel = std::make_shared<TestAddItemsLayer>(Json{{"name", "物品"}});
    ASSERT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(panel));
    step(0.1);
  }
  // The listener goes first, so teardown is not recorded. The save file is removed last, once the
  // manager that was given its path has been cleared.
  void TearDown() override {
    unregAllMsg(listener);
    panel.reset();
    gMgr().clearManager(ManagerPath::kPet);
    TestUnlistedPanelsTest::TearDown();
    std::remove(savePath().c_str());
  }
  // Inside the writable folder, apart from the game's own saves.
  static std::string savePath() { return engine::FileUtils::getInstance().getWritablePath() + "zq_items_test.data"; }
  void type(TestInputNode* input, const std::string& text) { input->getInput()->setText(text); }
  // Event names arrive in capitals, so the name asked for is converted in the same way before
  // counting.
  int heardOf(const std::string& name) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), MsgManager::upperName(name)));
  }

  MsgTarget listener;
  std::vector<std::string> heard;
  std::vector<std::pair<std::string, Json>> sent;
  std::shared_ptr<TestAddItemsLayer> panel;
};

TEST_F(TestAddItemsLayerTest, GoldAndTrialCoinsChangeAtOnceAndDiamondsAskThePlayerServer) {
  pet::PetManager& pets = getPetManager();
  EXPECT_EQ(panel->getChildByName("labUnavailable"), nullptr);
  EXPECT_EQ(panel->getAmountInput()->getInput()->getText(), "10000");
  const double gold = pets.getGold(), trial = pets.getTrial();
  panel->addItem(TestAddItemsLayer::kGold);
  panel->addItem(TestAddItemsLayer::kTrial);
  EXPECT_EQ(pets.getGold(), gold + 10000);
  EXPECT_EQ(pets.getTrial(), trial + 10000);
  EXPECT_EQ(heardOf("event_res_change"), 1) << "a change of gold is told";
  EXPECT_EQ(heardOf("event_change_trial"), 1);

  // An amount of 0 or one that is no number changes nothing.
  for (const char* text : {"0", "", "many", "inf"}) {
    type(panel->getAmountInput(), text);
    panel->addItem(TestAddItemsLayer::kGold);
    EXPECT_EQ(pets.getGold(), gold + 10000) << text;
  }
  EXPECT_EQ(heardOf("event_res_change"), 1);

  type(panel->getAmountInput(), "-2500");
  panel->addItem(TestAddItemsLayer::kGold);
  // 10000 from the first add less 2500 leaves 7500 over the starting gold: a negative amount takes
  // away.
  EXPECT_EQ(pets.getGold(), gold + 7500);
  panel->clearItem(TestAddItemsLayer::kGold);
  panel->clearItem(TestAddItemsLayer::kTrial);
  EXPECT_EQ(pets.getGold(), 0);
  EXPECT_EQ(pets.getTrial(), 0);
  // One event each for the first add, the negative add and the clearing of gold. The four refused
  // amounts sent none, and trial coins have their own event.
  EXPECT_EQ(heardOf("event_res_change"), 3);

  type(panel->getAmountInput(), "30");
  panel->addItem(TestAddItemsLayer::kDiamond);
  // A single request in all, so the gold and trial changes before it were made without asking the
  // server.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "chgDiamond");
  EXPECT_EQ(sent[0].second["chgValue"], 30);
  EXPECT_EQ(sent[0].second["actId"], pet::PetManager::kDiamondDebugItems);
  EXPECT_EQ(pets.getDiamond(), 0) << "the server's answer decides";
}

TEST_F(TestAddItemsLayerTest, APetOfALevelOfTheTableTakesAFreeSeat) {
  pet::PetManager& pets = getPetManager();
  struct Case {
    const char* level;
    bool added;
  };
  const Case cases[] = {{"1", true}, {"3", true}, {"4", false}, {"0", false}, {"-1", false}, {"two", false}};
  // Counted afresh after each case, so the test does not depend on how many pets a new manager
  // starts with.
  std::size_t count = pets.getPetDatas().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    type(panel->getLevelInput(), c.level);
    const int before = heardOf("event_add_pet");
    panel->addPet();
    EXPECT_EQ(pets.getPetDatas().size(), count + (c.added ? 1 : 0));
    EXPECT_EQ(heardOf("event_add_pet"), before + (c.added ? 1 : 0));
    count = pets.getPetDatas().size();
  }
  // A full field takes no more.
  type(panel->getLevelInput(), "1");
  // More calls than there can be pets, so the last ones meet a full field. The count must then
  // stop at the number of seats.
  for (int i = 0; i < pet::PetManager::kMaxPetCount + 2; ++i) panel->addPet();
  EXPECT_EQ(static_cast<int>(pets.getPetDatas().size()), pets.getMaxSeatCount());
}

}  // namespace
}  // namespace app::views
