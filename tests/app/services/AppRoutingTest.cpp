#include "src/app/services/AppRouting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/Routing.h"
#include "tests/app/SceneRoutingFixture.h"

namespace app {
namespace {

using testing::Names;

class AppRoutingTest : public testing::SceneRoutingFixture {};

TEST_F(AppRoutingTest, TheServicesRouteThroughTheApplicationObject) {
  // Compares addresses: the global accessor must give the very object the services hold.
  EXPECT_EQ(&routing(), &services->routing());
  EXPECT_EQ(routing().currentController().get(), static_cast<GameController*>(controller.get()));
  routing().enterScene("LoginScene", {{"from", "test"}}, std::string());
  EXPECT_EQ(entered, (Names{R"(LoginScene {"from":"test"})"}));
}

TEST_F(AppRoutingTest, PopGoesBackInTheSceneHistory) {
  controller->didShowScene("LobbyScene");
  controller->didShowScene("MatchScene");
  // The history is lobby, then match; popping leaves the match scene and asks for the lobby again,
  // marked with isPopScene.
  routing().popScene();
  EXPECT_EQ(entered, (Names{R"(LobbyScene {"isPopScene":true})"}));
}

TEST_F(AppRoutingTest, WithoutAnApplicationNothingIsEntered) {
  // The services stay installed, so this is the routing with no application object behind it; the
  // second half of the test takes the services away too.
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
