/*
 * Checks the launcher's message bus: registering, sending and unregistering by name, and its
 * separation from the game's bus. A recorder registers as listener and keeps each event it hears,
 * so the tests read delivery from its list. sendLaunchMsg delivers before it returns, while
 * reports from the host bridge need the clock to run first.
 */
#include "src/launch/utils/LaunchMsgManager.h"

#include <gtest/gtest.h>

#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "tests/launch/LaunchTestSupport.h"

namespace launch {
namespace {

class LaunchBusTest : public launchtest::LaunchFixture {};

TEST_F(LaunchBusTest, NamesMatchWithoutCaseAndEventsCarryTheUpperCaseName) {
  recorder.listen("e_response_version");
  sendLaunchMsg("E_RESPONSE_VERSION");
  sendLaunchMsg("e_response_version", LaunchPayload{{"code", 200}});
  sendLaunchMsg("nobody listens");
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].name, "E_RESPONSE_VERSION");
  EXPECT_FALSE(recorder.heard[0].hasPayload);
  EXPECT_EQ(recorder.heard[1].payload, (LaunchPayload{{"code", 200}}));
}

// Sending ignores case but unregistering does not. The upper-case name removes nothing, so the
// next send is still heard; only the exact registered name ends the registration.
TEST_F(LaunchBusTest, UnregisterFindsOnlyTheNameAsRegistered) {
  recorder.listen("e_response_version");
  unregLaunchMsg(recorder, "E_RESPONSE_VERSION");
  sendLaunchMsg("e_response_version");
  EXPECT_EQ(recorder.heard.size(), 1u);
  unregLaunchMsg(recorder, "e_response_version");
  sendLaunchMsg("e_response_version");
  EXPECT_EQ(recorder.heard.size(), 1u);
  EXPECT_TRUE(recorder.launchMsgNames().empty());

  launchtest::BusRecorder never;
  unregAllLaunchMsg(never);  // nothing to do
  recorder.listen("a");
  recorder.listen("b");
  unregAllLaunchMsg(recorder);
  sendLaunchMsg("a");
  sendLaunchMsg("b");
  // Still the one event from the start of the test, so neither "a" nor "b" was delivered.
  EXPECT_EQ(recorder.heard.size(), 1u);
}

TEST_F(LaunchBusTest, TheHostBridgeReportsReachLauncherListenersOnly) {
  app::MsgManager gameBus;
  app::testing::UsingGameBus usingGameBus(gameBus);
  launchtest::BusRecorder onGame;
  gameBus.regMsg(onGame, [&](const app::MsgEvent& e) { onGame.heard.push_back({std::string(e.name), e.msg(), e.hasMsg(), 0}); },
                 "e_middle_did_download_finished");
  recorder.listen("e_middle_did_download_finished");
  launchEventCallBack("update.downloadFinished|1|");
  // Together with the 0.02 s below this brackets the delay of a host report: nothing at 0.04 s,
  // delivered by 0.06 s.
  runFor(0.04);
  EXPECT_TRUE(recorder.heard.empty());
  runFor(0.02);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].payload, (LaunchPayload{{"result", 1}}));
  EXPECT_TRUE(onGame.heard.empty());
  // A message on the launcher bus is never heard on the game's.
  sendLaunchMsg("e_middle_did_download_finished");
  EXPECT_TRUE(onGame.heard.empty());
}

// The exception must stay inside the dispatch: it may neither keep the recorder from its event nor
// escape from sendLaunchMsg.
TEST_F(LaunchBusTest, AThrowingListenerLeavesTheOthersRunning) {
  LaunchMsgTarget thrower;
  regLaunchMsg(thrower, [](const MsgEvent&) { throw std::runtime_error("listener"); }, "e_x");
  recorder.listen("e_x");
  sendLaunchMsg("e_x");
  EXPECT_EQ(recorder.heard.size(), 1u);
}

}  // namespace
}  // namespace launch
