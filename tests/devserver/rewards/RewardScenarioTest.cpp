// Every reward path of the lobby's dialogs against the development server on the same network
// loop, on the stepped clock: a rewarded video, the reward the server decides and credits, the
// reply broadcast the lobby redraws on, and the amount pop-up showing what was credited. Each path
// runs twice: through the desktop's simulated video screen, which the player watches through its
// count-down and closes, and through the source that rewards at once.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/services/TaskAdAccount.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/views/advertisement/ADTestAlertLayer.h"
#include "src/app/views/advertisement/SelfADAlertLayer.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "src/app/views/alert/SignAlertLayer.h"
#include "src/app/views/alert/TaskAlertLayer.h"
#include "src/app/views/lobby/LobbyMainLayer.h"
#include "src/app/views/lobby/LobbyRootLayer.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchRootLayer.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "src/app/views/match/MatchScreenServices.h"
#include "src/app/views/public/RedPointNode.h"
#include "tests/app/models/user/RedManagerTestSupport.h"
#include "tests/app/FakeAds.h"
#include "tests/app/FakeServices.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"
#include "junqi_source_dir.h"

namespace app::testing {
namespace {

constexpr double kWait = 5;

enum class VideoSource { SimulatedScreen, AtOnce };

std::string sourceName(VideoSource source) {
  return source == VideoSource::SimulatedScreen ? "SimulatedVideoScreen" : "RewardAtOnce";
}
std::string sourceTestName(const ::testing::TestParamInfo<VideoSource>& info) { return sourceName(info.param); }
void PrintTo(VideoSource source, std::ostream* out) { *out << sourceName(source); }

class RewardScenarioTest : public ScenesTest, public MsgTarget, public ::testing::WithParamInterface<VideoSource> {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    views::registerRewardDialogViews();
    views::registerAdvertisementViews();
    // The lobby draws from the managers, so a reward's redraw shows the credited balance.
    views::setLobbySources(views::makeManagerLobbySources());
    // The desktop host plays its simulated video on the development server's path.
    launchGlobals().srvPath = "dev";
    ASSERT_TRUE(server.start([this] { return static_cast<std::int64_t>(clock->now()); }));
    ASSERT_TRUE(server.login("reward-scenario-test"));
    // The parameter tables the server serves, as the launcher would have fetched them.
    auto launcher = std::make_unique<TablesLauncher>();
    std::ifstream tables(std::string(JUNQI_SOURCE_DIR) + "/devserver/data/game_configs.json");
    launcher->tables = json::parse(tables, nullptr, false);
    ASSERT_TRUE(launcher->tables.is_object());
    setAppToLaunch(std::move(launcher));
    gMgr().reset();
    json login;
    ASSERT_EQ(server.ask("FetchData", json::object(), &login), 200);
    // The login's hand-over, for the managers these paths read.
    getUserManager().takeLoginData(login);
    getRedManager().takeLoginData(login);
    getTaskManager().takeLoginData(login);
    startAmount = getUserManager().getUserData().amount;

    // The program's wiring of the ad screens; the host's video opens on the current alert root
    // through the built services.
    views::installAdvertisementServices();
    // Online, and a finished video steps the daily task as in the program.
    adScreen.emplace();
    adAccount.emplace();
    if (GetParam() == VideoSource::SimulatedScreen) {
      // The host's ad network 1, whose videos the desktop plays on its simulated screen.
      getAdManager()->getSdkConfig() =
          json{{"sdk_id", 1}, {"task_id", 7}, {"video_id", "v-1"}, {"video_limit", 1000}, {"cool_time", 0}};
    } else {
      // The source that needs no host: a video is rewarded as soon as it starts.
      getAdManager()->getSdkConfig() = json{{"sdk_id", AdManager::kSdkImmediate}, {"video_limit", 1000}, {"task_id", 1}};
    }

