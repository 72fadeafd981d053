/*
 * Gives the view tests a fixture that starts the engine's shared objects afresh for each test and
 * drives time and touches by hand. SetUp puts the resource path, layout kinds and sprite frames in
 * place before the scene runs and the services are built; TearDown takes them down again. Fixtures
 * built on it call its SetUp before their own steps and its TearDown after them.
 */
#pragma once
// A running scene on a 640 x 1138 screen with the packaged widget kinds and public frames, and
// the game's services built as app_main builds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/art/SpriteFrameCache.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/ScrollLayoutKinds.h"
#include "tests/app/ServicesTestSupport.h"
#include "junqi_source_dir.h"

namespace app::views::testing {

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& director = engine::Director::getInstance();
    director.reset();
    director.setDesignResolutionSize({640, 1138}, engine::ResolutionPolicy::ShowAll);
    engine::FileUtils::getInstance().reset();
    // The path must be set before the frames are loaded below, because their file name is relative
    // to it.
    engine::FileUtils::getInstance().setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
    engine::SpriteFrameCache::getInstance().reset();
    engine::LayoutLoader::getInstance().reset();
    engine::ui::registerLayoutKinds();
    engine::ui::registerScrollLayoutKinds();
    engine::SpriteFrameCache::getInstance().installAsSpriteResolver();
    // A failure here ends SetUp, and the test body is then skipped rather than run without its
    // frames.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("texture/public.plist"));
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.runFrames(1);
    services.build();
  }
  void TearDown() override {
    // The fixture's own hold on the scene goes first, so that it does not keep the scene alive
    // past the director's reset.
    scene.reset();
    engine::Director::getInstance().reset();
    engine::LayoutLoader::getInstance().reset();
    engine::SpriteFrameCache::getInstance().reset();
    engine::FileUtils::getInstance().reset();
    // Last: the views leaving with the director still unregister from the bus.
    services.reset();
  }
  static void step(double seconds) { engine::Director::getInstance().runFor(seconds); }
  static void touch(engine::TouchPhase phase, engine::Vec2 p) {
    engine::Director::getInstance().getEventDispatcher().dispatchTouch(phase, p);
  }
  // Both phases are sent at the same point with no frame in between, so the tap is complete when
  // the call returns.
  static void tap(engine::Vec2 p) {
    touch(engine::TouchPhase::Began, p);
    touch(engine::TouchPhase::Ended, p);
  }

  std::shared_ptr<engine::Scene> scene;
  app::testing::TestServices services;
};

}  // namespace app::views::testing
