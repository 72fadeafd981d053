#include "src/app/controllers/protocals/SceneProtocal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Director.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/packages/mvc/AppBase.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

using Names = std::vector<std::string>;

// Each scene asked for as "name args".
class EnteredScenes final : public app::testing::RecordedScenes {
 public:
  explicit EnteredScenes(Names* entered) : entered_(entered) {}
  std::shared_ptr<GameController> showScene(const SceneRequest& r) override {
    entered_->push_back(r.name + " " + r.args.dump());
    return nullptr;
  }

 private:
  Names* entered_;
};

class SceneProtocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    app::testing::uninstallFrameServices();
    mvc::unregisterAllViews();
    scenes.emplace(&entered);
    game = GameApp::create();
    controller = ControllerBase::create();
    controller->clearAllScene();
  }
  void TearDown() override {
    controller->clearAllScene();
    controller.reset();
    game.reset();
    scenes.reset();
    app::testing::uninstallFrameServices();
    engine::Director::getInstance().reset();
  }
  void show(const Names& names) {
    for (const auto& n : names) controller->didShowScene(n);
  }

  Names entered;
  std::optional<app::testing::InFront<SceneHost, EnteredScenes>> scenes;
  std::unique_ptr<GameApp> game;
  std::shared_ptr<ControllerBase> controller;
  app::testing::TestServices services;
};

TEST_F(SceneProtocalTest, HistoryIsTrimmedByTheLobbyAndByScenesSeenBefore) {
  struct Case {
    Names shown;
    Names history;
  };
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
  EXPECT_EQ(entered, (Names{R"(LobbyScene {"isPopScene":true})"}));
  EXPECT_EQ(SceneProtocal::getSceneHistory(), (Names{"LobbyScene", "MatchScene"}));
  // The entered scene's controller trims it.
  controller->didShowScene("LobbyScene");
  EXPECT_EQ(SceneProtocal::getSceneHistory(), (Names{"LobbyScene"}));
}

TEST_F(SceneProtocalTest, PopSceneWithoutTwoScenesEntersTheLobby) {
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
