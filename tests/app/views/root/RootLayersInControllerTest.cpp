/*
 * Checks the root layers as a real controller assembles them: the links between controller and
 * layers, the alert raised when a login cover times out, and the path of the back key. Each test
 * starts from a controller made by enter(), and some replace or release it midway. The alert table
 * and the event sink are global, so the fixture fills them before the controller exists and
 * empties them after it is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "src/app/configs/BuildConfig.h"
#include "src/app/models/alert/AlertManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::testing {
namespace {

using Json = nlohmann::ordered_json;

// Holds one entered controller for each test. Its layers are reached through getters that return
// plain pointers, so those pointers must be fetched again whenever the controller is replaced.
class RootLayersInControllerTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // Discards the reported events, so that the tests do not depend on a real receiver.
    gKVSTMgr().setSink([](const std::vector<STEvent>&) {});
    // Row 6 is the one the time-out test looks up. Its message is the base text to which the login
    // presets add their reason.
    getAlertManager().setAlertDataDict({
        {6, Json{{"id", 6}, {"msg", "网络连接失败"}, {"tmpMsg", "网络连接失败"}, {"rightBtnIcon", "重新登录"}}},
    });
    controller = enter();
  }
  // The order matters: the controller goes first, while the alert table and the sink it may use
  // are still in place. The flush comes before the sink is cleared, so what is still queued ends
  // in the discarding sink and does not carry over to another test.
  void TearDown() override {
    controller.reset();
    getAlertManager().setAlertDataDict({});
    gKVSTMgr().flush();
    gKVSTMgr().setSink({});
    ControllerTest::TearDown();
  }
  std::shared_ptr<ProbeController> controller;
};

TEST_F(RootLayersInControllerTest, ControllerBuildsTheLayersAndTellsThemItself) {
  auto* sceneRoot = controller->getSceneRootLayer();
  auto* guide = controller->getGuideRootLayer();
  auto* loading = controller->getLoadingRootLayer();
  auto* toast = controller->getToastRootLayer();
  ASSERT_NE(sceneRoot, nullptr);
  ASSERT_NE(guide, nullptr);
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(toast, nullptr);
  // Converted once to the base type, so that the comparisons below are made between base pointers.
  ControllerBase* self = controller.get();
  EXPECT_EQ(sceneRoot->getController(), self);
  EXPECT_EQ(guide->getController(), self);
  EXPECT_EQ(loading->getController(), self);
  EXPECT_EQ(toast->getController(), self);
  EXPECT_EQ(sceneRoot->getToastRootLayer(), toast);
  EXPECT_EQ(sceneRoot->getGuideRootLayer(), guide);
  EXPECT_EQ(sceneRoot->getLoadingRootLayer(), loading);
  EXPECT_EQ(sceneRoot->getAlertRootLayer(), controller->getAlertRootLayer());

  // The guide sheet joined the controller's sheets.
  bool guideSheet = false;
  // One matching path is enough, because the flag collects the result over all the sheets.
  for (const auto& sheet : controller->getPlistArr()) guideSheet |= sheet.find("texture/guide") != std::string::npos;
  EXPECT_TRUE(guideSheet);

  // The debug root layer follows the build flavour.
  engine::Node* debugNode = controller->getTestRootLayer();
  // The cast also gives null when there is no debug node, so a release build can test the same
  // variable.
  auto* debug = dynamic_cast<views::ControllerLinkedLayer*>(debugNode);
  EXPECT_EQ(mvc::hasView("TestRootLayer"), !kIsRelease);
  if constexpr (kIsRelease) {
    EXPECT_EQ(debug, nullptr);
  } else {
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debugNode->getLocalZOrder(), ControllerBase::kTestRootZOrder);
    EXPECT_EQ(debug->getController(), self);
  }

  // A layer that outlives its controller reads no controller.
  auto kept = std::dynamic_pointer_cast<views::ToastRootLayer>(toast->shared_from_this());
  // The controller has to lose both the scene's reference and the fixture's before it can be
  // destroyed. The step lets the removal finish, while kept holds the layer alive so that its link
  // can be read afterwards.
  controller->removeFromParent();
  controller.reset();
  step(0.02);
  EXPECT_EQ(kept->getController(), nullptr);
}

TEST_F(RootLayersInControllerTest, UpdateProgressNodeFollowsMinEnabled) {
  auto* sceneRoot = controller->getSceneRootLayer();
  auto progress = engine::Node::create();
  // The scene root owns the node as a child and is then told about it separately. Switching min
  // enabled off hides the node and switching it on shows it again.
  sceneRoot->addChild(progress);
  sceneRoot->setUpdateProgressNode(progress.get());
  EXPECT_EQ(sceneRoot->getUpdateProgressNode(), progress.get());
  controller->setMinEnabled(false);
  EXPECT_FALSE(progress->isVisible());
  controller->setMinEnabled(true);
  EXPECT_TRUE(progress->isVisible());
}

TEST_F(RootLayersInControllerTest, TimedOutLoginCoversShowTheNetworkErrorWithTheirReason) {
  struct Case {
    const char* name;
    std::function<void(views::LoadingRootLayer&)> show;
    std::string message;
  };
  // Both presets time out after 15 s and raise the same alert, and differ in the reason in
  // brackets. For the first, the row's text gains "(登录超时)".
  const Case cases[] = {
      {"switch account", [](views::LoadingRootLayer& l) { l.showSwitchAccount(); }, "网络连接失败(登录超时)"},
      {"login again", [](views::LoadingRootLayer& l) { l.showLoginAgain(); }, "网络连接失败(重新连接超时)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh controller for each case keeps the alert raised by the first one from satisfying the
    // lookup in the second.
    controller->removeFromParent();
    controller = enter();
    auto* loading = controller->getLoadingRootLayer();
    auto* alerts = controller->getAlertRootLayer();
    c.show(*loading);
    // The two steps reach 14.9 s, when no alert may exist yet, and 15.1 s, when the cover is gone
    // and the alert is up.
    step(14.9);
    EXPECT_EQ(alerts->getAlertLayerWithId(6), nullptr);
    step(0.2);
    EXPECT_FALSE(loading->isShowLoading());
    auto* alert = dynamic_cast<views::NormalAlertLayer*>(alerts->getAlertLayerWithId(6));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getMessage(), c.message);
  }
}

TEST_F(RootLayersInControllerTest, BackKeyStopsAtAPresetCover) {
  controller->setEnterTime(0);
  auto* loading = controller->getLoadingRootLayer();
  // This preset has no time-out, so the cover is still there when the key is pressed and the key
  // has to stop at it.
  loading->showGetingActivityInfoLoading();
  advance(3);
  pressBack();
  EXPECT_TRUE(loading->isShowLoading());
  EXPECT_TRUE(controller->calls.empty());  // the controller never saw it

  loading->hideLoading();
  advance(0.1);
  pressBack();
  // Exactly one entry shows that the second press reached the controller and that the first was
  // not kept and delivered late.
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"back"}));
}

}  // namespace
}  // namespace app::testing
