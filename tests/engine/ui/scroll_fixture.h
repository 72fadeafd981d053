#pragma once
// Shared by the scrolling-view and text-input tests: a running scene, touches sent straight to
// the dispatcher, and a widget that records its touch events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace engine::testing {

class ScrollFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    director().reset();
    scene = Scene::create();
    director().runWithScene(scene);
  }
  void TearDown() override { director().reset(); }

  static Director& director() { return Director::getInstance(); }
  static void touch(TouchPhase phase, Vec2 p) { director().getEventDispatcher().dispatchTouch(phase, p); }
  static void press(Vec2 p) { touch(TouchPhase::Began, p); }
  static void move(Vec2 p) { touch(TouchPhase::Moved, p); }
  static void release(Vec2 p) { touch(TouchPhase::Ended, p); }
  // A drag in steps of at most 5 units, released at the end unless told not to.
  static void drag(Vec2 from, Vec2 to, bool letGo = true) {
    press(from);
    Vec2 d = to - from;
    int steps = std::max(1, static_cast<int>(d.length() / 5));
    for (int i = 1; i <= steps; ++i) move(from + d * (static_cast<float>(i) / steps));
    if (letGo) release(to);
  }

  std::shared_ptr<Scene> scene;
};

// A touchable widget that writes down its touch events and clicks.
struct RecordingWidget {
  std::shared_ptr<ui::Widget> widget = ui::Widget::create();
  std::vector<std::string> events;
  int clicks = 0;

  explicit RecordingWidget(Size size) {
    widget->setContentSize(size);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([this](ui::Widget*, ui::TouchEventType t) {
      static const char* names[] = {"began", "moved", "ended", "canceled"};
      std::string name = names[static_cast<int>(t)];
      if (name == "moved" && !events.empty() && events.back() == "moved") return;  // runs of moves count once
      events.push_back(name);
    });
    widget->addClickEventListener([this](ui::Widget*) { ++clicks; });
  }
};

}  // namespace engine::testing
