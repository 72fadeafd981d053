#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "src/app/GameApp.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/GameSetFlagAlert.h"
#include "src/app/views/alert/HelpAlertLayer.h"
#include "src/app/views/alert/ModeSelectAlertLayer.h"
#include "src/app/views/alert/PlacementMapLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/views/alert/MatchDialogTestSupport.h"

namespace app::views::testing {
namespace {

using namespace game::GameConst;

class DialogsOnStackTest : public MatchDialogTest {
 protected:
  void SetUp() override {
    MatchDialogTest::SetUp();
    root = mvc::LayerBase::create<AlertRootLayer>();
    scene->addChild(root, 200);
    step(0.016);
  }
  // The stack is released before the base removes the managers, sheets and hooks that its dialogs
  // use.
  void TearDown() override {
    root.reset();
    MatchDialogTest::TearDown();
  }
  // Reads the widget's own flag and ignores its parents. The name must exist in the layout, as the
  // result is used unchecked.
  bool shown(engine::Node& layout, const char* name) { return ex::findViewByName(layout, name)->isVisible(); }
  // The mark has the same name in both tabs, so the search starts at the given tab.
  bool markShown(engine::Node* tab, const char* mark) { return ex::findViewByName(*tab, mark)->isVisible(); }

  std::shared_ptr<AlertRootLayer> root;
};

// ---- mode and difficulty ----

class ModeSelectAlertLayerTest : public DialogsOnStackTest {
 protected:
  void SetUp() override {
    DialogsOnStackTest::SetUp();
    installMatchServices(gMgr());
    manager = gMgr().getGameManager();
    ASSERT_NE(manager, nullptr);
    game = GameApp::create();
    fakeScenes.emplace(&scenes);
  }
  void TearDown() override {
    game.reset();
    fakeScenes.reset();
    gMgr().reset();
    DialogsOnStackTest::TearDown();
  }
  ModeSelectAlertLayer& open(const std::string& mode) {
    auto* alert = dynamic_cast<ModeSelectAlertLayer*>(root->showModeAlert());
    EXPECT_NE(alert, nullptr);
    alert->show();
    alert->initModel(mode);
    step(0.05);
    return *alert;
  }
  void tapButton(ModeSelectAlertLayer& alert, const char* name) {
    tapOn(*ex::findViewByName(*alert.getLayout(), name));
    step(0.25);
  }

  game::GameManager* manager = nullptr;
  std::unique_ptr<GameApp> game;
  std::vector<SceneRequest> scenes;
  std::optional<app::testing::FakeScenes> fakeScenes;
};

TEST_F(ModeSelectAlertLayerTest, TabsSelectTheModeAndShowTheDeploymentButtonOnlyForHiddenPieces) {
  auto& alert = open(std::string(ANQI_MODE));
  EXPECT_EQ(alert.getId(), AlertId::kModeSelect);
  EXPECT_EQ(alert.getCurModel(), ANQI_MODE);
  EXPECT_TRUE(markShown(alert.getTab(std::string(ANQI_MODE)), "imgOn"));
  EXPECT_FALSE(markShown(alert.getTab(std::string(FANFAN_MODE)), "imgOn"));
  EXPECT_TRUE(shown(*alert.getLayout(), "btn_complace"));

  tapButton(alert, "btnTab2");
  EXPECT_EQ(alert.getCurModel(), FANFAN_MODE);
  EXPECT_TRUE(markShown(alert.getTab(std::string(FANFAN_MODE)), "imgOn"));
  EXPECT_FALSE(markShown(alert.getTab(std::string(ANQI_MODE)), "imgOn"));
  EXPECT_FALSE(shown(*alert.getLayout(), "btn_complace"));
  tapButton(alert, "btnTab2");  // the selected tab again: nothing
  EXPECT_EQ(alert.getCurModel(), FANFAN_MODE);
  EXPECT_FALSE(shown(*alert.getLayout(), "btn_complace"));

  // One dialog at a time on the stack.
  EXPECT_EQ(root->showModeAlert(), nullptr);
  EXPECT_EQ(root->getAlertCount(), 1);
}

TEST_F(ModeSelectAlertLayerTest, ADifficultySetsModeAndLevelAndEntersTheMatchWithoutAFade) {
  struct Row {
    const char* button;
    std::string_view mode;
    int level;
  };
  // Between them the rows use both modes and all three difficulties, so a level or mode left over
  // from the row before would show.
  const Row rows[] = {{"btn_high", ANQI_MODE, DIFFICULTY_LEVEL_HIGH},
                      {"btn_mid", FANFAN_MODE, DIFFICULTY_LEVEL_MID},
                      {"btn_low", ANQI_MODE, DIFFICULTY_LEVEL_LOW}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    scenes.clear();
    auto& alert = open(std::string(row.mode));
    tapButton(alert, row.button);
    EXPECT_EQ(manager->getGameMode(), row.mode);
    EXPECT_EQ(manager->getGameDiffcultyLevel(), row.level);
    // The room number is the difficulty level itself, so both have to change together.
    EXPECT_EQ(manager->getGameData().roomId, row.level);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "MatchScene");
    // An empty transition and a time of 0 ask for the new scene at once, without a fade.
    EXPECT_EQ(scenes[0].transition, "");
    EXPECT_EQ(scenes[0].time, 0);
    // The stack has to be empty before the next row, as a mode dialog that is still open would
    // make the next request return null.
    root->popAllAlertLayer(true);
    step(0.5);
  }
}

TEST_F(ModeSelectAlertLayerTest, AnUnsettledMatchKeepsTheDialogOpenWithTheChoiceStored) {
  // A status of 2 stands for a match not yet settled. Entering is refused with a toast, and no
  // scene is asked for.
  manager->getGameData().gameStatus = 2;
  auto& alert = open(std::string(FANFAN_MODE));
  tapButton(alert, "btn_mid");
  EXPECT_EQ(toasts, std::vector<std::string>{"上一牌局尚未完成结算，请等待"});
  EXPECT_TRUE(scenes.empty());
  EXPECT_EQ(root->getAlertCount(), 1);
  // Mode and level are stored before the refusal, so the choice is already in the manager while
  // the dialog stays open.
  EXPECT_EQ(manager->getGameMode(), FANFAN_MODE);
  EXPECT_EQ(manager->getGameDiffcultyLevel(), DIFFICULTY_LEVEL_MID);
  // Another code than 200 changes nothing either.
  sendMsg("event_enter_room", json{{"code", 500}});
  EXPECT_TRUE(scenes.empty());
}

TEST_F(ModeSelectAlertLayerTest, RulesHelpOpensOnTheSelectedModeAndTheEditorAboveIt) {
  auto& alert = open(std::string(ANQI_MODE));
  tapButton(alert, "btn_info");
  ASSERT_EQ(root->getAlertCount(), 2);
  // The back of the list is the topmost dialog, which is also the one the back key closes: the
  // help goes and the mode dialog below it stays.
  auto* help = dynamic_cast<HelpAlertLayer*>(root->getAlertArr().back());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getCurTabId(), ANQI_MODE);
  EXPECT_TRUE(root->backKeyOnClicked());
  step(0.05);
  ASSERT_EQ(root->getAlertCount(), 1);

