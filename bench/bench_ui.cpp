// A full screen of 300 widgets (75 panels, each with a button, a text and an image, placed by
// percentages): drawn by the SDL software renderer off-screen (goal: under 16 ms a frame), and
// laid out and hit-tested headless (goal: under 0.5 ms).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/art/SpriteFrameCache.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutPass.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/Widget.h"

namespace {

using namespace engine;

// The tree has 75 * 4 = 300 widgets. The "widgets" counters below hold that number as a literal,
// so a change here needs a change there.
constexpr int kCols = 5, kRows = 15;  // 75 panels + 225 widgets inside them
constexpr Size kDesign{640, 1138};

// Registers two placeholder frames, described by shape, size and colour, so the screen needs no
// picture files.
void addFrames() {
  auto& cache = SpriteFrameCache::getInstance();
  auto frame = [&](const char* name, Size size, Color4B color, const char* text) {
    SpriteFrame f;
    f.kind = SpriteFrame::Kind::Placeholder;
    f.shape = PlaceholderShape::RoundedRect;
    f.originalSize = size;
    f.color = color;
    f.text = text;
    cache.addSpriteFrame(name, f);
  };
  frame("bench_button.png", {100, 40}, {63, 163, 77, 255}, "");
  frame("bench_icon.png", {40, 40}, {242, 201, 76, 255}, "金");
}

// Builds the screen as the JSON description that the layout loader reads: one root node with the
// panels as its direct children, in row order. The hit test relies on that flat order when it
// indexes the children.
ordered_json screen() {
  ordered_json panels = ordered_json::array();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      int i = r * kCols + c;
      ordered_json kids = ordered_json::array();
      kids.push_back({{"kind", "Button"}, {"name", "btn"}, {"normalFrame", "bench_button.png"},
                      {"title", "按钮" + std::to_string(i)}, {"titleFontSize", 16}, {"touchEnabled", true},
                      {"percentPosition", {0.5, 0.72}}, {"percentSize", {0.8, 0.4}}, {"scale9", true}});
      kids.push_back({{"kind", "Text"}, {"name", "txt"}, {"text", "Text 文字 " + std::to_string(i)}, {"fontSize", 14},
                      {"percentPosition", {0.62, 0.25}}});
      kids.push_back({{"kind", "ImageView"}, {"name", "img"}, {"frame", "bench_icon.png"}, {"touchEnabled", true},
                      {"percentPosition", {0.15, 0.25}}, {"scale", 0.6}});
      // The panel is anchored at its corner and placed by its cell: i = 7 is row 1, column 2, at
      // 2/5 of the width and 1/15 of the height. The factors 0.98 and 0.97 leave a narrow gap, so
      // a panel takes about 125 of the 128 units of its column. With five columns, i % 5 == 0
      // turns clipping on for the first column, 15 panels in all.
      panels.push_back({{"kind", "Panel"}, {"name", "pnl" + std::to_string(i)}, {"anchor", {0, 0}},
                        {"percentPosition", {c / double(kCols), r / double(kRows)}},
                        {"percentSize", {0.98 / kCols, 0.97 / kRows}}, {"bgColorType", "solid"},
                        {"bgColor", {40 + 10 * c, 50 + 8 * (r % 5), 70}}, {"clipping", i % 5 == 0},
                        {"touchEnabled", true}, {"children", kids}});
    }
  return {{"version", 1},
          {"designSize", {kDesign.width, kDesign.height}},
          {"root", {{"kind", "Node"}, {"name", "screen"}, {"size", {kDesign.width, kDesign.height}},
                    {"children", panels}}}};
}

// A running scene holding the screen; its widgets are registered for touches.
std::shared_ptr<Node> buildScreen() {
  Director& director = Director::getInstance();
  director.reset();
  // The cache is reset before addFrames, so the two bench frames are there when the layout is
  // built. The widget kinds are registered before the build as well, because the description names
  // them.
  SpriteFrameCache::getInstance().reset();
  SpriteFrameCache::installAsSpriteResolver();
  addFrames();
  ui::registerLayoutKinds();
  LayoutResult built = LayoutLoader::getInstance().build(screen(), "bench screen");
  auto scene = Scene::create();
  scene->addChild(built.root);
  director.runWithScene(scene);
  // Runs one frame before any timing, so entering the scene is not part of the measurement.
  director.mainLoop(1.0f / 60);
  return built.root;
}

void BM_UiFrameSoftwareRenderer(benchmark::State& state) {
  std::string error;
  auto renderer = SdlRenderer::createOffscreen(kDesign, 1, &error);
  // Leaves before the scene is built, so there is nothing to tear down on this path.
  if (!renderer) {
    state.SkipWithError(("no off-screen renderer: " + error).c_str());
    return;
  }
  std::shared_ptr<Node> root = buildScreen();
  // The reference is good while the director keeps the scene running, so it must not be used after
  // the reset at the end.
  Node& scene = *Director::getInstance().getRunningScene();
  renderer->render(scene);  // text rasterised once, as a static screen is
  for (auto _ : state) renderer->render(scene);
  state.counters["widgets"] = 300;
  // Gives up this function's share of the tree before the director is reset.
  root.reset();
  Director::getInstance().reset();
}
BENCHMARK(BM_UiFrameSoftwareRenderer)->Unit(benchmark::kMillisecond);

void BM_UiLayoutAndHitTest(benchmark::State& state) {
  std::shared_ptr<Node> root = buildScreen();
  EventDispatcher& events = Director::getInstance().getEventDispatcher();
  long claimed = 0;
  // Listens on the 75 panels, which are the root's first children. The index is not checked, so
  // the root must have at least kCols * kRows children. The listener holds a reference to claimed,
  // which has to stay alive while touches are sent.
  for (int i = 0; i < kCols * kRows; ++i)
    if (auto* w = dynamic_cast<ui::Widget*>(root->getChildren()[static_cast<size_t>(i)].get()))
      w->addTouchEventListener([&claimed](ui::Widget*, ui::TouchEventType t) { claimed += t == ui::TouchEventType::Began; });
  // Drives the tap position: step 0 taps (0, 0), step 1 (37, 53) and step 18 (26, 954), as the
  // remainders wrap each coordinate back onto the 640 by 1138 screen.
  int step = 0;
  for (auto _ : state) {
    doLayout(*root, kDesign);
    // A tap somewhere different each frame, walking the screen.
    Vec2 p{static_cast<float>((step * 37) % 640), static_cast<float>((step * 53) % 1138)};
    ++step;
    events.dispatchTouch(TouchPhase::Began, p);
    // Each Began is paired with an Ended at the same point, so no touch stays open into the next
    // iteration.
    events.dispatchTouch(TouchPhase::Ended, p);
  }
  // Uses the count after the loop, so the work of the listeners has a visible result.
  benchmark::DoNotOptimize(claimed);
  state.counters["widgets"] = 300;
  root.reset();
  Director::getInstance().reset();
}
BENCHMARK(BM_UiLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
