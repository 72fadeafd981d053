/*
 * Checks what the back key does during a match and which reward replies open a pop-up there. The
 * key travels through the event dispatcher to the controller, which toggles the main layer's panel
 * if there is one and otherwise ends the game and enters the lobby; a guide overlay blocks it. The
 * tests pick the branch by what they set on the root layers before pressing.
 */
#include "src/app/controllers/MatchController.h"

#include <gtest/gtest.h>

#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "tests/app/scenes/ScenesTestSupport.h"

namespace app::testing {
namespace {

// The panel of further buttons of a match main layer.
class FakeMatchMain : public engine::Node, public MatchMoreButtons {
 public:
  void moreOnClicked() override { open = !open; }
  bool open = false;
};

class MatchControllerTest : public ScenesTest {
 protected:
  MatchController* enterMatch() {
    enterScene("MatchScene");
    auto* match = dynamic_cast<MatchController*>(current()->getController());
    // Past the back key's delay after entry.
    clock->advance(3);
    return match;
  }
  // Sends press and release as a pair, then steps briefly so that whatever the key started can run
  // before the test looks.
  static void pressBack() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.dispatchKey(engine::KeyCode::Back, true);
    dispatcher.dispatchKey(engine::KeyCode::Back, false);
    step(0.02);
  }
};

TEST_F(MatchControllerTest, BackKeyOpensAndClosesTheMainLayersPanel) {
  auto* match = enterMatch();
  ASSERT_NE(match, nullptr);
  EXPECT_TRUE(match->getEnableAutoLogin());
  auto main = std::make_shared<FakeMatchMain>();
  match->getSceneRootLayer()->addChild(main);
  // The layer is passed as a raw pointer; its parent and the local shared_ptr keep it alive.
  match->getSceneRootLayer()->setMainLayer(main.get());
  entered.clear();

  pressBack();
  EXPECT_TRUE(main->open);
  pressBack();
  EXPECT_FALSE(main->open);
  EXPECT_TRUE(entered.empty());

  // While a guide overlay is up the key does nothing.
  auto overlay = engine::Node::create();
  match->getGuideRootLayer()->addChild(overlay);
  match->getGuideRootLayer()->setGuideLayer(overlay.get());
  // The panel is closed at this point, so a press that got through would open it and be noticed.
  pressBack();
  EXPECT_FALSE(main->open);
}

TEST_F(MatchControllerTest, WithoutThePanelTheGameEndsAndTheLobbyFollowsWithoutTransition) {
  int finished = 0;
  // The hook holds a reference to a local, so it must not run after the test body returns.
  matchFinishGameHook() = [&] { ++finished; };
  auto* match = enterMatch();
  match->getSceneRootLayer()->setMainLayer(nullptr);
  entered.clear();
  pressBack();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(entered, std::vector<std::string>{"LobbyScene"});
  EXPECT_NE(dynamic_cast<LobbyController*>(current()->getController()), nullptr);
}

TEST_F(MatchControllerTest, TaskRewardsOpenTheAmountPopUp) {
  enterMatch();
  const json ok{{"code", 200}, {"data", {{"items", json::array({json{{"id", 202}, {"count", 5}}})}}}};
  sendMsg("responseRecRdBoxRw", ok);  // a lobby reply
  // The same payload opens a pop-up below, so the message name alone explains why nothing opened.
  EXPECT_EQ(alerts()->getAlertCount(), 0);
  sendMsg("responseRecvTaskRw", ok);
  sendMsg("responseRecMatchTaskAmount", ok);
  EXPECT_EQ(alerts()->getAlertCount(), 2);
}

}  // namespace
}  // namespace app::testing
