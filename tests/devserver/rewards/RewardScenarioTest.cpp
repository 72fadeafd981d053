// Every reward path of the lobby's dialogs against the development server on the same network
// loop, on the stepped clock: a rewarded video, the reward the server decides and credits, the
// reply broadcast the lobby redraws on, and the amount pop-up showing what was credited.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "src/app/views/alert/SignAlertLayer.h"
#include "src/app/views/alert/TaskAlertLayer.h"
#include "tests/app/models/user/RedManagerTestSupport.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "junqi_source_dir.h"

namespace app::testing {
namespace {

constexpr double kWait = 5;

const json kAuthData = {{"t", 0}, {"svr_ticket", ""}, {"udid", "reward-scenario-test"}, {"idfa", ""},
                        {"channel", 997}, {"ver", "t.1.0.1.100001"}, {"isp", 0},
                        {"phone", "Simulator|Mac|1136*640"}, {"net_state", 1}};

class RewardScenarioTest : public ScenesTest, public MsgTarget {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    views::registerRewardDialogViews();
    devserver::ServerOptions options;
    options.memory = true;
    options.clock = [this] { return static_cast<std::int64_t>(clock->now()); };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;
    bool opened = false;
    ASSERT_TRUE(gSocketClient().connect("ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/",
                                        [&] { opened = true; }));
    ASSERT_TRUE(engine::net::runUntil([&] { return opened; }, kWait));
    ASSERT_EQ(ask("Auth", kAuthData), 200);
    ASSERT_EQ(ask("Switch"), 200);
    // The parameter tables the server serves, as the launcher would have fetched them.
    auto launcher = std::make_unique<TablesLauncher>();
    std::ifstream tables(std::string(JUNQI_SOURCE_DIR) + "/devserver/data/game_configs.json");
    launcher->tables = json::parse(tables, nullptr, false);
    ASSERT_TRUE(launcher->tables.is_object());
    setAppToLaunch(std::move(launcher));
    gMgr().reset();
    json login;
    ASSERT_EQ(ask("FetchData", json::object(), &login), 200);
    // The login's hand-over, for the managers these paths read.
    getUserManager().takeLoginData(login);
    getRedManager().takeLoginData(login);
    getTaskManager().takeLoginData(login);
    startAmount = getUserManager().getUserData().amount;

    AdManager::Services s;
    s.checkNetwork = [] { return true; };
    s.increaseDailyTaskData = [](int task, int) { getTaskManager().increaseDailyTaskData(task); };
    AdManager::setServices(std::move(s));
    installAdManagerModule();
    // The source that needs no host: a video is rewarded as soon as it starts.
    getAdManager()->getSdkConfig() = json{{"sdk_id", AdManager::kSdkImmediate}, {"video_limit", 1000}, {"task_id", 1}};

    for (const char* name : {"responseRecvRegRw", "responseRecMatchDelayAmount", "responseRecAmountChessRw",
                             "responseGetRdBoxData", "responseRecRdBoxRw", "responseGetRdDrawData",
                             "responseRecRdDrawRw", "responseFetchTaskData", "responseRecvTaskRw", "responseRecMatchTaskAmount",
                             "responseGetSignDrawAward", "responseRecSignActReward"})
      regMsg(*this, [this, name](const MsgEvent& e) { replies.emplace_back(name, e.msg()); }, name);
    ASSERT_NE(enterScene("LobbyScene"), nullptr);
    step(0.1);
    alerts()->popAllAlertLayer(true);  // whatever the lobby offered at its start
    step(0.1);
  }
  void TearDown() override {
    unregAllMsg(*this);
    AdManager::setServices({});
    views::SignAlertLayer::setOffsetSource({});
    setAppToLaunch(nullptr);
    gSocketClient().close(true);
    if (server) server->stop();
    engine::net::runUntil([] { return false; }, 0.02);
    ScenesTest::TearDown();
  }

  std::optional<int> ask(const std::string& name, const json& data = json::object(), json* reply = nullptr) {
    std::optional<int> code;
    if (!gSocketClient().sendGameServer(data, [&](RequestBase& r) {
          code = r.getCode();
          if (reply) *reply = r.getResponseModel();
        }, name))
      return std::nullopt;
    engine::net::runUntil([&] { return code.has_value(); }, kWait);
    return code;
  }

