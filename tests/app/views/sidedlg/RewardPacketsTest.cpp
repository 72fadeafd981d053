// The forced after-match packet, the registration packet and the take-back offer: what each
// offers, how a video's outcome comes back to its buttons, and how each is left.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/views/alert/side/GotRoundRdAlert.h"
#include "src/app/views/alert/side/RegisterHongzuanAlertLayer.h"
#include "src/app/views/alert/side/RevoteBoxAlertLayer.h"
#include "tests/app/views/sidedlg/SideDialogTestSupport.h"

namespace app::views::testing {
namespace {

using engine::ui::Button;

// The task behind the forced packet. Its group, 3, is what the video request has to carry.
const json kMatchTask = {{"id", 3}, {"group", 3}, {"lv", 1}, {"condition", 1}, {"desc", "完成1局对局"}};

// ---- the forced packet ----

class RoundForceTest : public SideDialogTest {
 protected:
  void SetUp() override {
    SideDialogTest::SetUp();
    setTables(json{{"daily_task", json::array({kMatchTask})}});
    // Proves that the table was read before any dialog relies on it. A fatal failure in SetUp
    // keeps the test body from running.
    ASSERT_NE(getTaskManager().getDailyTaskData(3), nullptr);
  }
  void TearDown() override {
    alert.reset();
    SideDialogTest::TearDown();
  }
  GotRoundRdAlert& open(json params = json::object()) {
    alert = mvc::LayerBase::create<GotRoundRdAlert>(params);
    scene->addChild(alert, 10);
    alert->show();
    step(0.01);
    return *alert;
  }
  engine::Node* layout() const { return alert->getLayout(); }
  Button& button(const char* name) { return *find<Button>(layout(), name); }
  // The amount label is hidden until the reward is in, so it serves as the sign that the packet
  // has been opened.
  bool revealed() { return shown(layout(), "labAmount"); }
  std::shared_ptr<GotRoundRdAlert> alert;
};

TEST_F(RoundForceTest, ForFiveSecondsNothingLeavesThenTheGiveUpButtonFadesInFaintly) {
  GotRoundRdAlert& a = open();
  EXPECT_TRUE(shown(layout(), "btnVideo"));
  EXPECT_TRUE(shown(layout(), "nodeCover"));
  EXPECT_FALSE(shown(layout(), "btnClose"));
  EXPECT_FALSE(shown(layout(), "imgTitle"));
  EXPECT_FALSE(revealed());
  // Stops at 4.91 s, just short of the five seconds. The next step brings it to 5.41 s, by which
  // time the fade has reached its faint opacity.
  step(4.9);
  EXPECT_FALSE(shown(layout(), "btnGiveUp"));
  EXPECT_FALSE(a.backKeyOnClicked());
  a.blockLayerDidClicked(*a.getBlockLayer());
  EXPECT_FALSE(a.getHiding());
  step(0.5);
  EXPECT_TRUE(shown(layout(), "btnGiveUp"));
  EXPECT_EQ(button("btnGiveUp").getOpacity(), GotRoundRdAlert::kGiveUpFaintOpacity);
  // The button is the only new way out: the back key stays refused after the five seconds as well.
  EXPECT_FALSE(a.backKeyOnClicked());
}

TEST_F(RoundForceTest, AVideoTapShowsTheGiveUpButtonFullyAtOnceAndAsksForTheMatchTasksVideo) {
  open();
  // Well inside the five seconds, so the give-up button can only be showing because of the tap.
  step(1);
  tapOn(button("btnVideo"));
  EXPECT_FALSE(button("btnVideo").isEnabled());
  EXPECT_TRUE(shown(layout(), "btnGiveUp"));
  EXPECT_EQ(button("btnGiveUp").getOpacity(), 255);
  EXPECT_TRUE(getTaskManager().isInRoundForceAlter());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].position, 90);
  EXPECT_EQ(red::intOf(videos[0].award, "group"), 3);
  // The cancelled fade-in never dims it again.
  step(6);
  EXPECT_EQ(button("btnGiveUp").getOpacity(), 255);
}