    for (const char* name : {"responseRecvRegRw", "responseRecMatchDelayAmount", "responseRecAmountChessRw",
                             "responseGetRdBoxData", "responseRecRdBoxRw", "responseGetRdDrawData",
                             "responseRecRdDrawRw", "responseFetchTaskData", "responseRecvTaskRw", "responseRecMatchTaskAmount",
                             "responseGetSignDrawAward", "responseRecSignActReward", "responseOpenMatch"})
      regMsg(*this, [this, name](const MsgEvent& e) { replies.emplace_back(name, e.msg()); }, name);
    ASSERT_NE(enterScene("LobbyScene"), nullptr);
    step(0.1);
    alerts()->popAllAlertLayer(true);  // whatever the lobby offered at its start
    step(0.1);
  }
  void TearDown() override {
    unregAllMsg(*this);
    adAccount.reset();
    adScreen.reset();
    views::SignAlertLayer::setOffsetSource({});
    views::setLobbySources(nullptr);
    views::matchScreenServices() = {};
    resetLaunchGlobals();
    setAppToLaunch(nullptr);
    server.stop();
    ScenesTest::TearDown();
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

  // After a tap that asks for a video: on the simulated screen the player watches it through its
  // count-down and closes it; nothing is asked or paid before the close.
  void watchVideo(int position) {
    SCOPED_TRACE("video at " + std::to_string(position));
    if (GetParam() != VideoSource::SimulatedScreen) return;
    auto* video = topAlert<views::ADTestAlertLayer>();
    ASSERT_NE(video, nullptr) << "the video screen";
    EXPECT_EQ(video->getPayload()["positionId"], position);
    ASSERT_NE(getAdManager(), nullptr);
    EXPECT_TRUE(getAdManager()->isVideoGateLocked());
    const std::int64_t before = credited();
    const std::size_t heard = replies.size();
    EXPECT_FALSE(video->getCloseButton()->isVisible()) << "no way out during the count-down";
    step(views::ADTestAlertLayer::kCountDownSeconds - 0.5);
    EXPECT_FALSE(video->isPlayEnded());
    EXPECT_FALSE(video->getCloseButton()->isVisible());
    step(1);
    ASSERT_TRUE(video->isPlayEnded());
    ASSERT_TRUE(video->getCloseButton()->isVisible());
    engine::net::runUntil([] { return false; }, 0.02);
    EXPECT_EQ(credited(), before) << "paid only after the close";
    EXPECT_EQ(replies.size(), heard) << "asked only after the close";
    tapNode(*video->getCloseButton());
    EXPECT_EQ(topAlert<views::ADTestAlertLayer>(), nullptr) << "the video screen closed";
  }
  static views::LobbyMainLayer* lobby() {
    auto* controller = current() ? current()->getController() : nullptr;
    auto* root = controller ? dynamic_cast<views::LobbyRootLayer*>(controller->getSceneRootLayer()) : nullptr;
    return root ? root->getLobbyMainLayer() : nullptr;
  }
  // The lobby redrew from the reply: its balance is the credited one, the server's account.
  void expectLobbyShowsBalance() {
    auto* main = lobby();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->getRmbLabel(), nullptr);
    const UserData& player = getUserManager().getUserData();
    EXPECT_EQ(main->getRmbLabel()->getString(), ex::getCurrencyStr(player.amount));
    ASSERT_TRUE(player.pid.has_value());
    const auto account = server->store().account(*player.pid);
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(player.amount, account->amount);
  }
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
    watchVideo(position);
    ASSERT_TRUE(waitReply(replyName));
    ASSERT_EQ((*reply(replyName))["code"], 200) << reply(replyName)->dump();
    const std::int64_t amount = addAmount(*reply(replyName));
    EXPECT_GT(amount, 0);
    EXPECT_EQ(credited() - before, amount);
    EXPECT_TRUE(popup->isOpened());
    auto* label = ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), ex::getCurrencyStr(amount));
    expectLobbyShowsBalance();
    popup->closeOnClicked();
    step(0.1);
    replies.clear();
  }

  ScenarioServer server;
  std::int64_t startAmount = 0;
  std::vector<std::pair<std::string, json>> replies;
  std::optional<InFront<AdScreen, OnlineAdScreen>> adScreen;
  std::optional<InFront<AdAccount, TaskAdAccount>> adAccount;
};

