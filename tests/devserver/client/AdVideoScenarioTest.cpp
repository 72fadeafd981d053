// Rewarded videos against the development server: the game's ad manager plays the desktop host's
// simulated video on the stepped clock, reports the finished video ("OpenAd") and asks for the
// reward of its ad position; the server pays only against that report.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/models/advertisement/AdAwardRegistry.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/SimulatedVideo.h"
#include "tests/app/FakeAds.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeHost.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app {
namespace {

using Value = NetPayload;
// Start of the one clock that the director, KVTime, the server and the socket's time source share;
// the server and the socket read it cut to whole seconds.
constexpr double kStart = 1700000000.0;

const NetPayload kAuthData = testing::scenarioAuth("ad-video-scenario");

// The award table as the reward managers fill it: the server request of each ad position with
// the data it sends, read from the dialog's award data.
struct AwardRow {
  int position;
  // Used twice: the handlers registered in SetUp send what it returns, and the first test takes
  // the expected request name from it.
  std::function<std::pair<std::string, Value>(const Value& award)> request;
};

// The handlers registered in SetUp keep references to these rows, so the table has to outlive each
// fixture; a function-local static is built once and its rows stay where they are.
const std::vector<AwardRow>& awardRows() {
  static const std::vector<AwardRow> rows = {
      {kAdPosSignDraw, [](const Value&) { return std::pair{std::string("GetSignReward"), Value::object()}; }},
      {kAdRegisterRD, [](const Value&) { return std::pair{std::string("RcNewPlayerAmount"), Value::object()}; }},
      {kAdRdBox, [](const Value&) { return std::pair{std::string("GetAmountBoxReward"), Value::object()}; }},
      {kAdRdDraw, [](const Value&) { return std::pair{std::string("GetLuckDrawReward"), Value::object()}; }},
      {kAdPosSettleWin,
       [](const Value&) {
         return std::pair{std::string("RcCompleteMatchReward"), Value{{"positionId", 102}, {"result", 1}}};
       }},
      {kAdPosSettleDraw,
       [](const Value&) {
         return std::pair{std::string("RcCompleteMatchReward"), Value{{"positionId", 79}, {"result", 0}}};
       }},
      {kAdPosSettleLose,
       [](const Value& award) {
         // Unlike the win and draw rows, which send a fixed result, this one takes it from the
         // award and falls back to -1.
         return std::pair{std::string("RcCompleteMatchReward"),
                          Value{{"positionId", 112}, {"result", award.value("result", -1)}}};
       }},
      {kAdPosDailyTask,
       [](const Value& award) {
         // The group also picks the request: {"group": 3} goes out as RcDailyMatchTaskReward,
         // while group 1, or an award without a group, goes out as RcDailyTaskReward.
         const int group = award.value("group", 1);
         return std::pair{std::string(group == 3 ? "RcDailyMatchTaskReward" : "RcDailyTaskReward"),
                          Value{{"group", group}}};
       }},
      {kAdPosMatchTask,
       [](const Value& award) {
         // The award's "id" travels as "task_id": {"id": 1} becomes {"task_id": 1}, and an award
         // without an id sends 0.
         return std::pair{std::string("RcMatchTaskAmount"), Value{{"task_id", award.value("id", 0)}}};
       }},
      {kAdPosBchb, [](const Value&) { return std::pair{std::string("RcMatchDelayAmount"), Value::object()}; }},
      {kAdPosSignAct,
       [](const Value& award) {
         return std::pair{std::string("GetSignActivityReward"), Value{{"sign_rec_lv", award.value("total", 0)}}};
       }},
      {kAdPosRdChess, [](const Value&) { return std::pair{std::string("RcMatchAmountChessReward"), Value::object()}; }},
      {kRdFuncWdAmount,
       [](const Value& award) {
         return std::pair{std::string("RcTaskFreeReward"), Value{{"multiply", 1}, {"group", award.value("group", 1)}}};
       }},
  };
  return rows;
}

// The desktop host's simulated video, watched to its reward; or left after half a second,
// when the host reports a close without a reward.
class WatchedVideo : public testing::RecordedRequests {
 public:
  // Keeps the address of the flag, not its value, so that play() can choose the ending anew for
  // each video.
  explicit WatchedVideo(const bool* toTheEnd) : toTheEnd_(toTheEnd) {}
  void showAdAlertLayer(const Value& request) override {
    if (*toTheEnd_) {
      bridge::SimulatedVideo::start(request);
      return;
    }
    // The close carries the ids of the request it answers; closedOf() later finds the event by its
    // positionId.
    Value event = {{"code", 0}, {"adType", request["adType"]}, {"positionId", request["positionId"]},
                   {"sdkId", request["sdkId"]}, {"taskId", request["taskId"]}};
    // Scheduled on the director, so the half second passes in stepped frames, about 30 of them at
    // 1/60 s. The event is captured by value because the callback runs after this call has
    // returned.
    engine::Director::getInstance().getScheduler().scheduleOnce(
        [event](float) { sendMsg("e_middle_ad_closed", event); }, 0.5f);
  }

