#pragma once
// A running scene on the director, stepped one frame at a time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Actions.h"

namespace engine::testing {

class ActionsFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 30;

  void SetUp() override {
    director().reset();
    scene_ = Scene::create();
    director().runWithScene(scene_);
    node_ = addNode();
  }
  void TearDown() override { director().reset(); }

  static Director& director() { return Director::getInstance(); }
  static ActionManager& manager() { return director().getActionManager(); }

  std::shared_ptr<Node> addNode(Vec2 at = {}) {
    auto n = Node::create();
    n->setPosition(at);
    scene_->addChild(n);
    return n;
  }
  // Runs n frames of dt; returns the number of frames run so far in the test.
  int frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      director().mainLoop(dt);
      ++frame_;
    }
    return frame_;
  }
  int frame() const { return frame_; }

  std::shared_ptr<Scene> scene_;
  std::shared_ptr<Node> node_;
  int frame_ = 0;
};

}  // namespace engine::testing
