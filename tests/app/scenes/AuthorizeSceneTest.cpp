/*
 * Follows the authorisation scene from its request to the host, through the extra SDK server check
 * for login type 3, to the login scene. Both answers travel as messages, e_middle_auth_finished
 * from the host and responseSdkAuthLogin from the check, and most tests send them by hand at a
 * chosen moment. The outcome is read from the progress label, the visibility of the two buttons,
 * the stored login type and the recorded scene entries. Time passes just through step, so the
 * delays can be checked from both sides.
 */
#include "src/app/scenes/AuthorizeScene.h"
#include "src/app/scenes/LoginScene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/scenes/ScenesTestSupport.h"

namespace app::testing {
namespace {

class AuthorizeSceneTest : public ScenesTest {
 protected:
  // A function that returns a value cannot use a fatal check, so a wrong scene is reported here
  // and the caller still gets the null.
  AuthorizeScene* enterAuthorize() {
    enterScene("AuthorizeScene");
    auto* scene = currentAs<AuthorizeScene>();
    EXPECT_NE(scene, nullptr);
    return scene;
  }
  // Null data leaves the "data" key out of the payload altogether, while an empty object is sent
  // as it is; the failure cases need both forms.
  static void sendHostAnswer(int code, json data) {
    json payload{{"code", code}};
    if (!data.is_null()) payload["data"] = std::move(data);
    sendMsg("e_middle_auth_finished", payload);
  }
  static bool retryShown(AuthorizeScene* s) { return s->getReloginButton()->isVisible(); }
  static bool callShown(AuthorizeScene* s) { return s->getCallButton()->isVisible(); }
  // Counts what the scene hook recorded, so an entry shows here as soon as it is asked for, before
  // the new scene is running.
  int loginSceneEntries() const { return static_cast<int>(std::count(entered.begin(), entered.end(), "LoginScene")); }
  static json storedLoginType() { return gMgr().getUserDefaultManager().getValueForKey("loginType"); }
};

TEST_F(AuthorizeSceneTest, DesktopAnswerOfLoginTypeOneStoresTypeZeroAndEntersLoginWithoutServerRequest) {
  // Must be set before the scene is entered, because the scene sends its request while entering.
  bridge->answerAuthorize = true;
  gMgr().getUserDefaultManager().setValueForKey("loginType", 3);  // an earlier SDK login
  auto* scene = enterAuthorize();
  ASSERT_NE(scene->getReloginButton(), nullptr);
  ASSERT_NE(scene->getCallButton(), nullptr);
  EXPECT_EQ(bridge->authorizeTypes, std::vector<int>{1});
  EXPECT_EQ(textOf("Text_progress_point"), "登录授权中……");
  EXPECT_EQ(scene->getController()->getNeedShowNetworkError(), false);
  EXPECT_EQ(scene->getController()->getEnableAutoLogin(), false);

  // Entering has already used 0.02 s, so this stops at about 0.57 s, just before the answer at 0.6
  // s; the next step goes past it to 0.67 s.
  step(0.55);
  EXPECT_EQ(loginSceneEntries(), 0) << "the desktop answers 0.6 s after the request";
  step(0.1);
  EXPECT_EQ(loginSceneEntries(), 1);
  EXPECT_TRUE(login->sdkRequests.empty());
  EXPECT_EQ(storedLoginType(), json(0));
  step(0.05);
  EXPECT_NE(currentAs<LoginScene>(), nullptr);
}

TEST_F(AuthorizeSceneTest, LoginTypeThreeIsCheckedWithTheSdkServerFirst) {
  gMgr().getUserDefaultManager().setValueForKey("loginType", 3);
  auto* scene = enterAuthorize();
  // Code 200 alone is not enough for type 3: the ticket goes to the login manager first, and the
  // login scene waits for the second answer.
  sendHostAnswer(200, {{"authType", 1}, {"loginType", 3}, {"ticket", "t"}, {"platform", "p"}});
  EXPECT_EQ(textOf("Text_progress_point"), "授权验签中……");
  ASSERT_EQ(login->sdkRequests.size(), 1u);
  EXPECT_EQ(login->sdkRequests[0].value("ticket", ""), "t");
  EXPECT_EQ(loginSceneEntries(), 0);
  EXPECT_EQ(storedLoginType(), json(3)) << "the login manager stores type 3 itself";

  // The scripted login manager has no answer code set and just records the request, so the test
  // plays the server here.
  sendMsg("responseSdkAuthLogin", json{{"code", 200}, {"data", json::object()}});
  EXPECT_EQ(textOf("Text_progress_point"), "授权成功");
  EXPECT_EQ(loginSceneEntries(), 1);
  EXPECT_FALSE(retryShown(scene));
}

TEST_F(AuthorizeSceneTest, FailuresShowBothButtonsAtOnceWithTheCodeInTheTip) {
  struct Case {
    const char* name;
    // Kept as a function because the messages may go out only after the case's scene has been
    // entered.
    std::function<void()> fail;
    std::string tip;
  };
  const Case cases[] = {
      {"host refused", [] { sendHostAnswer(500, json::object()); }, "登录授权失败(500)"},
      {"host gave no data", [] { sendHostAnswer(200, nullptr); }, "登录授权失败(200)"},
      {"sdk check refused",
       [] {
         // The host accepts, so the failure comes from the second stage and the tip carries 401
         // and not 200.
         sendHostAnswer(200, {{"loginType", 3}});
         sendMsg("responseSdkAuthLogin", json{{"code", 401}});
       },
       "授权验签失败(401)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* scene = enterAuthorize();
    EXPECT_FALSE(retryShown(scene));
    EXPECT_FALSE(callShown(scene));
    c.fail();
    EXPECT_TRUE(retryShown(scene));
    EXPECT_TRUE(callShown(scene));
    EXPECT_EQ(textOf("Text_progress_point"), c.tip);
    EXPECT_EQ(loginSceneEntries(), 0);
    // The scheduled show of the retry button is gone: it stays shown, nothing else changes.
    step(3.5);
    EXPECT_TRUE(retryShown(scene));
    step(0.1);
  }
}

TEST_F(AuthorizeSceneTest, RetryHidesItsButtonForThreeSecondsWhileCustomerServiceStays) {
  auto* scene = enterAuthorize();
  // With the 0.02 s of entering this reaches 2.92 s, short of the three seconds; the next step
  // takes it to 3.12 s.
  step(2.9);
  EXPECT_FALSE(retryShown(scene));
  EXPECT_FALSE(callShown(scene));
  step(0.2);
  EXPECT_TRUE(retryShown(scene));
  EXPECT_TRUE(callShown(scene));

  // A retry asks the host again with type 1 and starts a new wait of three seconds from the click,
  // for the retry button alone.
  scene->reLoginOnClicked();
  EXPECT_EQ(bridge->authorizeTypes, (std::vector<int>{1, 1}));
  EXPECT_FALSE(retryShown(scene));
  EXPECT_TRUE(callShown(scene));
  step(2.9);
  EXPECT_FALSE(retryShown(scene));
  step(0.2);
  EXPECT_TRUE(retryShown(scene));

  scene->callOnClicked();
  // The bridge writes the user id, a colon and the phone number, so "0:" means id 0 with an empty
  // number.
  EXPECT_EQ(bridge->serviceCalls, std::vector<std::string>{"0:"});
}

TEST_F(AuthorizeSceneTest, WaitsForTheHostWithoutTimeOutAndEntersTheLoginSceneOnlyOnce) {
  // Held: the scene is replaced below and must still answer.
  std::shared_ptr<engine::Node> scene(enterAuthorize()->shared_from_this());
  auto* authorize = currentAs<AuthorizeScene>();
  // The bridge stays silent by default, so a full minute goes by without an answer, and neither
  // the scene, the label nor the request count may change.
  step(60);
  EXPECT_EQ(current(), authorize);
  EXPECT_EQ(bridge->authorizeTypes.size(), 1u) << "nothing is retried on its own";
  EXPECT_EQ(textOf("Text_progress_point"), "登录授权中……");

  // Two answers come within one frame and a third after the scene has been replaced. The first one
  // enters the login scene and the others must not enter it again.
  sendHostAnswer(200, {{"loginType", 1}});
  sendHostAnswer(200, {{"loginType", 1}});
  step(0.1);
  sendHostAnswer(200, {{"loginType", 1}});
  EXPECT_EQ(loginSceneEntries(), 1);
  EXPECT_TRUE(authorize->isLoginSuccess());
}

}  // namespace
}  // namespace app::testing
