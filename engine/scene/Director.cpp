/*
 * Drives the program frame by frame and owns the scenes, timers, actions, input queue and screen
 * mapping. Requests made during a frame are mostly parked: replaceScene fills pendingScene_, host
 * input fills inputQueue_ and removed nodes go to releasePool_, and mainLoopPrecise handles each
 * at a fixed point. Callbacks can therefore ask for a scene change or drop a node without pulling
 * objects from under the code that is running. The scene functions move their state out of the
 * members before calling scenes, so that re-entrant calls see a consistent director.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/scene/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {
// Kept outside the instance so that isAlive can still be asked after the instance is destroyed.
bool g_alive = false;
}

Director& Director::getInstance() {
  static Director instance;
  return instance;
}

bool Director::isAlive() { return g_alive; }

Director::Director() : renderer_(std::make_unique<HeadlessRenderer>()), clock_(std::make_shared<SystemClock>()) {
  g_alive = true;
}

Director::~Director() {
  // Runs while g_alive is still true, so exiting nodes can unregister from services that still
  // exist.
  reset();
  g_alive = false;  // whatever the members still hold dies without calling back here
}

void Director::reset() {
  pendingScene_.reset();
  if (transition_) {
    auto t = std::move(transition_);
    for (const auto& s : {t->getOutgoing(), t->getIncoming()}) {
      if (s && s->isRunning()) s->onExit();
      if (s) s->cleanup();
    }
  }
  if (runningScene_) {
    auto s = std::move(runningScene_);
    // During a transition this is the incoming scene already handled above, so the exit calls
    // depend on its still running.
    if (s->isRunning()) {
      s->onExitTransitionDidStart();
      s->onExit();
    }
    s->cleanup();
  }
  // Cleared after the scenes have exited, so whatever their exit callbacks scheduled goes too.
  scheduler_.clear();
  actionManager_.removeAllActions();
  dispatcher_.reset();
  inputQueue_.clear();
  drainReleasePool();

  totalTime_ = 0;
  animationInterval_ = 1.0 / 30;
  paused_ = false;
  quit_ = false;
  renderer_ = std::make_unique<HeadlessRenderer>();
  clock_ = std::make_shared<SystemClock>();
  networkPoller_ = nullptr;
  designSize_ = kDefaultDesignSize;
  policy_ = ResolutionPolicy::FixedWidth;
  frameSize_ = kDefaultDesignSize;
  updateScreen();
}

// ---- Loop ----

void Director::mainLoop(float dt) { mainLoopPrecise(dt); }

void Director::mainLoopPrecise(double dt) {
  if (dt < 0) dt = 0;
  totalTime_ += dt;
  // Told before any callback runs, so a clock that follows simulated time already includes this
  // step when they ask for now().
  clock_->onSimulatedStep(dt);
  // Actions started from here until the manager's update (network replies, timers) begin with
  // this frame's update instead of receiving its whole dt.
  actionManager_.beginFrame();
  if (networkPoller_) networkPoller_();
  if (!paused_) {
    scheduler_.tickGlobal(dt);
    actionManager_.update(static_cast<float>(dt));
    scheduler_.tickNodes(dt);
    if (transition_) {
      transition_->advance(dt);
      // Finishing clears transition_, so a replaceScene made from onEnterTransitionDidFinish is
      // accepted and applied further down in this same frame.
      if (transition_->isDone()) finishTransition();
    }
  }
  dispatchInput();
  // Comes after the timers and input that may request a change, and before rendering, so the new
  // root is drawn in this frame. A fade created here first advances in the next frame.
  applyPendingScene();
  if (Node* root = getRenderRoot()) renderer_->render(*root);
  drainReleasePool();
}

void Director::runFrames(int n) {
  for (int i = 0; i < n; ++i) mainLoopPrecise(animationInterval_);
}

void Director::runFor(double seconds) {
  // Steps are subtracted in double; a remainder below a nanosecond is rounding, not time.
  double left = seconds;
  // With an interval of 1/30, 0.05 seconds become steps of 1/30 and 1/60. The interval must be
  // positive, or left never shrinks.
  while (left > 1e-9) {
    double dt = std::min(animationInterval_, left);
    mainLoopPrecise(dt);
    left -= dt;
  }
}

void Director::setClock(std::shared_ptr<Clock> clock) {
  // Null selects the system clock, because getClock and now dereference clock_ unchecked.
  clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
  renderer_ = renderer ? std::move(renderer) : std::make_unique<HeadlessRenderer>();
}

// ---- Screen ----

void Director::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
  // updateScreen divides by these sizes and by the scale derived from them, so both must stay
  // positive.
  if (design.width <= 0 || design.height <= 0) return;
  designSize_ = design;
  policy_ = policy;
  updateScreen();
}

void Director::setFrameSize(Size pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return;
  frameSize_ = pixels;
  updateScreen();
}

// Derives scale_, winSize_ and frameOffset_, and must run after any change of design size, policy
// or frame size. For a 640 x 1138 design, a 1280 x 2000 window under FixedWidth gives scale 2 and
// a 640 x 1000 screen. A 1280 x 1138 window under ShowAll gives scale 1 and an offset of 320
// pixels on the left.
void Director::updateScreen() {
  float sx = frameSize_.width / designSize_.width;
  float sy = frameSize_.height / designSize_.height;
  frameOffset_ = {};
  switch (policy_) {
    case ResolutionPolicy::FixedWidth:
      scale_ = sx;
      winSize_ = {designSize_.width, frameSize_.height / scale_};
      break;
    case ResolutionPolicy::FixedHeight:
      scale_ = sy;
      winSize_ = {frameSize_.width / scale_, designSize_.height};
      break;
    case ResolutionPolicy::ShowAll:
      scale_ = std::min(sx, sy);
      winSize_ = designSize_;
      frameOffset_ = {(frameSize_.width - designSize_.width * scale_) / 2,
                      (frameSize_.height - designSize_.height * scale_) / 2};
      break;
  }
  visibleSize_ = winSize_;
  visibleOrigin_ = {};
}

Vec2 Director::frameToDesign(Vec2 pixel) const {
  // Flips y before removing the letterbox offset; designToFrame undoes the steps in reverse order.
  return {(pixel.x - frameOffset_.x) / scale_, (frameSize_.height - pixel.y - frameOffset_.y) / scale_};
}

Vec2 Director::designToFrame(Vec2 design) const {
  return {design.x * scale_ + frameOffset_.x, frameSize_.height - (design.y * scale_ + frameOffset_.y)};
}

// ---- Scenes ----

void Director::runWithScene(std::shared_ptr<Scene> scene) {
  if (!scene) return;
  if (runningScene_) {
    replaceScene(std::move(scene));
    return;
  }
  runningScene_ = std::move(scene);
  runningScene_->onEnter();
  // onEnter can run code that calls reset() and empties runningScene_, so it is checked again.
  if (runningScene_ && runningScene_->isRunning()) runningScene_->onEnterTransitionDidFinish();
}

bool Director::replaceScene(std::shared_ptr<Scene> scene, Transition transition) {
  if (!scene || isInTransition() || scene == runningScene_) return false;
  pendingScene_ = std::move(scene);
  pendingTransition_ = transition;
  return true;
}

void Director::applyPendingScene() {
  if (!pendingScene_) return;
  // Emptied before the callbacks; without a transition, a replaceScene made from onEnter is then
  // accepted and waits for the next frame.
  std::shared_ptr<Scene> next = std::move(pendingScene_);
  std::shared_ptr<Scene> out = runningScene_;
  runningScene_ = next;
  dispatcher_.cancelActiveTouch();
  if (!out) {
    next->onEnter();
    next->onEnterTransitionDidFinish();
    return;
  }
  if (pendingTransition_.isNone()) {
    out->onExitTransitionDidStart();
    out->onExit();
    out->cleanup();
    // The old scene survives until the pool is drained after rendering.
    releaseLater(std::move(out));
    next->onEnter();
    next->onEnterTransitionDidFinish();
    return;
  }
  // Set before the lifecycle calls, so a replaceScene made from them is refused. The outgoing
  // scene gets onExit only in finishTransition, so it is not exited while the fade shows it.
  transition_ = std::make_shared<TransitionFade>(out, next, pendingTransition_.duration, pendingTransition_.color);
  out->onExitTransitionDidStart();
  next->onEnter();
}

void Director::finishTransition() {
  // The local pointer keeps the transition alive while its scenes are used below.
  std::shared_ptr<TransitionFade> t = std::move(transition_);
  const auto& out = t->getOutgoing();
  const auto& in = t->getIncoming();
  out->onExit();
  if (in->isRunning()) in->onEnterTransitionDidFinish();
  out->cleanup();
  releaseLater(out);
  releaseLater(t);
}

Node* Director::getRenderRoot() const {
  if (transition_) return transition_.get();
  return runningScene_.get();
}

// ---- Input ----

void Director::handleTouch(TouchPhase phase, Vec2 designPoint) {
  inputQueue_.push_back({true, phase, designPoint, KeyCode::Unknown, false});
}

void Director::handleKey(KeyCode key, bool pressed) { inputQueue_.push_back({false, TouchPhase::Began, {}, key, pressed}); }

void Director::dispatchInput() {
  if (inputQueue_.empty()) return;
  // Input queued by these callbacks waits for the next frame.
  inputBatch_.swap(inputQueue_);
  // Iterating a separate batch lets callbacks queue input without invalidating this loop.
  for (const InputEvent& e : inputBatch_) {
    if (!e.isTouch) {
      dispatcher_.dispatchKey(e.key, e.pressed);
    } else if (!(transition_ && e.phase == TouchPhase::Began)) {  // no new touches mid-transition
      dispatcher_.dispatchTouch(e.phase, e.point);
    }
  }
  inputBatch_.clear();
}

void Director::enterBackground() {
  // Cancelled before the event goes out, so its listeners run with no touch in progress. Queued
  // keys stay and are dispatched in the next frame.
  dispatcher_.cancelActiveTouch();
  // A touch still queued began before the background and must not start after it.
  std::erase_if(inputQueue_, [](const InputEvent& e) { return e.isTouch; });
  dispatcher_.dispatchCustomEvent(kAppEnterBackgroundEvent);
}

void Director::enterForeground() { dispatcher_.dispatchCustomEvent(kAppEnterForegroundEvent); }

// ---- Deferred release ----

void Director::releaseLater(std::shared_ptr<Node> node) {
  if (node) releasePool_.push_back(std::move(node));
}

void Director::drainReleasePool() {
  // Destroying a node may park more nodes; repeat until nothing is left.
  while (!releasePool_.empty()) {
    // Nodes die from a local batch, so a destructor that calls releaseLater pushes into a vector
    // that is not being cleared.
    std::vector<std::shared_ptr<Node>> batch;
    batch.swap(releasePool_);
    batch.clear();
  }
}

}  // namespace engine
