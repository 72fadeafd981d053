/*
 * Lets scene tests run without a screen and read back what happened. A test derives from the
 * fixture, starts a scene on the one shared director, and looks at results in public fields or in
 * a counter it holds itself. Visiting a tree appends to the canvas's list in call order, and
 * marker nodes turn their own draw call into an entry that carries their name. Because the
 * director is shared by the whole process, its state would leak from one test into the next
 * without the resets.
 */
#pragma once
// Shared helpers for the scene-graph tests: a director reset around every test, a canvas that
// records what is drawn, and an action that only counts its steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Action.h"

namespace engine::testing {

class SceneFixture : public ::testing::Test {
 protected:
  // A derived SetUp must call this one before it touches the director.
  void SetUp() override { director().reset(); }
  void TearDown() override { director().reset(); }

  static Director& director() { return Director::getInstance(); }

  std::shared_ptr<Scene> runScene() {
    auto s = Scene::create();
    director().runWithScene(s);
    return s;
  }
  static std::shared_ptr<Node> named(const std::string& name, Size size = {}) {
    auto n = Node::create();
    n->setName(name);
    n->setContentSize(size);
    return n;
  }
};

// Steps until stopped, counting.
class CountingAction final : public Action {
 public:
  // The test and the action share the counter, so it can still be read after the action is gone.
  explicit CountingAction(std::shared_ptr<int> steps) : steps_(std::move(steps)) {}
  // A clone adds to the same counter, so the total covers the copies too.
  std::shared_ptr<Action> clone() const override { return std::make_shared<CountingAction>(steps_); }
  void step(float) override { ++*steps_; }
  // The action never finishes by itself; it ends when it is stopped or when its node goes.
  bool isDone() const override { return false; }

 private:
  std::shared_ptr<int> steps_;
};

struct DrawOp {
  std::string kind;  // fill, stroke, line, poly, text, image, push, pop
  // In the node's own coordinates, before m is applied. It stays empty for lines, polygons and
  // pops.
  Rect local;
  Color4B color;
  // The string of a text operation, or the file name of an image operation.
  std::string text;
  AffineTransform m;
};

class RecordingCanvas final : public Canvas {
 public:
  void fillRect(const AffineTransform& m, const Rect& r, Color4B c) override { ops.push_back({"fill", r, c, {}, m}); }
  void strokeRect(const AffineTransform& m, const Rect& r, Color4B c, float) override {
    ops.push_back({"stroke", r, c, {}, m});
  }
  void drawLine(const AffineTransform& m, Vec2, Vec2, Color4B c, float) override { ops.push_back({"line", {}, c, {}, m}); }
  void fillPolygon(const AffineTransform& m, const Vec2*, int, Color4B c) override {
    ops.push_back({"poly", {}, c, {}, m});
  }
  void drawText(const AffineTransform& m, const Rect& box, std::string_view s, const TextStyle&, Color4B c) override {
    ops.push_back({"text", box, c, std::string(s), m});
  }
  bool drawImage(const AffineTransform& m, const Rect& r, const std::string& file, const Rect& region,
                 Color4B tint) override {
    // Recorded even when imagesLoad is false, so a test can make loading fail and still see that
    // the image was asked for.
    ops.push_back({"image", r, tint, file, m});
    lastRegion = region;
    return imagesLoad;
  }
  void pushClip(const AffineTransform& m, const Rect& r) override { ops.push_back({"push", r, {}, {}, m}); }
  void popClip() override { ops.push_back({"pop", {}, {}, {}, {}}); }

  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (auto& op : ops) out.push_back(op.kind);
    return out;
  }
  std::vector<DrawOp> ops;
  Rect lastRegion;
  bool imagesLoad = true;
};

// A node that reports draw calls with its name (as a text op).
class MarkerNode final : public Node {
 public:
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t opacity) override {
    // The displayed colour supplies red, green and blue, and the opacity passed in becomes the
    // alpha that tests read from the operation.
    canvas.drawText(world, {}, getName(), {}, Color4B(getDisplayedColor(), opacity));
  }
};

}  // namespace engine::testing
