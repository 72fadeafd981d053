#pragma once
// A running scene with the application object, the real root layers and a server clock the test
// sets; controllers are made, added to the scene and fully entered with enter().
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerViews.h"
#if !JUNQI_IS_RELEASE
#include "src/app/views/TestRootLayer.h"
#endif
#include "tests/app/FakeFrame.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::testing {

// Records what reaches the scene's own code.
class ProbeController : public ControllerBase {
 public:
  using ControllerBase::ControllerBase;
  const char* getClassName() const override { return className.c_str(); }
  void backOnClicked() override { calls.push_back("back"); }
  void handleAddTrial(const json&) override { calls.push_back("trial"); }

  std::string className = "ProbeController";
  std::vector<std::string> calls;
};

class ControllerTest : public views::testing::ViewsTest {
 protected:
  static constexpr double kStart = 1700000000.0;

  void SetUp() override {
    ViewsTest::SetUp();
    ex::setClickSoundPlayer([](const std::string&) {});
    ex::registerTTF(ex::kDefaultTTFFont, true);
    KVTime::shared().setClock(&clock);
    app::testing::uninstallFrameServices();
    mvc::unregisterAllViews();
    views::registerRootLayerViews();
#if !JUNQI_IS_RELEASE
    views::registerTestViews();
#endif
    views::registerAlertRootLayerView();
    game = GameApp::create();
  }
  void TearDown() override {
    game.reset();
    scene->removeAllChildren();
    step(0.2);
    mvc::unregisterAllViews();
    app::testing::uninstallFrameServices();
    ControllerBase::setTexturePurger({});
    KVTime::shared().setClock(nullptr);
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }

  // A new controller on the running scene, past its enter transition.
  template <class T = ProbeController>
  std::shared_ptr<T> enter(const std::string& className = "ProbeController") {
    auto controller = ControllerBase::create<T>();
    if constexpr (std::is_same_v<T, ProbeController>) controller->className = className;
    scene->addChild(controller);
    step(0.02);
    return controller;
  }

  // The server clock moves with the stepped director clock.
  void advance(double seconds) {
    clock.advance(seconds);
    step(seconds);
  }
  static void pressBack() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.dispatchKey(engine::KeyCode::Back, true);
    dispatcher.dispatchKey(engine::KeyCode::Back, false);
  }

  engine::ManualClock clock{kStart};
  std::unique_ptr<GameApp> game;
};

}  // namespace app::testing
