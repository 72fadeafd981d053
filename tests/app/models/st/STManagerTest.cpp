/*
 * Checks how STManager turns reports into numbered events, queues them and lets them leave in
 * batches. The fixture gives the manager and the HTTP client one hand-moved clock, and a fake
 * transport keeps the posts so that a test can unpack their lines. With no statistics address set,
 * events stay in the queue, where their ids and labels can be read; tests about sending set an
 * address and advance time through step(). The last test leaves the fixture and reaches the shared
 * manager through the frame's statistics interface.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Director.h"
#include "src/app/models/st/STManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/network/RequestBase.h"
#include "src/app/services/ManagerStatistics.h"
#include "src/app/utils/FrameStatistics.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/network/FakeHttpTransport.h"
#include "tests/app/network/FakeSocketChannel.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// 2026-12-28 12:00:00 at UTC+8.
constexpr std::int64_t kStart = 1798430400;

class STManagerTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    // The director is one shared instance, reset before and after each test so that timers started
    // by one manager do not run in the next test.
    engine::Director::getInstance().reset();
    ServicesTest::SetUp();
    http.setTimeSource([this] { return now; });
    toastList.emplace(toasts);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the toast recorder was installed after the base set-up, so it goes
    // before the base teardown.
    toastList.reset();
    ServicesTest::TearDown();
    engine::Director::getInstance().reset();
  }
  // Steps the director's timers and the server clock together.
  void step(double seconds) {
    // Moves in slices of at most one second, so a timer firing midway reads a matching clock; now
    // is raised before the timers run. The whole-second cast drops fractions: step(2.5) runs the
    // director for 1, 1 and 0.5 s but raises now by 2. The 1e-9 keeps a rounding remainder from
    // adding another slice.
    for (double done = 0; done + 1e-9 < seconds; done += 1) {
      const double d = std::min(1.0, seconds - done);
      now += static_cast<std::int64_t>(d);
      engine::Director::getInstance().runFor(d);
    }
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const STEvent& e : st.queued()) out.push_back(std::to_string(e.id) + "|" + e.label);
    return out;
  }
  // The event lines of the i-th post.
  std::vector<std::string> postedLines(std::size_t i) const {
    // The request body is an envelope whose "body" is itself JSON text, hence the second parse. A
    // missing post or key throws and fails the test.
    const Json envelope = Json::parse(fake.sent.at(i).request.body);
    const Json body = Json::parse(envelope.at("body").get<std::string>());
    return body.at("events").get<std::vector<std::string>>();
  }
  Json postedBody(std::size_t i) const {
    return Json::parse(Json::parse(fake.sent.at(i).request.body).at("body").get<std::string>());
  }
  static void setStored(std::string_view key, Json value) { UserDefaultManager::shared().data()[std::string(key)] = value; }

  std::int64_t now = kStart;
  std::string scene = "LobbyScene";
  std::vector<std::string> toasts;
  std::optional<app::testing::ToastList> toastList;
  // The order of these members matters: http takes the address of keys and st that of http.
  // Members are destroyed in reverse, so each user goes before what it points at.
  testing::FakeHttpTransport fake;
  Keys keys = testing::fakeKeys();
  HttpClient http{fake.transport(), &keys};
  STManager st{STSources{
                   .sceneName = [this] { return scene; },
                   .networkTypeName = [] { return std::string("WiFi"); },
                   .now = [this] { return now; },
                   .deviceInfo = [] { return std::string("desk"); },
                   .udid = [] { return std::string("u-1"); },
                   .idfa = [] { return std::string("i-1"); },
                   .version = [] { return std::optional<std::string>("t.1.0.1.100001"); },
                   .channel = [] { return std::int64_t{997}; },
               },
               &http};
};

TEST_F(STManagerTest, EventsCarryTheirIdsAndLabels) {
  // No statistics address yet: everything waits in the queue.
  st.stLEActive();
  st.stLELoadingTime("1.25");
  st.stLENetworkError("重新连接超时");
  // The number 0 as second argument counts as given and yields 1 in the label; false or no
  // argument yields 0.
  st.stLESceneButtonClicked("签到", 0);
  st.stLESceneButtonClicked("邀请");
  st.stLESceneButtonClicked("提现", false, 1);
  // The scene is read when the event is made: the third field of the 120 labels is 1 in LobbyScene
  // and 2 from here on.
  scene = "MatchScene";
  st.stLESceneButtonClicked("对局红包", true);
  st.stLEMatchButtonClicked("认输");
  st.stLEMatchButtonClicked("求和", 1);
  st.stLEHongzuanAlertClicked("微信提现", 30);
  // An argument left out appears in the label as the text nil, so the number of fields stays the
  // same.
  st.stLEHongzuanAlertClicked("Vemo提现说明");
  st.stLERmbFuncActived("92_0", 1);
  st.stLERmbFuncActived("101_0", 3, "load", 5);
  st.stLETaskCompleted(3, "完成对局");
  st.stLESettleButtonClicked(1, "再来一局");
  st.stLEWxCashoutAlertClicked("复制公众号");
  st.stLEAliCashoutAlertClicked("提交");
  st.stLEShareGameAlertClicked(std::string_view("3"));
  st.stLEShareGameAlertClicked(Json(12));
  st.stLEDataChanged("a", 2.5);
  st.stLESceneDuration("MatchScene", 42);
  // These last three calls queue nothing: the expected list ends with the scene duration.
  st.stLEChangeNickName("旧", "新");
  st.stLEMailClicked(1);
  st.stLEGetSignRewardSuccess();
  const std::vector<std::string> expected = {
      "100|1798430400;WiFi;desk;u-1;i-1",
      "101|1.25",
      "103|WiFi;LobbyScene;重新连接超时",
      "120|签到;1;1;0",
      "120|邀请;0;1;0",
      "120|提现;0;1;1",
      "120|对局红包;1;2;0",
      "121|认输;0",
      "121|求和;1",
      "125|微信提现;30",
      "125|Vemo提现说明;nil",
      "130|92_0;1;nil;nil",
      "130|101_0;3;load;5",
      "131|3;完成对局",
      "133|1;再来一局",
      "155|复制公众号",
      "156|提交",
      "160|3",
      "160|12",
      "105|a;2.5",
      "0|MatchScene;42",
  };
  EXPECT_EQ(labels(), expected);
  EXPECT_TRUE(fake.sent.empty());
}

// The semicolon separates label fields, so one inside the text would shift them. Each of ; , $ "
// and the newline, return and tab characters becomes one *, while the separator after the scene
// name stays.
TEST_F(STManagerTest, ClientErrorMasksSeparatorsAndNamesAMissingScene) {
  struct Case {
    const char* scene;
    const char* text;
    const char* label;
  };
  const Case cases[] = {
      {"MatchScene", "plain error", "MatchScene;plain error"},
      {"MatchScene", "a;b,c$d\"e\nf\rg\th", "MatchScene;a*b*c*d*e*f*g*h"},
      {"", "boom", "UNKNOWN;boom"},
      {"LoginScene", "中文;错误", "LoginScene;中文*错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    scene = c.scene;
    st.stLEClientError(c.text);
    // Must be fatal, since back() on an empty queue is undefined.
    ASSERT_FALSE(st.queued().empty());
    EXPECT_EQ(st.queued().back().id, 104);
    EXPECT_EQ(st.queued().back().label, c.label);
  }
  // The frame's report carries its own scene name.
  st.stLEClientError(ClientErrorReport{.sceneName = "", .text = "x;y"});
  EXPECT_EQ(st.queued().back().label, "UNKNOWN;x*y");
  // Values other than strings come back unchanged, type included.
  EXPECT_EQ(STManager::changeStringValue(Json(5)), Json(5));
  EXPECT_EQ(STManager::changeStringValue(Json("a,b")), Json("a*b"));
}

// The stored number is raised before use, modulo 10000: from 9998 come 9999, 0 and 1. With nothing
// stored, or something that is no number, counting starts as if 1 were stored, so the first event
// has 2. One manager serves all the cases, so the sequence has to follow the store as the test
// replaces it.
TEST_F(STManagerTest, RecordsCarryThePlayerAndASequenceModuloTenThousand) {
  struct Case {
    Json stored;  // null: none stored
    std::vector<int> seqs;
  };
  const Case cases[] = {
      {nullptr, {2, 3}},
      {9998, {9999, 0, 1}},
      {"junk", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    if (c.stored.is_null()) UserDefaultManager::shared().data().erase(std::string(kStnumber));
    else setStored(kStnumber, c.stored);
    st.flush();
    for (int expected : c.seqs) {
      st.stLELoadingTime("x");
      EXPECT_EQ(st.queued().back().seq, expected);
    }
    // The store holds the number last used, not the next free one.
    EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kStnumber), c.seqs.back());
  }
  setStored(kPid, 4321);
  now = kStart + 7;
  st.stLELoadingTime("y");
  const STEvent& e = st.queued().back();
  EXPECT_EQ(e.uid, 4321);
  EXPECT_EQ(e.ver, "t.1.0.1.100001");
  EXPECT_EQ(e.chn, 997);
  EXPECT_EQ(e.time, kStart + 7);
  // The counter is saved a second after the event.
  EXPECT_TRUE(UserDefaultManager::shared().state().hasPendingSave());
}

TEST_F(STManagerTest, BatchesLeaveOnTheirTimingRule) {
  http.setLogUrl("http://st.test/log");
  // Before the check runs, each event leaves at once.
  st.stLELoadingTime("early");
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(postedLines(0), (std::vector<std::string>{"2026-12-28 12:00:00;2;101;early"}));
  EXPECT_EQ(fake.header(0, "Content-type"), "application/octet-stream");

  st.startSendEventScheduler();
  EXPECT_EQ(st.lastSendTime(), kStart);
  // Four events waiting 20 s after the last batch stay; the fifth leaves at the next check.
  step(15);
  // The clock stands at kStart + 15. The check at 20 s sees four events and holds them; the one at
  // 25 s sees five and sends.
  for (int i = 0; i < 4; ++i) st.stLELoadingTime("a" + std::to_string(i));
  step(5);
  EXPECT_EQ(fake.sent.size(), 1u);
  st.stLELoadingTime("a4");
  step(5);
  ASSERT_EQ(fake.sent.size(), 2u);
  EXPECT_EQ(postedLines(1).size(), 5u);

  // A single event waits for 30 s.
  st.stLELoadingTime("b");
  // Counted from the batch sent at 25 s: at 50 s only 25 s have passed, at 55 s the full 30.
  step(25);
  EXPECT_EQ(fake.sent.size(), 2u);
  step(5);
  ASSERT_EQ(fake.sent.size(), 3u);
  EXPECT_EQ(postedLines(2).size(), 1u);

  // Eleven within 5 s of a batch leave at the next check.
  for (int i = 0; i < 11; ++i) st.stLELoadingTime("c");
  step(5);
  ASSERT_EQ(fake.sent.size(), 4u);
  EXPECT_EQ(postedLines(3).size(), 11u);
  EXPECT_TRUE(st.queued().empty());
  // Ten do not.
  for (int i = 0; i < 10; ++i) st.stLELoadingTime("d");
  step(5);
  EXPECT_EQ(fake.sent.size(), 4u);
}

// The batch head carries the current player, version and channel; an event repeats a field only
// where its own value differs. The first event was made under player 11 and the head says 22, so
// it keeps its uid and the second drops it.
TEST_F(STManagerTest, BatchNamesWhatDiffersFromTheCurrentValues) {
  setStored(kPid, 11);
  st.stLELoadingTime("old player");
  setStored(kPid, 22);
  st.stLELoadingTime("new player");
  Json batch = st.buildBatch(st.queued());
  EXPECT_EQ(batch.at("uid"), 22);
  EXPECT_EQ(batch.at("ver"), "t.1.0.1.100001");
  EXPECT_EQ(batch.at("chn"), 997);
  EXPECT_FALSE(batch.contains("uuid"));
  EXPECT_EQ(batch.at("events")[0].at("uid"), 11);
  EXPECT_FALSE(batch.at("events")[1].contains("uid"));
  EXPECT_EQ(batch.at("events")[1], (Json{{"id", 101}, {"time", kStart}, {"label", "new player"}, {"seq", 3}}));
  // The uuid enters the head only once one is stored.
  setStored(kUuid, "uu-1");
  EXPECT_EQ(st.buildBatch(st.queued()).at("uuid"), "uu-1");
}

TEST_F(STManagerTest, EventsWaitForAnAddressAndAFullQueueLeavesInSeveralBatches) {
  st.startSendEventScheduler();
  for (int i = 0; i < 250; ++i) st.stLELoadingTime(std::to_string(i));
  step(30);
  EXPECT_EQ(st.queued().size(), 250u);
  EXPECT_TRUE(fake.sent.empty());

  http.setLogUrl("http://st.test/log");
  // The next check after the address is set empties the whole queue, split into posts of at most
  // kBatchLimit events, not one post per check.
  step(5);
  ASSERT_EQ(fake.sent.size(), 3u);
  std::vector<std::string> all;
  for (std::size_t i = 0; i < 3; ++i) {
    auto lines = postedLines(i);
    EXPECT_LE(lines.size(), STManager::kBatchLimit);
    all.insert(all.end(), lines.begin(), lines.end());
    // With no player id stored, the uid is 0.
    EXPECT_EQ(postedBody(i).at("uid"), 0);
  }
  ASSERT_EQ(all.size(), 250u);
  // Joined in post order, the lines keep queue order: event 0 has sequence 2 and event 249 has
  // 251. The time is that of queuing, so the 30 s of waiting do not show.
  for (int i = 0; i < 250; ++i)
    EXPECT_EQ(all[i], "2026-12-28 12:00:00;" + std::to_string(i + 2) + ";101;" + std::to_string(i));

  // A failed post loses its batch and tells the player nothing.
  fake.answer(0, 500);
  fake.answer(1, 200, "not json");
  fake.answer(2, 200, R"({"E":0,"D":{}})");
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(st.queued().empty());
}

TEST_F(STManagerTest, AdNotesForTheDebugPanel) {
  // The note's text is put together from the code, the SDK id, the current time and the message;
  // the ad id is kept apart.
  st.setSDKMsg("load", 200, "101_0", 5);
  ASSERT_EQ(st.getSDKMsg().size(), 1u);
  EXPECT_EQ(st.getSDKMsg()[0].adId, "101_0");
  EXPECT_EQ(st.getSDKMsg()[0].data, "c = 200, sdkId = 5, t = 1798430400 (load)");
}

// Works on the shared manager, which outlives this test, so what is installed here has to be taken
// out again at the end.
TEST(STManagerHooksTest, TheFramesStatisticsReachTheSharedManager) {
  engine::Director::getInstance().reset();
  testing::TempWritableDir writable;
  testing::TestServices services("desktop");
  ManagerStatistics frame;
  installService(&frame);
  STManager& shared = gKVSTMgr();
  std::vector<STEvent> sent;
  // The sink receives the events directly, so no address or transport is needed.
  shared.setSink([&](const std::vector<STEvent>& events) { sent.insert(sent.end(), events.begin(), events.end()); });
  // Pushes out whatever the shared manager may still hold, then forgets it, so that the count
  // below covers this test's event alone. The sink has to be in place first.
  shared.flush();
  sent.clear();

  ASSERT_EQ(&frameStatistics(), &frame);
  frameStatistics().stLEClientError(ClientErrorReport{.sceneName = "MatchScene", .text = "t,1"});
  frameStatistics().startSendEventScheduler();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 104);
  EXPECT_EQ(sent[0].label, "MatchScene;t*1");
  EXPECT_TRUE(shared.isSchedulerRunning());

  shared.stopSendEventScheduler();
  // The sink refers to the local vector sent and must be gone before that is destroyed.
  shared.setSink({});
  // The installed pointer leads to a local object, so it is cleared before the test returns. The
  // cast names the service type, which a bare nullptr could not.
  installService(static_cast<FrameStatistics*>(nullptr));
  engine::Director::getInstance().reset();
}

}  // namespace
}  // namespace app
