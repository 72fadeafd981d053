// One frame of the main loop on a busy scene: 2,000 nodes a few levels deep, 500 of them
// running endless moves, turns and fades.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/Canvas.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"

namespace {

using namespace engine;

// 20 layers, 20 * 9 = 180 groups and 180 * 10 = 1,800 leaves make the 2,000; the scene node itself
// is not counted.
constexpr int kLayers = 20, kGroupsPerLayer = 9, kLeavesPerGroup = 10;  // 2,000 nodes
constexpr int kAnimated = 500;
constexpr float kDt = 1.0f / 30;

// Picks one of three action kinds by i % 3, so a running count as argument spreads the kinds
// evenly.
std::shared_ptr<Action> endlessAction(int i) {
  switch (i % 3) {
    case 0: {
      // The reverse brings the node back by (-12, 6), so repeating the pair does not let it drift
      // away from its place.
      auto there = MoveBy::create(0.8f, {12, -6});
      return RepeatForever::create(Sequence::create(there, there->reverse()));
    }
    case 1:
      return RepeatForever::create(RotateBy::create(1, 360));
    default:
      return RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f)));
  }
}

// Cycles through a sprite, a label and a plain node. A sprite comes up when i is a multiple of 3,
// so i % 12 yields just four frame names, ending in 0, 3, 6 and 9, while each label has its own
// text.
std::shared_ptr<Node> leaf(int i) {
  switch (i % 3) {
    case 0:
      return Sprite::create("#piece_" + std::to_string(i % 12));
    case 1:
      return Label::create("label " + std::to_string(i), "", 20);
    default:
      return Node::create();
  }
}

// Builds the scene and starts the actions; returns the number of nodes.
int buildScene() {
  Director& director = Director::getInstance();
  // Starts from a reset director, so a benchmark that ran earlier leaves no scene or actions to be
  // measured here.
  director.reset();
  auto scene = Scene::create();
  int nodes = 0, animated = 0, leaves = 0;
  for (int l = 0; l < kLayers; ++l) {
    auto layer = LayerColor::create(Color4B(20, 40, 60, 128), 640, 1138);
    scene->addChild(layer, l);
    ++nodes;
    for (int g = 0; g < kGroupsPerLayer; ++g) {
      auto group = Node::create();
      group->setPosition(float(g * 60), float(l * 50));
      layer->addChild(group);
      ++nodes;
      // The leaf count runs on across groups and layers. It chooses the kind of leaf and also
      // which leaves move: the test leaves % 7 < 2 would pass 515 of the 1,800, and the limit of
      // 500 is reached at leaf 1,744, so the last few leaves stay still.
      for (int k = 0; k < kLeavesPerGroup; ++k, ++leaves) {
        auto n = leaf(leaves);
        n->setPosition(float(k * 6), float(k * 4));
        group->addChild(n, k % 3);
        ++nodes;
        // Every third or fourth leaf moves, spread over the whole tree.
        if (animated < kAnimated && leaves % 7 < 2) n->runAction(endlessAction(animated++));
      }
    }
  }
  director.runWithScene(scene);
  director.mainLoop(kDt);  // enter the scene, first steps
  return nodes;
}

// A renderer that walks the tree as a real one does, onto a canvas that draws nothing.
class NullCanvas final : public Canvas {
 public:
  void fillRect(const AffineTransform&, const Rect&, Color4B) override { ++calls; }
  void strokeRect(const AffineTransform&, const Rect&, Color4B, float) override { ++calls; }
  void drawLine(const AffineTransform&, Vec2, Vec2, Color4B, float) override { ++calls; }
  void fillPolygon(const AffineTransform&, const Vec2*, int, Color4B) override { ++calls; }
  void drawText(const AffineTransform&, const Rect&, std::string_view, const TextStyle&,
                Color4B) override {
    ++calls;
  }
  bool drawImage(const AffineTransform&, const Rect&, const std::string&, const Rect&,
                 Color4B) override {
    ++calls;
    return false;
  }
  // Clip changes are left out of the count, so calls holds draw requests alone.
  void pushClip(const AffineTransform&, const Rect&) override {}
  void popClip() override {}
  long calls = 0;
};

class WalkingRenderer final : public Renderer {
 public:
  // Keeps a reference and does not own the canvas, which must therefore outlive the frames
  // rendered through it.
  explicit WalkingRenderer(NullCanvas& canvas) : canvas_(canvas) {}
  // The walk starts from the identity transform, and visit carries it down the tree from there.
  void render(Node& scene) override { scene.visit(canvas_, AffineTransform::identity()); }

 private:
  NullCanvas& canvas_;
};

// Measures the frame without a renderer being installed here, as a base to compare with the
// walking variant below.
void BM_MainLoopHeadless(benchmark::State& state) {
  const int nodes = buildScene();
  Director& director = Director::getInstance();
  for (auto _ : state) director.mainLoop(kDt);
  state.counters["nodes"] = nodes;
  // Read before the reset, while the scene and its actions are still in place.
  state.counters["actions"] = double(director.getActionManager().getNumberOfRunningActions());
  director.reset();
}
BENCHMARK(BM_MainLoopHeadless)->Unit(benchmark::kMicrosecond);

void BM_MainLoopWalkingTheTree(benchmark::State& state) {
  const int nodes = buildScene();
  Director& director = Director::getInstance();
  NullCanvas canvas;
  // Set after buildScene, which resets the director and runs a first frame of its own. The canvas
  // thus starts counting with the timed frames, and its calls divided by the iterations give the
  // draws of one frame.
  director.setRenderer(std::make_unique<WalkingRenderer>(canvas));
  for (auto _ : state) director.mainLoop(kDt);
  state.counters["nodes"] = nodes;
  state.counters["draws/frame"] = double(canvas.calls) / double(state.iterations());
  director.reset();
}
BENCHMARK(BM_MainLoopWalkingTheTree)->Unit(benchmark::kMicrosecond);

void BM_ActionManagerUpdate(benchmark::State& state) {
  buildScene();
  ActionManager& manager = Director::getInstance().getActionManager();
  // Steps the actions directly, without the rest of the main loop, to show their share of a frame.
  for (auto _ : state) manager.update(kDt);
  state.counters["actions"] = double(manager.getNumberOfRunningActions());
  Director::getInstance().reset();
}
BENCHMARK(BM_ActionManagerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main for the benchmark program; the other bench files here just register their
// benchmarks.
BENCHMARK_MAIN();
