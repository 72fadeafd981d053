// The ad dialog's message table end to end through the desktop bridge and its test ad node,
// the ad panels, the test node itself and the refreshing banner.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/advertisement/side/ADAlertLayer.h"
#include "src/app/views/advertisement/side/ADTestNode.h"
#include "src/app/views/advertisement/side/ADUiBgLayer.h"
#include "tests/app/views/sidedlg/SideDialogTestSupport.h"

namespace app::views::testing {
namespace {

// The samples at positions 21, 23 and 25 share this configuration and position 24 goes without it,
// so a panel can meet both kinds of input. The %d in interstitialTip is the place where the award
// is written.
const json kConfig = {{"nativeTitle", "side_ad_title.png"}, {"icon", "side_ad_icon.png"}, {"preTip", "看完"},
                      {"lastTip", "金币"}, {"interstitialTitle", "side_ad_title.png"},
                      {"interstitialTip", "领%d金币"}};

// Stands in for the ad lookup, keyed by position alone. 21 and 23 carry ad type 1 and differ in
// awardFlag, and 25 is the rewarded video, type 5. A position that is not listed gives nullopt,
// which is how a test asks for a place that has no ad.
std::optional<json> sampleInfo(int position) {
  switch (position) {
    case 21: return json{{"adType", 1}, {"awardFlag", false}, {"awardGold", 500}, {"posConfig", kConfig}};
    case 23: return json{{"adType", 1}, {"awardFlag", true}, {"awardGold", 800}, {"posConfig", kConfig}};
    case 24: return json{{"adType", 2}, {"awardGold", 800}};
    case 25: return json{{"adType", 5}, {"awardFlag", true}, {"awardGold", 200}, {"posConfig", kConfig}};
    default: return std::nullopt;
  }
}

class AdDialogTest : public SideDialogTest {
 protected:
  void SetUp() override {
    SideDialogTest::SetUp();
    video->info = sampleInfo;
  }
  void TearDown() override {
    // The fixture's own reference goes first, so the dialog is not kept alive by it while the base
    // class takes the rest down.
    dialog.reset();
    SideDialogTest::TearDown();
  }
  // Creates the dialog, puts it in the scene, shows it and runs one short frame, so messages sent
  // while it loads have been handled when a test looks. The returned reference lasts only as long
  // as the dialog member holds this instance: the next call replaces it.
  ADAlertLayer& open(int position, int panel) {
    dialog = mvc::LayerBase::create<ADAlertLayer>(json{{"positionId", position}, {"hasBlock", true}, {"uiId", panel}});
    scene->addChild(dialog, 10);
    dialog->show();
    step(0.01);
    return *dialog;
  }
  // Gives null both when no such child is in the scene and when the child is of another type, so
  // callers can use it as a presence test.
  ADTestNode* testNode() const { return dynamic_cast<ADTestNode*>(scene->getChildByName("ADTestNode")); }
  // A dialog that has begun to hide may still have its parent, so either sign counts as closed. It
  // reads the dialog member, so open must have run first.
  bool closed() const { return !dialog->getParent() || dialog->getHiding(); }