 private:
  const bool* toTheEnd_;
};

// One request in the order it was sent; code stays empty until the reply arrives, which is how the
// waits tell an open request from an answered one.
struct Sent {
  std::string name;
  Value data;
  std::optional<int> code;
};

// The report goes on the game's socket as the manager would send it, noted in order.
class NotedOpenAds final : public AdAccount {
 public:
  explicit NotedOpenAds(std::vector<Sent>& sent) : sent_(sent) {}
  bool sendOpenAd(const Value& data, Reply onReply) override {
    // Noted before it is sent, so the report stands ahead of a reward request that its reply sets
    // off. If the socket refuses the send, the entry stays without a code.
    sent_.push_back({"OpenAd", data, std::nullopt});
    // An index, not a reference: the vector may grow and move its elements before the reply comes.
    const std::size_t index = sent_.size() - 1;
    return gSocketClient().sendGameServer(
        data,
        [this, index, onReply = std::move(onReply)](RequestBase& r) {
          sent_[index].code = r.getCode();
          onReply(r.getCode(), r.getResponseModel());
        },
        "OpenAd");
  }

 private:
  std::vector<Sent>& sent_;
};

// Runs client, server and ad manager together on a manual clock. Time passes only through step(),
// which lets the network work before each frame; requests are noted in sent and ad events in
// heard, and play() empties both before a video.
class AdVideoScenarioTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    auto& director = engine::Director::getInstance();
    director.reset();
    director.setAnimationInterval(1.0 / 60);
    clock = std::make_shared<engine::ManualClock>(kStart, true);
    director.setClock(clock);
    director.setNetworkPoller([] { engine::net::poll(); });
    services.build();
    // The host's callback lines reach the bus, as the game's start sets them up.
    gAppMiddleMgr().init();
    KVTime::shared().setClock(clock.get());
    TodayManager::shared().testClear();
    // The desktop host plays its simulated video against the development server only.
    launchGlobals().srvPath = "dev";
    toastList.emplace(toasts);
    replies.emplace();

    devserver::ServerOptions options;
    options.memory = true;
    // The server lives on the stepped clock too, so the age it sees on a video report grows with
    // the frames and not with the time the test takes to run.
    options.clock = [this] { return static_cast<std::int64_t>(clock->now()); };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;
    gSocketClient().setTimeSource([this] { return static_cast<std::int64_t>(clock->now()); });