TEST_F(RoundForceTest, OnlyTheRewardOfItsOwnRewardedVideoRevealsTheAmount) {
  open();
  // Another dialog's reward, heard while this one is open.
  reply("responseRecvTaskRw", 200, {{"items", cash(999)}});
  EXPECT_FALSE(revealed());
  tapOn(button("btnVideo"));
  // The full view starts the wait for the reward. The same kind of reply that was ignored a moment
  // ago is accepted from now on.
  adClosed(90, true);
  // The reward request is on its way: no second video meanwhile.
  EXPECT_FALSE(button("btnVideo").isEnabled());
  EXPECT_TRUE(alert->isAwaitingReward());
  reply("responseRecvTaskRw", 200, {{"items", cash(150)}, {"rwTimes", 1}, {"groupId", 3}});
  EXPECT_TRUE(revealed());
  // The amount comes in hundredths, so 150 is shown as 1.50.
  EXPECT_EQ(find<engine::ui::Text>(layout(), "labAmount")->getString(), "1.50元");
  EXPECT_FALSE(shown(layout(), "nodeCover"));
  EXPECT_TRUE(shown(layout(), "imgTitle"));
  EXPECT_TRUE(shown(layout(), "btnClose"));
  EXPECT_FALSE(button("btnVideo").isEnabled());
}

