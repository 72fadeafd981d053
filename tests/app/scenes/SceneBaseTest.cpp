/*
 * Changes between the game's scenes on stepped time and checks what each change leaves behind: the
 * controller, the music name, the arguments and the timing statistics. enterScene() of the fixture
 * enters without a transition and steps until the scene runs, while entered and enteredArgs record
 * the changes asked for, including those that messages set off. Where a fade matters, the tests
 * call game->enterScene() or showScene() and step the clock themselves.
 */
#include "src/app/scenes/SceneBase.h"

#include <gtest/gtest.h>

#include "src/app/DebugTrace.h"
#include "src/app/scenes/AuthorizeScene.h"
#include "src/app/scenes/LobbyScene.h"
#include "src/app/scenes/LoginScene.h"
#include "src/app/scenes/MatchScene.h"
#include "src/app/scenes/SceneHost.h"
#include "src/app/utils/AudioManager.h"
#include "tests/app/scenes/ScenesTestSupport.h"

namespace app::testing {
namespace {

using SceneBaseTest = ScenesTest;

TEST_F(SceneBaseTest, EachSceneMakesItsControllerAndNamesItsMusic) {
  struct Case {
    const char* scene;
    const char* controller;
    bool music;
  };
  const std::string lobbyMusic = "back_music/lobby_bg." + gAudioMgr().audioFileSuffix();
  // The lobby and the match share one piece of music. The other two scenes report an empty name,
  // which is not the same as no value at all.
  for (const Case c : {Case{"AuthorizeScene", "ControllerBase", false}, Case{"LoginScene", "LoginController", false},
                       Case{"LobbyScene", "LobbyController", true}, Case{"MatchScene", "MatchController", true}}) {
    SCOPED_TRACE(c.scene);
    auto* scene = enterScene(c.scene);
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->getClassName(), c.scene);
    EXPECT_STREQ(scene->getController()->getClassName(), c.controller);
    EXPECT_EQ(scene->getController()->getParent(), scene);
    EXPECT_EQ(game->getController().get(), static_cast<GameController*>(scene->getController()));
    EXPECT_EQ(runningSceneName(), c.scene);
    EXPECT_EQ(sceneHost().runningSceneMusic(), c.music ? lobbyMusic : std::string());
  }
}

TEST_F(SceneBaseTest, ArgumentsReachTheSceneAsRecordOrListAndUnknownNamesMakeNothing) {
  // The arguments may come as a list whose first entry is the record, or as the record itself.
  // mode is kept in the type it was given, here a number and then a string.
  auto* scene = enterScene("AuthorizeScene", json::array({json{{"mode", 2}}}));
  EXPECT_EQ(dynamic_cast<AuthorizeScene*>(scene)->getMode(), json(2));
  step(0.1);
  scene = enterScene("AuthorizeScene", json{{"mode", "m"}});
  EXPECT_EQ(dynamic_cast<AuthorizeScene*>(scene)->getMode(), json("m"));
  EXPECT_EQ(createScene("NoSuchScene"), nullptr);
}

TEST_F(SceneBaseTest, AuthorisationResultsLeadToLoginOrToTheLobbyWithAToast) {
  enterScene("LoginScene");
  // Drops the entry made by entering LoginScene above, so the list holds only what the messages
  // lead to.
  entered.clear();
  sendMsg("e_auth_finished", json{{"code", 200}});
  step(0.05);
  sendMsg("e_auth_switch_account_finished", json{{"code", 401}});
  ASSERT_EQ(entered, (std::vector<std::string>{"LoginScene", "LobbyScene"}));
  EXPECT_EQ(enteredArgs.back(), (json{{"toast", "当前未登录账号"}}));
}

TEST_F(SceneBaseTest, SceneChangesDuringATransitionAreRefusedBeforeAnythingIsBuilt) {
  enterScene("LoginScene");
  auto* before = game->getController().get();
  step(1);
  ASSERT_TRUE(game->enterScene("LobbyScene"));  // a fade of 0.5 s
  // Outlasts the fade of 0.5 s, so the showScene() below starts with no transition running and is
  // accepted.
  step(0.6);
  auto* lobby = game->getController().get();
  EXPECT_NE(lobby, before);
  SceneRequest request{"MatchScene", nullptr, "FADE", 0.5f, nullptr};
  ASSERT_NE(showScene(request), nullptr);
  EXPECT_EQ(showScene(request), nullptr) << "the first change is still pending";
}

class SceneDurationTest : public ScenesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneDurationTest, MainViewAndRoomListTimesAreReportedWhenTheOtherOneShows) {
  const std::string name = GetParam();
  const std::string room = name == "LobbyScene" ? "LobbyRoomScene" : "MatchRoomScene";
  auto* scene = enterScene(name);
  // The scene is one of the two types, so one cast gives null and only the other branch runs.
  auto showRoomList = [&] {
    if (auto* lobby = dynamic_cast<LobbyScene*>(scene)) lobby->didShowedRoomList();
    if (auto* match = dynamic_cast<MatchScene*>(scene)) match->didShowedRoomList();
  };
  auto closeRoomList = [&] {
    if (auto* lobby = dynamic_cast<LobbyScene*>(scene)) lobby->didClosedRoomList();
    if (auto* match = dynamic_cast<MatchScene*>(scene)) match->didClosedRoomList();
  };
  gKVSTMgr().flush();
  step(5);
  showRoomList();
  step(3);
  closeRoomList();
  closeRoomList();  // nothing was being counted the second time
  // The 5 seconds in the main view are reported when the list shows, and the 3 seconds in the list
  // when it closes. rfind() from position 0 tests only how the label starts, so whatever follows
  // the whole seconds does not matter.
  ASSERT_EQ(statistics(0).size(), 2u);
  EXPECT_EQ(statistics(0)[0].label.rfind(name + ";5", 0), 0u) << statistics(0)[0].label;
  EXPECT_EQ(statistics(0)[1].label.rfind(room + ";3", 0), 0u) << statistics(0)[1].label;

  // Leaving clears both times and sends nothing.
  gKVSTMgr().flush();
  step(2);
  enterScene("LoginScene");
  step(0.1);
  EXPECT_TRUE(statistics(0).empty());
  const auto& times = name == "LobbyScene" ? LobbyScene::times() : MatchScene::times();
  EXPECT_FALSE(times.startShowHomeTime);
  EXPECT_FALSE(times.startShowRoomListTime);
}

INSTANTIATE_TEST_SUITE_P(LobbyAndMatch, SceneDurationTest, ::testing::Values("LobbyScene", "MatchScene"));

}  // namespace
}  // namespace app::testing
