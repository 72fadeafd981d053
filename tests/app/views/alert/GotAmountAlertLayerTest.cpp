// The amount pop-up: the open packet with the credited amount, the three covered packets and
// their video, and the give-up count-down of the two match packets with its rejections.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/models/st/STManager.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "tests/app/views/alert/RewardDialogTestSupport.h"

namespace app::views::testing {
namespace {

class GotAmountAlertLayerTest : public RewardDialogTest {
 protected:
  // The test's own reference to the dialog goes first, before the base takes down what the dialog
  // was running in.
  void TearDown() override {
    alert.reset();
    RewardDialogTest::TearDown();
  }
  // The scene and the fixture each hold the dialog, so it can still be queried after it has left
  // the scene. Opening another replaces the fixture's reference, so the returned one is good until
  // the next call.
  GotAmountAlertLayer& open(json data) {
    alert = mvc::LayerBase::create<GotAmountAlertLayer>(data);
    scene->addChild(alert, 10);
    step(0.001);  // entered: listening, counting down
    return *alert;
  }
  template <class T = engine::Node>
  T& w(const char* name) {
    auto* node = ex::findViewByName<T>(*alert->getLayout(), name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
  }
  bool shown(const char* name) { return ex::isRealVisible(w(name)); }
  std::string str(const char* name) { return w<engine::ui::Text>(name).getString(); }
  engine::ui::Button& button(const char* name) { return w<engine::ui::Button>(name); }
  // A dialog that has begun to hide may still have its parent. Either sign counts as closed, so a
  // test need not wait for the removal.
  bool closed() const { return !alert->getParent() || alert->getHiding(); }
  // The count is read from the day's stored values, not from the dialog, so it carries over from
  // one dialog to the next within a test. A key not yet written reads as 0.
  int rejections() { return red::intValue(TodayManager::shared().getValueForKey(RedManager::kDelayRejectRedTotalTimes, 0), 0); }
  int shownCount() { return red::intValue(TodayManager::shared().getValueForKey(RedManager::kDelayRedShowCount, 0), 0); }
  void setRejections(int n) { TodayManager::shared().setValueForKey(RedManager::kDelayRejectRedTotalTimes, n); }

  std::shared_ptr<GotAmountAlertLayer> alert;
};

TEST_F(GotAmountAlertLayerTest, AnOpenPacketShowsItsCashEntryInItsOwnUnit) {
  struct Case {
    json data;
    std::string amount;
    bool badge;
  };
  // Entry 202 is cash in fen, so a count of 300 reads 3.00元 although it stands second. Entry 101
  // is coins and keeps its plain count. An empty list and missing items both leave the label
  // empty. The badge appears with an rwTimes of 2.
  const Case cases[] = {
      {{{"items", cash(1234)}}, "12.34元", false},
      {{{"items", cash(88)}, {"rwTimes", 2}}, "0.88元", true},
      // Several entries: the cash one, wherever it stands.
      {{{"items", json::array({json{{"id", 101}, {"count", 500}}, json{{"id", 202}, {"count", 300}}})}}, "3.00元", false},
      // No cash at all: the first entry is never shown as yuan.
      {{{"items", json::array({json{{"id", 101}, {"count", 500}}})}}, "500金币", false},
      {{{"items", json::array()}}, "", false},
      {{{"adPosId", 100}}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.dump());
    open(c.data);
    EXPECT_EQ(str("labAmount"), c.amount);
    EXPECT_TRUE(shown("imgTitle"));
    EXPECT_TRUE(shown("btnClose"));
    EXPECT_FALSE(shown("nodeCover"));
    EXPECT_EQ(shown("imgRate"), c.badge);
    EXPECT_FALSE(alert->isCountingDown());
    tapOn(button("btnClose"));
    EXPECT_TRUE(closed());
    // The closing is given time to finish before the next case opens its dialog in the same scene.
    step(0.3);
  }
}

TEST_F(GotAmountAlertLayerTest, EachCoveredPacketShowsItsCoverAndReportsTheOffer) {
  struct Case {
    int position;
    bool reg, bchbTitle, chessTitle, countsDown;
  };
  // Position 92 is the registration packet, which waits for the player without a count-down. 104
  // and 108 share the match cover, differ in its title and count down.
  for (const Case& c : {Case{92, true, false, false, false}, Case{104, false, true, false, true},
                        Case{108, false, false, true, true}}) {
    SCOPED_TRACE(c.position);
    open({{"adPosId", c.position}});
    EXPECT_FALSE(shown("imgTitle"));
    EXPECT_FALSE(shown("btnClose"));
    EXPECT_TRUE(shown("nodeCover"));
    EXPECT_FALSE(shown("labAmount"));
    EXPECT_EQ(shown("nodeReg"), c.reg);
    EXPECT_EQ(shown("nodeBchb"), !c.reg);
    // The two titles tell the match packets apart, so they are asked about only where the match
    // cover is shown.
    if (!c.reg) {
      EXPECT_EQ(shown("img_title_bchb"), c.bchbTitle);
      EXPECT_EQ(shown("img_title_rdchess"), c.chessTitle);
    }
    EXPECT_EQ(alert->isCountingDown(), c.countsDown);
    bool reported = false;
    // The queue may hold other events too, so the test searches for one whose label contains the
    // position followed by _0, such as 104_0.
    for (const STEvent& e : gKVSTMgr().queued())
      reported |= e.label.find(std::to_string(c.position) + "_0") != std::string::npos;
    EXPECT_TRUE(reported);
    alert->removeFromParent();
  }
  open({{"adPosId", 108}});
  EXPECT_EQ(str("Text_pause"), GotAmountAlertLayer::kRdChessPauseText);
  EXPECT_EQ(button("btnGiveUp").getOpacity(), GotAmountAlertLayer::kFaintOpacity);
}

TEST_F(GotAmountAlertLayerTest, AMatchPacketLeftAloneCountsDownFromNineAndGivesUpAfterTenSeconds) {
  open({{"adPosId", 104}});
  EXPECT_EQ(shownCount(), 1);
  // Ten rounds of one second each. The label starts at 9, and 0 also stays for a full second, so
  // the dialog is still open when 0 is read and closes with the tenth step.
  for (int left = 9; left >= 0; --left) {
    EXPECT_EQ(str("labGiveup"), "放弃红包(" + std::to_string(left) + ")");
    EXPECT_FALSE(closed());
    step(1);
  }
  EXPECT_TRUE(closed());
  // Running out of time counts as a rejection, just like a tap on the button.
  EXPECT_EQ(rejections(), 1);
  step(0.1);
  // Each appearance counts, whatever the player does with it.
  open({{"adPosId", 104}});
  EXPECT_EQ(shownCount(), 2);
  tapOn(button("btnGiveUp"));
  EXPECT_TRUE(closed());
  EXPECT_EQ(rejections(), 2);
}

TEST_F(GotAmountAlertLayerTest, AtTheRejectionLimitTheButtonIsHiddenYetTheAutomaticGiveUpCounts) {
  setRejections(RedManager::kRejectLimit);
  open({{"adPosId", 108}});
  EXPECT_FALSE(shown("btnGiveUp"));
  // Just past the ten seconds, so that rounding in the steps cannot leave the count-down a moment
  // short.
  step(10.05);
  EXPECT_TRUE(closed());
  // The limit hides the button but does not cap the counter, which goes on to one above it.
  EXPECT_EQ(rejections(), RedManager::kRejectLimit + 1);
}

TEST_F(GotAmountAlertLayerTest, TheVideoClearsTheRejectionsAndTheRewardOpensThePacket) {
  setRejections(1);
  open({{"adPosId", 108}});
  step(3);
  tapOn(button("btnVideo"));
  EXPECT_EQ(rejections(), 0);  // before the video's outcome is known
  EXPECT_FALSE(button("btnVideo").isEnabled());
  EXPECT_FALSE(alert->isCountingDown());
  step(0.1);  // the immediate source has rewarded it
  ASSERT_EQ(openAds.size(), 1u);
  step(20);   // no count-down, no give-back while the reply is awaited... until the time-out
  EXPECT_FALSE(closed());
  // The reply's own items fill the label: the dialog was opened without any, and 66 fen read
  // 0.66元.
  reply("responseRecAmountChessRw", 200, {{"items", cash(66)}});
  EXPECT_FALSE(shown("nodeCover"));
  EXPECT_TRUE(shown("btnClose"));
  EXPECT_EQ(str("labAmount"), "0.66元");
  EXPECT_TRUE(shown("labAmount"));
  EXPECT_TRUE(alert->isOpened());
}

TEST_F(GotAmountAlertLayerTest, AFailedRewardReplyLeavesThePacketCoveredAndTheBackKeyCloses) {
  open({{"adPosId", 92}});
  tapOn(button("btnOpen"));
  step(0.1);
  reply("responseRecvRegRw", 502);
  EXPECT_TRUE(shown("nodeCover"));
  EXPECT_FALSE(shown("btnClose"));
  // A failed reply does not offer the video again. The close button belongs to the opened packet
  // and is hidden here, which leaves the back key as the way out.
  EXPECT_FALSE(button("btnOpen").isEnabled());
  step(30);  // the reply came: nothing is given back later
  EXPECT_FALSE(button("btnOpen").isEnabled());
  EXPECT_TRUE(alert->backKeyOnClicked());
  EXPECT_TRUE(closed());
}

TEST_F(GotAmountAlertLayerTest, AVideoThatCannotShowResumesTheCountDownWhereItStopped) {
  // No video source can show anything, so the tap fails at once and hands the button back within
  // the same call.
  setVideos(kNone);
  open({{"adPosId", 104}});
  step(4);  // the label reads 5
  tapOn(button("btnVideo"));
  EXPECT_TRUE(button("btnVideo").isEnabled());
  EXPECT_EQ(str("labGiveup"), "放弃红包(5)");
  step(1);
  EXPECT_EQ(str("labGiveup"), "放弃红包(4)");
  // 4, 1 and 4.5 seconds make 9.5, still inside the ten; the next second passes them. A count-down
  // started afresh by the failed tap would still be running then.
  step(4.5);
  EXPECT_FALSE(closed());
  step(1);
  EXPECT_TRUE(closed());
}

TEST_F(GotAmountAlertLayerTest, AnUnrewardedVideoLosesAMatchPacketButLeavesTheRegistrationPacketWaiting) {
  // The host source leaves the outcome open until hostClose reports it, here with false for no
  // reward.
  setVideos(kHost);
  open({{"adPosId", 104}});
  tapOn(button("btnVideo"));
  hostClose(104, false);
  EXPECT_TRUE(closed());
  // Losing the packet through an unfinished video is not a rejection, unlike giving it up or
  // letting the time run out.
  EXPECT_EQ(rejections(), 0);
  step(0.1);

  open({{"adPosId", 92}});
  tapOn(button("btnOpen"));
  EXPECT_FALSE(button("btnOpen").isEnabled());
  hostClose(92, false);
  EXPECT_FALSE(closed());
  EXPECT_TRUE(button("btnOpen").isEnabled());
}

TEST_F(GotAmountAlertLayerTest, TwoQuickTapsStartOneVideoAndALostVideoGivesTheButtonBack) {
  setVideos(kHost);
  open({{"adPosId", 92}});
  tapOn(button("btnOpen"));
  step(0.25);  // past the click lock
  button("btnOpen").setEnabled(true);  // even a button given back too early
  tapOn(button("btnOpen"));
  // The gate remembers the video in progress, so the second tap starts nothing even though the
  // button was enabled by hand.
  EXPECT_TRUE(ads->isVideoGateLocked());
  // The host never answers and the socket closes: the button comes back.
  sendMsg("didSocketClose", json::object());
  EXPECT_TRUE(button("btnOpen").isEnabled());
  // The host's answer arrives after the button has already come back. It must not open a second
  // video.
  hostClose(92, true);
  EXPECT_EQ(openAds.size(), 1u);
}

}  // namespace
}  // namespace app::views::testing
