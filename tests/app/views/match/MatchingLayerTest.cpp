/*
 * Drives the matching overlay from the search, through the opponent's reply and the meeting of the
 * two cards, to the moment it hides itself. The fixture builds the layer hidden over fake managers
 * and a sound recorder; a test then shows it, calls startMatching and sends the responseOpenMatch
 * message, which open() bundles in that order. The clock is moved with step(), so the positions,
 * opacities and sounds checked between two steps pin the stages of the timeline.
 */
#include "src/app/views/match/MatchingLayer.h"

#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/views/match/MatchTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// head and headId differ on purpose here: the opponent's picture is expected as icon_head_4.png,
// so it follows headId 4 and not head 1. In the same way level 5 reads as 中士 and dw 2 selects
// icon_dwbg_2.png.
const json kEnemy = {{"ai_lv", 3}, {"exp", 800}, {"head", 1}, {"level", 5}, {"name", "对手乙"}, {"headId", 4}, {"dw", 2}};

class MatchingLayerTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("texture/lobby.plist"));
    // The recorder and the sound setting are in place before the layer exists, so even a sound
    // played while building would be seen.
    sounds.emplace();
    UserDefaultManager::shared().setValueForKey(kSoundState, true);
    managers.install();
    auto layer = mvc::LayerBase::create<MatchingLayer>();
    // The pointer is taken before the move below hands the layer to the scene, which owns it from
    // then on.
    overlay = layer.get();
    overlay->setVisible(false);
    scene->addChild(std::move(layer), 3);
    step(0.02);
  }
  void TearDown() override {
    managers.uninstall();
    ViewsTest::TearDown();
    // The recorder goes last, so it is still there while the base class tears down.
    sounds.reset();
  }
  std::string text(int card, const char* name) {
    return ex::findViewByName<engine::ui::Text>(*overlay->getCard(card), name)->getString();
  }
  std::string frame(int card, const char* name) {
    return ex::findViewByName<engine::ui::ImageView>(*overlay->getCard(card), name)->getRenderFile();
  }
  // As the game manager does on a successful opening: the root shows the overlay, then the
  // reply is broadcast.
  void open(const json& enemy) {
    overlay->setVisible(true);
    overlay->startMatching();
    sendMsg("responseOpenMatch", {{"code", 200}, {"data", {{"match_id", 7}, {"robot_data", enemy}}}});
  }

  std::optional<MatchSounds> sounds;
  FakeMatchManagers managers;
  MatchingLayer* overlay = nullptr;
};

TEST_F(MatchingLayerTest, BuildingDimsAndBlocksButNeitherSearchesNorSounds) {
  ASSERT_NE(overlay->getLayout(), nullptr);
  // 217 of 255 is about 85 percent opaque.
  EXPECT_EQ(overlay->getDimmer()->getOpacity(), 217);
  EXPECT_TRUE(ex::hasBlock(*overlay->getDimmer()));
  EXPECT_FALSE(overlay->getVsNode()->isVisible());
  EXPECT_FALSE(ex::findViewByName(*overlay->getLayout(), "img_vs")->isVisible());
  EXPECT_FALSE(overlay->isSearching());
  EXPECT_TRUE(sounds->plays("search").empty());
}

TEST_F(MatchingLayerTest, SearchGrowsItsDotsLoopsItsSoundAndFillsOnlyThePlayersCard) {
  overlay->setVisible(true);
  overlay->startMatching();
  // plays() gives one entry for each start of the sound, holding its loop flag: one start,
  // looping.
  EXPECT_EQ(sounds->plays("search"), std::vector<bool>{true});
  ASSERT_TRUE(overlay->getSearchSoundHandle());
  // Both cards wait 600 to the side of where they will meet: 1240 - 600 = 640 for the player and
  // -600 + 600 = 0 for the opponent.
  EXPECT_EQ(overlay->getCard(1)->getPositionX(), 1240);
  EXPECT_EQ(overlay->getCard(2)->getPositionX(), -600);
  EXPECT_EQ(text(1, "lab_name"), "玩家甲");
  EXPECT_EQ(text(1, "lab_lv"), "列兵");
  EXPECT_EQ(frame(1, "img_head"), "icon_head_3.png");
  EXPECT_EQ(frame(1, "img_lv"), "icon_dw_2.png");
  EXPECT_EQ(frame(1, "img_lv_bg"), "icon_dwbg_1.png");
  EXPECT_EQ(text(2, "lab_name"), "???");
  EXPECT_EQ(text(2, "lab_lv"), "99");

  const std::string head = std::string(MatchingLayer::kSearchText) + "\n";
  // The dots run from one to six and wrap. The first tick already shows two, so the sixth tick is
  // the one that falls back to a single dot.
  const std::vector<std::string> dots = {"··", "···", "····", "·····", "······", "·", "··"};
  for (const std::string& expected : dots) {
    step(0.2);
    EXPECT_EQ(overlay->getSearchLabelText(), head + expected);
  }
  // A second search stops the first sound: one plays at a time.
  const int first = *overlay->getSearchSoundHandle();
  // The old handle was copied out first because the restart replaces the one the overlay holds.
  overlay->startMatching();
  EXPECT_FALSE(sounds->isActive(first));
  EXPECT_TRUE(sounds->isActive(*overlay->getSearchSoundHandle()));
}

