#pragma once
// What LayerBase and NodeBase share: the target that receives the view's callbacks (a weak
// handle, so a view never calls a target that is gone), a one-touch listener that claims a
// touch only when onTouchBegan answers true, and the lifecycle order views rely on: bus
// listeners are registered once the entering transition has finished (registerMessages) and
// dropped as soon as the leaving one starts, together with the view's own actions.
#include <memory>

#include "engine/scene/Director.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Touch.h"
#include "src/app/utils/MsgManager.h"

namespace app::mvc {

template <class Base>
class ViewBase : public Base, public MsgTarget {
 public:
  using Base::Base;
  ~ViewBase() override { dropTouchListener(); }

  engine::Node* getTarget() const { return target_.get(); }
  // Gives the view back so that creation, target and placement chain.
  ViewBase* setTarget(engine::Node* target) {
    target_ = engine::WeakRef<engine::Node>(target);
    return this;
  }
  template <class T>
  T* getTargetAs() const {
    return dynamic_cast<T*>(getTarget());
  }

  // Touches reach onTouchBegan/Moved/Ended/Cancelled while enabled; swallowed when claimed.
  void setViewTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    if (on && this->isRunning()) addTouchListener();
    if (!on) dropTouchListener();
  }
  bool isViewTouchEnabled() const { return touchEnabled_; }
  bool hasTouchListener() const { return listener_ != nullptr; }

  void onEnter() override {
    Base::onEnter();
    if (touchEnabled_) addTouchListener();
  }
  void onEnterTransitionDidFinish() override {
    Base::onEnterTransitionDidFinish();
    registerMessages();
  }
  // Stops the view's own actions (its children's go on) and leaves the bus.
  void onExitTransitionDidStart() override {
    Base::onExitTransitionDidStart();
    this->stopAllActions();
    unregAllMsg(*this);
  }
  void onExit() override {
    unregAllMsg(*this);
    dropTouchListener();
    Base::onExit();
  }

 protected:
  // Bus listeners of the view; called each time the view has fully entered.
  virtual void registerMessages() {}
  virtual bool onTouchBegan(const engine::Touch&) { return false; }
  virtual void onTouchMoved(const engine::Touch&) {}
  virtual void onTouchEnded(const engine::Touch&) {}
  // A cancel (scene change, background) is not an end: a view that acts on the end does nothing.
  virtual void onTouchCancelled(const engine::Touch&) {}

 private:
  void addTouchListener() {
    if (listener_ || !engine::Director::isAlive()) return;
    auto l = engine::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    l->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    l->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    l->onTouchCancelled = [this](const engine::Touch& t) { onTouchCancelled(t); };
    if (engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, this))
      listener_ = std::move(l);
  }
  void dropTouchListener() {
    if (!listener_) return;
    if (engine::Director::isAlive()) engine::Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
    listener_.reset();
  }

  engine::WeakRef<engine::Node> target_;
  std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
  bool touchEnabled_ = false;
};

}  // namespace app::mvc
