/*
 * Feeds reply codes to the network layer and checks what comes out at the other end: a toast on
 * the current screen, a closed connection or a change of scene. The fixture installs a real toast
 * service, a login manager that counts its closes and a scene host that writes down names, so a
 * reply passes through the real reply handling before it reaches them. The recorders write through
 * pointers into the fixture's own fields, and TearDown takes them out while those fields still
 * exist.
 */
#include "src/app/FrameServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/app/manager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/ReplyEffects.h"
#include "src/app/network/RequestBase.h"
#include "engine/scene/Label.h"
#include "src/app/services/ScreenToasts.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/public/ToastNode.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app {
namespace {

class RecordingLoginManager : public LoginManager {
 public:
  explicit RecordingLoginManager(int* closes) : closes_(closes) {}
  // Counts first and then runs the real close, so the session ends as it would without the
  // recorder.
  void closeConnect() override {
    ++*closes_;
    LoginManager::closeConnect();
  }

 private:
  int* closes_;
};

// Each scene asked for by name, marked when it comes with a transition.
class ScenesByTransition : public testing::RecordedScenes {
 public:
  explicit ScenesByTransition(std::vector<std::string>* names) : names_(names) {}
  std::shared_ptr<GameController> showScene(const SceneRequest& request) override {
    // A plain request for AuthorizeScene is kept as "AuthorizeScene"; a transition name or a time
    // other than 0 adds the suffix, so an exact comparison of names also proves that there was no
    // transition.
    names_->push_back(request.name + (request.transition.empty() && request.time == 0 ? "" : " with a transition"));
    return nullptr;
  }

 private:
  std::vector<std::string>* names_;
};

class FrameServicesTest : public testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    installService(&screenToasts);
    setLoginManagerForTest(std::make_unique<RecordingLoginManager>(&closes));
    initNetworkServices();
    fakeScenes.emplace(&scenes);
  }
  void TearDown() override {
    fakeScenes.reset();
    app::testing::uninstall<ReplyEffects>();
    setLoginManagerForTest(nullptr);
    installService(static_cast<Toasts*>(nullptr));
    ControllerTest::TearDown();
  }

  static void reply(int code) {
    RequestBase request(nlohmann::ordered_json::object(), nullptr, "Mail");
    request.handleResponse({{"E", code}, {"F", "Mail"}, {"D", nlohmann::ordered_json::object()}});
  }

  ScreenToasts screenToasts;
  int closes = 0;
  std::vector<std::string> scenes;
  std::optional<app::testing::InFront<SceneHost, ScenesByTransition>> fakeScenes;
};

TEST_F(FrameServicesTest, TransportFailureToastsOnTheCurrentScreen) {
  auto controller = enter();
  auto* toasts = controller->getToastRootLayer();
  ASSERT_NE(toasts, nullptr);
  // The root node may be null before the first toast, so a missing one counts as 0 children and
  // the check below still expects exactly one more.
  const auto before = toasts->getRootNode() ? toasts->getRootNode()->getChildrenCount() : 0;
  reply(300);
  ASSERT_NE(toasts->getRootNode(), nullptr);
  EXPECT_EQ(toasts->getRootNode()->getChildrenCount(), before + 1);
}

// What a phone's system toast would show, the desktop's simulated host shows on the screen.
TEST_F(FrameServicesTest, TheSimulatedHostsToastsShowOnTheCurrentScreen) {
  auto controller = enter();
  auto* layer = controller->getToastRootLayer();
  ASSERT_NE(layer, nullptr);
  AppMiddleManager host;
  EXPECT_FALSE(host.share_thirdSdk("一起来下军棋", "d", "i", "l"));
  ASSERT_NE(layer->getRootNode(), nullptr);
  std::vector<std::string> shown;
  for (const auto& child : layer->getRootNode()->getChildren())
    if (auto* toast = dynamic_cast<views::ToastNode*>(child.get())) shown.push_back(toast->getMsgLabel()->getString());
  EXPECT_EQ(shown, std::vector<std::string>{"第三方分享:一起来下军棋"});
}

TEST_F(FrameServicesTest, LoggedInElsewhereEndsTheSessionAndGoesBackToAuthorisation) {
  enter();
  // Stores a login type beforehand, so finding null afterwards proves that the reply erased it.
  gMgr().getUserDefaultManager().setValueForKey(kLoginType, 3);
  reply(52);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(gMgr().getUserDefaultManager().getValueForKey(kLoginType).is_null());
  EXPECT_EQ(scenes, (std::vector<std::string>{"AuthorizeScene"}));

  // An ordinary reply afterwards must leave the count of closes at 1.
  reply(200);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace app