TEST_F(MatchingLayerTest, TheOpeningReplyEndsTheSearchAndPresentsUntilTheOverlayHidesItself) {
  open(kEnemy);
  EXPECT_FALSE(overlay->isSearching());
  EXPECT_FALSE(overlay->getSearchSoundHandle());
  EXPECT_EQ(overlay->getSearchLabelText(), "");
  EXPECT_EQ(text(2, "lab_name"), "对手乙");
  EXPECT_EQ(text(2, "lab_lv"), "中士");
  EXPECT_EQ(frame(2, "img_head"), "icon_head_4.png");
  EXPECT_EQ(frame(2, "img_lv_bg"), "icon_dwbg_2.png");

  // Halfway: the cards have arrived, but the VS node and its sound still wait.
  step(0.35);
  EXPECT_EQ(overlay->getCard(1)->getPosition(), engine::Vec2(640, 449));
  EXPECT_EQ(overlay->getCard(2)->getPosition(), engine::Vec2(0, 689));
  EXPECT_FALSE(overlay->getVsNode()->isVisible());
  EXPECT_TRUE(sounds->plays("kaiju").empty());
  step(0.4);  // 0.7 s after the reply
  EXPECT_TRUE(overlay->getVsNode()->isVisible());
  EXPECT_EQ(sounds->plays("kaiju"), std::vector<bool>{false});

  // By the end of these two steps 1.65 s have passed since the reply. Card 1 has left downwards by
  // 300 (449 to 149) and card 2 upwards by 200 (689 to 889).
  step(0.7);  // the timeline's "removeSelf" and the slide-out
  step(0.2);
  EXPECT_EQ(overlay->getCard(1)->getPosition(), engine::Vec2(640, 149));
  EXPECT_EQ(overlay->getCard(2)->getPosition(), engine::Vec2(0, 889));
  EXPECT_EQ(overlay->getCard(1)->getOpacity(), 0);
  // The cards are faded out before the overlay itself hides; that takes until the next step, 2.05
  // s after the reply.
  EXPECT_TRUE(overlay->isVisible());
  step(0.4);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_EQ(sounds->plays("search").size(), 1u);
}

TEST_F(MatchingLayerTest, ASecondOpeningStartsFromOutOfSightWithOpaqueCardsAndTheNewOpponent) {
  open(kEnemy);
  step(3);
  ASSERT_FALSE(overlay->isVisible());
  json other = kEnemy;
  other["name"] = "对手丙";
  other["level"] = 1;
  other["dw"] = 9;
  overlay->setVisible(true);
  overlay->startMatching();
  // The first run left the cards moved and at opacity 0, so startMatching has to put back both
  // position and opacity, or the second opponent would be presented by invisible cards.
  EXPECT_EQ(overlay->getCard(1)->getPositionX(), 1240);
  EXPECT_EQ(overlay->getCard(1)->getOpacity(), 255);
  EXPECT_EQ(overlay->getCard(2)->getOpacity(), 255);
  EXPECT_FALSE(overlay->getVsNode()->isVisible());
  // This reply carries no match_id, and the overlay still presents the opponent. A dw of 9 falls
  // to the icon_dwbg_x.png background.
  sendMsg("responseOpenMatch", {{"code", 200}, {"data", {{"robot_data", other}}}});
  EXPECT_EQ(text(2, "lab_name"), "对手丙");
  EXPECT_EQ(text(2, "lab_lv"), "新兵");
  EXPECT_EQ(frame(2, "img_lv_bg"), "icon_dwbg_x.png");
  step(3);
  EXPECT_FALSE(overlay->isVisible());
}

TEST_F(MatchingLayerTest, WithSoundsOffTheOverlayRunsTheSameSilently) {
  gAudioMgr().setIsPlayMusic(false);
  UserDefaultManager::shared().setValueForKey(kSoundState, false);
  // Cleared after switching off, so the empty play lists below speak for this opening alone.
  sounds->backend().clearRecords();
  open(kEnemy);
  EXPECT_FALSE(overlay->getSearchSoundHandle());
  step(3);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_TRUE(sounds->plays("search").empty());
  EXPECT_TRUE(sounds->plays("kaiju").empty());
}

TEST_F(MatchingLayerTest, LeavingTheScreenStopsTheSearchSoundAndTheListener) {
  overlay->setVisible(true);
  overlay->startMatching();
  // Copied while the search still runs, since the check needs the handle after the overlay has
  // left.
  const int handle = *overlay->getSearchSoundHandle();
  overlay->removeFromParent();  // freed at the end of the frame: checked before it
  EXPECT_FALSE(sounds->isActive(handle));
  EXPECT_EQ(overlay->msgRegistrationCount(), 0u);
}

}  // namespace
}  // namespace app::views::testing
