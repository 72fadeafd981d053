#pragma once
// The game's scenes on the stepped clock: the application object with the real scene hooks, the
// real root layers and stand-in dialogs, a host bridge that records what it is asked, and a
// login manager whose answers the test scripts. The device and server clocks follow the
// director's steps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/LobbyController.h"
#include "src/app/controllers/MatchController.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/alert/AlertManager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/scenes/SceneBase.h"
#include "src/app/scenes/SceneFactory.h"
#include "src/app/scenes/SceneHost.h"
#include "src/app/services/DirectorSceneHost.h"
#include "src/app/utils/AppMiddleCallbacks.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerViews.h"
#if !JUNQI_IS_RELEASE
#include "src/app/views/TestRootLayer.h"
#endif
#include "src/app/views/standins/PlaceholderAlertLayer.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/utils/StoreTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::testing {

using json = nlohmann::ordered_json;

// Records the host calls the scenes make; authorisation answers as the desktop does unless the
// test silences it.
class RecordingBridge : public AppMiddleManager {
 public:
  void app_authorizeLoginWithType(int type) override {
    authorizeTypes.push_back(type);
    if (answerAuthorize) AppMiddleManager::app_authorizeLoginWithType(type);
  }
  bool device_callService(int uid, std::string_view phone) override {
    serviceCalls.push_back(std::to_string(uid) + ":" + std::string(phone));
    return serviceAnswer;
  }
  void report_vemo_info(std::string_view event, std::string_view value) override {
    reports.push_back(std::string(event) + ":" + std::string(value));
  }
  bool app_exit() override {
    ++exits;
    return true;  // the host ends the program
  }
  // A phone's partner app binds the account and calls back as the host does; the desktop answers
  // false and binds nothing.
  bool cash_vemoBind(int way, int amount) override {
    if (!bindsPartner) return AppMiddleManager::cash_vemoBind(way, amount);
    const json result = {{"way", way}, {"str", "partner-account"}, {"error", ""}};
    gameEventCallBack("app.cashBind|200|" + result.dump());
    return true;
  }

  bool answerAuthorize = false;
  bool bindsPartner = false;
  bool serviceAnswer = true;  // whether the host could open customer service
  std::vector<int> authorizeTypes;
  std::vector<std::string> serviceCalls;
  std::vector<std::string> reports;
  int exits = 0;
};

// Counts the login steps; the SDK check answers with `sdkAnswerCode` when one is set.
class ScriptedLoginManager : public LoginManager {
 public:
  bool connectGateServer() override {
    ++connects;
    return true;
  }
  void didLoginSuccess() override {
    ++successes;
    LoginManager::didLoginSuccess();
  }
  void requestSdkAuthLogin(const Value& data) override {
    sdkRequests.push_back(data);
    if (sdkAnswerCode) sendMsg("responseSdkAuthLogin", Value{{"code", *sdkAnswerCode}, {"data", Value::object()}});
  }
  void closeConnect() override { ++closes; }

  int connects = 0;
  int successes = 0;
  int closes = 0;
  std::optional<int> sdkAnswerCode;
  std::vector<Value> sdkRequests;
};

// The director's scenes, each change recorded first in the test's lists.
class RecordingDirectorScenes final : public SceneHost {
 public:
  RecordingDirectorScenes(std::vector<std::string>* names, std::vector<json>* args) : names_(names), args_(args) {}
  std::shared_ptr<GameController> showScene(const SceneRequest& r) override {
    names_->push_back(r.name);
    args_->push_back(r.args);
    return director_.showScene(r);
  }
  std::shared_ptr<GameController> runningSceneController() override { return director_.runningSceneController(); }
  std::optional<std::string> runningSceneMusic() override { return director_.runningSceneMusic(); }

 private:
  std::vector<std::string>* names_;
  std::vector<json>* args_;
  DirectorSceneHost director_;
};

class ScenesTest : public views::testing::ViewsTest {
 protected:
  static constexpr double kStart = 1700000000.0;

  void SetUp() override {
    ViewsTest::SetUp();
    // The views fixture starts the files afresh, which forgets this test's writable folder: the
    // stores would share one file with every other case of the process.
    engine::FileUtils::getInstance().setWritablePath(writable.path());
    services.build();
    clock = std::make_shared<engine::ManualClock>(kStart, true);
    engine::Director::getInstance().setClock(clock);
    KVTime::shared().setClock(clock.get());
    ex::setClickSoundPlayer([](const std::string&) {});
    ex::registerTTF(ex::kDefaultTTFFont, true);
    auto recording = std::make_unique<RecordingBridge>();
    bridge = recording.get();
    setAppMiddleMgr(std::move(recording));
    auto scripted = std::make_unique<ScriptedLoginManager>();
    login = scripted.get();
    setLoginManagerForTest(std::move(scripted));
    app::testing::uninstallFrameServices();
    matchFinishGameHook() = {};
    launchGlobals().reportState = {};
    mvc::unregisterAllViews();
    views::registerRootLayerViews();
#if !JUNQI_IS_RELEASE
    views::registerTestViews();
#endif
    views::registerAlertRootLayerView();
    views::registerStandinViews();
    registerGameScenes();
    registerSceneViews();
    // Every scene change is recorded, then goes on to the real factory.
    scenes.emplace(&entered, &enteredArgs);
    getAlertManager().setAlertDataDict({{6, json{{"id", 6}, {"msg", "网络异常"}}},
                                        {21, json{{"id", 21}, {"msg", "登录被拒绝"}}}});
    game = GameApp::create();
  }

  void TearDown() override {
    if (auto* running = engine::Director::getInstance().getRunningScene()) running->removeAllChildren();
    step(0.2);
    game.reset();
    getAlertManager().setAlertDataDict({});
    mvc::unregisterAllViews();
    scenes.reset();
    app::testing::uninstallFrameServices();
    matchFinishGameHook() = {};
    setLoginManagerForTest(nullptr);
    setAppMiddleMgr(nullptr);
    KVTime::shared().setClock(nullptr);
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }

  // Enters the scene without a transition and steps until it has fully entered.
  SceneBase* enterScene(std::string_view name, json args = nullptr) {
    EXPECT_TRUE(game->enterScene(name, std::move(args), std::nullopt, 0.0f));
    step(0.02);
    return current();
  }
  static SceneBase* current() { return runningScene(); }
  template <class T>
  static T* currentAs() {
    return dynamic_cast<T*>(runningScene());
  }
  static views::AlertRootLayer* alerts() {
    auto* scene = runningScene();
    return scene && scene->getController() ? scene->getController()->getAlertRootLayer() : nullptr;
  }
  static bool hasAlert(int id) { return alerts() && alerts()->getAlertLayerWithId(id) != nullptr; }
  // The text of a named label of the running scene.
  static std::string textOf(std::string_view name) {
    auto* scene = runningScene();
    auto* text = scene ? ex::findViewByName<engine::ui::Text>(*scene, name) : nullptr;
    return text ? text->getString() : std::string("<none>");
  }
  static std::vector<STEvent> statistics(int id) {
    std::vector<STEvent> out;
    for (const auto& e : gKVSTMgr().queued())
      if (e.id == id) out.push_back(e);
    return out;
  }

  TempWritableDir writable;
  std::shared_ptr<engine::ManualClock> clock;
  RecordingBridge* bridge = nullptr;
  ScriptedLoginManager* login = nullptr;
  std::unique_ptr<GameApp> game;
  std::vector<std::string> entered;
  std::vector<json> enteredArgs;
  std::optional<InFront<SceneHost, RecordingDirectorScenes>> scenes;
};

}  // namespace app::testing