TEST_P(RewardScenarioTest, TheCoveredPacketsOpenOnTheirVideoWithTheCreditedAmount) {
  openCoveredPacket(92, "btnOpen", "responseRecvRegRw");
  openCoveredPacket(104, "btnVideo", "responseRecMatchDelayAmount");
  openCoveredPacket(108, "btnVideo", "responseRecAmountChessRw");
  // The registration packet is paid once.
  pastVideoPause();
  ASSERT_NE(alerts()->showGotAmountAlert({{"adPosId", 92}}), nullptr);
  step(0.05);
  auto* again = topAlert<views::GotAmountAlertLayer>();
  tapNode(*ex::findViewByName<engine::ui::Button>(*again->getLayout(), "btnOpen"));
  watchVideo(kAdRegisterRD);
  ASSERT_TRUE(waitReply("responseRecvRegRw"));
  EXPECT_NE((*reply("responseRecvRegRw"))["code"], 200);
  EXPECT_FALSE(again->isOpened());
}

TEST_P(RewardScenarioTest, TheBoxOpensOnItsVideoAndTheLobbyShowsTheAmount) {
  ASSERT_NE(alerts()->showHongzuanBoxAlert(json::object()), nullptr);
  ASSERT_TRUE(waitReply("responseGetRdBoxData"));
  auto* box = topAlert<views::HongzuanBoxAlertLayer>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getState(), views::HongzuanBoxAlertLayer::State::Ready) << views::HongzuanBoxAlertLayer::boxData().dump();
  tapNode(*ex::findViewByName<engine::ui::Button>(*box->getLayout(), "btnVideo"));
  watchVideo(kAdRdBox);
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
  expectLobbyShowsBalance();
  EXPECT_NE(box->getState(), views::HongzuanBoxAlertLayer::State::Ready);
}

// The box's count-downs run on the times the server sent: each use cools it down, the day's last
// one spends it, and the recovery the server set gives one use back, which the server pays.
TEST_P(RewardScenarioTest, TheBoxGoesFromReadyThroughCoolingAndSpentToReadyOnTheServersTimes) {
  using State = views::HongzuanBoxAlertLayer::State;
  ASSERT_NE(alerts()->showHongzuanBoxAlert(json::object()), nullptr);
  ASSERT_TRUE(waitReply("responseGetRdBoxData"));
  auto* box = topAlert<views::HongzuanBoxAlertLayer>();
  ASSERT_NE(box, nullptr);
  auto* button = ex::findViewByName<engine::ui::Button>(*box->getLayout(), "btnVideo");
  ASSERT_NE(button, nullptr);
  auto claim = [&] {
    ASSERT_EQ(box->getState(), State::Ready);
    replies.clear();
    const std::int64_t before = credited();
    tapNode(*button);
    watchVideo(kAdRdBox);
    ASSERT_TRUE(waitReply("responseRecRdBoxRw"));
    ASSERT_EQ((*reply("responseRecRdBoxRw"))["code"], 200) << reply("responseRecRdBoxRw")->dump();
    step(0.05);
    EXPECT_EQ(credited() - before, addAmount(*reply("responseRecRdBoxRw")));
    auto* popup = topAlert<views::GotAmountAlertLayer>();
    ASSERT_NE(popup, nullptr);
    popup->closeOnClicked();
    pastVideoPause();
  };
  const std::int64_t uses = red::intOf(*getRedManager().getRdBoxData(), "count");
  ASSERT_GT(uses, 1);
  for (std::int64_t use = 1; use <= uses; ++use) {
    SCOPED_TRACE("use " + std::to_string(use));
    claim();
    if (HasFatalFailure()) return;
    const json state = *getRedManager().getRdBoxData();
    EXPECT_EQ(red::intOf(state, "count"), uses - use);
    if (use == uses) break;
    EXPECT_EQ(box->getState(), State::Cooling);
    // One second before the end of the cool-down it still cools; at its end it is ready.
    clock->set(static_cast<double>(red::intOf(state, "rcEndTp")) - 2);
    step(1.1);
    EXPECT_EQ(box->getState(), State::Cooling);
    step(2);
    EXPECT_EQ(box->getState(), State::Ready);
  }
  EXPECT_EQ(box->getState(), State::Spent);
  const std::int64_t recovery = red::intOf(*getRedManager().getRdBoxData(), "recoverTime");
  ASSERT_GT(recovery, static_cast<std::int64_t>(clock->now()));
  clock->set(static_cast<double>(recovery) - 2);
  step(1.1);
  EXPECT_EQ(box->getState(), State::Spent);
  step(2);
  EXPECT_EQ(box->getState(), State::Ready) << "one use given back";
  claim();
  EXPECT_EQ(box->getState(), State::Spent);
}

