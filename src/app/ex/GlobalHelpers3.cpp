/*
 * Provides a debug dump switched by level, a scrolling text box and a label that types its text
 * out character by character. ScrollText works with either label type through a setter function
 * and resizes its container after each new text. SplitLabel sits as a named child on the label it
 * drives and reaches it through its parent, so it must be attached before it is given a text.
 * Typing is a chain of delayed calls on the label, each showing one more character until the done
 * callback runs.
 */
#include "src/app/ex/GlobalHelpers3.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/WeakRef.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ScrollView.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/AppLog.h"

namespace app::ex {

// ---- Debug dump ----

void dumpDebugAtLevel(int debugLevel, const nlohmann::ordered_json& value, std::string_view description,
                      int nesting, const engine::SourceLocation& where) {
  // Level 0 silences the dump. `where` is handed on so that the output can name the original call
  // and not this wrapper.
  if (debugLevel != 0) dump(value, description, nesting, where);
}

void dump_debug(const nlohmann::ordered_json& value, std::string_view description, int nesting,
                const engine::SourceLocation& where) {
  dumpDebugAtLevel(kDebugLevel, value, description, nesting, where);
}

// ---- Scrolling text ----

ScrollText::ScrollText(engine::Size size, std::shared_ptr<engine::Node> label, TextSetter setter)
    : label_(std::move(label)), setter_(std::move(setter)) {
  setContentSize(size);
  scroll_ = engine::ui::ScrollView::create();
  scroll_->setContentSize(size);
  scroll_->setTouchEnabled(true);
  scroll_->setBounceEnabled(true);
  scroll_->setScrollBarEnabled(false);
  scroll_->setInnerContainerSize(size);
  addChild(scroll_);
  if (label_) {
    // Anchored at its top left corner, the label keeps its first line in place and grows downwards
    // as the text gets longer.
    label_->setAnchorPoint({0, 1});
    label_->setPosition(0, size.height);
    scroll_->addContent(label_);
  }
  resetInnerSize();
}

void ScrollText::setString(const std::string& text) {
  if (label_ && setter_) setter_(*label_, text);
  // The new text may have another height, so the container and the label's position must be worked
  // out again after the setter.
  resetInnerSize();
}

// In a box 200 high, a label of 500 makes the container 500 high and sits at y = 500; a label of
// 120 keeps the container at 200 and sits at y = 200. Either way the text starts at the top edge.
void ScrollText::resetInnerSize() {
  if (!label_) return;
  engine::Size box = getContentSize();
  engine::Size labelSize = label_->getContentSize();
  engine::Size inner = labelSize.height > box.height ? labelSize : box;
  scroll_->setInnerContainerSize(inner);
  // The container never gets smaller than the box, so its height is the one to follow.
  label_->setPosition(0, scroll_->getInnerContainerSize().height);
}

std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<engine::Label> label) {
  return std::make_shared<ScrollText>(size, std::move(label), [](engine::Node& node, const std::string& text) {
    // The cast holds because ScrollText passes the setter only the label it was built with, whose
    // type is fixed by this overload.
    static_cast<engine::Label&>(node).setString(text);
  });
}

std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<uikit::RichLabel> label) {
  return std::make_shared<ScrollText>(size, std::move(label), [](engine::Node& node, const std::string& text) {
    static_cast<uikit::RichLabel&>(node).setString(text);
  });
}

// ---- Typed-out label ----

SplitLabel* SplitLabel::of(const engine::Label& label) {
  // Gives null both when the label has no child of that name and when that child is of another
  // type.
  return dynamic_cast<SplitLabel*>(label.getChildByName(kChildName));
}

engine::Label* SplitLabel::label() const { return dynamic_cast<engine::Label*>(getParent()); }

void SplitLabel::setShowString(std::string text, std::function<void()> done) {
  // Split before the next line moves `text` away.
  chars_ = workListWithString(text);
  text_ = std::move(text);
  done_ = std::move(done);
  auto* l = label();
  if (!l) return;
  // Stops every action on the label, not just the typing, so other animations should not run on
  // the same label.
  l->stopAllActions();
  // Measured on the whole text so callers can lay out around the final size up front.
  l->setVisible(false);
  l->setString(text_);
  height_ = l->getContentSize().height;
  l->setVisible(true);
  shown_ = 1;
  startShowString();
}

// Shows the first shown_ characters and schedules itself again. "abc" appears as "a", "ab", "abc"
// with two waits, then finishes. An empty text has count 0 and finishes at once.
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
  // The typer may be gone before the delay ends; the weak reference then yields null and the chain
  // stops.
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

// done_ stays set after the call, so each further arrival here, such as skipping a text already
// complete, runs it again.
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
  // A label that already has a typer keeps it, so this can be called again on the same label.
  // Attaching comes before setShowString, which does not show anything without a parent label.
  if (!SplitLabel::of(*label)) label->addChild(std::make_shared<SplitLabel>(), 0, std::string(SplitLabel::kChildName));
  if (text) SplitLabel::of(*label)->setShowString(std::move(*text));
  return label;
}

}  // namespace app::ex
