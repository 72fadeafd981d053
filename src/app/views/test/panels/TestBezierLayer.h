#pragma once
// Shapes the cubic Bézier path of a flying animation: four handles to drag (start, end, two
// control points), 20 tracer dots running the path, and the control points read as distances
// from the start and as ratios of the start-to-end distance.
#include <array>
#include <memory>

#include "engine/scene/WeakRef.h"
#include "src/app/views/test/TestLayerBase.h"
#include "src/app/views/test/panels/TestPanelRules.h"

namespace engine {
class Label;
class LayerColor;
}  // namespace engine

namespace app::views {

class TestBezierLayer : public TestLayerBase {
 public:
  static constexpr float kHandleSize = 44;
  static constexpr int kTracerCount = 20;
  static constexpr float kDuration = 2;

  enum Handle { kStart = 0, kEnd = 1, kControl1 = 2, kControl2 = 3 };

  explicit TestBezierLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestBezierLayer"; }

  testpanels::BezierHandles handles() const;
  engine::Node* getHandle(Handle h) const { return handles_[h].get(); }
  engine::Node* getTracer(int i) const { return tracers_[static_cast<std::size_t>(i)].get(); }  // 0-based
  engine::Label* getReadout() const { return readout_.get(); }
  // Re-reads the handles into the read-out and restarts the dots on the new curve.
  void refresh();

 private:
  bool dragBegan(engine::Vec2 world);
  void dragMoved(engine::Vec2 world);
  void dragEnded();

  std::array<std::shared_ptr<engine::Node>, 4> handles_;
  std::array<std::shared_ptr<engine::LayerColor>, kTracerCount> tracers_;
  std::shared_ptr<engine::Label> readout_;
  std::shared_ptr<engine::Node> touchLayer_;
  engine::Node* dragged_ = nullptr;
  engine::Vec2 last_;
};

}  // namespace app::views
