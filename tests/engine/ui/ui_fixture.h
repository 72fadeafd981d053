#pragma once
// Shared helpers for the widget tests: a fresh director with a running scene, sprite frames
// registered by the test, a touch helper and a canvas that records what is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine::ui::testing {

struct DrawOp {
  std::string kind;  // fill, stroke, line, poly, text, image, push, pop
  Rect local;
  Color4B color;
  std::string text;  // drawn text, or the image file
  Rect region;       // image source region
  TextStyle style;
  std::vector<Vec2> points;
  AffineTransform m;
};

class RecordingCanvas final : public Canvas {
 public:
  void fillRect(const AffineTransform& m, const Rect& r, Color4B c) override { add("fill", m, r, c); }
  void strokeRect(const AffineTransform& m, const Rect& r, Color4B c, float) override { add("stroke", m, r, c); }
  void drawLine(const AffineTransform& m, Vec2 a, Vec2 b, Color4B c, float) override {
    add("line", m, {}, c).points = {a, b};
  }
  void fillPolygon(const AffineTransform& m, const Vec2* p, int n, Color4B c) override {
    add("poly", m, {}, c).points.assign(p, p + n);
  }
  void drawText(const AffineTransform& m, const Rect& box, std::string_view s, const TextStyle& st,
                Color4B c) override {
    auto& op = add("text", m, box, c);
    op.text = std::string(s);
    op.style = st;
  }
  bool drawImage(const AffineTransform& m, const Rect& r, const std::string& file, const Rect& region,
                 Color4B tint) override {
    auto& op = add("image", m, r, tint);
    op.text = file;
    op.region = region;
    return imagesLoad;
  }
  void pushClip(const AffineTransform& m, const Rect& r) override { add("push", m, r, {}); }
  void popClip() override { add("pop", {}, {}, {}); }

  // Copies, so a temporary canvas can be asked directly.
  std::vector<DrawOp> of(const std::string& kind) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
      if (op.kind == kind) out.push_back(op);
    return out;
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& op : ops) out.push_back(op.kind);
    return out;
  }

  std::vector<DrawOp> ops;
  bool imagesLoad = true;

 private:
  DrawOp& add(const char* kind, const AffineTransform& m, Rect r, Color4B c) {
    DrawOp op;
    op.kind = kind;
    op.m = m;
    op.local = r;
    op.color = c;
    ops.push_back(std::move(op));
    return ops.back();
  }
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance().reset();
    SpriteFrameCache::getInstance().reset();
    SpriteFrameCache::installAsSpriteResolver();
    scene = Scene::create();
    Director::getInstance().runWithScene(scene);
  }
  void TearDown() override {
    scene.reset();
    Director::getInstance().reset();
    SpriteFrameCache::getInstance().reset();
  }

  // A placeholder frame of the given size and colour.
  static void addPlaceholder(const std::string& name, Size size, Color4B color = {10, 20, 30, 255}) {
    SpriteFrame f;
    f.kind = SpriteFrame::Kind::Placeholder;
    f.originalSize = size;
    f.shape = PlaceholderShape::Rect;
    f.color = color;
    SpriteFrameCache::getInstance().addSpriteFrame(name, f);
  }
  // A frame cut from an image file.
  static void addImageFrame(const std::string& name, const std::string& file, Rect region) {
    SpriteFrame f;
    f.kind = SpriteFrame::Kind::Image;
    f.file = file;
    f.region = region;
    f.originalSize = region.size;
    SpriteFrameCache::getInstance().addSpriteFrame(name, f);
  }

  static void touch(TouchPhase phase, Vec2 p) { Director::getInstance().getEventDispatcher().dispatchTouch(phase, p); }
  static void tap(Vec2 p) {
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Ended, p);
  }

  RecordingCanvas render(Node& root) {
    RecordingCanvas c;
    root.visit(c, AffineTransform::identity());
    return c;
  }

  std::shared_ptr<Scene> scene;
};

}  // namespace engine::ui::testing