TEST_P(RewardScenarioTest, TheWheelSpinsToTheServersSectorAndEndsInThePopup) {
  ASSERT_NE(alerts()->showHongzuanDrawAlert(), nullptr);
  ASSERT_TRUE(waitReply("responseGetRdDrawData"));
  auto* wheel = topAlert<views::HongzuanDrawAlertLayer>();
  ASSERT_NE(wheel, nullptr);
  ASSERT_EQ(wheel->getState(), views::HongzuanDrawAlertLayer::State::Ready);
  tapNode(*wheel->getPointer());
  watchVideo(kAdRdDraw);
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
  expectLobbyShowsBalance();
}

TEST_P(RewardScenarioTest, ADailyTaskReachedByAVideoIsClaimedAndTheLobbyShowsItsAmount) {
  // One video finished (the box's) reaches the first level of the videos group.
  ASSERT_NE(alerts()->showHongzuanBoxAlert(json::object()), nullptr);
  ASSERT_TRUE(waitReply("responseGetRdBoxData"));
  auto* box = topAlert<views::HongzuanBoxAlertLayer>();
  tapNode(*ex::findViewByName<engine::ui::Button>(*box->getLayout(), "btnVideo"));
  watchVideo(kAdRdBox);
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
  watchVideo(kAdPosDailyTask);
  ASSERT_TRUE(waitReply("responseRecvTaskRw"));
  ASSERT_EQ((*reply("responseRecvTaskRw"))["code"], 200) << reply("responseRecvTaskRw")->dump();
  step(0.05);
  const std::int64_t amount = addAmount(*reply("responseRecvTaskRw"));
  EXPECT_EQ(credited() - before, amount);
  auto* popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(amount));
  expectLobbyShowsBalance();
}