  tapButton(alert, "btn_complace");
  ASSERT_EQ(root->getAlertCount(), 2);
  EXPECT_NE(dynamic_cast<PlacementMapLayer*>(root->getAlertArr().back()), nullptr);
}

TEST_F(ModeSelectAlertLayerTest, TheBackKeyAndReturnCloseButATapOutsideDoesNot) {
  open(std::string(FANFAN_MODE));
  // A point near the corner of the screen, outside the dialog's content. The dialog ignores it, so
  // a stray touch does not lose the selection.
  tap({3, 3});
  step(0.25);
  EXPECT_EQ(root->getAlertCount(), 1);
  EXPECT_TRUE(root->backKeyOnClicked());
  step(0.05);
  EXPECT_EQ(root->getAlertCount(), 0);
  auto& again = open(std::string(FANFAN_MODE));
  tapButton(again, "btn_return");
  EXPECT_EQ(root->getAlertCount(), 0);
  EXPECT_TRUE(scenes.empty());
}

// ---- rules help ----

TEST_F(DialogsOnStackTest, RulesHelpShowsExactlyThePanelOfItsTab) {
  auto* help = dynamic_cast<HelpAlertLayer*>(root->showHelpAlert(3));
  ASSERT_NE(help, nullptr);
  step(0.05);
  engine::Node& layout = *help->getLayout();
  // Checks both panels and both marks each time. Looking at the selected tab alone would miss a
  // panel that was left visible when the other one opened.
  auto expectTab = [&](std::string_view mode) {
    const bool flip = mode == FANFAN_MODE;
    EXPECT_EQ(help->getCurTabId(), mode);
    EXPECT_EQ(shown(layout, "labview2"), flip);
    EXPECT_EQ(shown(layout, "labview3"), !flip);
    EXPECT_EQ(markShown(ex::findViewByName(layout, "btn_tab2"), "img_on"), flip);
    EXPECT_EQ(markShown(ex::findViewByName(layout, "btn_tab3"), "img_on"), !flip);
  };
  expectTab(FANFAN_MODE);  // the index is not read
  // Selecting the tab that is already open must change nothing; a toggle would hide its panel. The
  // tap on btn_tab3 below tests the same through the button.
  help->initModel(std::string(FANFAN_MODE));
  expectTab(FANFAN_MODE);
  help->initModel(std::string(ANQI_MODE));
  expectTab(ANQI_MODE);
  tapOn(*ex::findViewByName(layout, "btn_tab3"));
  step(0.25);
  expectTab(ANQI_MODE);
  tapOn(*ex::findViewByName(layout, "btn_tab2"));
  step(0.25);
  expectTab(FANFAN_MODE);

  tap({3, 3});
  step(0.25);
  EXPECT_EQ(root->getAlertCount(), 1);
  tapOn(*ex::findViewByName(layout, "btn_close"));
  step(0.05);
  EXPECT_EQ(root->getAlertCount(), 0);
}

