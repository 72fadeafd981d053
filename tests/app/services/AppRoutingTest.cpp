#include "src/app/services/AppRouting.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/GameApp.h"
#include "src/app/Routing.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/packages/mvc/AppBase.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using Names = std::vector<std::string>;

// Each scene asked for, as its name and arguments; none is shown.
class EnteredScenes : public testing::RecordedScenes {
 public:
  explicit EnteredScenes(Names* entered) : entered_(entered) {}
  std::shared_ptr<GameController> showScene(const SceneRequest& r) override {
    entered_->push_back(r.name + " " + r.args.dump());
    return nullptr;
  }

 private:
  Names* entered_;
};

class AppRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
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
    services.reset();
    engine::Director::getInstance().reset();
  }

  testing::QuietLog quiet;
  testing::TempWritableDir writable;
  Names entered;
  std::optional<testing::InFront<SceneHost, EnteredScenes>> scenes;
  std::unique_ptr<GameApp> game;
  std::shared_ptr<ControllerBase> controller;
  testing::TestServices services;
};

TEST_F(AppRoutingTest, TheServicesRouteThroughTheApplicationObject) {
  EXPECT_EQ(&routing(), &services->routing());
  EXPECT_EQ(routing().currentController().get(), static_cast<GameController*>(controller.get()));
  routing().enterScene("LoginScene", {{"from", "test"}}, std::string());
  EXPECT_EQ(entered, (Names{R"(LoginScene {"from":"test"})"}));
}

TEST_F(AppRoutingTest, PopGoesBackInTheSceneHistory) {
  controller->didShowScene("LobbyScene");
  controller->didShowScene("MatchScene");
  routing().popScene();
  EXPECT_EQ(entered, (Names{R"(LobbyScene {"isPopScene":true})"}));
}

TEST_F(AppRoutingTest, WithoutAnApplicationNothingIsEntered) {
  game.reset();
  EXPECT_EQ(routing().currentController(), nullptr);
  routing().enterScene("LobbyScene");
  EXPECT_TRUE(entered.empty());
  // Nothing installed at all: the stand-in has no controller and enters nothing either.
  services.reset();
  EXPECT_EQ(routing().currentController(), nullptr);
  routing().enterScene("LobbyScene");
  routing().popScene();
  EXPECT_TRUE(entered.empty());
}

}  // namespace
}  // namespace app