// A match won counts toward the day's matches on both sides; the lobby's match-count packet then
// plays its video and the server's amount ends in the pop-up over the redrawn lobby.
TEST_P(RewardScenarioTest, TheMatchCountPacketIsClaimedFromTheLobbyAfterAMatch) {
  json opened;
  ASSERT_EQ(server.ask("RtOpenMatch", {{"room_id", 1}}, &opened), 200);
  json settled;
  ASSERT_EQ(server.ask("RtCompleteMatch", {{"result", 1}, {"match_id", opened["match_id"]}, {"reason", 1}}, &settled), 200);
  getUserManager().updUserProperty(settled);  // the lobby shows it at its next redraw
  getTaskManager().increaseDailyTaskData(TaskManager::kCompMatch);
  ASSERT_TRUE(getTaskManager().requestFetchTaskData());
  ASSERT_TRUE(waitReply("responseFetchTaskData"));
  step(0.5);  // the button fades in
  const json* group = getTaskManager().getDailyTaskData(TaskManager::kCompMatch);
  ASSERT_NE(group, nullptr);
  ASSERT_GE((*group)["progress"].get<int>(), (*group)["maxProgress"].get<int>()) << group->dump();
  auto* button = ex::findViewByName(*lobby()->getLayout(), "btn_rdround");
  ASSERT_TRUE(button && button->isVisible());
  auto* mark = ex::findViewByName(*button, "Image_tvb");
  ASSERT_TRUE(mark && mark->isVisible()) << "the video mark of a packet to claim";

  const std::int64_t before = credited();
  tapNode(*button);
  watchVideo(kAdPosDailyTask);
  ASSERT_TRUE(waitReply("responseRecvTaskRw"));
  const json& got = *reply("responseRecvTaskRw");
  ASSERT_EQ(got["code"], 200) << got.dump();
  step(0.05);
  const std::int64_t amount = addAmount(got);
  EXPECT_GT(amount, 0);
  EXPECT_EQ(credited() - before, amount);
  // The lobby's controller opened the pop-up with the server's amount over the redrawn lobby.
  auto* popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isCovered());
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(amount));
  expectLobbyShowsBalance();
  auto* gate = dynamic_cast<engine::ui::Widget*>(button);
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->isEnabled()) << "given back by the video's close";
  EXPECT_FALSE(mark->isVisible()) << "the next level is not reached yet";
}

TEST_P(RewardScenarioTest, AMatchTaskAtItsGoalIsClaimedAndTheRowMovesOnToTheNextTask) {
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
  watchVideo(kAdPosMatchTask);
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

TEST_P(RewardScenarioTest, TheSignInDrawSpinsToItsSectorAndTheFirstSevenDayLevelIsClaimed) {
  views::SignAlertLayer::setOffsetSource([] { return 0; });
  ASSERT_NE(alerts()->showSignAlertLayer(json::object()), nullptr);
  step(0.05);
  auto* sign = topAlert<views::SignAlertLayer>();
  ASSERT_NE(sign, nullptr);
  ASSERT_EQ(sign->getDrawStatus(), views::SignAlertLayer::kReady);
  const std::int64_t days = getSignManager().getSignCount();
  tapNode(*sign->getPointer());
  watchVideo(kAdPosSignDraw);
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
  expectLobbyShowsBalance();
  popup->closeOnClicked();
  pastVideoPause();

  // The day signed in reaches the first seven-day level.
  auto* level = ex::findViewByName(*sign->getLayout(), "node_c1");
  ASSERT_NE(level, nullptr);
  auto* get = ex::findViewByName<engine::ui::Button>(*level, "btnGet");
  ASSERT_TRUE(get && get->isVisible());
  const std::int64_t before = credited();
  tapNode(*get);
  watchVideo(kAdPosSignAct);
  ASSERT_TRUE(waitReply("responseRecSignActReward"));
  ASSERT_EQ((*reply("responseRecSignActReward"))["code"], 200) << reply("responseRecSignActReward")->dump();
  step(0.05);
  const std::int64_t levelAmount = addAmount(*reply("responseRecSignActReward"));
  EXPECT_EQ(credited() - before, levelAmount);
  popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(levelAmount));
  expectLobbyShowsBalance();
}

