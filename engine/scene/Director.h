#pragma once
// The one loop of the program. Everything that touches game state runs inside mainLoop, on one
// thread, in this order:
//   1. the network poll hook (socket and HTTP callbacks run here);
//   2. due global timers;
//   3. actions, then node per-frame updates and node timers, then the scene transition;
//   4. queued input (touches, keys);
//   5. a pending scene change, then rendering;
//   6. release of the nodes removed during the frame.
// While paused, steps 2 and 3 are skipped; the network, input and rendering go on.
// Simulated time advances by every step, paused or not.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Clock.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"
#include "engine/scene/actions/ActionManager.h"

namespace engine {

class Node;
class Renderer;
class Scene;
class TransitionFade;

// How the design size meets the window: FixedWidth keeps the design width and lets the height
// follow the window's ratio, FixedHeight the reverse, ShowAll keeps both (letterboxed).
enum class ResolutionPolicy { FixedWidth, FixedHeight, ShowAll };

class Director {
 public:
  static constexpr Size kDefaultDesignSize{640, 1138};

  static Director& getInstance();
  // False once the instance is being torn down at exit (nodes then skip unregistering).
  static bool isAlive();
  // Back to a fresh state for tests: scenes, timers, actions, listeners and queued input go;
  // time, pause, screen, renderer, clock and hooks return to their defaults.
  void reset();

  void mainLoop(float dt);
  void mainLoopPrecise(double dt);  // the same with a double step
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  void end() { quit_ = true; }
  bool shouldQuit() const { return quit_; }

  // ---- Time ----
  double getTotalTime() const { return totalTime_; }
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  // Steps mainLoop at the animation interval.
  void runFrames(int n);
  // Steps mainLoop for exactly `seconds`, the last step shortened.
  void runFor(double seconds);
  void setClock(std::shared_ptr<Clock> clock);
  Clock& getClock() const { return *clock_; }
  double now() const { return clock_->now(); }  // wall clock (Unix seconds)

  // ---- Screen ----
  void setDesignResolutionSize(Size design, ResolutionPolicy policy = ResolutionPolicy::FixedWidth);
  Size getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // The window in pixels (the desktop reports it).
  void setFrameSize(Size pixels);
  Size getFrameSize() const { return frameSize_; }
  // The design-space size of the screen (the design size adjusted by the policy).
  Size getWinSize() const { return winSize_; }
  Size getVisibleSize() const { return visibleSize_; }
  Vec2 getVisibleOrigin() const { return visibleOrigin_; }
  // Pixels per design unit.
  float getDesignToFrameScale() const { return scale_; }
  // Window pixel (origin top-left, y down) to design point (origin bottom-left, y up), and back.
  Vec2 frameToDesign(Vec2 pixel) const;
  Vec2 designToFrame(Vec2 design) const;

  // ---- Scenes ----
  // Shows the first scene at once (or replaces without transition if one is running).
  void runWithScene(std::shared_ptr<Scene> scene);
  // The change starts in the next mainLoop, before rendering. Refused (false) while another
  // change is pending or a transition runs, and for a null scene or the running one.
  // Lifecycle: outgoing onExitTransitionDidStart, then (fade: incoming onEnter at the start,
  // outgoing onExit, incoming onEnterTransitionDidFinish and outgoing cleanup at the end;
  // none: outgoing onExit and cleanup, incoming onEnter and onEnterTransitionDidFinish).
  bool replaceScene(std::shared_ptr<Scene> scene, Transition transition = {});
  // The scene being shown, or the incoming one once a change has started.
  Scene* getRunningScene() const { return runningScene_.get(); }
  bool isInTransition() const { return transition_ != nullptr || pendingScene_ != nullptr; }
  // What the renderer draws: the running scene or the transition holding both scenes.
  Node* getRenderRoot() const;

  // ---- Services ----
  Scheduler& getScheduler() { return scheduler_; }
  ActionManager& getActionManager() { return actionManager_; }
  EventDispatcher& getEventDispatcher() { return dispatcher_; }
  void setRenderer(std::unique_ptr<Renderer> renderer);
  Renderer& getRenderer() const { return *renderer_; }
  void setNetworkPoller(std::function<void()> poll) { networkPoller_ = std::move(poll); }

  // ---- Host input (queued, dispatched in step 4) ----
  void handleTouch(TouchPhase phase, Vec2 designPoint);
  void handleKey(KeyCode key, bool pressed);
  // Dispatched at once, since the host may suspend the process right after: the current touch
  // is cancelled and the application event sent. The director itself is not paused.
  void enterBackground();
  void enterForeground();

  // Keeps a removed node alive until the end of the frame (nodes call it when detached).
  void releaseLater(std::shared_ptr<Node> node);
  // Releases the parked nodes now (the end of mainLoop does it).
  void drainReleasePool();
  std::size_t releasePoolSize() const { return releasePool_.size(); }

 private:
  Director();
  ~Director();
  void applyPendingScene();
  void finishTransition();
  void updateScreen();
  void dispatchInput();

  struct InputEvent {
    bool isTouch;
    TouchPhase phase;
    Vec2 point;
    KeyCode key;
    bool pressed;
  };

  Scheduler scheduler_;
  ActionManager actionManager_;
  EventDispatcher dispatcher_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<Clock> clock_;
  std::function<void()> networkPoller_;

  std::shared_ptr<Scene> runningScene_;
  std::shared_ptr<Scene> pendingScene_;
  Transition pendingTransition_;
  std::shared_ptr<TransitionFade> transition_;
  std::vector<std::shared_ptr<Node>> releasePool_;
  std::vector<InputEvent> inputQueue_;
  std::vector<InputEvent> inputBatch_;

  double totalTime_ = 0;
  double animationInterval_ = 1.0 / 30;
  bool paused_ = false;
  bool quit_ = false;

  Size designSize_ = kDefaultDesignSize;
  ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
  Size frameSize_ = kDefaultDesignSize;
  Size winSize_ = kDefaultDesignSize;
  Size visibleSize_ = kDefaultDesignSize;
  Vec2 visibleOrigin_;
  float scale_ = 1;
  Vec2 frameOffset_;  // letterbox offset in pixels (ShowAll)
};

}  // namespace engine
