#include "src/app/views/test/KVSwitchButton.h"

#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/utils/AppLog.h"

namespace app::views {

std::shared_ptr<KVSwitchButton> KVSwitchButton::create(std::shared_ptr<engine::Node> mark,
                                                       std::shared_ptr<engine::Node> off,
                                                       std::shared_ptr<engine::Node> on,
                                                       std::shared_ptr<engine::Node> offThumb,
                                                       std::shared_ptr<engine::Node> onThumb,
                                                       std::shared_ptr<engine::Node> offFrame,
                                                       std::shared_ptr<engine::Node> onFrame) {
  if (!mark || !off || !on) {
    printInfo("Warning: KVSwitchButton needs a mark, an off and an on node");
    return nullptr;
  }
  auto s = std::make_shared<KVSwitchButton>();
  s->setContentSize(mark->getContentSize());
  s->mark_ = std::move(mark);
  s->off_ = std::move(off);
  s->onNode_ = std::move(on);
  s->offThumb_ = std::move(offThumb);
  s->onThumb_ = std::move(onThumb);
  s->offFrame_ = std::move(offFrame);
  s->onFrame_ = std::move(onFrame);
  s->place(s->mark_.get(), 0);
  s->place(s->off_.get(), 1);
  s->place(s->onNode_.get(), 1);
  s->place(s->offFrame_.get(), 2);
  s->place(s->onFrame_.get(), 2);
  s->place(s->offThumb_.get(), 3);
  s->place(s->onThumb_.get(), 3);
  s->setOn(false);
  s->listen();
  return s;
}

void KVSwitchButton::place(engine::Node* node, int z) {
  if (!node) return;
  engine::Size size = getContentSize();
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(size.width / 2, size.height / 2);
  for (const auto& child : getChildren()) {
    if (child.get() == node) return;
  }
  // The node is owned by one of the member handles.
  for (auto* handle : {&mark_, &off_, &onNode_, &offThumb_, &onThumb_, &offFrame_, &onFrame_}) {
    if (handle->get() == node) {
      addChild(*handle, z);
      return;
    }
  }
}

engine::Node* KVSwitchButton::currentThumb() const {
  if (on_ && onThumb_) return onThumb_.get();
  return offThumb_.get();
}

engine::Node* KVSwitchButton::currentFrame() const {
  if (on_ && onFrame_) return onFrame_.get();
  return offFrame_.get();
}

void KVSwitchButton::setOn(bool on) {
  on_ = on;
  off_->setVisible(!on);
  onNode_->setVisible(on);
  for (auto* n : {offThumb_.get(), onThumb_.get(), offFrame_.get(), onFrame_.get()}) {
    if (n) n->setVisible(false);
  }
  if (auto* frame = currentFrame()) frame->setVisible(true);
  if (auto* thumb = currentThumb()) {
    thumb->setVisible(true);
    float half = thumb->getContentSize().width / 2;
    thumb->setPosition(on ? getContentSize().width - half : half, getContentSize().height / 2);
  }
}

void KVSwitchButton::listen() {
  engine::WeakRef<engine::Node> self(this);
  ex::addNodeEventListener(*this, ex::NodeEvent::NODE_TOUCH_EVENT, [self](const ex::TouchRecord& r) {
    auto* s = static_cast<KVSwitchButton*>(self.get());
    if (!s) return false;
    if (r.name == "began") return s->touchBegan({r.x, r.y});
    if (r.name == "ended") s->touchEnded({r.x, r.y});
    return true;
  });
}

bool KVSwitchButton::touchBegan(engine::Vec2 world) {
  pressed_ = enabled_ && ex::isRealVisible(*this) && ex::containsWorldPoint(*this, world);
  return pressed_;
}

void KVSwitchButton::touchEnded(engine::Vec2 world) {
  bool inside = pressed_ && ex::containsWorldPoint(*this, world);
  pressed_ = false;
  if (!inside) return;
  setOn(!on_);
  if (listener_) listener_(*this, on_);
}

}  // namespace app::views