// ---- guess marks ----

class GameSetFlagAlertTest : public DialogsOnStackTest, public MsgTarget {
 protected:
  void SetUp() override {
    DialogsOnStackTest::SetUp();
    regMsg(*this, [this](const MsgEvent& e) { heard.push_back(e.msg()); }, GameSetFlagAlert::kSetFlagMessage);
  }
  void TearDown() override {
    // The listener captures this fixture, so it is removed before anything else is taken down.
    unregAllMsg(*this);
    DialogsOnStackTest::TearDown();
  }
  // The dialog is created with the computer's colour and pushed by hand. The local pointer ends
  // with this function and the stack keeps the dialog alive, so the returned reference is good
  // until the dialog is closed or popped.
  GameSetFlagAlert& open(int npcColor) {
    auto alert = mvc::LayerBase::create<GameSetFlagAlert>(npcColor);
    EXPECT_TRUE(root->pushAlertLayer(alert));
    alert->show();
    step(0.05);
    return *alert;
  }
  std::vector<json> heard;
};

TEST_F(GameSetFlagAlertTest, EveryKindHasAButtonInTheComputersColour) {
  for (int colour : {RED_COLOR, BLUE_COLOR}) {
    SCOPED_TRACE(colour);
    auto& alert = open(colour);
    for (const auto& [kind, count] : CHESS_COUNT_LIST) {
      (void)count;
      const std::string name(IMAGE_PATH_MAPPING(1, kind));
      auto* button = alert.getKindButton(kind);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(button->getName(), name);
      // The picture is the button's name, the colour number and .png, so each colour needs its own
      // frame for every kind. The next check makes sure that the loaded sheets really contain it.
      EXPECT_EQ(button->getNormalFileName(), name + std::to_string(colour) + ".png");
      EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(button->getNormalFileName()));
    }
    root->popAllAlertLayer(true);
    step(0.05);
  }
}

// The mark a choice puts on the piece is the picture its button showed, and the cleared mark is a
// packaged picture too.
TEST_F(GameSetFlagAlertTest, TheMarkOfAChoiceIsThePictureOfItsButton) {
  for (int colour : {RED_COLOR, BLUE_COLOR}) {
    auto& alert = open(colour);
    for (const auto& [kind, count] : CHESS_COUNT_LIST) {
      (void)count;
      // The piece on the board and the button get their picture names from different code.
      // Comparing them for each kind and colour catches a change made to just one side.
      EXPECT_EQ(game::GameOperator::get_chess_flag_image(kind, colour), alert.getKindButton(kind)->getNormalFileName());
    }
    root->popAllAlertLayer(true);
    step(0.05);
  }
  EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("unknow.png"));
}

TEST_F(GameSetFlagAlertTest, AChoiceOrTheClearButtonIsSentAndCloseSendsNothing) {
  struct Row {
    const char* how;  // a kind button, "btn_clear", "btn_close", "back" or "outside"
    // An empty value means that no message may be sent at all. That differs from 0, which the
    // clear button does send to remove a mark.
    std::optional<int> sent;
    bool closes;
  };
  const Row rows[] = {{"siling", SILING, true},   {"dilei", DILEI, true},   {"btn_clear", 0, true},
                      {"btn_close", std::nullopt, true}, {"back", std::nullopt, true},
                      {"outside", std::nullopt, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    heard.clear();
    auto& alert = open(BLUE_COLOR);
    const std::string how = row.how;
    if (how == "back") {
      EXPECT_TRUE(root->backKeyOnClicked());
    } else if (how == "outside") {
      tap({3, 3});
    } else if (how == "siling") {
      tapOn(*alert.getKindButton(SILING));
    } else if (how == "dilei") {
      tapOn(*alert.getKindButton(DILEI));
    } else {
      // The remaining rows are named after their button, so the row's text serves directly as the
      // widget name.
      tapOn(*ex::findViewByName(*alert.getLayout(), row.how));
    }
    step(0.25);
    if (row.sent) {
      // The whole list is compared, so a choice that sent its message twice would fail as well.
      const std::vector<json> expected{json{{"chess_type", *row.sent}}};
      EXPECT_EQ(heard, expected);
    } else {
      EXPECT_TRUE(heard.empty());
    }
    EXPECT_EQ(root->getAlertCount(), row.closes ? 0 : 1);
    // After the tap outside, the dialog is still open and would otherwise stay on the stack for
    // whatever row is added next.
    root->popAllAlertLayer(true);
    step(0.05);
  }
}

}  // namespace
}  // namespace app::views::testing