// Each case runs on a newly opened dialog. The refused reward goes one step further than the
// others: the video is watched to its end and only the server's 503 gives the button back.
TEST_F(RoundForceTest, EveryOutcomeWithoutTheRewardGivesTheVideoButtonBack) {
  struct Case {
    const char* what;
    std::function<void(RoundForceTest&)> outcome;
  };
  const Case cases[] = {
      {"closed before its end", [](RoundForceTest&) { adClosed(90, false); }},
      {"not shown", [](RoundForceTest&) { adShowed(90, 501); }},
      {"a refused reward", [](RoundForceTest&) {
         adClosed(90, true);
         reply("responseRecvTaskRw", 503);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    tapOn(button("btnVideo"));
    ASSERT_FALSE(button("btnVideo").isEnabled());
    // Another position's outcome is not this dialog's.
    adClosed(92, false);
    EXPECT_FALSE(button("btnVideo").isEnabled());
    c.outcome(*this);
    EXPECT_TRUE(button("btnVideo").isEnabled());
    EXPECT_FALSE(revealed());
    alert->removeFromParent();
    step(0.3);
  }
  // A video that cannot start gives it back at once.
  videoStarts = false;
  open();
  tapOn(button("btnVideo"));
  EXPECT_TRUE(button("btnVideo").isEnabled());
}

TEST_F(RoundForceTest, ClosingJumpsAsAskedAndClearsTheForcedFlag) {
  struct Case {
    json params;
    int newGames;
    std::vector<std::string> scenes;
  };
  // Registered once for all cases; each round clears only what has been heard.
  hear("event_new_game");
  // Only the two known jump actions lead anywhere. An unknown one, or none at all, just closes the
  // dialog and still clears the forced flag.
  const Case cases[] = {
      {{{"jump_act", "open_next_round"}}, 1, {}},
      {{{"jump_act", "back_to_main"}}, 0, {"LobbyScene"}},
      {{{"jump_act", "somewhere"}}, 0, {}},
      {json::object(), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    heard.clear();
    scenes.clear();
    open(c.params);
    // The close button appears only with the revealed amount, so each round has to earn the reward
    // before it can leave.
    tapOn(button("btnVideo"));
    adClosed(90, true);
    reply("responseRecvTaskRw", 200, {{"items", cash(150)}});
    step(0.3);
    tapOn(button("btnClose"));
    EXPECT_TRUE(alert->getHiding());
    EXPECT_FALSE(getTaskManager().isInRoundForceAlter());
    EXPECT_EQ(heardCount("event_new_game"), c.newGames);
    std::vector<std::string> entered;
    for (const auto& s : scenes) entered.push_back(s.first);
    EXPECT_EQ(entered, c.scenes);
    step(0.3);
  }
}

// ---- the registration packet ----

class RegisterPacketTest : public SideDialogTest {
 protected:
  void TearDown() override {
    alert.reset();
    SideDialogTest::TearDown();
  }
  RegisterHongzuanAlertLayer& open() {
    alert = mvc::LayerBase::create<RegisterHongzuanAlertLayer>();
    scene->addChild(alert, 10);
    alert->show();
    step(0.01);
    return *alert;
  }
  engine::Node* layout() const { return alert->getLayout(); }
  std::shared_ptr<RegisterHongzuanAlertLayer> alert;
};

TEST_F(RegisterPacketTest, TheTitleSaysTwentyYuanForFourTags) {
  for (const char* t : {"q", "s", "d", "e"})
    EXPECT_STREQ(RegisterHongzuanAlertLayer::titleFrameFor(std::string(t)), "hongzuan_word_twentyyuan.png") << t;
  for (const char* t : {"a", "o", "p", "r", "b", "c", ""})
    EXPECT_STREQ(RegisterHongzuanAlertLayer::titleFrameFor(std::string(t)), "hongzuan_word_tenyuan.png") << t;
  // No tag at all is treated like an unlisted or empty one and gets the ten-yuan title.
  EXPECT_STREQ(RegisterHongzuanAlertLayer::titleFrameFor(std::nullopt), "hongzuan_word_tenyuan.png");
}

TEST_F(RegisterPacketTest, AFailedRewardOffersThePacketAgainAndASuccessfulOneStampsTheAmount) {
  RegisterHongzuanAlertLayer& a = open();
  // The pulse marks a packet that is on offer. It stops with the tap, stays off while the reward
  // is awaited and returns together with the enabled button when the reward fails.
  EXPECT_TRUE(a.isPulsing());
  EXPECT_FALSE(shown(layout(), "nodeOpened"));
  tapOn(*a.getOpenButton());
  EXPECT_FALSE(a.getOpenButton()->isEnabled());
  EXPECT_FALSE(a.isPulsing());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].position, 92);
  // The request states the amount in yuan, while the reply further down gives 288 hundredths; both
  // stand for the 2.88 on the label.
  EXPECT_EQ(videos[0].award, (json{{"rmb", 2.88}}));
  adClosed(92, true);
  EXPECT_FALSE(a.isPulsing());
  reply("responseRecvRegRw", 502);
  EXPECT_TRUE(a.isPulsing());
  EXPECT_TRUE(a.getOpenButton()->isEnabled());
  EXPECT_FALSE(a.isOpened());

  step(0.3);
  tapOn(*a.getOpenButton());
  adClosed(92, true);
  reply("responseRecvRegRw", 200, {{"items", cash(288)}});
  EXPECT_TRUE(a.isOpened());
  EXPECT_TRUE(shown(layout(), "nodeOpened"));
  EXPECT_FALSE(shown(layout(), "nodeUnopen"));
  ASSERT_NE(a.getAmountLabel(), nullptr);
  EXPECT_EQ(a.getAmountLabel()->getString(), "2.88元");
  // Right after the reply the label is still at its enlarged scale, and within 0.4 s it shrinks to
  // normal size.
  EXPECT_FLOAT_EQ(a.getAmountLabel()->getScale(), RegisterHongzuanAlertLayer::kStampScale);
  step(0.4);
  EXPECT_FLOAT_EQ(a.getAmountLabel()->getScale(), 1);
}

TEST_F(RegisterPacketTest, AnUnwatchedOrUnshownVideoOffersThePacketAgain) {
  RegisterHongzuanAlertLayer& a = open();
  // Both outcomes run on the same dialog, so the second round also proves that the packet can be
  // tapped again after the first.
  for (auto outcome : {std::function<void()>([] { adClosed(92, false); }), std::function<void()>([] { adShowed(92, 501); })}) {
    tapOn(*a.getOpenButton());
    // Without this the later check could pass on a pulse that had never stopped.
    ASSERT_FALSE(a.isPulsing());
    outcome();
    EXPECT_TRUE(a.isPulsing());
    EXPECT_TRUE(a.getOpenButton()->isEnabled());
    step(0.3);
  }
  videoStarts = false;
  tapOn(*a.getOpenButton());
  EXPECT_TRUE(a.isPulsing());
}

TEST_F(RegisterPacketTest, OnAndroidTheCloseButtonWaitsThreeSecondsButTheBackKeyCloses) {
  // Set before open, because the platform decides how the close button is laid out and when it
  // shows.
  android = true;
  RegisterHongzuanAlertLayer& a = open();
  engine::Node* close = find(layout(), "btnClose");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->isVisible());
  // Makes 2.91 s with the frame run by open, still under the three seconds; the next step reaches
  // 3.11 s.
  step(2.9);
  EXPECT_FALSE(close->isVisible());
  step(0.2);
  EXPECT_TRUE(close->isVisible());
  EXPECT_EQ(close->getOpacity(), RegisterHongzuanAlertLayer::kAndroidCloseOpacity);
  EXPECT_FLOAT_EQ(close->getPositionY(), -100);
  EXPECT_TRUE(a.backKeyOnClicked());
  EXPECT_TRUE(a.getHiding());
}

