// The statistics events against the development server: what the server recorded shows the
// batches leaving on their timing rule, with their sequence numbers and labels.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <utility>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/HttpApi.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"
#include "junqi_source_dir.h"
#include "src/app/configs/Keys.h"
#include "src/app/models/st/STManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app {
namespace {

constexpr double kWait = 5;
constexpr std::int64_t kStart = 1798430400;  // 2026-12-28 12:00:00 at UTC+8

const Keys& fileKeys() {
  static const Keys keys = *Keys::fromFile(std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json");
  return keys;
}

class StatisticsServerTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    ServicesTest::SetUp();
    ASSERT_TRUE(server.start([this] { return now; }));
    http = std::make_unique<HttpClient>(HttpTransport{}, &fileKeys());
    http->setTimeSource([this] { return now; });
    http->setLogUrl("http://127.0.0.1:" + std::to_string(server->httpPort()) +
                    std::string(devserver::HttpApi::kStatisticsPath));
    st = std::make_unique<STManager>(
        STSources{.sceneName = [this] { return scene; },
                  .networkTypeName = [] { return std::string("WiFi"); },
                  .now = [this] { return now; },
                  .deviceInfo = [] { return std::string("Simulator Mac|Mac 10|1136*640"); },
                  .udid = [] { return std::string("udid-1"); },
                  .idfa = [] { return std::string("MAC_SIMULATOR_IDFA_IS_NIL"); },
                  .version = [] { return std::optional<std::string>("t.1.0.1.100001"); },
                  .channel = [] { return std::int64_t{997}; }},
        http.get());
  }
  void TearDown() override {
    st.reset();
    http.reset();
    if (server) server->stop();
    engine::net::runUntil([] { return false; }, 0.02);
    ServicesTest::TearDown();
    engine::Director::getInstance().reset();
  }

  void step(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      ++now;
      engine::Director::getInstance().runFor(1);
    }
  }
  const devserver::HttpApi& api() { return server->api(); }
  // Waits until the server has taken `posts` posts in all; false when it took another number.
  bool posts(int expected) {
    engine::net::runUntil([&] { return api().statPosts() >= expected; }, kWait);
    engine::net::runUntil([] { return false; }, 0.05);  // nothing more on its way
    return api().statPosts() == expected;
  }
  std::vector<int> seqsOfPost(int post) {
    std::vector<int> out;
    for (const auto& line : api().statLines())
      if (line.post == post) out.push_back(line.seq);
    return out;
  }

  std::int64_t now = kStart;
  std::string scene = "LobbyScene";
  testing::ScenarioServer server;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<STManager> st;
};

TEST_F(StatisticsServerTest, BatchesReachTheServerOnTheirRuleWithSequenceAndLabels) {
  UserDefaultManager::shared().data()[std::string(kStnumber)] = 9997;
  UserDefaultManager::shared().data()[std::string(kPid)] = 100123;

  // Before the check runs, the start event leaves at once.
  st->stLEActive();
  ASSERT_TRUE(posts(1));
  ASSERT_EQ(api().statLines().size(), 1u);
  const devserver::StatLine& active = api().statLines()[0];
  EXPECT_EQ(active.uid, 100123);
  EXPECT_EQ(active.time, "2026-12-28 12:00:00");
  EXPECT_EQ(active.seq, 9998);
  EXPECT_EQ(active.id, 100);
  EXPECT_EQ(active.label, "1798430400;WiFi;Simulator Mac|Mac 10|1136*640;udid-1;MAC_SIMULATOR_IDFA_IS_NIL");

  st->startSendEventScheduler();
  // 15 s after the first batch four events wait, through the next check.
  step(15);
  st->stLESceneButtonClicked("签到", 0);
  st->stLESceneButtonClicked("邀请");
  st->stLERmbFuncActived("92_0", 1);
  st->stLEClientError("bad;thing, here");
  step(5);
  EXPECT_TRUE(posts(1));
  // The fifth sends them at the next check.
  st->stLETaskCompleted(3, "完成对局");
  step(5);
  ASSERT_TRUE(posts(2));
  EXPECT_EQ(seqsOfPost(2), (std::vector<int>{9999, 0, 1, 2, 3}));
  std::vector<std::string> labels;
  for (const auto& line : api().statLines())
    if (line.post == 2) labels.push_back(std::to_string(line.id) + "|" + line.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"120|签到;1;1;0", "120|邀请;0;1;0", "130|92_0;1;nil;nil",
                                              "104|LobbyScene;bad*thing* here", "131|3;完成对局"}));
  EXPECT_EQ(api().statLines().back().time, "2026-12-28 12:00:20");

  // One event waits 30 s.
  st->stLELoadingTime("2.50");
  step(25);
  EXPECT_TRUE(posts(2));
  step(5);
  ASSERT_TRUE(posts(3));
  EXPECT_EQ(seqsOfPost(3), (std::vector<int>{4}));

  // More than ten leave at the next check; more than a hundred in several posts, which may reach
  // the server in either order.
  for (int i = 0; i < 130; ++i) st->stLELoadingTime(std::to_string(i));
  step(5);
  ASSERT_TRUE(posts(5));
  std::vector<int> first = seqsOfPost(4), second = seqsOfPost(5);
  if (first.size() < second.size()) std::swap(first, second);
  ASSERT_EQ(first.size(), 100u);
  ASSERT_EQ(second.size(), 30u);
  first.insert(first.end(), second.begin(), second.end());
  std::vector<int> expected(130);
  std::iota(expected.begin(), expected.end(), 5);
  EXPECT_EQ(first, expected) << "every event once, in order within its post";
  EXPECT_EQ(server->store().statEventTotal(), 1 + 5 + 1 + 130);
}

}  // namespace
}  // namespace app
