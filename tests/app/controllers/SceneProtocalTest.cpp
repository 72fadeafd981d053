/*
 * Checks the scene history that decides where popScene() leads. didShowScene() adds a name and
 * trims the list, popScene() enters the scene before the last one, and the fixture logs each entry
 * in entered as the name followed by its arguments. The history is static and shared by the
 * controllers, so loops clear it before each case.
 */
#include "src/app/controllers/protocals/SceneProtocal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/SceneRoutingFixture.h"

namespace app {
namespace {

using testing::Names;

class SceneProtocalTest : public testing::SceneRoutingFixture {
 protected:
  void show(const Names& names) {
    for (const auto& n : names) controller->didShowScene(n);
  }
};

TEST_F(SceneProtocalTest, HistoryIsTrimmedByTheLobbyAndByScenesSeenBefore) {
  struct Case {
    Names shown;
    Names history;
  };
  // A name already in the list cuts it back to that place: after A, B, C, showing B again leaves
  // A, B. The lobby drops everything before it, even on its first showing.
  const Case cases[] = {
      {{"AuthorizeScene", "LoginScene", "LobbyScene", "MatchScene"}, {"LobbyScene", "MatchScene"}},
      {{"A", "B", "C", "B"}, {"A", "B"}},
      {{"A", "B", "A"}, {"A"}},
      {{"A", "A"}, {"A"}},
      {{"LobbyScene", "MatchScene", "LobbyScene"}, {"LobbyScene"}},
      {{"MatchScene", "X", "LobbyScene", "Y"}, {"LobbyScene", "Y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.shown));
    controller->clearAllScene();
    show(c.shown);
    EXPECT_EQ(SceneProtocal::getSceneHistory(), c.history);
    for (const auto& name : c.history) EXPECT_TRUE(controller->isDidShowScene(name));
  }
  EXPECT_FALSE(controller->isDidShowScene("AuthorizeScene"));
}

TEST_F(SceneProtocalTest, HistoryIsSharedByEveryController) {
  show({"LobbyScene"});
  auto other = ControllerBase::create();
  other->didShowScene("MatchScene");
  EXPECT_TRUE(controller->isDidShowScene("MatchScene"));
  EXPECT_EQ(SceneProtocal::getSceneHistory(), (Names{"LobbyScene", "MatchScene"}));
}

TEST_F(SceneProtocalTest, PopSceneEntersTheSceneBeforeAndLeavesTheHistoryToIt) {
  show({"LobbyScene", "MatchScene"});
  controller->popScene();
  // Only the entry is requested here; the history still ends with MatchScene until the lobby
  // reports itself shown.
  EXPECT_EQ(entered, (Names{R"(LobbyScene {"isPopScene":true})"}));
  EXPECT_EQ(SceneProtocal::getSceneHistory(), (Names{"LobbyScene", "MatchScene"}));
  // The entered scene's controller trims it.
  controller->didShowScene("LobbyScene");
  EXPECT_EQ(SceneProtocal::getSceneHistory(), (Names{"LobbyScene"}));
}

TEST_F(SceneProtocalTest, PopSceneWithoutTwoScenesEntersTheLobby) {
  // With no scene before the last one, the lobby is the fallback, also for an empty history.
  for (const Names& history : {Names{}, Names{"MatchScene"}}) {
    SCOPED_TRACE(::testing::PrintToString(history));
    controller->clearAllScene();
    show(history);
    entered.clear();
    engine::Director::getInstance().runFor(1);  // the scene-change guard reopens
    controller->popScene();
    EXPECT_EQ(entered, (Names{R"(LobbyScene {"isPopScene":true})"}));
  }
}

}  // namespace
}  // namespace app
