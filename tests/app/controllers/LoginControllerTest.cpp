/*
 * Follows the login screen on a stepped clock, from the connect made on entry to a scene switch or
 * an alert. The bar climbs to 25 in the first half second, and auth or data replies that arrive in
 * that time are held until it ends. It then moves towards 90 until data arrives or 10 s have
 * passed. A successful data reply starts the last stage, which fills the bar and then enters the
 * lobby or the match, while refusals, network changes and HTTP failures stop the run with an
 * alert.
 */
#include "src/app/controllers/LoginController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "src/app/scenes/LoginScene.h"
#include "src/app/views/login/LoginSceneRootLayer.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "tests/app/scenes/ScenesTestSupport.h"

namespace app::testing {
namespace {

class LoginControllerTest : public ScenesTest {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    enterScene("LoginScene");
    controller = dynamic_cast<LoginController*>(current()->getController());
    ASSERT_NE(controller, nullptr);
    root = controller->getLoginRootLayer();
    ASSERT_NE(root, nullptr);
    // Drops the login scene's own entry, so that entered later holds just the switches that
    // follow.
    entered.clear();
  }
  // Time since the controller was made (entering took 0.02 s).
  void stepTo(double seconds) { step(seconds - elapsed_); elapsed_ = seconds; }
  // The code goes to the top level of the message beside the extra keys, and extra is taken by
  // value so that it can be added there.
  static void reply(std::string_view name, int code, json extra = json::object()) {
    extra["code"] = code;
    sendMsg(name, extra);
  }

  LoginController* controller = nullptr;
  views::LoginSceneRootLayer* root = nullptr;

