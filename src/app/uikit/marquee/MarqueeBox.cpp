/*
 * Alternates between two scheduled steps: a per-frame scroll while a text is up, and a one-shot
 * timer that asks for the next one. showMessage fetches a text, adds its label and starts the
 * scroll; scrollFrame moves the shared content node until the text is gone, then clears it and
 * starts the timer, which calls showMessage again. The constructor schedules nothing, so the owner
 * starts the cycle with showMessage or startMsgCheck.
 */
#include "src/app/uikit/marquee/MarqueeBox.h"

#include "engine/scene/Director.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/uikit/marquee/MarqueeMessages.h"
#include "src/app/uikit/richlabel/RichLabel.h"

namespace app::uikit {
namespace {

constexpr const char* kScrollKey = "marqueeScroll";
constexpr const char* kCheckKey = "marqueeCheck";

engine::Size defaultSize() {
  // Without a live director the width counts as 640, which gives a strip of 400 by 32.
  const float width = engine::Director::isAlive() ? engine::Director::getInstance().getVisibleSize().width : 640;
  return {width - 240, 32};
}

}  // namespace

MarqueeBox::MarqueeBox(const MarqueeBoxOptions& options)
    : speed_(options.speed.value_or(1)), size_(options.size.value_or(defaultSize())), scrollWidth_(size_.width) {
  setName("MarqueeBox");
  setAnchorPoint({0, 0});
  setContentSize(size_);

  background_ = engine::ui::Scale9Sprite::create(kBackground);
  background_->setContentSize(size_);
  background_->setAnchorPoint({0, 0});
  background_->setVisible(false);
  addChild(background_);

  auto stencil = engine::ui::DrawNode::create();
  stencil->drawSolidRect({kClipMargin, 0}, {scrollWidth_ - kClipMargin, size_.height}, {255, 255, 255, 255});
  clip_ = engine::ui::ClippingNode::create(stencil);
  clip_->setContentSize(size_);
  addChild(clip_, 1);

  content_ = std::make_shared<engine::Node>();
  content_->setAnchorPoint({0, 0});
  clip_->addChild(content_);
  resetContent();
}

void MarqueeBox::resetContent() {
  content_->removeAllChildren();
  // The content's left edge starts at the strip's right edge, so a new text begins out of sight.
  content_->setPosition(scrollWidth_, size_.height / 2 - kTextDrop);
  perWidth_ = 0;
  nextPosX_ = 0;
  textWidth_ = 0;
}

void MarqueeBox::showMessage() {
  // Both are checked because clearShowContent drops the flag but leaves the frame callback
  // scheduled.
  if (scrolling_ || isScheduled(kScrollKey)) return;
  unschedule(kCheckKey);
  std::optional<std::string> text = source_ ? source_() : marqueeMessages().getMessage();
  if (!text) {
    startMsgCheck();
    return;
  }
  addMsgLabel(*text);
  scrolling_ = true;
  schedule([this](float) { scrollFrame(); }, 0, kScrollKey);
}

void MarqueeBox::startMsgCheck() {
  // Replaces a check already waiting, so at most one is pending.
  unschedule(kCheckKey);
  const auto seconds = static_cast<float>(ex::randomInt(kMinCheckSeconds, kMaxCheckSeconds));
  scheduleOnce([this](float) { showMessage(); }, seconds, kCheckKey);
}

bool MarqueeBox::isChecking() const { return isScheduled(kCheckKey); }

void MarqueeBox::addMsgLabel(std::string_view text) {
  RichLabelOptions options;
  options.fontSize = kFontSize;
  options.fontColor = engine::Color3B{255, 255, 0};
  auto label = RichLabel::create(options);
  label->setDefaultLabelType(RichLabel::DEFAULT_TYPE_DIV1);
  label->setString(text);
  label->setAnchorPoint({0, 0});
  // The rich label grows up from its bottom edge: lifted so its line sits in the middle of the
  // strip, where the content's home height puts the text's baseline.
  label->setPosition(perWidth_, kTextDrop - label->getSize().height / 2);
  content_->addChild(label);
  const float width = label->getSize().width;
  // On a 400 wide strip, a first label of 150 gives 400 - 150 - 0 = 250, and the next label would
  // start at 160.
  nextPosX_ = scrollWidth_ - width - perWidth_;
  perWidth_ += width + kLabelGap;
  textWidth_ = width;
  background_->setVisible(true);
}

void MarqueeBox::scrollFrame() {
  const float x = content_->getPosition().x;
  // Continuing that example, the scroll ends at 250 - 400 - 10 = -160, when the label's right edge
  // is 10 past the strip's left edge.
  if (x <= nextPosX_ - scrollWidth_ - kClipMargin) {
    // The scroll must be stopped before the timer is set, since showMessage returns at once while
    // one is running.
    stopScroll();
    resetContent();
    startMsgCheck();
    return;
  }
  content_->setPositionX(x - speed_);
}

void MarqueeBox::stopScroll() {
  unschedule(kScrollKey);
  scrolling_ = false;
  background_->setVisible(false);
}

void MarqueeBox::clearShowContent() {
  scrolling_ = false;
  content_->removeAllChildren();
  perWidth_ = 0;
  content_->setPositionX(scrollWidth_);
}

bool MarqueeBox::isShowing() const { return background_->isVisible(); }

void MarqueeBox::onExitTransitionDidStart() {
  NodeBase::onExitTransitionDidStart();
  unschedule(kScrollKey);
  unschedule(kCheckKey);
}

}  // namespace app::uikit