    adScreen.emplace();
    adAccount.emplace(sent);
    for (const AwardRow& row : awardRows()) {
      // Stands in for the reward managers: when the ad manager grants a position's award, the row
      // turns it into a request, and send() notes it after the report.
      keep.push_back(AdManager::awards().add(row.position, "test award", [this, &row](const Value& award) {
        auto [name, data] = row.request(award);
        send(name, data);
      }));
    }
    // Name and message are stored as copies, since the tests look at them after the event has been
    // delivered.
    for (std::string_view name : {AdManager::kEventClosed, AdManager::kEventShowed, AdManager::kEventUpdateAdTotal})
      regMsg(*this, [this](const MsgEvent& e) { heard.emplace_back(std::string(e.name), e.msg()); }, name);
  }
  void TearDown() override {
    // The ad manager and the award registrations go first, while the socket, the request list and
    // the services they work with still exist.
    ads.reset();
    keep.clear();
    bridge::resetHostEntries();
    adAccount.reset();
    adScreen.reset();
    gSocketClient().close(true);
    if (server) server->stop();
    // Gives the network loop a moment to finish the closing of both ends before the services go
    // away.
    engine::net::runUntil([] { return false; }, 0.02);
    unregAllMsg(*this);
    replies.reset();
    toastList.reset();
    // KVTime holds a bare pointer to this fixture's clock, so it is taken back before the clock is
    // destroyed.
    KVTime::shared().setClock(nullptr);
    resetLaunchGlobals();
    services.reset();
    engine::Director::getInstance().reset();
  }

  // Frames of 1/60 s; each frame's loopback exchanges finish before it runs.
  void step(double seconds) {
    auto& director = engine::Director::getInstance();
    // The tiny slack keeps rounding in the summed time from adding a frame: step(1.0 / 60) is
    // meant to run one, and step(0) runs none.
    const double end = director.getTotalTime() + seconds - 1e-9;
    while (director.getTotalTime() < end) {
      // The condition never holds, so the loop uses its full 0.003 s before each frame; 10 stepped
      // seconds are 600 frames and cost about 1.8 s here.
      engine::net::runUntil([] { return false; }, 0.003);
      director.mainLoop(static_cast<float>(director.getAnimationInterval()));
    }
  }
  bool stepUntil(const std::function<bool()>& done, double limit = 10) {
    const double start = engine::Director::getInstance().getTotalTime();
    while (!done()) {
      // The limit counts director time. Running out of it returns false without failing the test,
      // so a caller that needs the condition has to check the result.
      if (engine::Director::getInstance().getTotalTime() - start > limit) return false;
      step(1.0 / 60);
    }
    return true;
  }
  std::size_t send(const std::string& name, const Value& data = Value::object()) {
    sent.push_back({name, data, std::nullopt});
    // The returned index is good until sent is cleared; play() does that, so requests should be
    // answered before the next video starts.
    const std::size_t index = sent.size() - 1;
    const bool ok = gSocketClient().sendGameServer(
        data, [this, index](RequestBase& r) { sent[index].code = r.getCode(); }, name);
    EXPECT_TRUE(ok) << name;
    return index;
  }
  std::optional<int> ask(const std::string& name, const Value& data = Value::object()) {
    const std::size_t index = send(name, data);
    // The result of the wait is not checked here: without a reply the code stays empty, and the
    // caller's comparison or ASSERT fails on it.
    stepUntil([&] { return sent[index].code.has_value(); });
    return sent[index].code;
  }
  void login() {
    bool opened = false;
    ASSERT_TRUE(gSocketClient().connect("ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/",
                                        [&] { opened = true; }));
    ASSERT_TRUE(stepUntil([&] { return opened; }));
    ASSERT_EQ(ask("Auth", kAuthData), NetCode::OK);
    ASSERT_EQ(ask("Switch"), NetCode::OK);
    ASSERT_EQ(ask("FetchData"), NetCode::OK);
    // Until this point ads is null, so a test has to log in before it calls play().
    ads = std::make_unique<AdManager>();
    ads->init();
    // The host's ad network 1, as the desktop's simulated host plays it.
    ads->getSdkConfig() = Value{{"sdk_id", 1}, {"task_id", 7}, {"video_id", "v-1"}, {"video_limit", 100},
                                {"cool_time", 0}};
  }
  // A settled match whose result the settlement video rewards.
  void settle(int result) {
    std::optional<Value> opened;
    // Sent past send() because the reply's match_id is needed, not just its code; the next request
    // settles that very match.
    gSocketClient().sendGameServer(
        Value::object(), [&](RequestBase& r) { opened = r.getResponseModel(); }, "RtOpenMatch");
    ASSERT_TRUE(stepUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(ask("RtCompleteMatch", {{"result", result}, {"match_id", (*opened)["match_id"]}, {"reason", 1}}),
              NetCode::OK);
  }
  // Plays one video of the position to its end (or closes it early) and waits for what follows.
  void play(int position, const Value& award, bool toTheEnd) {
    // Past the ad source's pause after the previous rewarded video.
    step(AdManager::kSourcePauseSeconds + 1);
    // Cleared after the pause, so that late events and the settle() requests do not count as part
    // of this video.
    heard.clear();
    sent.clear();
    // Must be set before showVideoAd(), which leads to the host call that reads it.
    watchToTheEnd = toTheEnd;
    ads->showVideoAd(position, award);
    ASSERT_TRUE(stepUntil([&] { return !closedOf(position).empty(); }));
    // Waits for a code on each noted request. For a video left early nothing was sent, so this
    // ends at once.
    stepUntil([&] {
      for (const auto& s : sent)
        if (!s.code) return false;
      return true;
    });
  }
  std::vector<Value> closedOf(int position) {
    std::vector<Value> out;
    for (const auto& [name, msg] : heard)
      if (name == MsgManager::upperName(AdManager::kEventClosed) && msg.value("positionId", -1) == position)
        out.push_back(msg);
    return out;
  }
  std::int64_t serverAdTotal() {
    std::optional<Value> data;
    // Sent directly, so the check leaves no entry in sent. A missing reply or a missing ad_total
    // gives -1, which cannot pass for the 0 that the second test expects.
    gSocketClient().sendGameServer(Value::object(), [&](RequestBase& r) { data = r.getResponseModel(); }, "FetchData");
    stepUntil([&] { return data.has_value(); });
    return data ? (*data)["player"].value("ad_total", std::int64_t{-1}) : -1;
  }

  // Declared before video, which takes its address.
  bool watchToTheEnd = true;
  testing::InFront<GameRequests, WatchedVideo> video{&watchToTheEnd};
  std::shared_ptr<engine::ManualClock> clock;
  app::testing::TestServices services;
  std::unique_ptr<devserver::DevServer> server;
  std::unique_ptr<AdManager> ads;
  std::vector<AdAwardRegistry::Registration> keep;
  // Declared before adAccount, whose object keeps a reference to this list.
  std::vector<Sent> sent;
  std::vector<std::pair<std::string, Value>> heard;
  std::vector<std::string> toasts;
  std::optional<app::testing::ToastList> toastList;
  std::optional<app::testing::InFront<AdScreen, app::testing::OnlineAdScreen>> adScreen;
  std::optional<app::testing::InFront<AdAccount, NotedOpenAds>> adAccount;
  std::optional<app::testing::FakeReplies> replies;
};

