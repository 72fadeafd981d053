/*
 * Drives a scene's marquee strip and passes on the controller's other root layers. addMarqueeBox
 * attaches the strip and keeps a weak handle to it; the end of the enter transition starts a
 * delay, after which notices are fetched or shown, and the start of the exit transition stops the
 * strip. A flag shared by all instances picks between fetching and showing.
 */
#include "src/app/views/root/SceneRootLayer.h"

#include "engine/scene/actions/Actions.h"
#include "src/app/views/root/MarqueeSource.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

namespace {

bool gMarqueeFirstFetch = true;

// Null both when the node is gone and when it does not implement the protocol, so callers need one
// check only.
MarqueeBoxProtocol* boxOf(const engine::WeakRef<engine::Node>& ref) {
  return dynamic_cast<MarqueeBoxProtocol*>(ref.get());
}

}  // namespace

bool SceneRootLayer::isMarqueeFirstFetch() { return gMarqueeFirstFetch; }
void SceneRootLayer::setMarqueeFirstFetch(bool on) { gMarqueeFirstFetch = on; }

SceneRootLayer::SceneRootLayer(const mvc::ViewArgs&) {}
SceneRootLayer::~SceneRootLayer() = default;

SceneController* SceneRootLayer::getController() const { return controllerOf(controller_); }
void SceneRootLayer::setController(SceneController* controller) { controller_ = controllerRef(controller); }

AlertRootLayer* SceneRootLayer::getAlertRootLayer() const { return alertRootOf(getController()); }
GuideRootLayer* SceneRootLayer::getGuideRootLayer() const { return guideRootOf(getController()); }
LoadingRootLayer* SceneRootLayer::getLoadingRootLayer() const { return loadingRootOf(getController()); }
ToastRootLayer* SceneRootLayer::getToastRootLayer() const { return toastRootOf(getController()); }

engine::Node* SceneRootLayer::addMarqueeBox(float x, float y, int z, const Value& config) {
  MarqueeSource& source = marqueeSource();
  if (!source.canShowMarquee()) return nullptr;
  auto box = source.createMarqueeBox(config);
  if (!box) return nullptr;
  box->setPosition(x, y);
  addChild(box, z);
  marquee_ = engine::WeakRef<engine::Node>(box);
  return box.get();
}

void SceneRootLayer::scrollShowMarquee() {
  if (auto* box = boxOf(marquee_); box && !box->isShowing()) box->showMessage();
}

void SceneRootLayer::clearShowMarquee() {
  auto* box = boxOf(marquee_);
  if (!box) return;
  // An idle strip is started here, not left alone.
  if (box->isShowing()) {
    box->clearShowContent();
  } else {
    box->showMessage();
  }
}

void SceneRootLayer::onEnterTransitionDidFinish() {
  mvc::LayerBase::onEnterTransitionDidFinish();
  // The delay starts only for a strip that already exists, so addMarqueeBox has to run before the
  // enter transition ends.
  if (!marquee_) return;
  runAction(engine::Sequence::create(engine::DelayTime::create(kMarqueeDelay),
                                     engine::CallFunc::create([this] { marqueeDelayDone(); })));
}

void SceneRootLayer::marqueeDelayDone() {
  // The first delay to end in the run only requests the notices and shows nothing itself. Later
  // ones skip the fetch and start the strip if at least one message waits.
  if (gMarqueeFirstFetch) {
    gMarqueeFirstFetch = false;
    marqueeSource().getMarqueeInfo();
    return;
  }
  if (marqueeSource().getMessageCount() > 0)
    if (auto* box = boxOf(marquee_)) box->showMessage();
}

void SceneRootLayer::onExitTransitionDidStart() {
  // The strip must be stopped before the handle is reset, as boxOf finds it through that handle.
  if (auto* box = boxOf(marquee_)) box->stopScroll();
  marquee_.reset();
  mvc::LayerBase::onExitTransitionDidStart();
}

}  // namespace app::views
