/*
 * Shows a cubic Bezier curve as dots travelling along it, shaped by four draggable handles and
 * described by a text readout. One full-window node takes the touches and passes them to
 * dragBegan, dragMoved and dragEnded. A drag moves just the handle; the readout and the dots'
 * paths are rebuilt by refresh when the drag ends. refresh needs the handles, the dots and the
 * readout to exist, so the constructor calls it last.
 */
#include "src/app/views/test/panels/TestBezierLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/InstantActions.h"
#include "engine/scene/actions/PathActions.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"

namespace app::views {

namespace {

constexpr engine::Color4B kBlue{0, 0, 255, 255};

std::shared_ptr<engine::LayerColor> square(engine::Color4B color, float size) {
  return engine::LayerColor::create(color, size, size);
}

}  // namespace

TestBezierLayer::TestBezierLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  const engine::Vec2 centre{win.width / 2, win.height / 2};
  addChild(engine::LayerColor::create({155, 155, 155, 255}, win.width, win.height), 1);

  // Under the handles and above the background: the one listener that drags them.
  touchLayer_ = std::make_shared<engine::Node>();
  touchLayer_->setContentSize(win);
  addChild(touchLayer_, 2);
  // A weak reference, since a shared pointer to the node inside its own listener could keep the
  // node alive through itself.
  engine::WeakRef<engine::Node> touchRef(touchLayer_.get());
  ex::addNodeEventListener(*touchLayer_, ex::NodeEvent::NODE_TOUCH_EVENT, [touchRef](const ex::TouchRecord& r) {
    auto* layer = testpanels::panelOf<TestBezierLayer>(touchRef.get());
    if (!layer) return false;
    if (r.name == "began") return layer->dragBegan({r.x, r.y});
    if (r.name == "moved") layer->dragMoved({r.x, r.y});
    if (r.name == "ended") layer->dragEnded();
    return true;
  });

  struct Look {
    engine::Color4B color;
    engine::Vec2 offset;
    const char* label;
  };
  // The order must follow the Handle values, because entry i is stored at handles_[i] and read
  // back through names such as kStart. Offsets are from the window's centre: at 640 by 1136 the
  // first handle sits at (520, 368).
  const Look looks[4] = {
      {{0, 0, 0, 100}, {200, -200}, nullptr},
      {{0, 0, 0, 100}, {-200, 200}, nullptr},
      {{255, 0, 0, 255}, {-200, -200}, "1"},
      {{0, 128, 0, 255}, {200, 200}, "2"},
  };
  for (int i = 0; i < 4; ++i) {
    // A plain node holds the look: a colour layer would tint the mark and the caption too.
    auto handle = std::make_shared<engine::Node>();
    handle->setContentSize({kHandleSize, kHandleSize});
    handle->setPosition(centre + looks[i].offset);
    handle->addChild(square(looks[i].color, kHandleSize), 0);
    // The dot marks the reference point.
    handle->addChild(square(kBlue, 4), 2);
    if (looks[i].label) {
      ex::TTFLabelParams p;
      p.text = looks[i].label;
      p.size = 24;
      p.color = engine::Color4B{255, 255, 255, 255};
      auto label = ex::newTTFLabel(p);
      label->setAnchorPoint({0.5f, 0.5f});
      label->setPosition(kHandleSize / 2, kHandleSize / 2);
      handle->addChild(label, 1);
    }
    addChild(handle, 3 + i);
    handles_[static_cast<std::size_t>(i)] = handle;
  }
  for (auto& dot : tracers_) {
    dot = square(kBlue, 4);
    addChild(dot, 8);
  }

  ex::TTFLabelParams p;
  p.size = 24;
  p.color = engine::Color4B{0, 0, 0, 255};
  p.align = engine::TextHAlign::Center;
  p.dimensions = {win.width - 20, 0};  // wraps on a narrow screen
  readout_ = ex::newTTFLabel(p);
  // Anchored at its bottom edge, so wrapped lines grow upwards from y = 10.
  readout_->setAnchorPoint({0.5f, 0});
  readout_->setPosition(win.width / 2, 10);
  addChild(readout_, 9);
  refresh();
}

testpanels::BezierHandles TestBezierLayer::handles() const {
  return {handles_[kStart]->getPosition(), handles_[kControl1]->getPosition(), handles_[kControl2]->getPosition(),
          handles_[kEnd]->getPosition()};
}

void TestBezierLayer::refresh() {
  const testpanels::BezierHandles h = handles();
  readout_->setString(testpanels::bezierReadout(h));
  // Dot i waits i steps before it leaves, which spreads the dots along the curve. The last one
  // waits kTracerCount steps, a full kDuration, so its round takes 2 * kDuration.
  const float step = kDuration / kTracerCount;
  const engine::BezierConfig config{h.p1, h.p2, h.end};
  for (int i = 1; i <= kTracerCount; ++i) {
    auto& dot = tracers_[static_cast<std::size_t>(i - 1)];
    dot->stopAllActions();
    dot->setPosition(h.start);
    const engine::Vec2 start = h.start;
    // BezierTo leaves the dot at the end point, so every round first puts it back at the start.
    auto place = engine::CallFuncN::create([start](engine::Node* n) { n->setPosition(start); });
    dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {place, engine::DelayTime::create(static_cast<float>(i) * step), engine::BezierTo::create(kDuration, config)})));
  }
}

bool TestBezierLayer::dragBegan(engine::Vec2 world) {
  // Topmost first.
  for (Handle h : {kControl2, kControl1, kEnd, kStart}) {
    if (ex::containsWorldPoint(*handles_[h], world)) {
      // Points into handles_, which owns the node for as long as the panel lives.
      dragged_ = handles_[h].get();
      last_ = world;
      return true;
    }
  }
  return false;
}

void TestBezierLayer::dragMoved(engine::Vec2 world) {
  if (!dragged_) return;
  // The distance moved is added, rather than the touch position set, so the handle keeps its
  // offset under the finger: grabbed at (530, 378) and moved to (540, 378), a handle at (520, 368)
  // goes to (530, 368).
  dragged_->setPosition(dragged_->getPosition() + (world - last_));
  last_ = world;
}

void TestBezierLayer::dragEnded() {
  dragged_ = nullptr;
  last_ = {};
  refresh();
}

}  // namespace app::views
