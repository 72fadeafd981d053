// The launcher's activation statistic against the development server on the same network loop:
// the server recomputes md5(body + tp + key) and counts the event.
#if defined(__GNUC__) && !defined(__clang__)
// GCC reports a false maybe-uninitialized inside Beast's parser once it is inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include "devserver/DevServer.h"
#include "devserver/HttpApi.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/models/st/STManager.h"
#include "src/launch/network/LaunchHttpManager.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "tests/app/FakeHost.h"
#include "tests/app/utils/StoreTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace launch {
namespace {

// Each test drives the process-wide launch manager and launch globals, so both SetUp and TearDown
// reset them and no state passes to the next test. Client and server share one network loop, and
// the waits in runUntil let both sides progress.
class LaunchStatisticsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    setLaunchAppMiddleMgr(nullptr);
    gLaunchMgr().reset();
    app::resetLaunchGlobals();
    // The server must be running before logUrl is built, because the port is read from it. A
    // failed start skips the test body but not TearDown, which therefore tests server before
    // stopping it.
    ASSERT_TRUE(server.start([] { return std::int64_t{1700000000}; }));
    app::launchGlobals().logUrl = "http://127.0.0.1:" + std::to_string(server->httpPort()) +
                                  std::string(devserver::HttpApi::kStatisticsPath);
  }
  void TearDown() override {
    gLaunchMgr().reset();
    if (server) server->stop();
    // The condition is never true, so this turns the loop for 0.02 s and lets handlers left over
    // from the stop run before the globals are reset.
    engine::net::runUntil([] { return false; }, 0.02);
    setLaunchAppMiddleMgr(nullptr);
    app::resetLaunchGlobals();
    engine::Director::getInstance().reset();
  }

  app::testing::QuietLog quiet;
  app::testing::FakeOutput output;  // the console stays quiet
  app::testing::TempWritableDir dir;
  app::testing::ScenarioServer server;
};

TEST_F(LaunchStatisticsServerTest, TheServerAcceptsTheActivationAndItsSignature) {
  STManager& st = gLaunchMgr().getSTManager();
  ASSERT_TRUE(st.stClientActivate());
  ASSERT_TRUE(st.stClientActivate());
  EXPECT_TRUE(engine::net::runUntil([&] { return server->store().statEventTotal() == 2; }, 5));
  // The server can count an event before the client has handled the reply, so the empty queue
  // needs a wait of its own.
  EXPECT_TRUE(engine::net::runUntil([] { return gLaunchMgr().getHttpManager().pendingCount() == 0; }, 5));

  // The reply reaches the request with the server's success code.
  std::optional<int> code;
  ASSERT_TRUE(gLaunchMgr().getHttpManager().sendLogServer(
      LaunchRequestBase::Value{{"uid", 0}, {"events", LaunchRequestBase::Value::array()}},
      [&](LaunchRequestBase& r) { code = r.getCode(); }, "launch_send_st_data"));
  // An empty optional means no reply yet; the assert keeps the dereference below from reading one.
  ASSERT_TRUE(engine::net::runUntil([&] { return code.has_value(); }, 5));
  EXPECT_EQ(*code, 200);
}

TEST_F(LaunchStatisticsServerTest, AFailedPostGivesCode300AndIsDropped) {
  // Only the path differs from the address set in SetUp, so the failure comes from the request's
  // target and not from a stopped server.
  app::launchGlobals().logUrl = "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/no-such-path";
  std::optional<int> code;
  ASSERT_TRUE(gLaunchMgr().getHttpManager().sendLogServer(
      LaunchRequestBase::Value{{"events", LaunchRequestBase::Value::array()}},
      [&](LaunchRequestBase& r) { code = r.getCode(); }, "launch_send_st_data"));
  ASSERT_TRUE(engine::net::runUntil([&] { return code.has_value(); }, 5));
  EXPECT_EQ(*code, 300);
  EXPECT_EQ(server->store().statEventTotal(), 0);
  EXPECT_EQ(gLaunchMgr().getHttpManager().pendingCount(), 0u);
}

}  // namespace
}  // namespace launch