// ---- the take-back offer ----

class RevoteTest : public SideDialogTest {
 protected:
  void TearDown() override {
    alert.reset();
    SideDialogTest::TearDown();
  }
  RevoteBoxAlertLayer& open() {
    // The result and status given here are the ones the dialog has to hand on when the player
    // accepts the result.
    alert = mvc::LayerBase::create<RevoteBoxAlertLayer>(json{{"result", -1}, {"status", 1}});
    scene->addChild(alert, 10);
    alert->show();
    step(0.01);
    return *alert;
  }
  std::shared_ptr<RevoteBoxAlertLayer> alert;
};

TEST_F(RevoteTest, OnlyTheConfirmedTakeBackOrTheAcceptedResultLeaveIt) {
  RevoteBoxAlertLayer& a = open();
  EXPECT_FALSE(shown(a.getLayout(), "btnClose"));
  // Every way of dismissing the dialog without choosing is refused: there is no close button, the
  // back key returns false and a tap outside changes nothing.
  EXPECT_FALSE(a.backKeyOnClicked());
  a.blockLayerDidClicked(*a.getBlockLayer());
  EXPECT_FALSE(a.getHiding());
  tapOn(*a.getVideoButton());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].position, 105);
  adClosed(105, true);
  // Watched to its end: the button waits for the moves to come back.
  EXPECT_FALSE(a.getVideoButton()->isEnabled());
  // A failed take-back keeps the dialog up; only the message with code 200 closes it.
  sendMsg("event_revote_chess", json{{"code", 500}});
  EXPECT_FALSE(a.getHiding());
  sendMsg("event_revote_chess", json{{"code", 200}});
  EXPECT_TRUE(a.getHiding());
  // A result whose moves were taken back must not be settled as well.
  EXPECT_TRUE(settled.empty());
}

TEST_F(RevoteTest, AFailedVideoOffersAgainAndAcceptingSettlesTheResult) {
  RevoteBoxAlertLayer& a = open();
  tapOn(*a.getVideoButton());
  adClosed(105, false);
  EXPECT_TRUE(a.getVideoButton()->isEnabled());
  step(0.3);
  tapOn(*a.getVideoButton());
  adShowed(105, 501);
  EXPECT_TRUE(a.getVideoButton()->isEnabled());
  step(0.3);
  tapOn(*find<Button>(a.getLayout(), "btn_calc"));
  EXPECT_TRUE(a.getHiding());
  // One entry after two failed videos: neither failure settled anything, and accepting passes on
  // the pair the dialog was opened with.
  EXPECT_EQ(settled, (std::vector<std::pair<int, int>>{{-1, 1}}));
}

}  // namespace
}  // namespace app::views::testing
