#include "src/app/ex/SplitLabel.h"

#include "engine/scene/Label.h"
#include "engine/scene/WeakRef.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::ex {

SplitLabel* SplitLabel::of(const engine::Label& label) {
  return dynamic_cast<SplitLabel*>(label.getChildByName(kChildName));
}

engine::Label* SplitLabel::label() const { return dynamic_cast<engine::Label*>(getParent()); }

void SplitLabel::setShowString(std::string text, std::function<void()> done) {
  chars_ = workListWithString(text);
  text_ = std::move(text);
  done_ = std::move(done);
  auto* l = label();
  if (!l) return;
  l->stopAllActions();
  // Measured on the whole text so callers can lay out around the final size up front.
  l->setVisible(false);
  l->setString(text_);
  height_ = l->getContentSize().height;
  l->setVisible(true);
  shown_ = 1;
  startShowString();
}

void SplitLabel::startShowString() {
  auto* l = label();
  if (!l) return;
  l->stopAllActions();
  const int count = characterCount();
  std::string shown;
  for (int i = 0; i < std::min(shown_, count); ++i) shown += chars_[static_cast<std::size_t>(i)];
  l->setString(std::move(shown));
  if (shown_ >= count) {
    finish();
    return;
  }
  engine::WeakRef<engine::Node> self(this);
  l->runAction(engine::Sequence::create(engine::DelayTime::create(kStepTime), engine::CallFunc::create([self] {
    if (auto* typer = static_cast<SplitLabel*>(self.get())) {
      ++typer->shown_;
      typer->startShowString();
    }
  })));
}

void SplitLabel::skipAction() {
  auto* l = label();
  if (!l) return;
  l->stopAllActions();
  l->setString(text_);
  shown_ = characterCount();
  finish();
}

void SplitLabel::finish() {
  // A copy: the callback may well set a new text and with it a new callback.
  if (auto done = done_) done();
}

std::shared_ptr<engine::Label> createSplitLabel(std::shared_ptr<engine::Label> label, const TTFLabelParams* params,
                                                std::optional<std::string> text) {
  if (!label) {
    if (!params) return nullptr;
    label = newKVLable(*params);
  }
  if (!SplitLabel::of(*label)) label->addChild(std::make_shared<SplitLabel>(), 0, std::string(SplitLabel::kChildName));
  if (text) SplitLabel::of(*label)->setShowString(std::move(*text));
  return label;
}

}  // namespace app::ex
