#include "src/app/FrameServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/AppHooks.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/services/ScreenToasts.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app {
namespace {

class RecordingLoginManager : public LoginManager {
 public:
  explicit RecordingLoginManager(int* closes) : closes_(closes) {}
  void closeConnect() override {
    ++*closes_;
    LoginManager::closeConnect();
  }

 private:
  int* closes_;
};

class FrameServicesTest : public testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    installService(&screenToasts);
    setLoginManagerForTest(std::make_unique<RecordingLoginManager>(&closes));
    initNetworkServices();
    appHooks().showScene = [this](const SceneRequest& request) -> std::shared_ptr<GameController> {
      scenes.push_back(request.name + (request.transition.empty() && request.time == 0 ? "" : " with a transition"));
      return nullptr;
    };
  }
  void TearDown() override {
    RequestBase::setRules({});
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
};

TEST_F(FrameServicesTest, TransportFailureToastsOnTheCurrentScreen) {
  auto controller = enter();
  auto* toasts = controller->getToastRootLayer();
  ASSERT_NE(toasts, nullptr);
  const auto before = toasts->getRootNode() ? toasts->getRootNode()->getChildrenCount() : 0;
  reply(300);
  ASSERT_NE(toasts->getRootNode(), nullptr);
  EXPECT_EQ(toasts->getRootNode()->getChildrenCount(), before + 1);
}

TEST_F(FrameServicesTest, LoggedInElsewhereEndsTheSessionAndGoesBackToAuthorisation) {
  enter();
  gMgr().getUserDefaultManager().setValueForKey(kLoginType, 3);
  reply(52);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(gMgr().getUserDefaultManager().getValueForKey(kLoginType).is_null());
  EXPECT_EQ(scenes, (std::vector<std::string>{"AuthorizeScene"}));

  reply(200);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace app
