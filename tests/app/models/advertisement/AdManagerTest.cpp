/*
 * Drives AdManager through whole video requests and checks what comes out: the request to the host
 * or the in-house screen, the messages to the dialogs, the award request, the "OpenAd" report, the
 * day counters and the funnel notes. The fixture replaces the host, screen, account and reports
 * with fakes that record into its own members, and a manual clock makes limits and pauses exact. A
 * typical test sets a config, asks for a video, sends the host's events by hand and then runs two
 * frames, because a close is handled one frame after it is heard. The fakes must be in place
 * before the manager is made and must outlast it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/models/advertisement/AdAccount.h"
#include "src/app/models/advertisement/AdAwardRegistry.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/advertisement/AdReports.h"
#include "src/app/models/advertisement/AdScreen.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/app/FakeAds.h"
#include "tests/app/FakeServices.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app {
namespace {

using Value = AdManager::Value;

// 06:13:20 at UTC+8; the next day starts 64000 s later.
constexpr double kStart = 1700000000.0;
// 06:13:20 is 22400 s into the day, and 86400 - 22400 = 64000.
constexpr double kToMidnight = 64000.0;

// Records the videos handed to the host; plays nothing.
class VideoBridge : public AppMiddleManager {
 public:
  // The host never answers by itself; a test sends the host's events when it wants them.
  void ad_loadAndShowVideo(const BridgeValue& request) override { videos.push_back(request); }
  std::vector<Value> videos;
};

// A message as received. The name is in the upper-case form the message manager uses, so lookups
// must convert their name first.
struct Heard {
  std::string name;
  Value msg;
};

// Declared ahead because the fakes hold a reference to the fixture, while the fixture holds the
// fakes. Their bodies follow the fixture, where its members are known.
class AdManagerTest;

// The fixture's register day; the task steps and the "OpenAd" reports noted in the fixture.
class TestAccount final : public AdAccount {
 public:
  explicit TestAccount(AdManagerTest& test) : test_(test) {}
  int registerDay() override;
  bool sendOpenAd(const Value& data, Reply onReply) override;
  void increaseDailyTaskData(int taskId, int count) override;

 private:
  AdManagerTest& test_;
};

// The funnel's steps noted in the fixture; the notes go to the statistics manager.
class TestReports final : public AdReports {
 public:
  explicit TestReports(AdManagerTest& test) : test_(test) {}
  void funnel(const std::string& key, int status, const std::string& text, const Value& sdk) override;

 private:
  AdManagerTest& test_;
};

// Owns the clock, the fakes and everything they record. The order list is shared by the report,
// the award and the close message, so a test can check their sequence across the three.
class AdManagerTest : public views::testing::ViewsTest, public MsgTarget {
 protected:
  // The recorded lists are protected, and the fakes are not derived from the fixture, so they need
  // friendship to write to them.
  friend class TestAccount;
  friend class TestReports;

  void SetUp() override {
    ViewsTest::SetUp();
    clock = std::make_shared<engine::ManualClock>(kStart, true);
    engine::Director::getInstance().setClock(clock);
    // The director and KVTime must share one clock, or frame timers and stored times would drift
    // apart. KVTime gets a raw pointer, so TearDown has to take it back before the clock is
    // destroyed.
    KVTime::shared().setClock(clock.get());
    auto recording = std::make_unique<VideoBridge>();
    // Kept before ownership moves to the global slot, so tests can still read the recorded videos.
    bridge = recording.get();
    setAppMiddleMgr(std::move(recording));

    // A test may flip online after this point and the screen follows, as the test without network
    // relies on.
    screen.emplace(online, &selfAds);
    account.emplace(*this);
    reports.emplace(*this);
    toastTexts.emplace(toasts);

    // Listens as a dialog would. Close messages are also entered in the order list, which places
    // them relative to the report and the award.
    for (std::string_view name : {AdManager::kEventShowed, AdManager::kEventClosed, AdManager::kEventUpdateAdTotal})
      regMsg(*this,
             [this](const MsgEvent& e) {
               heard.push_back({std::string(e.name), e.msg()});
               if (e.name == MsgManager::upperName(AdManager::kEventClosed)) order.push_back("closed");
             },
             name);

    // Positions outside this list, such as kAdPosRevote and kAdRdDraw, have no award here, and
    // some tests depend on that.
    for (int position : {kAdRdBox, kAdPosSettleLose, kAdPosDailyTask}) {
      awardKeep.push_back(AdManager::awards().add(position, "award " + std::to_string(position),
                                                  [this, position](const Value& award) {
                                                    order.push_back("award " + std::to_string(position));
                                                    awardsAsked.push_back(award);
                                                  }));
    }
    // The stores' files outlive a test within the process.
    TodayManager::shared().testClear();
    // Made last, so the manager meets the fakes, the clock and emptied day counters from its first
    // call.
    ads = std::make_unique<AdManager>();
    ads->init();
  }
  void TearDown() override {
    // The manager goes first, while the fakes it may call still exist.
    ads.reset();
    // The award callbacks capture this fixture but sit in a table reached through a static
    // function. Dropping the registrations keeps them from outliving the fixture.
    awardKeep.clear();
    toastTexts.reset();
    reports.reset();
    account.reset();
    screen.reset();
    KVTime::shared().setClock(nullptr);
    ViewsTest::TearDown();
  }

  // A config of the host's source 1 unless the case says otherwise.
  void configure(Value changes = Value::object()) {
    // Changes replace whole top-level keys and leave the rest: {{"cool_time", 0}} keeps the limit
    // of 3 and the source 1. Nothing carries over from an earlier configure call.
    Value config = {{"sdk_id", 1}, {"task_id", 7}, {"video_id", "v-1"}, {"video_limit", 3}, {"cool_time", 60}};
    config.update(changes);
    ads->getSdkConfig() = config;
  }
  static void frames(int n) { engine::Director::getInstance().runFrames(n); }
  // The host's events for the video last handed over.
  void hostEvent(std::string_view name, Value changes = Value::object()) {
    // A failed ASSERT leaves this helper but not the calling test, which goes on without the
    // event.
    ASSERT_FALSE(bridge->videos.empty());
    const Value& v = bridge->videos.back();
    // The ids are copied from the request, so the event belongs to the last video by default. A
    // test that needs a foreign position or source passes changes or sends the message itself.
    Value event = {{"code", 200}, {"msg", "m"}, {"adType", v["adType"]}, {"positionId", v["positionId"]},
                   {"sdkId", v["sdkId"]}, {"taskId", v["taskId"]}};
    event.update(changes);
    sendMsg(name, event);
  }
  // A video of the host watched to its reward and closed; the close handled.
  void watch(int position, Value award = Value::object()) {
    ads->showVideoAd(position, award);
    hostEvent("e_middle_ad_showed");
    hostEvent("e_middle_ad_play_end");
    hostEvent("e_middle_ad_rewarded");
    hostEvent("e_middle_ad_closed");
    // The close is handled one frame after it is heard, so the results can be checked once these
    // frames have run.
    frames(2);
  }
  // Today's play counters, one entry per task id, with an empty array when nothing was counted.
  Value counters() { return TodayManager::shared().getValueForKey(AdManager::kDayCountersKey, Value::array()); }
  std::vector<Heard> heardOf(std::string_view name) {
    std::vector<Heard> out;
    for (const auto& h : heard)
      if (h.name == MsgManager::upperName(name)) out.push_back(h);
    return out;
  }
  std::vector<int> statuses() {
    std::vector<int> out;
    for (const auto& f : funnel) out.push_back(f["status"].get<int>());
    return out;
  }
  // Runs the director through the given time, so timers due on the way fire.
  void advance(double seconds) { engine::Director::getInstance().runFor(seconds); }

  std::shared_ptr<engine::ManualClock> clock;
  VideoBridge* bridge = nullptr;
  std::unique_ptr<AdManager> ads;
  bool online = true;
  int registerDay = 1;
  std::vector<std::string> toasts;
  std::vector<Value> selfAds;
  std::vector<Value> funnel;
  std::vector<std::pair<int, int>> taskSteps;
  std::vector<std::string> order;
  // Replies are held back instead of answered, so a test chooses the code and the moment, and may
  // call one twice.
  std::vector<std::function<void(int, const Value&)>> openAdReplies;
  std::vector<Value> awardsAsked;
  std::vector<AdAwardRegistry::Registration> awardKeep;
  std::vector<Heard> heard;
  // Optionals let SetUp install the fakes after the base fixture is ready and let TearDown remove
  // them in a chosen order.
  std::optional<app::testing::InFront<AdScreen, app::testing::FakeAdScreen>> screen;
  std::optional<app::testing::InFront<AdAccount, TestAccount>> account;
  std::optional<app::testing::InFront<AdReports, TestReports>> reports;
  std::optional<app::testing::ToastList> toastTexts;
};

int TestAccount::registerDay() { return test_.registerDay; }
// The data is written into the order entry as text, giving for example OpenAd {"positionId":90}.
bool TestAccount::sendOpenAd(const Value& data, Reply onReply) {
  test_.order.push_back("OpenAd " + data.dump());
  test_.openAdReplies.push_back(std::move(onReply));
  return true;
}
void TestAccount::increaseDailyTaskData(int taskId, int count) { test_.taskSteps.push_back({taskId, count}); }

void TestReports::funnel(const std::string& key, int status, const std::string& text, const Value& sdk) {
  test_.funnel.push_back(Value{{"key", key}, {"status", status}, {"text", text}, {"sdk", sdk}});
}

// A source is available when the config names one the host can play, no error flag is set, the
// register day lies in the window, and today's counter for the task is below the limit and rested.
// The rows change one of these at a time. Both window days are inclusive, and a counter whose
// coolEndTime equals now is still resting.
TEST_F(AdManagerTest, AvailabilityFollowsSourceFlagWindowLimitAndCounters) {
  const int64_t now = static_cast<int64_t>(kStart);
  struct Case {
    const char* what;
    Value config;  // changes to the default config; null: no config at all
    Value dayCounters;
    int registerDay;
    bool available;
  };
  const Case cases[] = {
      {"no settings record", nullptr, Value::array(), 1, false},
      {"a plain record", Value::object(), Value::array(), 1, true},
      {"source the host cannot play", {{"sdk_id", 42}}, Value::array(), 1, false},
      {"error flag", {{"err_flag", 1}}, Value::array(), 1, false},
      {"no plays allowed", {{"video_limit", 0}}, Value::array(), 1, false},
      {"window: first day", {{"day", {1, 3}}}, Value::array(), 1, true},
      {"window: last day", {{"day", {1, 3}}}, Value::array(), 3, true},
      {"window: after it", {{"day", {1, 3}}}, Value::array(), 4, false},
      {"window: before it", {{"day", {2, 3}}}, Value::array(), 1, false},
      {"one entry sets no window", {{"day", {5}}}, Value::array(), 1, true},
      {"counter below the limit, rested", Value::object(),
       Value::array({{{"id", 7}, {"playend", 2}, {"coolEndTime", now - 1}}}), 1, true},
      {"counter resting until now", Value::object(),
       Value::array({{{"id", 7}, {"playend", 2}, {"coolEndTime", now}}}), 1, false},
      {"counter at the limit", Value::object(),
       Value::array({{{"id", 7}, {"playend", 3}, {"coolEndTime", 0}}}), 1, false},
      {"another task's counter", Value::object(),
       Value::array({{{"id", 8}, {"playend", 3}, {"coolEndTime", now + 100}}}), 1, true},
      {"in-house source without ads", {{"sdk_id", 9}, {"appDatas", Value::array()}}, Value::array(), 1, false},
      {"in-house source with an ad", {{"sdk_id", 9}, {"appDatas", {{{"pic", "a.png"}}}}}, Value::array(), 1, true},
  };
  for (const Case& c : cases) {
    // configure would lay the changes over a usable default config, so the case without a record
    // stores an empty object directly.
    if (c.config.is_null()) ads->getSdkConfig() = Value::object();
    else configure(c.config);
    // Written in every round, also when empty, so that a counter from the previous case cannot
    // decide this one.
    TodayManager::shared().setValueForKey(AdManager::kDayCountersKey, c.dayCounters);
    registerDay = c.registerDay;
    EXPECT_EQ(ads->getCurSdkConfig() != nullptr, c.available) << c.what;
  }
}

TEST_F(AdManagerTest, RoutesToTheHostTheInHouseScreenOrAnImmediateReward) {
  configure();
  ads->showVideoAd(kAdRdBox);
  ASSERT_EQ(bridge->videos.size(), 1u);
  EXPECT_EQ(bridge->videos[0],
            (Value{{"adType", 5}, {"positionId", kAdRdBox}, {"adId", "v-1"}, {"taskId", 7}, {"sdkId", 1}}));
  EXPECT_TRUE(selfAds.empty());
  // A close without reward ends the first request. Without it the gate would stay locked and the
  // next request would be dropped.
  hostEvent("e_middle_ad_closed", {{"code", 0}});
  frames(2);

  configure({{"sdk_id", 9}, {"appDatas", {{{"pic", "a.png"}}}}});
  ads->showVideoAd(kAdRdBox);
  ASSERT_EQ(selfAds.size(), 1u);
  EXPECT_EQ(selfAds[0]["sdkId"], 9);
  EXPECT_EQ(selfAds[0]["adConfig"]["appDatas"][0]["pic"], "a.png");
  EXPECT_EQ(bridge->videos.size(), 1u);
  // Sent by hand, because hostEvent copies the ids of the last host video, which was source 1 and
  // not the in-house source 9.
  sendMsg("e_middle_ad_closed", Value{{"code", 200}, {"positionId", kAdRdBox}, {"sdkId", 9}, {"taskId", 7}});
  frames(2);

  // Source 99: the reward follows one frame later without any screen, counted as a watched video.
  configure({{"sdk_id", 99}});
  // Drops the entries of the two earlier closes, so the list checked below belongs to source 99
  // alone.
  order.clear();
  ads->showVideoAd(kAdPosSettleLose, Value{{"result", -1}});
  EXPECT_TRUE(order.empty());
  frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"OpenAd {\"positionId\":112}", "award 112", "closed"}));
  const auto closed = heardOf(AdManager::kEventClosed);
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(closed.back().msg["adPlayEnd"], true);
  EXPECT_EQ(closed.back().msg["code"], 200);
  // One play of task 7 was counted, and its rest ends at the start time plus the cool_time of 60.
  // The frames run so far do not reach another whole second.
  EXPECT_EQ(counters(), Value::array({{{"id", 7}, {"playend", 1}, {"coolEndTime", static_cast<int64_t>(kStart) + 60}}}));
  EXPECT_EQ(bridge->videos.size(), 1u);
  EXPECT_EQ(selfAds.size(), 1u);
}

TEST_F(AdManagerTest, ARewardedCloseReportsThenAsksThenTellsTheDialogs) {
  configure();
  watch(kAdPosDailyTask, Value{{"group", 3}});
  EXPECT_EQ(order, (std::vector<std::string>{"OpenAd {\"positionId\":90}", "award 90", "closed"}));
  ASSERT_EQ(awardsAsked.size(), 1u);
  EXPECT_EQ(awardsAsked[0]["group"], 3);
  // The award data keeps the caller's fields and gains the statistics key: the position and the
  // suffix, which is 0 when the caller gives none.
  EXPECT_EQ(awardsAsked[0]["stLEAdId"], "90_0");
  const auto closed = heardOf(AdManager::kEventClosed);
  ASSERT_EQ(closed.size(), 1u);
  // No time was advanced between showing and closing, so the video time is the minimum of 1.
  EXPECT_EQ(closed[0].msg,
            (Value{{"code", 200}, {"adType", 5}, {"positionId", 90}, {"adPlayEnd", true}, {"videoTime", 1}}));

  // The reply: 200 takes the server's total and counts the daily task; any code tells the lobby.
  ASSERT_EQ(openAdReplies.size(), 1u);
  openAdReplies[0](200, Value{{"ad_total", 12}});
  EXPECT_EQ(ads->getAdTotal(), 12);
  EXPECT_EQ(taskSteps, (std::vector<std::pair<int, int>>{{2, 1}}));
  // The same reply is called again with another code. The total and the task steps stay as they
  // were, but the update message goes out once more, which makes two.
  openAdReplies[0](300, Value::object());
  EXPECT_EQ(ads->getAdTotal(), 12);
  EXPECT_EQ(taskSteps.size(), 1u);
  EXPECT_EQ(heardOf(AdManager::kEventUpdateAdTotal).size(), 2u);
}

// Earning the award and counting the play are separate. A reward heard before the close is enough
// for the award, while the counter also needs a source the host knows, as the third case shows
// with source 42.
TEST_F(AdManagerTest, CloseHandlingTable) {
  struct Case {
    const char* what;
    bool rewarded;
    Value closeChanges;
    bool counted;
    bool asked;
    int code;
  };
  const Case cases[] = {
      {"rewarded", true, Value::object(), true, true, 200},
      {"closed before its reward", false, {{"code", 0}}, false, false, 0},
      {"rewarded, source unknown to the host", true, {{"sdkId", 42}}, false, true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TodayManager::shared().setValueForKey(AdManager::kDayCountersKey, Value::array());
    // With no rest time for the task, what remains between the cases is the pause of the source,
    // which the end of the loop waits out.
    configure({{"cool_time", 0}});
    order.clear();
    heard.clear();
    ads->showVideoAd(kAdRdBox);
    hostEvent("e_middle_ad_showed");
    if (c.rewarded) hostEvent("e_middle_ad_rewarded");
    hostEvent("e_middle_ad_closed", c.closeChanges);
    EXPECT_TRUE(heardOf(AdManager::kEventClosed).empty());  // one frame later
    frames(2);
    const auto closed = heardOf(AdManager::kEventClosed);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].msg["adPlayEnd"], c.rewarded);
    EXPECT_EQ(closed[0].msg["code"], c.code);
    EXPECT_EQ(counters().size(), c.counted ? 1u : 0u);
    // Three entries are the report, the award and the close message; one entry is the close
    // message alone.
    EXPECT_EQ(order.size(), c.asked ? 3u : 1u);
    advance(6);  // past the source's pause
  }
}

TEST_F(AdManagerTest, VideoTimeIsClampedToOneToFortySeconds) {
  configure();
  // 0 s is raised to 1, 12 s passes unchanged and 50 s is cut to 40. The closes carry no reward,
  // so no counter or pause stops the next round.
  for (auto [seconds, expected] : {std::pair{0.0, 1}, std::pair{12.0, 12}, std::pair{50.0, 40}}) {
    heard.clear();
    ads->showVideoAd(kAdPosRevote);
    hostEvent("e_middle_ad_showed");
    advance(seconds);
    hostEvent("e_middle_ad_closed", {{"code", 0}});
    frames(2);
    const auto closed = heardOf(AdManager::kEventClosed);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].msg["videoTime"], expected) << seconds;
  }
}

TEST_F(AdManagerTest, DailyLimitAndCoolDownRefuseUntilTheyEnd) {
  configure({{"sdk_id", 99}, {"video_limit", 3}, {"cool_time", 60}});
  // Source 99 rewards without a host, so one call and two frames make a whole play. True means
  // that a close with a finished video was heard; a refusal sends no close.
  auto request = [&] {
    heard.clear();
    toasts.clear();
    ads->showVideoAd(kAdRdBox);
    frames(2);
    const auto closed = heardOf(AdManager::kEventClosed);
    return !closed.empty() && closed[0].msg["adPlayEnd"] == true;
  };
  EXPECT_TRUE(request());
  // The first play rests until second 60. At 59 the request is refused, and two seconds later, at
  // 61, it is granted.
  advance(59);
  EXPECT_FALSE(request());
  EXPECT_EQ(toasts, (std::vector<std::string>{std::string(AdManager::kNotReadyToast)}));
  const auto refused = heardOf(AdManager::kEventShowed);
  ASSERT_EQ(refused.size(), 1u);
  // A refusal reaches the dialogs as a showed message with code 501 and the position asked for, so
  // they need no separate refusal message.
  EXPECT_EQ(refused[0].msg["code"], 501);
  EXPECT_EQ(refused[0].msg["positionId"], kAdRdBox);
  advance(2);
  EXPECT_TRUE(request());
  advance(61);
  EXPECT_TRUE(request());
  advance(61);
  EXPECT_FALSE(request());  // the third play of the day was the last
  // The rest has long ended, so the new day is what matters here: yesterday's three plays no
  // longer count against the limit.
  advance(kToMidnight);
  EXPECT_TRUE(request());
}

TEST_F(AdManagerTest, TheSourcePausesFiveSecondsAfterARewardedClose) {
  // No rest and a high limit take the task's own rules out of play, which leaves the pause of the
  // source as the one reason to refuse.
  configure({{"sdk_id", 99}, {"cool_time", 0}, {"video_limit", 100}});
  auto request = [&] {
    heard.clear();
    ads->showVideoAd(kAdRdBox);
    frames(2);
    // A refusal is announced with a showed message, while source 99 sends none when it grants the
    // video. Hearing nothing therefore means granted.
    return heardOf(AdManager::kEventShowed).empty();
  };
  ASSERT_TRUE(request());
  // The close was handled at kStart (whole seconds); up to and including the fifth second refused.
  clock->set(kStart + 5);
  // The second that equals the end of the pause is still refused. This refusal does not start a
  // new pause, or the request one second later would fail too.
  EXPECT_FALSE(request());
  clock->set(kStart + 6);
  EXPECT_TRUE(request());
}

TEST_F(AdManagerTest, AVideoClosedWithoutRewardChangesNothingAndMayBeAskedAgainAtOnce) {
  configure();
  ads->showVideoAd(kAdRdBox);
  hostEvent("e_middle_ad_showed");
  hostEvent("e_middle_ad_closed", {{"code", 0}});
  frames(2);
  EXPECT_TRUE(counters().empty());
  EXPECT_TRUE(awardsAsked.empty());
  EXPECT_TRUE(openAdReplies.empty());
  // No time passes before this request. The configured rest of 60 s would block it if the
  // unrewarded close had been counted.
  ads->showVideoAd(kAdRdBox);
  EXPECT_EQ(bridge->videos.size(), 2u);
}

TEST_F(AdManagerTest, ARewardBelongsToItsOwnVideoAndPosition) {
  configure({{"cool_time", 0}});
  // A reward heard after the close was handled does not pay the next video.
  ads->showVideoAd(kAdRdBox);
  hostEvent("e_middle_ad_closed", {{"code", 0}});
  frames(2);
  // This reward arrives between two videos. If it were remembered, the next video, closed with
  // code 0, would be paid for it.
  hostEvent("e_middle_ad_rewarded");
  ads->showVideoAd(kAdPosSettleLose);
  hostEvent("e_middle_ad_closed", {{"code", 0}});
  frames(2);
  EXPECT_TRUE(awardsAsked.empty());
  EXPECT_EQ(heardOf(AdManager::kEventClosed).back().msg["adPlayEnd"], false);

  // A reward for another position than the video in progress earns nothing.
  ads->showVideoAd(kAdRdBox);
  // Sent by hand with a position that has an award of its own, so a missing position check would
  // show up as an award request.
  sendMsg("e_middle_ad_rewarded", Value{{"code", 200}, {"positionId", kAdPosSettleLose}, {"sdkId", 1}, {"taskId", 7}});
  hostEvent("e_middle_ad_closed", {{"code", 0}});
  frames(2);
  EXPECT_TRUE(awardsAsked.empty());

  // A reward heard within the frame after the close still counts.
  ads->showVideoAd(kAdRdBox);
  // The close is handled a frame later, so the reward sent right after it, before any frame runs,
  // is still seen.
  hostEvent("e_middle_ad_closed");
  hostEvent("e_middle_ad_rewarded");
  frames(2);
  EXPECT_EQ(awardsAsked.size(), 1u);
  EXPECT_EQ(heardOf(AdManager::kEventClosed).back().msg["adPlayEnd"], true);
}

// One gate serves all positions: the second and third requests below are dropped, even though the
// third asks for another position. Each later block locks the gate again and opens it in a
// different way.
TEST_F(AdManagerTest, TwoQuickTapsStartOneVideoAndTheGateOpensOnEveryOutcome) {
  configure();
  ads->showVideoAd(kAdRdBox);
  ads->showVideoAd(kAdRdBox);
  ads->showVideoAd(kAdRdDraw);
  EXPECT_EQ(bridge->videos.size(), 1u);
  EXPECT_TRUE(ads->isVideoGateLocked());

  hostEvent("e_middle_ad_closed", {{"code", 0}});
  EXPECT_TRUE(ads->isVideoGateLocked());  // until the dialogs heard of the close
  frames(2);
  EXPECT_FALSE(ads->isVideoGateLocked());

  ads->showVideoAd(kAdRdBox);
  hostEvent("e_middle_ad_showed", {{"code", 404}});
  // A failed start opens the gate within the message itself; no frame is needed, unlike after a
  // close.
  EXPECT_FALSE(ads->isVideoGateLocked());

  ads->showVideoAd(kAdRdBox);
  sendMsg("didSocketClose", Value{{"isLogin", true}});
  EXPECT_FALSE(ads->isVideoGateLocked());

  ads->showVideoAd(kAdRdBox);
  // With no event from the host the gate opens by itself after 15 s: still locked at 14.9, open at
  // 15.1.
  advance(14.9);
  EXPECT_TRUE(ads->isVideoGateLocked());
  advance(0.2);
  EXPECT_FALSE(ads->isVideoGateLocked());

  // No video available: the refusal opens it at once.
  ads->getSdkConfig() = Value::object();
  ads->showVideoAd(kAdRdBox);
  EXPECT_FALSE(ads->isVideoGateLocked());
}

// The network check comes before the gate, the config and the funnel, so neither a refusal message
// nor a funnel note is made.
TEST_F(AdManagerTest, WithoutNetworkOnlyTheToastFollows) {
  configure();
  online = false;
  ads->showVideoAd(kAdRdBox);
  frames(2);
  EXPECT_EQ(toasts, (std::vector<std::string>{std::string(AdManager::kNoNetworkToast)}));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(bridge->videos.empty());
  EXPECT_TRUE(funnel.empty());
  EXPECT_FALSE(ads->isVideoGateLocked());
}

TEST_F(AdManagerTest, HostFailuresTellTheDialogsAndTheFunnel) {
  struct Case {
    const char* what;
    const char* event;
    int code;
    int position;
    std::vector<std::string> toasts;
    bool told;
    int status;
    Value sdk;
  };
  const std::string notReady(AdManager::kNotReadyToast), failed(AdManager::kLoadFailedToast);
  // Code 501 is noted as status 10 with an empty source, the other failures as status 6 with
  // source 1. Position 0 suppresses the toast. It does not suppress the message for a failed
  // showing, but it does for a failed loading.
  const Case cases[] = {
      {"showed: no video", "e_middle_ad_showed", 501, kAdRdBox, {notReady}, true, 10, ""},
      {"showed: failure", "e_middle_ad_showed", 404, kAdRdBox, {failed}, true, 6, 1},
      {"showed: failure at position 0", "e_middle_ad_showed", 404, 0, {}, true, 6, 1},
      {"loaded: failure", "e_middle_ad_loaded", 404, kAdRdBox, {failed}, true, 6, 1},
      {"loaded: failure at position 0", "e_middle_ad_loaded", 404, 0, {}, false, 6, 1},
  };
  configure();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ads->showVideoAd(kAdRdBox);
    // The lists are emptied after the request, so notes made by starting the video do not mix with
    // those of the failure.
    toasts.clear();
    heard.clear();
    funnel.clear();
    // Built by hand, since the position in the event may differ from that of the video in
    // progress.
    sendMsg(c.event, Value{{"code", c.code}, {"msg", "why"}, {"adType", 5}, {"positionId", c.position}, {"sdkId", 1}});
    EXPECT_EQ(toasts, c.toasts);
    const auto told = heardOf(AdManager::kEventShowed);
    ASSERT_EQ(told.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(told[0].msg, (Value{{"code", c.code}, {"adType", 5}, {"positionId", c.position}}));
    }
    ASSERT_EQ(funnel.size(), 1u);
    EXPECT_EQ(funnel[0]["status"], c.status);
    EXPECT_EQ(funnel[0]["text"], "why");
    EXPECT_EQ(funnel[0]["sdk"], c.sdk);
    sendMsg("didSocketClose");  // opens the gate the position-0 cases left locked
  }
}

TEST_F(AdManagerTest, TheFunnelFollowsAWatchedVideoUnderItsStatisticsKey) {
  configure();
  // The third argument becomes the suffix of the statistics key: position 90 with 3 gives 90_3.
  // The same key goes into the funnel notes and the award data.
  ads->showVideoAd(kAdPosDailyTask, Value{{"group", 3}}, 3);
  hostEvent("e_middle_ad_showed");
  hostEvent("e_middle_ad_clicked");
  hostEvent("e_middle_ad_play_end");
  hostEvent("e_middle_ad_rewarded");
  hostEvent("e_middle_ad_closed");
  frames(2);
  // One note for each of the six steps, in the order they were sent. The status codes are not
  // ascending, so the list must be compared as a sequence.
  EXPECT_EQ(statuses(), (std::vector<int>{2, 8, 11, 9, 4, 3}));
  for (const auto& f : funnel) {
    EXPECT_EQ(f["key"], "90_3");
    EXPECT_EQ(f["text"], "");
    EXPECT_EQ(f["sdk"], 1);
  }
  ASSERT_EQ(awardsAsked.size(), 1u);
  EXPECT_EQ(awardsAsked[0]["stLEAdId"], "90_3");
  EXPECT_EQ(awardsAsked[0]["group"], 3);

  // A text suffix and a refusal: status 10 with the message and no source.
  funnel.clear();
  ads->getSdkConfig() = Value::object();
  ads->showVideoAd(kAdPosSettleWin, Value::object(), "x");
  // The refusal is noted within the call itself, before any frame runs.
  ASSERT_EQ(funnel.size(), 1u);
  EXPECT_EQ(funnel[0], (Value{{"key", "102_x"}, {"status", 10}, {"text", AdManager::kNotReadyToast}, {"sdk", ""}}));
}

TEST_F(AdManagerTest, PositionsWithoutAnAwardAskForNothing) {
  configure({{"cool_time", 0}});
  // The three positions share task 7 and its limit of 3. The third request sees two plays and just
  // passes, so a fourth position here would need a higher video_limit.
  for (int position : {kAdPosRevote, kAdPosMatchNotice, 99}) {
    heard.clear();
    watch(position);
    const auto closed = heardOf(AdManager::kEventClosed);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].msg["adPlayEnd"], true) << position;
    advance(6);
  }
  EXPECT_TRUE(awardsAsked.empty());
  EXPECT_EQ(openAdReplies.size(), 3u);  // the videos still count as finished
}

TEST_F(AdManagerTest, SupportedSourcesComeFromTheHost) {
  // The desktop host plays 1..9 and 99.
  for (int id : {1, 2, 9, 99}) {
    const Value* source = ads->getSurportSdkData(id);
    ASSERT_NE(source, nullptr) << id;
    // A fresh manager has closed no video yet, so no source is paused and the end of the pause is
    // 0.
    EXPECT_EQ(*source, (Value{{"id", id}, {"coolEndTime", 0}}));
  }
  EXPECT_EQ(ads->getSurportSdkData(42), nullptr);
}

}  // namespace
}  // namespace app
