// The red-diamond dialogs, the gold shortage dialog and the battle node: their faces, replies,
// toasts, events and sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/pet/GoldNotEnoughAlertLayer.h"
#include "src/app/views/pet/HeroFightNode.h"
#include "src/app/views/pet/PetHongzuanDialogs.h"
#include "src/app/views/public/CountText.h"
#include "tests/app/views/pet/PetViewsTestSupport.h"

namespace app::views::pet::testing {
namespace {

class PetDialogsTest : public PetViewsTest {};

TEST_F(PetDialogsTest, TheLevelRewardShowsItsAmountAndFaceByTheVideoMultiplier) {
  // adtimes multiplies the reward: 3 * 10000 = 30000 red diamonds, shown as +3元. At 0 the dialog
  // offers no video and pays the plain 10000, shown as +1元.
  pets.rdReward[7] = json{{"level", 7}, {"adtimes", 3}, {"newPetRw", 10000}};
  pets.rdReward[8] = json{{"level", 8}, {"adtimes", 0}, {"newPetRw", 10000}};
  auto& video = open(std::make_shared<NewPetHongzuanAlertLayer>(json{{"level", 7}}));
  EXPECT_TRUE(video.isVideoChosen());
  EXPECT_EQ(textOf(video.getCountLabel()), "+" + getRmbStr(30000, RmbUnit::RedDiamond));
  EXPECT_EQ(textOf(video.getCountLabel()), "+3元");
  EXPECT_TRUE(video.find("nodeVideo")->isVisible());
  EXPECT_FALSE(video.find("imgRecv")->isVisible());
  EXPECT_FALSE(video.find("btnOK")->isVisible());
  // The video reference belongs to the dialog leaving here, so it is not used past this line.
  keep->removeFromParent();

  auto& direct = open(std::make_shared<NewPetHongzuanAlertLayer>(json{{"level", 8}}));
  EXPECT_EQ(textOf(direct.getCountLabel()), "+1元");
  EXPECT_TRUE(direct.find("imgRecv")->isVisible());
  direct.recvOnClicked();
  EXPECT_FALSE(isEnabled(direct.find("btnRecv")));  // waiting for the reply
  ASSERT_FALSE(pets.stats.empty());
  EXPECT_EQ(pets.stats.back(), (std::pair<int, std::string>{kLENewPetHongzuanRecv, "领取;8;false"}));
}

TEST_F(PetDialogsTest, TheLevelRewardsReplyDecidesTheStamp) {
  pets.rdReward[8] = json{{"level", 8}, {"adtimes", 0}, {"newPetRw", 100}};
  struct Case {
    int code;
    bool ok, stamp, recvEnabled;
  };
  // 200 confirms and stamps the reward, 153 confirms without the stamp, and 500 gives the receive
  // button back for another try. The button stays disabled after both confirmations, so the reward
  // cannot be asked for twice.
  for (const Case c : {Case{200, true, true, false}, Case{153, true, false, false}, Case{500, false, false, true}}) {
    auto& dialog = open(std::make_shared<NewPetHongzuanAlertLayer>(json{{"level", 8}}));
    dialog.recvOnClicked();
    // The reply follows the click, as the click is what puts the dialog into its waiting state.
    sendMsg("responseRecvMergePetRw", json{{"code", c.code}});
    EXPECT_EQ(dialog.find("btnOK")->isVisible(), c.ok) << c.code;
    EXPECT_EQ(dialog.find("imgYlq")->isVisible(), c.stamp) << c.code;
    EXPECT_EQ(isEnabled(dialog.find("btnRecv")), c.recvEnabled) << c.code;
    keep->removeFromParent();
  }
}

TEST_F(PetDialogsTest, ARewardRequestThatWentNowhereGivesTheButtonBack) {
  pets.rdReward[8] = json{{"level", 8}, {"adtimes", 0}, {"newPetRw", 100}};
  // Makes the fake manager say that nothing was sent. No reply will come then, so the click itself
  // must enable the button again.
  pets.mergeSent = false;
  auto& dialog = open(std::make_shared<NewPetHongzuanAlertLayer>(json{{"level", 8}}));
  dialog.recvOnClicked();
  EXPECT_TRUE(isEnabled(dialog.find("btnRecv")));
}

TEST_F(PetDialogsTest, ClosingBeforeReceivingCountsTheCloseOnlyThen) {
  pets.rdReward[8] = json{{"level", 8}, {"adtimes", 0}, {"newPetRw", 100}};
  auto& first = open(std::make_shared<NewPetHongzuanAlertLayer>(json{{"level", 8}}));
  first.close();
  ASSERT_EQ(pets.stats.size(), 1u);
  EXPECT_EQ(pets.stats[0].second, "关闭;8");
  keep->removeFromParent();
  // Emptied so that the loop below sees the second dialog's records alone; the first one's close
  // record would fail it.
  pets.stats.clear();
  auto& second = open(std::make_shared<NewPetHongzuanAlertLayer>(json{{"level", 8}}));
  second.recvOnClicked();
  second.close();
  // Receiving may leave its own record, so the check searches for the close word instead of
  // expecting an empty list.
  for (const auto& s : pets.stats) EXPECT_EQ(s.second.find("关闭"), std::string::npos);
}

TEST_F(PetDialogsTest, TheBoxVideoDependsOnTheBoxStatus) {
  struct Case {
    int blood;
    const char* toast;
  };
  // A status of -1 and an unexpected one such as 5 share the text, but only the latter has its
  // number added in brackets. Status 1 asks the player to wait.
  const Case cases[] = {{-1, "该宝箱状态异常，请重启游戏与服务器同步数据"},
                        {1, "正在通讯中，请稍后再试"},
                        {5, "该宝箱状态异常，请重启游戏与服务器同步数据(5)"}};
  for (const Case& c : cases) {
    // The whole list is compared below, so toasts of the previous case must be gone.
    toasts.clear();
    auto& box = open(std::make_shared<HongzuanDPBoxAlertLayer>(json{{"data", {{"id", 9}, {"blood", c.blood}}}}));
    box.videoOnClicked();
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    keep->removeFromParent();
  }
}

TEST_F(PetDialogsTest, OnlyAJustLandedBoxIsReportedAndItsRewardClosesTheDialog) {
  // The tag selects the amount on the label: 1.50元 with "d", 0.20元 once the tag is reset.
  pets.tag = "d";
  auto& confirmed = open(std::make_shared<HongzuanDPBoxAlertLayer>(json{{"data", {{"id", 9}, {"blood", 2}}}}));
  EXPECT_TRUE(pets.boxReports.empty());
  EXPECT_EQ(textOf(confirmed.find("labMaxCount")), "1.50元");
  // A failed reply leaves the dialog open, while code 94 closes it.
  sendMsg("responseRecRdDpBoxRw", json{{"code", 500}});
  EXPECT_FALSE(confirmed.getHiding());
  sendMsg("responseRecRdDpBoxRw", json{{"code", 94}});
  EXPECT_TRUE(confirmed.getHiding());
  keep->removeFromParent();
  pets.tag.reset();
  // blood 0 is the box that has just landed and is reported by its id on opening; the dialog
  // above, with blood 2, reported nothing.
  auto& landed = open(std::make_shared<HongzuanDPBoxAlertLayer>(json{{"data", {{"id", 4}, {"blood", 0}}}}));
  ASSERT_EQ(pets.boxReports.size(), 1u);
  EXPECT_EQ(pets.boxReports[0]["id"], 4);
  EXPECT_EQ(textOf(landed.find("labMaxCount")), "0.20元");
}

TEST(GoldShortageLinesTest, LinesByTopLevelPlunderAndTower) {
  struct Case {
    std::int64_t top, plunder, passed;
    bool resettable;
    const char* plunderLine;
    const char* towerLine;
  };
  // At top level 7 both features are locked, at 9 plunder is open and the tower still waits for
  // 10, and at 12 both show their state. A plunder count of 0 is red, a positive one green. The
  // tower turns red only when all 15 floors are passed and no reset is available; with a reset,
  // 15/15 stays green.
  const Case cases[] = {
      {7, 5, 3, true, "【挑战】功能<div1 fontcolor=#ff0000>8级</div1>开放",
       "【试炼】功能<div1 fontcolor=#ff0000>10级</div1>开放"},
      {9, 0, 3, true, "当前剩余<div1 fontcolor=#ff0000>0</div1>次", "【试炼】功能<div1 fontcolor=#ff0000>10级</div1>开放"},
      {12, 4, 3, true, "当前剩余<div1 fontcolor=#187f00>4</div1>次", "关卡进度 : <div1 fontcolor=#187f00>3/15(可重置)</div1>"},
      {12, 4, 3, false, "当前剩余<div1 fontcolor=#187f00>4</div1>次", "关卡进度 : <div1 fontcolor=#187f00>3/15</div1>"},
      {12, 4, 15, true, "当前剩余<div1 fontcolor=#187f00>4</div1>次", "关卡进度 : <div1 fontcolor=#187f00>15/15(可重置)</div1>"},
      {12, 4, 15, false, "当前剩余<div1 fontcolor=#187f00>4</div1>次", "关卡进度 : <div1 fontcolor=#ff0000>15/15(已通关)</div1>"},
  };
  for (const Case& c : cases) {
    const GoldShortageLines lines = goldShortageLines(c.top, c.plunder, c.passed, c.resettable);
    EXPECT_EQ(lines.exchange, "少量钻石换<div1 fontcolor=#187f00>大量金币</div1>");
    EXPECT_EQ(lines.plunder, c.plunderLine) << c.top;
    EXPECT_EQ(lines.tower, c.towerLine) << c.top << "/" << c.passed;
  }
}

// Stands in for the dialog's target. The returned answer decides whether the dialog closes: true
// hides it, false keeps it open.
class Controller : public engine::Node, public GoldShortageDelegate {
 public:
  bool answer = false;
  int plunders = 0;
  bool alertDidClickedPlunder(AlertLayerBase&) override {
    ++plunders;
    return answer;
  }
  bool alertDidClickedTower(AlertLayerBase&) override { return answer; }
};

TEST_F(PetDialogsTest, WithoutAStoredTowerTimeTheTowerIsNeverResettableAndAPlunderRefusalKeepsTheDialog) {
  pets.top = 12;
  pets.passedTower = 15;
  auto controller = std::make_shared<Controller>();
  scene->addChild(controller);
  auto dialog = std::make_shared<GoldNotEnoughAlertLayer>();
  // The dialog is given a plain pointer, so the controller is kept alive by the local variable and
  // the scene.
  dialog->setTarget(controller.get());
  open(dialog);
  EXPECT_EQ(dialog->getLines().tower, "关卡进度 : <div1 fontcolor=#ff0000>15/15(已通关)</div1>");
  tapNode(dialog->find("btnPlunder"));
  EXPECT_EQ(controller->plunders, 1);
  EXPECT_FALSE(dialog->getHiding());
  // A grown plunder count is shown at once.
  pets.plunder = 0;
  // The message makes the dialog read the count again and rebuild its lines; changing pets.plunder
  // alone is not expected to show.
  sendMsg("event_add_plunder_count", json::object());
  EXPECT_EQ(dialog->getLines().plunder, "当前剩余<div1 fontcolor=#ff0000>0</div1>次");
  controller->answer = true;
  tapNode(dialog->find("btnTower"));
  EXPECT_TRUE(dialog->getHiding());
}

// ---- the battle node ----

class Battle : public engine::Node, public HeroFightTarget {
 public:
  // Keeps each reported end as attacker and opponent, so a test can check both the number of
  // reports and who was in them.
  std::vector<std::pair<HeroFightNode*, HeroFightNode*>> ends;
  void attackEnd(HeroFightNode& node, HeroFightNode* opponent) override { ends.emplace_back(&node, opponent); }
};

class HeroFightNodeTest : public PetViewsTest {
 protected:
  void SetUp() override {
    PetViewsTest::SetUp();
    // The process id in the name keeps test runs at the same time from deleting each other's
    // files.
    dir = std::filesystem::temp_directory_path() / ("petdlg-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pet_sound");
    // The sounds only need to exist to be found. One letter is enough, because the silent backend
    // records the requests instead of playing them.
    for (int i = 1; i <= 3; ++i)
      for (const char* kind : {"attack", "hurt"})
        std::ofstream(dir / "pet_sound" / ("007_" + std::string(kind) + std::to_string(i) + ".mp3")) << "x";
    engine::FileUtils::getInstance().addSearchPath(dir.string() + "/");
    auto silent = std::make_unique<engine::SilentBackend>();
    // Kept before the move gives the backend to the audio engine. It may be read until TearDown
    // resets the engine.
    backend = silent.get();
    engine::AudioEngine::getInstance().setBackend(std::move(silent));
    gAudioMgr().setAudioFileSuffix("mp3");
    // Replaces chance with draw, held inside the asked range: a draw of 3 for 1 to 2 gives 2.
    ex::setRandomSource([this](std::int64_t lo, std::int64_t hi) { return std::clamp<std::int64_t>(draw, lo, hi); });
  }
  void TearDown() override {
    // The random source captures this fixture, so it must be removed before the fixture goes.
    ex::setRandomSource({});
    PetViewsTest::TearDown();
    engine::AudioEngine::getInstance().reset();
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not break the teardown.
    std::filesystem::remove_all(dir, ec);
  }
  // Returns bare file names without order or repeats, which makes the result independent of the
  // temporary directory and of how often a sound was requested.
  std::set<std::string> paths(engine::AudioOp op) const {
    std::set<std::string> out;
    for (const auto& r : backend->records())
      if (r.op == op) out.insert(std::filesystem::path(r.path).filename().string());
    return out;
  }
  std::filesystem::path dir;
  engine::SilentBackend* backend = nullptr;
  std::int64_t draw = 1;
};

TEST_F(HeroFightNodeTest, ThreeAttacksPreloadSixSoundsAndFightDrawsAmongThem) {
  // action 3 means three attacks, each with an attack and a hurt sound, so six files are
  // preloaded. The picId 7 becomes the prefix 007.
  pets.petConfig[20] = json{{"level", 20}, {"action", 3}};
  // The attributes mix text and numbers; the second entry, the number 45, must reach labAtt2 as
  // text.
  const json pet{{"level", 20}, {"type", 1}, {"picId", 7}, {"attribute", {"攻 30", 45, "防 12", 8, "速 5"}}};
  auto node = std::make_shared<HeroFightNode>(json{{"owner", 2}, {"petData", pet}});
  open(node);
  EXPECT_EQ(node->getAttackCount(), 3);
  EXPECT_EQ(paths(engine::AudioOp::PreloadEffect),
            (std::set<std::string>{"007_attack1.mp3", "007_attack2.mp3", "007_attack3.mp3", "007_hurt1.mp3",
                                   "007_hurt2.mp3", "007_hurt3.mp3"}));
  EXPECT_EQ(textOf(ex::findViewByName(*node->getLayout(), "labAtt2")), "45");
  ASSERT_NE(node->getSkeleton(), nullptr);
  EXPECT_EQ(node->getSkeleton()->getCurrentAnimation(), "idle");
  draw = 3;
  node->fight("暴击");
  EXPECT_EQ(node->getSkeleton()->getCurrentAnimation(), "attack3");
  // The drawn attack is written into the pet data, where an opponent can read it to choose the
  // matching hurt sound.
  EXPECT_EQ(node->getPetData()["attackIndex"], 3);
  EXPECT_EQ(textOf(ex::findViewByName(*node->getLayout(), "labAttr")), "暴击");
}

TEST_F(HeroFightNodeTest, AnOwnConfigWithoutActionKeepsTheLevelsCount) {
  pets.petConfig[20] = json{{"level", 20}, {"action", 2}};
  // The pet's own config has no action, so the count 2 comes from the level's config. Level 99 has
  // no config at all and falls back to one attack, and a node without pet data hides.
  HeroFightNode own(json{{"petData", {{"level", 20}, {"picId", 7}, {"config", {{"speed", 1}}}}}});
  EXPECT_EQ(own.getAttackCount(), 2);
  HeroFightNode none(json{{"petData", {{"level", 99}, {"picId", 7}}}});
  EXPECT_EQ(none.getAttackCount(), 1);
  HeroFightNode empty(json::object());
  EXPECT_FALSE(empty.isVisible());
}

TEST_F(HeroFightNodeTest, OnlyFinishedAttacksReachTheBattleWithTheOpponent) {
  pets.petConfig[20] = json{{"level", 20}, {"action", 3}};
  auto battle = std::make_shared<Battle>();
  scene->addChild(battle);
  auto me = std::make_shared<HeroFightNode>(json{{"petData", {{"level", 20}, {"picId", 7}}}});
  auto them = std::make_shared<HeroFightNode>(json{{"owner", 2}, {"petData", {{"level", 20}, {"picId", 7}}}});
  battle->addChild(me);
  battle->addChild(them);
  // The battle and the opponent are passed as plain pointers; the shared pointers above and the
  // scene tree keep them alive for the whole test.
  me->setTarget(battle.get());
  me->setOpponentNode(them.get());
  step(3);  // idle laps complete without a word
  EXPECT_TRUE(battle->ends.empty());
  draw = 2;
  me->fight("");
  step(1);
  ASSERT_EQ(battle->ends.size(), 1u);
  EXPECT_EQ(battle->ends[0], (std::pair<HeroFightNode*, HeroFightNode*>{me.get(), them.get()}));
  // The death animation runs to its end as well, but it must not be reported as an attack, so the
  // count stays at one.
  me->die();
  step(2);
  EXPECT_EQ(battle->ends.size(), 1u);
  EXPECT_EQ(me->getSkeleton()->getCurrentAnimation(), "dead");
}

TEST_F(HeroFightNodeTest, TheHurtSoundIsTheAttackersAndSpeedReachesTheSkeleton) {
  pets.petConfig[20] = json{{"level", 20}, {"action", 3}};
  auto me = std::make_shared<HeroFightNode>(json{{"speed", 2}, {"petData", {{"level", 20}, {"picId", 7}}}});
  // Only this pet carries an attackIndex, so the hurt2 sound below can come only from the
  // opponent's data.
  auto them = std::make_shared<HeroFightNode>(json{{"petData", {{"level", 20}, {"picId", 7}, {"attackIndex", 2}}}});
  open(me);
  EXPECT_FLOAT_EQ(me->getSkeleton()->getTimeScale(), 2);
  me->setSpeed(0.5f);
  EXPECT_FLOAT_EQ(me->getSkeleton()->getTimeScale(), 0.5f);
  me->setOpponentNode(them.get());
  me->startHurt();
  EXPECT_EQ(paths(engine::AudioOp::PlayEffect).count("007_hurt2.mp3"), 1u);
}

}  // namespace
}  // namespace app::views::pet::testing