// Each day's draw counts one more day of the seven-day activity: on the first three days the
// level node of that day becomes claimable, its claim pays the server's row, and the nodes
// claimed before stay claimed.
TEST_P(RewardScenarioTest, ThreeDaysOfSignInReachTheThreeSevenDayLevelsInTurn) {
  views::SignAlertLayer::setOffsetSource([] { return 0; });
  const std::vector<json> rows = getSignManager().getSignActRwDatas();
  ASSERT_GE(rows.size(), 3u);
  auto node = [](views::SignAlertLayer& sign, int k) { return ex::findViewByName(*sign.getLayout(), "node_c" + std::to_string(k)); };
  auto shown = [](engine::Node* level, const char* name) {
    auto* child = level ? ex::findViewByName(*level, name) : nullptr;
    return child && child->isVisible();
  };
  // The lobby's sign-in badge and bubble follow the day: lit with an offer before the draw, and
  // once the day's draw and level are taken, dark and pointing at tomorrow.
  auto lobbySign = [] {
    auto* sign = ex::findViewByName(*lobby()->getLayout(), "btn_sign");
    auto* point = sign ? ex::findViewByName(*sign, "icon_redpoint") : nullptr;
    auto* bubble = lobby()->getSignBadge();
    const bool bubbleShown = bubble && bubble->isVisible() && bubble->getContentLabel();
    return std::pair{point && point->isVisible(), bubbleShown ? bubble->getContentLabel()->getString() : std::string()};
  };
  for (int day = 1; day <= 3; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    if (day > 1) {
      // A minute past the next midnight at UTC+8, the day the server and the client count in.
      const auto now = static_cast<std::int64_t>(clock->now());
      clock->set(static_cast<double>(((now + 28800) / 86400 + 1) * 86400 - 28800 + 60));
      step(1.1);
      lobby()->reloadView();  // as the next lobby would draw it
    }
    EXPECT_TRUE(lobbySign().first) << "the day's draw to take";
    EXPECT_EQ(lobbySign().second.rfind("签到立即领", 0), 0u) << lobbySign().second;
    replies.clear();
    ASSERT_NE(alerts()->showSignAlertLayer(json::object()), nullptr);
    step(0.05);
    auto* sign = topAlert<views::SignAlertLayer>();
    ASSERT_NE(sign, nullptr);
    ASSERT_EQ(sign->getDrawStatus(), views::SignAlertLayer::kReady) << "a new day's draw";
    EXPECT_FALSE(shown(node(*sign, day), "btnGet")) << "not reached before the day's draw";
    tapNode(*sign->getPointer());
    watchVideo(kAdPosSignDraw);
    ASSERT_TRUE(waitReply("responseGetSignDrawAward"));
    ASSERT_EQ((*reply("responseGetSignDrawAward"))["code"], 200) << reply("responseGetSignDrawAward")->dump();
    EXPECT_EQ(getSignManager().getSignCount(), day);
    step(sign->getSpin()->duration() + 0.1);
    ASSERT_EQ(sign->getDrawStatus(), views::SignAlertLayer::kDrawn);
    auto* popup = topAlert<views::GotAmountAlertLayer>();
    ASSERT_NE(popup, nullptr);
    popup->closeOnClicked();
    pastVideoPause();

    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE("level " + std::to_string(k));
      engine::Node* level = node(*sign, k);
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(shown(level, "imgYlq"), k < day) << "claimed on an earlier day";
      EXPECT_EQ(shown(level, "btnGet"), k == day) << "claimable from its day on";
      EXPECT_EQ(shown(level, "labInfo"), k > day) << "its condition until it is reached";
    }
    auto* get = ex::findViewByName<engine::ui::Button>(*node(*sign, day), "btnGet");
    ASSERT_NE(get, nullptr);
    const std::int64_t before = credited();
    tapNode(*get);
    watchVideo(kAdPosSignAct);
    ASSERT_TRUE(waitReply("responseRecSignActReward"));
    ASSERT_EQ((*reply("responseRecSignActReward"))["code"], 200) << reply("responseRecSignActReward")->dump();
    step(0.05);
    const std::int64_t amount = addAmount(*reply("responseRecSignActReward"));
    EXPECT_EQ(amount, rows[static_cast<std::size_t>(day - 1)]["amount"].get<std::int64_t>()) << "the day's row";
    EXPECT_EQ(credited() - before, amount);
    popup = topAlert<views::GotAmountAlertLayer>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
              ex::getCurrencyStr(amount));
    expectLobbyShowsBalance();
    EXPECT_TRUE(shown(node(*sign, day), "imgYlq")) << "the claimed mark";
    EXPECT_FALSE(shown(node(*sign, day), "btnGet"));
    alerts()->popAllAlertLayer(true);
    step(0.1);
    EXPECT_FALSE(lobbySign().first) << "nothing left to take today";
    EXPECT_EQ(lobbySign().second.rfind("明日签到可领", 0), 0u) << lobbySign().second;
    pastVideoPause();
  }
}