std::string rowName(int position) { return std::to_string(position); }

// The rewards the server pays a new player at once; the others have conditions of their own
// (a task done, a sign-in day, a match with pieces), which the server checks as well.
bool paidAtOnce(int position) {
  // The three settlement positions belong here only because the tests settle a match with the
  // fitting result just before the video.
  static const std::set<int> positions = {kAdRegisterRD, kAdRdBox, kAdRdDraw, kAdPosSettleWin, kAdPosSettleDraw,
                                          kAdPosSettleLose};
  return positions.count(position) > 0;
}

TEST_F(AdVideoScenarioTest, AWatchedVideoAtEachPositionIsReportedThenItsRewardAsked) {
  login();
  int videos = 0;
  for (const AwardRow& row : awardRows()) {
    SCOPED_TRACE(rowName(row.position));
    if (row.position == kAdPosSettleWin) settle(1);
    if (row.position == kAdPosSettleDraw) settle(0);
    if (row.position == kAdPosSettleLose) settle(-1);
    // One award serves the whole table, each row reading its own keys: group 1 gives
    // RcDailyTaskReward, id 1 gives task_id 1, total 1 gives sign_rec_lv 1, and result -1 fits the
    // lost match.
    const Value award = {{"group", 1}, {"id", 1}, {"total", 1}, {"result", -1}};
    play(row.position, award, true);
    ++videos;
    const auto closed = closedOf(row.position);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]["adPlayEnd"], true);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "OpenAd");
    EXPECT_EQ(sent[0].data, (Value{{"positionId", row.position}}));
    EXPECT_EQ(sent[0].code, NetCode::OK);
    EXPECT_EQ(sent[1].name, row.request(award).first);
    ASSERT_TRUE(sent[1].code);
    // 700 is the server's answer when no report backs the reward. Other refusals are allowed here,
    // as some positions have conditions this test does not meet.
    EXPECT_NE(*sent[1].code, 700) << "paid only against the report";
    if (paidAtOnce(row.position)) {
      EXPECT_EQ(*sent[1].code, NetCode::OK);
    }
    // Counts videos watched, not rewards paid, so it rises even where the server refused the
    // reward.
    EXPECT_EQ(ads->getAdTotal(), videos);
  }
  EXPECT_EQ(serverAdTotal(), videos);
}

TEST_F(AdVideoScenarioTest, AVideoLeftBeforeItsRewardReportsNothingAndTheServerPaysNothing) {
  login();
  watchToTheEnd = false;
  for (const AwardRow& row : awardRows()) {
    SCOPED_TRACE(rowName(row.position));
    if (row.position == kAdPosSettleWin) settle(1);
    if (row.position == kAdPosSettleDraw) settle(0);
    if (row.position == kAdPosSettleLose) settle(-1);
    const Value award = {{"group", 1}, {"id", 1}, {"total", 1}, {"result", -1}};
    play(row.position, award, false);
    const auto closed = closedOf(row.position);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]["adPlayEnd"], false);
    // Checked before ask() below, which adds its own entry to sent.
    EXPECT_TRUE(sent.empty()) << "neither OpenAd nor the reward request";
    // Asked for without a report, the server pays nothing; where nothing else stands in the way,
    // for want of the report.
    const auto [name, data] = row.request(award);
    const auto code = ask(name, data);
    ASSERT_TRUE(code);
    EXPECT_NE(*code, NetCode::OK);
    if (paidAtOnce(row.position)) {
      EXPECT_EQ(*code, 700);
    }
  }
  EXPECT_EQ(serverAdTotal(), 0);
  // The client's own day counters stay empty as well, not only the server's total; SetUp cleared
  // them.
  EXPECT_EQ(TodayManager::shared().getValueForKey(AdManager::kDayCountersKey, Value::array()), Value::array());
}

}  // namespace
}  // namespace app