 private:
  // Starting at 0.02 makes the first stepTo(0.25) step 0.23 s. Plain step() calls are not counted
  // here, so the controller's real age runs ahead of this value after one.
  double elapsed_ = 0.02;
};

TEST_F(LoginControllerTest, BarReachesQuarterAtHalfASecondAndNinetyPercentWhenTheLoginTimesOut) {
  EXPECT_EQ(login->connects, 1);
  EXPECT_FALSE(controller->getEnableAutoLogin());
  EXPECT_FALSE(controller->getMinEnabled());
  // Halfway through the first stage the wide range shows just that the bar is moving; at 0.52 s,
  // right after the stage ends, it has to be close to 25.
  stepTo(0.25);
  EXPECT_GT(root->getProgress(), 5);
  EXPECT_LT(root->getProgress(), 20);
  stepTo(0.52);
  EXPECT_NEAR(root->getProgress(), 25, 1.5);
  EXPECT_TRUE(controller->isFirstStageDone());
  // 9.9 s and 10.05 s lie on either side of the 10 s time-out.
  stepTo(9.9);
  EXPECT_FALSE(hasAlert(6));
  stepTo(10.05);
  EXPECT_NEAR(root->getProgress(), 90, 1);
  EXPECT_TRUE(controller->isTimedOut());
  EXPECT_TRUE(hasAlert(6)) << "the network-error alert with code=-2";
  EXPECT_TRUE(entered.empty());
  stepTo(20);
  EXPECT_TRUE(entered.empty()) << "the screen stays after a failure";
}

TEST_F(LoginControllerTest, EarlyRefusalWaitsForTheFirstStageLateOneShowsAtOnceAndStopsTheBar) {
  stepTo(0.2);
  reply("responseAuth", 40);
  EXPECT_FALSE(hasAlert(21));
  // The refusal came at 0.2 s, inside the first stage, so its alert opens when that stage ends at
  // about 0.5 s.
  stepTo(0.52);
  EXPECT_TRUE(hasAlert(21));
  EXPECT_FALSE(hasAlert(6));
  EXPECT_TRUE(controller->isRefused());
  const float at = root->getProgress();
  stepTo(2);
  EXPECT_EQ(root->getProgress(), at) << "the second stage never started";

  // A network change after the refusal shows the refusal again, not stacked twice.
  sendMsg("didChangeNetworkStatus", json{{"status", 1}});
  EXPECT_EQ(alerts()->getAlertCount(), 1);
}

TEST_F(LoginControllerTest, LateRefusalShowsAtOnceAndItsRightButtonEndsTheProgram) {
  stepTo(3);
  const float before = root->getProgress();
  reply("responseAuth", 40);
  ASSERT_TRUE(hasAlert(21));
  // A running bar gains 65 points in about 9.5 s, nearly 7 a second, so one more second would
  // clearly show if it had not stopped.
  stepTo(4);
  EXPECT_NEAR(root->getProgress(), before, 0.01f);

  auto* alert = alerts()->getAlertLayerWithId(21);
  controller->alertDidClickedRight(*alert, nullptr);
  EXPECT_EQ(bridge->exits, 1);
}

TEST_F(LoginControllerTest, NetworkChangeAndHttpFailureFailAtOnceWhateverTheStage) {
  struct Case {
    const char* message;
    double at;
  };
  // Two cases fall in the first stage, where a refusal would be held back, and one in the second;
  // these failures wait in neither.
  for (const Case c : {Case{"didChangeNetworkStatus", 0.1}, Case{"didHttpRequestFail", 0.1},
                       Case{"didChangeNetworkStatus", 4}}) {
    SCOPED_TRACE(std::string(c.message) + " at " + std::to_string(c.at));
    alerts()->popAllAlertLayer(true);
    step(0.05);
    stepTo(c.at);
    sendMsg(c.message, json{{"status", 2}});
    EXPECT_TRUE(hasAlert(6));
    // Nothing pending any more: no time-out, no scene switch.
    step(12);
    // The 12 s just stepped are longer than the 10 s limit, so a time-out still scheduled would
    // have shown by now.
    EXPECT_FALSE(controller->isTimedOut());
    EXPECT_TRUE(entered.empty());
    // A new login screen for the next case.
    enterScene("LoginScene");
    // Both members are raw pointers into the scene just replaced, so they must be fetched again
    // before the next case uses them.
    controller = dynamic_cast<LoginController*>(current()->getController());
    root = controller->getLoginRootLayer();
    entered.clear();
    stepTo(0.02);
  }
}

TEST_F(LoginControllerTest, EarlyDataSuccessCompletesTheBarAndEntersTheLobbyAfterItsLastStage) {
  stepTo(0.3);
  reply("responseAuth", 200);
  reply("responseSwitch", 200);
  reply("responseFetchData", 200, {{"needRestoreGame", false}});
  EXPECT_EQ(login->successes, 0) << "recorded only, until the first stage ends";
  stepTo(0.52);
  EXPECT_EQ(login->successes, 1);
  // The held success starts the last stage at about 0.5 s. It takes about 0.6 s: the bar is full
  // at 1.1 s and the switch has followed by 1.14 s.
  stepTo(1.1);
  EXPECT_NEAR(root->getProgress(), 100, 0.01f);
  EXPECT_TRUE(entered.empty());
  stepTo(1.14);
  EXPECT_EQ(entered, std::vector<std::string>{"LobbyScene"});
  // This test stores no phUuid, so nothing follows the colon.
  EXPECT_EQ(bridge->reports, std::vector<std::string>{"role_loaded:"});
}

TEST_F(LoginControllerTest, RestoredMatchEntersTheMatchSceneWithItsFlag) {
  stepTo(2);
  // needRestoreGame picks MatchScene instead of the lobby and is handed to that scene as
  // restoreGame.
  reply("responseFetchData", 200, {{"needRestoreGame", true}});
  EXPECT_TRUE(controller->getNeedRestore());
  stepTo(2.65);
  ASSERT_EQ(entered, std::vector<std::string>{"MatchScene"});
  EXPECT_EQ(enteredArgs.back(), (json{{"restoreGame", true}}));
}

TEST_F(LoginControllerTest, NetworkChangeDuringTheLastStageCancelsTheSwitch) {
  stepTo(2);
  reply("responseFetchData", 200);
  // 0.3 s after the reply the last stage, about 0.6 s long, is still running and the switch is
  // pending.
  stepTo(2.3);
  sendMsg("didChangeNetworkStatus", json{{"status", 1}});
  EXPECT_TRUE(hasAlert(6));
  stepTo(4);
  EXPECT_TRUE(entered.empty());
}

TEST_F(LoginControllerTest, LeavingReportsTheLoadingTimeAndRoleLoadedIsSentOncePerProcess) {
  // Stored before the data reply, because the role_loaded report takes its id from here.
  gMgr().getUserDefaultManager().setValueForKey("phUuid", "u-1");
  stepTo(1.5);
  reply("responseFetchData", 200);
  stepTo(2.2);
  ASSERT_EQ(entered, std::vector<std::string>{"LobbyScene"});
  step(0.6);  // through the fade
  const auto loading = statistics(101);
  ASSERT_EQ(loading.size(), 1u);
  // Entered 0.02 s before the clock here started; left on the fade's first frame after 2.11 s.
  const double seconds = std::strtod(loading[0].label.c_str(), nullptr);
  EXPECT_NEAR(seconds, 2.13, 0.05);
  // The point sits third from the end, which means two decimals: in "2.13" the size is 4 and the
  // point is at index 1.
  EXPECT_EQ(loading[0].label.find('.'), loading[0].label.size() - 3) << loading[0].label;

  game->relogin();
  step(0.6);
  auto* again = dynamic_cast<LoginController*>(current()->getController());
  ASSERT_NE(again, nullptr);
  reply("responseFetchData", 200);
  step(0.7);
  EXPECT_EQ(std::count(bridge->reports.begin(), bridge->reports.end(), "role_loaded:u-1"), 1);
  // Catches a repeat sent without the id, which the count above would miss.
  EXPECT_EQ(std::count(bridge->reports.begin(), bridge->reports.end(), "role_loaded:"), 0);
  EXPECT_FALSE(again->isNeedAgreePrivacyPolicy());
}

TEST_F(LoginControllerTest, BackKeyDoesNothing) {
  stepTo(3);
  controller->backOnClicked();
  EXPECT_TRUE(entered.empty());
  EXPECT_EQ(alerts()->getAlertCount(), 0);
}

}  // namespace
}  // namespace app::testing
