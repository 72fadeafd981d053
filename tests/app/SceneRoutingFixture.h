/*
 * Carries routing calls through a real GameApp and ControllerBase as far as the scene host, where
 * a fake writes them into `entered`. Tests derive from the fixture and compare that list.
 */
#pragma once
// An application object and a controller with no scene on screen: each scene asked for is kept
// as "name args" and none is shown.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/packages/mvc/AppBase.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::testing {

using Names = std::vector<std::string>;

class EnteredScenes final : public RecordedScenes {
 public:
  explicit EnteredScenes(Names* entered) : entered_(entered) {}
  std::shared_ptr<GameController> showScene(const SceneRequest& r) override {
    entered_->push_back(r.name + " " + r.args.dump());
    // With no controller returned, the application object has none to tell that its scene was
    // shown.
    return nullptr;
  }

 private:
  Names* entered_;
};

class SceneRoutingFixture : public ::testing::Test {
 protected:
  // Frame services and registered views are cleared before the fake goes in, and the application
  // object exists before the controller is created.
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    uninstallFrameServices();
    mvc::unregisterAllViews();
    scenes.emplace(&entered);
    game = GameApp::create();
    controller = ControllerBase::create();
    controller->clearAllScene();
  }
  // Undoes SetUp from the top: controller and application object go while the fake and the
  // services still stand.
  void TearDown() override {
    controller->clearAllScene();
    controller.reset();
    game.reset();
    scenes.reset();
    uninstallFrameServices();
    services.reset();
    engine::Director::getInstance().reset();
  }

  QuietLog quiet;
  TempWritableDir writable;
  // Declared before `scenes`, whose fake points at it, so it outlives the fake.
  Names entered;
  std::optional<InFront<SceneHost, EnteredScenes>> scenes;
  std::unique_ptr<GameApp> game;
  std::shared_ptr<ControllerBase> controller;
  TestServices services;
};

}  // namespace app::testing