  const json* reply(const std::string& name) const {
    for (auto it = replies.rbegin(); it != replies.rend(); ++it)
      if (it->first == name) return &it->second;
    return nullptr;
  }
  // Frames and the network in turn until the reply of that name came in.
  bool waitReply(const std::string& name) {
    for (int i = 0; i < 600 && !reply(name); ++i) {
      engine::net::runUntil([&] { return reply(name) != nullptr; }, 0.01);
      step(1.0 / 60);
    }
    return reply(name) != nullptr;
  }
  template <class T>
  T* topAlert() {
    T* found = nullptr;
    for (auto* alert : alerts()->getAlertArr())
      if (auto* a = dynamic_cast<T*>(alert)) found = a;
    return found;
  }
  void tapNode(engine::Node& node) {
    const engine::Size size = node.getContentSize();
    tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
    step(0.05);
  }
  std::int64_t credited() const { return getUserManager().getUserData().amount - startAmount; }
  static std::int64_t addAmount(const json& replyMsg) {
    const json& items = replyMsg["data"]["items"];
    return items.is_array() && !items.empty() ? items[0].value("count", std::int64_t{0}) : -1;
  }

  // The ad source rests a few seconds after each video.
  void pastVideoPause() { step(AdManager::kSourcePauseSeconds + 1); }

  // A covered packet opened by its video: the pop-up shows what the server credited.
  void openCoveredPacket(int position, const char* buttonName, const std::string& replyName) {
    SCOPED_TRACE(position);
    pastVideoPause();
    ASSERT_NE(alerts()->showGotAmountAlert({{"adPosId", position}}), nullptr);
    step(0.05);
    auto* popup = topAlert<views::GotAmountAlertLayer>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isCovered());
    auto* button = ex::findViewByName<engine::ui::Button>(*popup->getLayout(), buttonName);
    ASSERT_NE(button, nullptr);
    const std::int64_t before = credited();
    tapNode(*button);
    ASSERT_TRUE(waitReply(replyName));
    ASSERT_EQ((*reply(replyName))["code"], 200) << reply(replyName)->dump();
    const std::int64_t amount = addAmount(*reply(replyName));
    EXPECT_GT(amount, 0);
    EXPECT_EQ(credited() - before, amount);
    EXPECT_TRUE(popup->isOpened());
    auto* label = ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), ex::getCurrencyStr(amount));
    popup->closeOnClicked();
    step(0.1);
    replies.clear();
  }

  std::unique_ptr<devserver::DevServer> server;
  std::int64_t startAmount = 0;
  std::vector<std::pair<std::string, json>> replies;
};

TEST_F(RewardScenarioTest, TheCoveredPacketsOpenOnTheirVideoWithTheCreditedAmount) {
  openCoveredPacket(92, "btnOpen", "responseRecvRegRw");
  openCoveredPacket(104, "btnVideo", "responseRecMatchDelayAmount");
  openCoveredPacket(108, "btnVideo", "responseRecAmountChessRw");
  // The registration packet is paid once.
  pastVideoPause();
  ASSERT_NE(alerts()->showGotAmountAlert({{"adPosId", 92}}), nullptr);
  step(0.05);
  auto* again = topAlert<views::GotAmountAlertLayer>();
  tapNode(*ex::findViewByName<engine::ui::Button>(*again->getLayout(), "btnOpen"));
  ASSERT_TRUE(waitReply("responseRecvRegRw"));
  EXPECT_NE((*reply("responseRecvRegRw"))["code"], 200);
  EXPECT_FALSE(again->isOpened());
}

TEST_F(RewardScenarioTest, TheBoxOpensOnItsVideoAndTheLobbyShowsTheAmount) {
  ASSERT_NE(alerts()->showHongzuanBoxAlert(json::object()), nullptr);
  ASSERT_TRUE(waitReply("responseGetRdBoxData"));
  auto* box = topAlert<views::HongzuanBoxAlertLayer>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getState(), views::HongzuanBoxAlertLayer::State::Ready) << views::HongzuanBoxAlertLayer::boxData().dump();
  tapNode(*ex::findViewByName<engine::ui::Button>(*box->getLayout(), "btnVideo"));
  ASSERT_TRUE(waitReply("responseRecRdBoxRw"));
  ASSERT_EQ((*reply("responseRecRdBoxRw"))["code"], 200);
  step(0.05);
  const std::int64_t amount = addAmount(*reply("responseRecRdBoxRw"));
  EXPECT_EQ(credited(), amount);
  // The lobby's controller opened the pop-up over the box, which is cooling now.
  auto* popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isCovered());
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(amount));
  EXPECT_NE(box->getState(), views::HongzuanBoxAlertLayer::State::Ready);
}