  std::shared_ptr<ADAlertLayer> dialog;
  // Bound while the fixture is constructed, before SetUp runs, so panels has to exist by then.
  // Being a reference, it shows the reports as they arrive.
  std::vector<std::pair<int, std::string>>& playerClosed = panels->closedByPlayer;
};

TEST_F(AdDialogTest, ANativeAdIsDrawnByTheTestNodeAndAClickOnItClosesBoth) {
  ADAlertLayer& d = open(21, 1);
  ADTestNode* node = testNode();
  ASSERT_NE(node, nullptr) << "the bridge showed no test ad";
  EXPECT_EQ(node->getPositionId(), 21);
  EXPECT_EQ(node->getAdType(), 1);
  // The node's showed message revealed the panel before the 2 s fallback.
  EXPECT_TRUE(d.isPanelShown());
  EXPECT_EQ(d.getLastShowMessage(), " ## ## ##21");
  // No frame runs between this tap and the check after it: the node's click message has to reach
  // the dialog and close it within the tap itself.
  tapOn(*node->getPanelButton());
  EXPECT_TRUE(closed());
  step(0.1);
  // The dialog's clear took the host's ad away.
  EXPECT_EQ(testNode(), nullptr);
}

// Sends each message to position 21, a placed ad of type 1, and to position 25, a rewarded video.
// A click with code 200, for example, closes the dialog at 21 and leaves the one at 25 open, while
// play_end with 200 closes both.
TEST_F(AdDialogTest, TheMessageTableForAPlacedAdAndForARewardedVideo) {
  struct Row {
    const char* message;
    int code;
    // What is expected at 21 and at 25 in turn. The abandonAdChance row closes both although its
    // code is 0, so that message does not need a 200.
    bool closesPlaced, closesVideo;
  };
  const Row rows[] = {
      {"e_middle_ad_showed", 200, false, false}, {"e_middle_ad_showed", 501, true, false},
      {"e_middle_ad_clicked", 200, true, false}, {"e_middle_ad_clicked", 400, false, false},
      {"e_middle_ad_closed", 200, true, false},  {"e_middle_ad_closed", 400, false, false},
      {"e_middle_ad_play_end", 200, true, true}, {"e_middle_ad_play_end", 400, false, false},
      {"abandonAdChance", 0, true, true},
  };
  for (const Row& r : rows) {
    for (const int position : {21, 25}) {
      SCOPED_TRACE(std::string(r.message) + " " + std::to_string(r.code) + " at " + std::to_string(position));
      open(position, 1);
      // Another position's message changes nothing.
      sendMsg(r.message, json{{"code", r.code}, {"positionId", 99}});
      EXPECT_FALSE(closed());
      sendMsg(r.message, json{{"code", r.code}, {"positionId", position}, {"msg", "m"}});
      EXPECT_EQ(closed(), position == 25 ? r.closesVideo : r.closesPlaced);
      // Some rows leave the dialog open, so it is taken out by hand before the next round opens
      // its own.
      dialog->removeFromParent();
      step(0.1);
      // A test node that outlived its dialog would be found by name in the next round and mistaken
      // for the new one.
      if (ADTestNode* node = testNode()) node->close();
    }
  }
}

TEST_F(AdDialogTest, ARewardedVideoTestNodeCountsDownAndItsPlayEndClosesTheDialog) {
  ADAlertLayer& d = open(25, 1);
  EXPECT_TRUE(d.isPanelShown());
  EXPECT_EQ(testNode(), nullptr);  // a video is not placed
  ASSERT_NE(d.getPanel()->getVideoButton(), nullptr);
  // The bridge places no node for a video, so the test builds one. Its position matches the
  // dialog's, otherwise the dialog would ignore the messages it sends.
  auto node = mvc::NodeBase::create<ADTestNode>(json{{"positionId", 25}, {"adType", 5}});
  scene->addChild(node, 100);
  EXPECT_EQ(node->getTimeLabel()->getString(), "2s");
  tapOn(*node->getPanelButton());
  EXPECT_FALSE(closed());  // a click means nothing to a video
  step(1.0);
  EXPECT_EQ(node->getTimeLabel()->getString(), "1s");
  EXPECT_FALSE(closed());
  // Brings the node's clock to 2.05 s, just past its two seconds. The play end then closes the
  // dialog and the node takes itself out of the scene.
  step(1.05);
  EXPECT_TRUE(closed());
  EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(AdDialogTest, APlacedAdWithoutAShowMessageShowsItsPanelAfterTwoSeconds) {
  // Has to be set before open, because the load happens during opening. With no node on the host
  // no showed message comes, and only the timer is left to reveal the panel.
  panels->loadsOnHost = false;
  ADAlertLayer& d = open(21, 1);
  EXPECT_FALSE(d.isPanelShown());
  // With the frame run by open this makes 1.91 s, still short of the two seconds; the next step
  // brings it to 2.11 s.
  step(1.9);
  EXPECT_FALSE(d.isPanelShown());
  step(0.2);
  EXPECT_TRUE(d.isPanelShown());
}

TEST_F(AdDialogTest, APositionWithoutAnAdClosesBeforeItShows) {
  // sampleInfo has no entry for 77, so the dialog is already hiding when open returns, with no
  // wait for the fallback timer.
  ADAlertLayer& d = open(77, 1);
  EXPECT_TRUE(d.getHiding());
  EXPECT_FALSE(d.isPanelShown());
}

// Position 23 has its awardFlag set, and the panel number alone makes the difference here. A close
// that still needs confirming is not reported as closed by the player, so the list stays empty
// until panel two closes.
TEST_F(AdDialogTest, ARewardOnPanelOneAsksBeforeClosingAndOnPanelTwoClosesAtOnce) {
  ADAlertLayer& one = open(23, 1);
  EXPECT_TRUE(one.needsConfirmation());
  one.closeOnClicked(*one.getPanel());
  EXPECT_FALSE(closed());
  EXPECT_TRUE(playerClosed.empty());
  // The unconfirmed dialog is still up, so it and its test node are cleared by hand. The reference
  // to it must not be used after the next open.
  dialog->removeFromParent();
  step(0.1);
  if (ADTestNode* node = testNode()) node->close();
  ADAlertLayer& two = open(23, 2);
  EXPECT_FALSE(two.needsConfirmation());
  two.closeOnClicked(*two.getPanel());
  EXPECT_TRUE(closed());
  ASSERT_EQ(playerClosed.size(), 1u);
  EXPECT_EQ(playerClosed[0], (std::pair<int, std::string>{23, " ## ## ##23"}));
}

// ---- the panels ----

TEST_F(AdDialogTest, PanelThreePlacesItsAreaByPosition) {
  // The expected corners follow from this size. A width of 540 is centred at (640 - 540) / 2 = 50,
  // positions 5 and 6 end at the screen's height with 1048 + 90 = 1138, position 9 does so with
  // 1052 + 86, and position 7 is centred at (1138 - 90) / 2 = 524.
  const engine::Size screen{640, 1138};
  struct Case {
    int position;
    engine::Vec2 corner;
    engine::Size size;
  };
  const Case cases[] = {{5, {50, 1048}, {540, 90}},  {6, {50, 1048}, {540, 90}},  {9, {0, 1052}, {520, 86}},
                        {10, {50, 317}, {540, 90}},  {12, {50, 333}, {540, 90}},  {14, {50, 0}, {540, 90}},
                        {7, {50, 524}, {540, 90}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const auto [corner, size] = ADUiBg3Layer::areaFor(c.position, screen);
    EXPECT_FLOAT_EQ(corner.x, c.corner.x);
    EXPECT_FLOAT_EQ(corner.y, c.corner.y);
    EXPECT_FLOAT_EQ(size.width, c.size.width);
    EXPECT_FLOAT_EQ(size.height, c.size.height);
  }
}

TEST_F(AdDialogTest, TheTipsTakeTheirPartsAndTheAwardAsPlainText) {
  struct Tip {
    json info;
    bool hasPre, hasMid, hasGold, hasLast;
  };
  const json mid = {{"preTip", "甲"}, {"midTip", "乙"}, {"lastTip", "丙"}};
  // A midTip takes the place of the award: the first row has 500 gold and still shows none of it.
  // The second has no midTip and shows the 500, and the third has neither, so only the outer parts
  // remain.
  const Tip tips[] = {
      {{{"awardGold", 500}, {"posConfig", mid}}, true, true, false, true},
      {{{"awardGold", 500}, {"posConfig", {{"preTip", "甲"}, {"lastTip", "丙"}}}}, true, false, true, true},
      {{{"posConfig", {{"preTip", "甲"}, {"lastTip", "丙"}}}}, true, false, false, true},
  };
  for (const Tip& t : tips) {
    SCOPED_TRACE(t.info.dump());
    const std::string markup = ADUiBg1Layer::tipMarkup(t.info);
    EXPECT_EQ(markup.find("甲") != std::string::npos, t.hasPre);
    EXPECT_EQ(markup.find("乙") != std::string::npos, t.hasMid);
    // The colour and the number between two tags must both be there, so a 500 that merely turned
    // up elsewhere in the markup would not count.
    EXPECT_EQ(markup.find("fontcolor=#fff000") != std::string::npos && markup.find(">500<") != std::string::npos, t.hasGold);
    EXPECT_EQ(markup.find("丙") != std::string::npos, t.hasLast);
  }
  const auto info = [](json gold, const char* tip) { return json{{"awardGold", gold}, {"posConfig", {{"interstitialTip", tip}}}}; };
  EXPECT_EQ(ADUiBg2Layer::awardTip(info(300, "领%d金币"), 8), "领300金币");
  // The configured text is never a format: other conversions stay as written.
  EXPECT_EQ(ADUiBg2Layer::awardTip(info(300, "%n%x领%s"), 8), "%n%x领300");
  // The second argument also decides: the configuration that gave a text with 8 gives none with 4.
  // An award of 0 or an empty tip gives an empty text as well.
  EXPECT_EQ(ADUiBg2Layer::awardTip(info(300, "领%d金币"), 4), "");
  EXPECT_EQ(ADUiBg2Layer::awardTip(info(0, "领%d金币"), 8), "");
  EXPECT_EQ(ADUiBg2Layer::awardTip(info(300, ""), 8), "");
}

TEST_F(AdDialogTest, PanelOneNeedsItsConfigurationPanelTwoDoesNot) {
  // This input has no posConfig. Panel one then reserves no ad area and leaves adPos out of its
  // info, while panel two builds its area from the very same input.
  auto one = mvc::LayerBase::create<ADUiBg1Layer>(json{{"positionId", 24}, {"adType", 2}});
  EXPECT_FALSE(one->hasAdArea());
  EXPECT_FALSE(one->getAdPanelInfo().contains("adPos"));
  auto two = mvc::LayerBase::create<ADUiBg2Layer>(json{{"positionId", 24}, {"adType", 2}});
  EXPECT_TRUE(two->hasAdArea());
  EXPECT_EQ(two->getAdPanelInfo()["adStyle"], 2);
  // A rewarded video gets a button in place of an ad area, and it does so without a configuration
  // too.
  auto video = mvc::LayerBase::create<ADUiBg1Layer>(json{{"positionId", 25}, {"adType", 5}});
  EXPECT_FALSE(video->hasAdArea());
  EXPECT_NE(video->getVideoButton(), nullptr);
}

// ---- the test node ----

TEST_F(AdDialogTest, AClearRemovesTheTestNodeOfItsPositionOrOfAnyPositionForWholeKinds) {
  struct Case {
    json clear;
    int position, type;
    bool removed;
  };
  // Type 99 clears every kind tried here and needs no position. Types 2 and 3 clear a node at 21
  // although the message names 40, whereas types 1 and 4 need the positions to agree.
  const Case cases[] = {
      {{{"adType", 99}}, 21, 1, true},
      {{{"adType", 3}, {"positionId", 40}}, 21, 3, true},
      {{{"adType", 1}, {"positionId", 40}}, 21, 1, false},
      {{{"adType", 1}, {"positionId", 21}}, 21, 1, true},
      {{{"adType", 4}, {"positionId", 40}}, 21, 4, false},
      {{{"adType", 2}, {"positionId", 40}}, 21, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clear.dump());
    EXPECT_EQ(ADTestNode::clearedBy(c.clear, c.position, c.type), c.removed);
  }
  auto node = mvc::NodeBase::create<ADTestNode>(json{{"positionId", 5}, {"adType", 3}});
  scene->addChild(node);
  // Visibility goes strictly by position: the message for 6 leaves the node at 5 hidden, and only
  // the next one for 5 brings it back.
  sendMsg("e_middle_ad_visible", json{{"positionId", 5}, {"visible", false}});
  EXPECT_FALSE(node->isVisible());
  sendMsg("e_middle_ad_visible", json{{"positionId", 6}, {"visible", true}});
  EXPECT_FALSE(node->isVisible());
  sendMsg("e_middle_ad_visible", json{{"positionId", 5}, {"visible", true}});
  EXPECT_TRUE(node->isVisible());
  // Names position 8, yet the node at 5 goes, because a clear of type 3 does not look at the
  // position.
  sendMsg("e_middle_ad_clear", json{{"adType", 3}, {"positionId", 8}});
  EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(AdDialogTest, TheTestNodeNamesItsKindAndItsCloseButtonClosesTheAd) {
  EXPECT_EQ(ADTestNode::titleFor(5, 2), "展位5 插屏广告，点我呀");
  EXPECT_EQ(ADTestNode::titleFor(7, 5), "展位7 激励视频广告，看一看");
  EXPECT_EQ(ADTestNode::titleFor(9, 3), "展位9 我是广告");
  // Listening starts before the tap, since the message goes out during it.
  hear("e_middle_ad_closed");
  auto node = mvc::NodeBase::create<ADTestNode>(json{{"positionId", 9}, {"adType", 3}});
  scene->addChild(node);
  tapOn(*node->getCloseButton());
  ASSERT_EQ(heardCount("e_middle_ad_closed"), 1);
  EXPECT_EQ(heard.back().second, (json{{"code", 200}, {"msg", " ## ## ##9"}, {"adType", 3}, {"positionId", 9}}));
  EXPECT_EQ(node->getParent(), nullptr);
}

// ---- the banner ----

class BannerTest : public SideDialogTest {
 protected:
  void SetUp() override {
    SideDialogTest::SetUp();
    // Handed over as a pointer, so a test can change the answer later by assigning the member.
    video->allowed = &allowed;
    // With both host switches off the panels' fake still counts loads and records visibility
    // calls, but no test node enters the scene to send messages of its own.
    panels->loadsOnHost = false;
    panels->visibilityOnHost = false;
  }
  void TearDown() override {
    banner.reset();
    SideDialogTest::TearDown();
  }
  ADNormalLayer& open(int position, int type) {
    banner = mvc::LayerBase::create<ADNormalLayer>(json{{"positionId", position}, {"adType", type}});
    scene->addChild(banner);
    step(0.01);
    return *banner;
  }
  bool allowed = true;
  int& loads = panels->loads;
  std::vector<bool>& visibility = panels->visibility;
  std::shared_ptr<ADNormalLayer> banner;
};

// Three loads in 65 s are the first one and the reloads at 30 s and 60 s. Type 3 at position 5
// fails by its type and position 7 by its place, so each of them loads once.
TEST_F(BannerTest, OnlyNativeAdsAtFiveAndSixReloadEveryThirtySeconds) {
  struct Case {
    int position, type;
    int loadsIn65s;
  };
  for (const Case c : {Case{5, 1, 3}, Case{6, 4, 3}, Case{5, 3, 1}, Case{7, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.type));
    loads = 0;
    open(c.position, c.type);
    step(65);
    EXPECT_EQ(loads, c.loadsIn65s);
    // The banner leaves before the next case resets the counter, so its later reloads cannot be
    // counted there.
    banner->removeFromParent();
    step(0.1);
  }
  // Refused: no load and no reload.
  allowed = false;
  loads = 0;
  ADNormalLayer& b = open(5, 1);
  step(65);
  EXPECT_EQ(loads, 0);
  EXPECT_TRUE(b.isStopped());
}

TEST_F(BannerTest, ItHidesUnderAlertsExceptAtTenAndTwelveAndAShowCancelledWithinHalfASecondStaysHidden) {
  ADNormalLayer& b = open(5, 3);
  // Drops whatever opening has recorded, so the lists below hold only the calls made from here on.
  visibility.clear();
  sendMsg("didPushAlert", json{{"layer", "SomeAlert"}});
  EXPECT_EQ(visibility, std::vector<bool>{false});
  sendMsg("didCloseAllAlert");
  step(0.2);
  // Comes 0.2 s after the alerts closed, inside the half second the show waits. The pending show
  // is dropped, and 0.5 s later the record holds two false entries and no true.
  b.setAdVisible(false);
  step(0.5);
  EXPECT_EQ(visibility, (std::vector<bool>{false, false}));
  // Left alone this time: 0.6 s is past the delay, so the show is recorded.
  b.setAdVisible(true);
  step(0.6);
  EXPECT_EQ(visibility, (std::vector<bool>{false, false, true}));
  banner->removeFromParent();
  step(0.1);
  for (const int position : {10, 12}) {
    ADNormalLayer& fixed = open(position, 3);
    EXPECT_FALSE(fixed.hidesUnderAlerts());
    visibility.clear();
    sendMsg("didPushAlert", json{{"layer", "SomeAlert"}});
    sendMsg("didCloseAllAlert");
    // Waits well past the half-second delay, so a show that was merely late would be recorded too.
    step(1);
    EXPECT_TRUE(visibility.empty());
    banner->removeFromParent();
    step(0.1);
  }
}

}  // namespace
}  // namespace app::views::testing
