/*
 * Hosts the scene's marquee strip and drives it through the root layer hooks. addMarqueeBox
 * creates the strip, the end of the enter transition starts a delay, and marqueeDelayDone then
 * either asks for the marquee data or shows waiting messages. Leaving the scene stops the strip
 * and forgets it. The first-fetch flag is shared by all scenes, so the fetch from here happens
 * once until the flag is set again.
 */
#include "src/app/views/root/SceneRootLayer.h"

#include "engine/scene/actions/Actions.h"
#include "src/app/configs/UmengConfig.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/RootLayerHooks.h"

namespace app::views {

namespace {

bool gMarqueeFirstFetch = true;

// The handle holds a plain node, so the strip's operations are reached by a cast; a gone node or
// one without the protocol gives null.
MarqueeBoxProtocol* boxOf(const engine::WeakRef<engine::Node>& ref) {
  return dynamic_cast<MarqueeBoxProtocol*>(ref.get());
}

// The marquee shows only with its own switch on, outside review mode and with red packets on.
bool marqueeAllowed() {
  // An installed hook decides alone, and the online switches are then not read.
  if (const auto& decide = rootLayerHooks().canShowMarquee) return decide();
  auto& params = gParamsManager();
  return params.getBoolValueWithVersionCode(kConfigMarqueeOpen) &&
         !params.getBoolValueWithVersionCode(kConfigShenHeOpen) && params.isRdOpen().value_or(false);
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
  const auto& create = rootLayerHooks().createMarqueeBox;
  // Without a factory hook or permission no node is made, so callers must expect null.
  if (!create || !marqueeAllowed()) return nullptr;
  auto box = create(config);
  if (!box) return nullptr;
  box->setPosition(x, y);
  addChild(box, z);
  // The layer's child list keeps the strip alive; this handle only tracks it. A second call tracks
  // the new strip while the earlier one remains a child.
  marquee_ = engine::WeakRef<engine::Node>(box);
  return box.get();
}

void SceneRootLayer::scrollShowMarquee() {
  if (auto* box = boxOf(marquee_); box && !box->isShowing()) box->showMessage();
}

void SceneRootLayer::clearShowMarquee() {
  auto* box = boxOf(marquee_);
  if (!box) return;
  // A strip in the middle of showing is cleared; an idle one is started instead.
  if (box->isShowing()) {
    box->clearShowContent();
  } else {
    box->showMessage();
  }
}

void SceneRootLayer::onEnterTransitionDidFinish() {
  mvc::LayerBase::onEnterTransitionDidFinish();
  // A strip added after this point gets no delayed start and has to be started through
  // scrollShowMarquee or clearShowMarquee.
  if (!marquee_) return;
  runAction(engine::Sequence::create(engine::DelayTime::create(kMarqueeDelay),
                                     engine::CallFunc::create([this] { marqueeDelayDone(); })));
}

void SceneRootLayer::marqueeDelayDone() {
  const auto& hooks = rootLayerHooks();
  if (gMarqueeFirstFetch) {
    // Lowered before the request, so a scene entered meanwhile does not fetch again. This pass
    // only requests and shows nothing itself.
    gMarqueeFirstFetch = false;
    if (hooks.getMarqueeInfo) hooks.getMarqueeInfo();
    return;
  }
  // With no count hook, or a count of 0, the strip stays idle.
  if (hooks.getMessageCount && hooks.getMessageCount() > 0)
    if (auto* box = boxOf(marquee_)) box->showMessage();
}

void SceneRootLayer::onExitTransitionDidStart() {
  // Stop comes before the reset, because afterwards the strip can no longer be reached from here.
  if (auto* box = boxOf(marquee_)) box->stopScroll();
  marquee_.reset();
  mvc::LayerBase::onExitTransitionDidStart();
}

}  // namespace app::views