TEST_F(RewardScenarioTest, TheWheelSpinsToTheServersSectorAndEndsInThePopup) {
  ASSERT_NE(alerts()->showHongzuanDrawAlert(), nullptr);
  ASSERT_TRUE(waitReply("responseGetRdDrawData"));
  auto* wheel = topAlert<views::HongzuanDrawAlertLayer>();
  ASSERT_NE(wheel, nullptr);
  ASSERT_EQ(wheel->getState(), views::HongzuanDrawAlertLayer::State::Ready);
  tapNode(*wheel->getPointer());
  ASSERT_TRUE(waitReply("responseRecRdDrawRw"));
  const json& won = *reply("responseRecRdDrawRw");
  ASSERT_EQ(won["code"], 200);
  ASSERT_TRUE(wheel->isSpinning());
  const int index = won["data"]["index"].get<int>();
  const std::int64_t amount = addAmount(won);
  EXPECT_EQ(credited(), amount);
  EXPECT_EQ(topAlert<views::GotAmountAlertLayer>(), nullptr);  // not before the pointer stops
  step(wheel->getSpin()->duration() + 0.1);
  EXPECT_FALSE(wheel->isSpinning());
  const double rest = wheel->getPointer()->getRotation();
  const double sector = views::HongzuanDrawAlertLayer::kSectorAngles[index - 1];
  double gap = std::fmod(rest - (450 - sector) + 3600, 360);
  if (gap > 180) gap -= 360;
  EXPECT_LE(std::fabs(gap), 17.5 + 1e-3);
  auto* popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(amount));
}

TEST_F(RewardScenarioTest, ADailyTaskReachedByAVideoIsClaimedAndTheLobbyShowsItsAmount) {
  // One video finished (the box's) reaches the first level of the videos group.
  ASSERT_NE(alerts()->showHongzuanBoxAlert(json::object()), nullptr);
  ASSERT_TRUE(waitReply("responseGetRdBoxData"));
  auto* box = topAlert<views::HongzuanBoxAlertLayer>();
  tapNode(*ex::findViewByName<engine::ui::Button>(*box->getLayout(), "btnVideo"));
  ASSERT_TRUE(waitReply("responseRecRdBoxRw"));
  alerts()->popAllAlertLayer(true);
  pastVideoPause();
  replies.clear();

  ASSERT_NE(alerts()->showTaskAlert({{"id", 40}}), nullptr);
  ASSERT_TRUE(waitReply("responseFetchTaskData"));  // every opening fetches
  step(0.05);
  auto* list = topAlert<views::TaskAlertLayer>();
  ASSERT_NE(list, nullptr);
  views::TaskCellNode* videos = nullptr;
  for (int i = 1; i <= list->getRowCount(); ++i) {
    auto* cell = dynamic_cast<views::TaskCellNode*>(list->getGrid()->getCell(i));
    if (cell && cell->getRowIndex() == TaskManager::kAdPlayEnd) videos = cell;
    EXPECT_NE(cell ? cell->getRowIndex() : 0, TaskManager::kCompMatch);
  }
  ASSERT_NE(videos, nullptr);
  ASSERT_TRUE(videos->getClaimButton()->isEnabled());
  const std::int64_t before = credited();
  tapNode(*videos->getClaimButton());
  ASSERT_TRUE(waitReply("responseRecvTaskRw"));
  ASSERT_EQ((*reply("responseRecvTaskRw"))["code"], 200) << reply("responseRecvTaskRw")->dump();
  step(0.05);
  const std::int64_t amount = addAmount(*reply("responseRecvTaskRw"));
  EXPECT_EQ(credited() - before, amount);
  auto* popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(amount));
}

