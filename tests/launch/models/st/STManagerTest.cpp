/*
 * Checks the launcher's statistics: the sequence number and first activation time kept in the user
 * defaults, the log sender's refusals, the text of an event line and the code that a reply turns
 * into. The fixture gives the statistics manager its own clock, so a test moves time by changing a
 * field. No log server takes part: sends are refused, and replies are fed to a request by hand.
 */
#include "src/launch/models/st/STManager.h"

#include <gtest/gtest.h>

#include "src/launch/network/LaunchHttpManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "tests/launch/LaunchTestSupport.h"

namespace launch {
namespace {

using Value = nlohmann::ordered_json;

class LaunchSTManagerTest : public launchtest::LaunchFixture {
 protected:
  void SetUp() override {
    LaunchFixture::SetUp();
    // Reads the field at each call, so a later change such as clock += 50 takes effect at once.
    st().setTimeSource([this] { return clock; });
  }
  STManager& st() { return gLaunchMgr().getSTManager(); }
  LaunchUserDefaultManager& store() { return gLaunchMgr().getUserDefaultManager(); }
  std::int64_t clock = 1700000000;
};

TEST_F(LaunchSTManagerTest, SequenceAdvancesAlsoWithoutAnAddressAndWraps) {
  EXPECT_FALSE(st().stClientActivate());  // no statistics address: nothing posted
  EXPECT_EQ(store().getValueForKey("stnumber"), 1);
  EXPECT_EQ(store().getValueForKey("clientActivateTime"), 1700000000);
  clock += 50;
  EXPECT_FALSE(st().stClientActivate());
  EXPECT_EQ(store().getValueForKey("stnumber"), 2);
  EXPECT_EQ(store().getValueForKey("clientActivateTime"), 1700000000);  // set once
  store().setValueForKey("stnumber", STManager::kSeqModulus - 1);
  st().addEvent(100, "x");
  EXPECT_EQ(store().getValueForKey("stnumber"), 0);
  EXPECT_EQ(gLaunchMgr().getHttpManager().pendingCount(), 0u);
}

TEST_F(LaunchSTManagerTest, TheSenderRefusesWithoutNameBodyOrWebAddress) {
  auto& http = gLaunchMgr().getHttpManager();
  struct Row {
    std::optional<std::string> url;
    std::string name;
    Value body;
  };
  // Each row spoils one input and keeps the others good, so a failure points at that input.
  const Row rows[] = {
      {std::nullopt, "n", Value::object()},
      {"http://127.0.0.1:9/log", "", Value::object()},
      {"http://127.0.0.1:9/log", "n", nullptr},
      {"file:///tmp/log", "n", Value::object()},
      {"", "n", Value::object()},
  };
  for (const auto& r : rows) {
    app::launchGlobals().logUrl = r.url;
    std::string error;
    EXPECT_FALSE(http.sendLogServer(r.body, {}, r.name, &error)) << r.url.value_or("none") << " " << r.name;
    EXPECT_EQ(error, "请求的数据是nil类型");
  }
  EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(LaunchSTManagerTest, EventLinesAndTheReplyCode) {
  // Time 0 comes out as 08:00:00, eight hours ahead of UTC; the label stands last and keeps its
  // own ';' unescaped.
  EXPECT_EQ(LaunchHttpManager::eventLine(Value{{"id", 100}, {"time", 0}, {"label", "a;b"}, {"seq", 7}}),
            "1970-01-01 08:00:00;7;100;a;b");
  struct Row {
    Value reply;
    int code;
  };
  const Row rows[] = {{Value{{"E", 0}}, 200}, {Value{{"E", 52}}, 52}, {Value::object(), 300}};
  for (const auto& r : rows) {
    // 0 is no row's expected code, so a callback that never ran fails the check.
    int heard = 0;
    LaunchRequestBase request(Value::object(), [&](LaunchRequestBase& q) { heard = q.getCode(); }, "n");
    request.handleResponse(r.reply);
    EXPECT_EQ(heard, r.code) << r.reply.dump();
    EXPECT_EQ(request.getResponseModel(), r.reply);
  }
}

}  // namespace
}  // namespace launch