TEST_P(RewardScenarioTest, AMatchTaskIsClaimedFromTheMatchScreensTaskControlAndEndsInThePopup) {
  // The match screen as the program wires it, on a match of the flip mode.
  installMatchServices(gMgr());
  views::matchScreenServices() = {};
  views::installMatchScreenManagers();
  views::MatchMainLayer::resetRunFlagsForTest();
  game::GameManager& gm = *gMgr().getGameManager();
  gm.setGameMode(std::string(game::GameConst::FANFAN_MODE));
  gm.setGameDiffcultyLevel(game::GameConst::DIFFICULTY_LEVEL_LOW);
  gm.enterRoom(game::GameConst::DIFFICULTY_LEVEL_LOW);
  ASSERT_NE(enterScene("MatchScene"), nullptr);
  ASSERT_TRUE(waitReply("responseOpenMatch"));
  ASSERT_EQ((*reply("responseOpenMatch"))["code"], 200);
  step(3);  // past the matching overlay
  auto* controller = current()->getController();
  auto* root = controller ? dynamic_cast<views::MatchRootLayer*>(controller->getSceneRootLayer()) : nullptr;
  ASSERT_TRUE(root && root->getMatchMainLayer());
  views::MatchMainLayer& screen = *root->getMatchMainLayer();
  auto* control = screen.findWidget("btn_match_task");
  ASSERT_NE(control, nullptr);
  auto* light = ex::findViewByName(*control, "icon_djhb_light");
  ASSERT_NE(light, nullptr);
  EXPECT_FALSE(light->isVisible()) << "nothing to claim yet";

  // The first kept task counted to its goal, as the match's captures count it; the control lights.
  TaskManager& tasks = getTaskManager();
  ASSERT_FALSE(tasks.getMatchTaskDatas().empty());
  const json task = tasks.getMatchTaskDatas()[0];
  const int id = task["id"].get<int>();
  for (int i = 0; i < task["maxProgress"].get<int>(); ++i) tasks.increaseMatchTaskData(id);
  step(0.05);
  EXPECT_TRUE(light->isVisible()) << "a task to claim";

  tapNode(*control);
  auto* list = topAlert<views::TaskAlertLayer>();
  ASSERT_NE(list, nullptr) << "the task dialog on its match tasks";
  EXPECT_EQ(list->getAdPosition(), kAdPosMatchTask);
  auto* first = dynamic_cast<views::TaskCellNode*>(list->getGrid()->getCell(1));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->getRowIndex(), id);
  ASSERT_TRUE(first->getClaimButton()->isEnabled());
  tapNode(*first->getClaimButton());
  watchVideo(kAdPosMatchTask);
  ASSERT_TRUE(waitReply("responseRecMatchTaskAmount"));
  ASSERT_EQ((*reply("responseRecMatchTaskAmount"))["code"], 200) << reply("responseRecMatchTaskAmount")->dump();
  step(0.05);
  const std::int64_t amount = addAmount(*reply("responseRecMatchTaskAmount"));
  EXPECT_GT(amount, 0);
  EXPECT_EQ(credited(), amount);
  // The match screen's controller opened the pop-up with the server's amount over the dialog.
  auto* popup = topAlert<views::GotAmountAlertLayer>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isCovered());
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*popup->getLayout(), "labAmount")->getString(),
            ex::getCurrencyStr(amount));
  // The screen redrew its control: the task claimed, the fresh one has nothing to claim yet.
  EXPECT_FALSE(light->isVisible());
  popup->closeOnClicked();
  step(0.1);
  EXPECT_EQ(topAlert<views::GotAmountAlertLayer>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sources, RewardScenarioTest,
                         ::testing::Values(VideoSource::SimulatedScreen, VideoSource::AtOnce), sourceTestName);

}  // namespace
}  // namespace app::testing