TEST_F(RewardScenarioTest, AMatchTaskAtItsGoalIsClaimedAndTheRowMovesOnToTheNextTask) {
  TaskManager& tasks = getTaskManager();
  ASSERT_FALSE(tasks.getMatchTaskDatas().empty());
  const json task = tasks.getMatchTaskDatas()[0];
  const int id = task["id"].get<int>();
  for (int i = 0; i < task["maxProgress"].get<int>(); ++i) tasks.increaseMatchTaskData(id);
  ASSERT_NE(alerts()->showTaskAlert({{"id", 43}}), nullptr);
  step(0.05);
  auto* list = topAlert<views::TaskAlertLayer>();
  ASSERT_NE(list, nullptr);
  auto* first = dynamic_cast<views::TaskCellNode*>(list->getGrid()->getCell(1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getRowIndex(), id);
  ASSERT_TRUE(first->getClaimButton()->isEnabled());
  tapNode(*first->getClaimButton());
  ASSERT_TRUE(waitReply("responseRecMatchTaskAmount"));
  ASSERT_EQ((*reply("responseRecMatchTaskAmount"))["code"], 200) << reply("responseRecMatchTaskAmount")->dump();
  EXPECT_EQ(credited(), addAmount(*reply("responseRecMatchTaskAmount")));
  // The claimed task gave way to a new one in the same row, drawn afresh.
  const json& now = tasks.getMatchTaskDatas()[0];
  EXPECT_TRUE(now["id"] != id || now["status"] == 2) << now.dump();
  // The reply redrew the row: a fresh task cannot be claimed yet.
  if (now["status"] != 2) {
    EXPECT_FALSE(first->getClaimButton()->isEnabled());
  }
}

TEST_F(RewardScenarioTest, TheSignInDrawSpinsToItsSectorAndTheFirstSevenDayLevelIsClaimed) {
  views::SignAlertLayer::setOffsetSource([] { return 0; });
  ASSERT_NE(alerts()->showSignAlertLayer(json::object()), nullptr);
  step(0.05);
  auto* sign = topAlert<views::SignAlertLayer>();
  ASSERT_NE(sign, nullptr);
  ASSERT_EQ(sign->getDrawStatus(), views::SignAlertLayer::kReady);
  const std::int64_t days = getSignManager().getSignCount();
  tapNode(*sign->getPointer());
  ASSERT_TRUE(waitReply("responseGetSignDrawAward"));
  const json& drawn = *reply("responseGetSignDrawAward");
  ASSERT_EQ(drawn["code"], 200) << drawn.dump();
  ASSERT_TRUE(sign->isSpinning());
  const std::int64_t amount = addAmount(drawn);
  EXPECT_EQ(credited(), amount);
  EXPECT_EQ(getSignManager().getSignCount(), days + 1);
  step(sign->getSpin()->duration() + 0.1);
  EXPECT_EQ(sign->getDrawStatus(), views::SignAlertLayer::kDrawn);
  const int pos = drawn["data"]["pos"].get<int>();
  const double angle = SignManager::sectorAngle(getSignManager().getSignDrawConfigs()[pos - 1]["index"].get<int>());
  double gap = std::fmod(sign->getPointer()->getRotation() - (450 - angle) + 3600, 360);
  if (gap > 180) gap -= 360;
  EXPECT_LE(std::fabs(gap), 1e-3);  // the offset drawn was 0
  auto* popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(amount));
  popup->closeOnClicked();
  pastVideoPause();

  // The day signed in reaches the first seven-day level.
  auto* level = ex::findViewByName(*sign->getLayout(), "node_c1");
  ASSERT_NE(level, nullptr);
  auto* get = ex::findViewByName<engine::ui::Button>(*level, "btnGet");
  ASSERT_TRUE(get && get->isVisible());
  const std::int64_t before = credited();
  tapNode(*get);
  ASSERT_TRUE(waitReply("responseRecSignActReward"));
  ASSERT_EQ((*reply("responseRecSignActReward"))["code"], 200) << reply("responseRecSignActReward")->dump();
  step(0.05);
  const std::int64_t levelAmount = addAmount(*reply("responseRecSignActReward"));
  EXPECT_EQ(credited() - before, levelAmount);
  popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(levelAmount));
}

}  // namespace
}  // namespace app::testing
