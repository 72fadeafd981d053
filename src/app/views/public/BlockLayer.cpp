/*
 * Turns raw touches into clicks, long presses and touch ends for one delegate, the owner if set
 * and otherwise the view target. Without long-press watching, a click is reported as soon as the
 * finger goes down; with it, the click waits for the release, because a chain of timed ticks must
 * first decide whether the press is long. While a fade-in runs, touches are still claimed but not
 * reported.
 */
#include "src/app/views/public/BlockLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/Actions.h"

namespace app::views {

namespace {
// Clamped before the cast, so 300 becomes 255 instead of wrapping; 216.75 rounds to 217.
uint8_t toOpacity(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))); }
}  // namespace

BlockLayer::BlockLayer() { setViewTouchEnabled(true); }

BlockLayer& BlockLayer::color(engine::Color4B color) {
  if (!colorLayer_) {
    colorLayer_ = engine::LayerColor::create(color);
    addChild(colorLayer_, 0);
  }
  return *this;
}

BlockLayer& BlockLayer::show(float duration, float opacity, float delay) {
  if (!colorLayer_) return *this;
  auto* layer = colorLayer_.get();
  if (duration > 0) {
    layer->setOpacity(0);
    showing_ = true;
    if (delay > 0) runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
    // showing_ is cleared only when the fade has ended, so taps during the delay and the fade do
    // not reach the delegate.
    layer->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::FadeTo::create(duration, toOpacity(opacity)),
                                              engine::CallFunc::create([this] { showing_ = false; })));
  } else {
    layer->setOpacity(toOpacity(opacity));
    showing_ = false;
    if (delay > 0) {
      runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
    } else {
      setVisible(true);
    }
  }
  return *this;
}

BlockLayer& BlockLayer::hide(float duration) {
  showing_ = false;
  if (!colorLayer_) return *this;
  if (duration > 0) {
    colorLayer_->runAction(engine::FadeTo::create(duration, 0));
  } else {
    colorLayer_->setOpacity(0);
  }
  return *this;
}

bool BlockLayer::onTouchBegan(const engine::Touch&) {
  if (!showing_ && delegate()) {
    if (isCanLongClick_) {
      isLongClick_ = false;
      tick();
    } else {
      // The delegate may close the alert in this call, yet the layer must still exist afterwards,
      // as isTouchFalse_ is read next. Returning false leaves the touch unclaimed after the click
      // was reported.
      delegate()->blockLayerDidClicked(*this);
      if (isTouchFalse_) return false;
    }
  }
  return true;
}

void BlockLayer::onTouchEnded(const engine::Touch&) {
  if (showing_) return;
  if (isCanLongClick_) {
    engine::log(engine::LogLevel::Info, "APP", "onTouchEnded");
    tickTimes_ = 0;
    // Stops the pending tick, which would otherwise report a long press after the finger has gone.
    stopActionByTag(kTickTag);
    if (isLongClick_) {
      isLongClick_ = false;
      if (auto* d = delegate()) d->blockLayerTouchEnd(*this);
    } else if (auto* d = delegate()) {
      d->blockLayerDidClicked(*this);
    }
  } else if (auto* d = delegate()) {
    d->blockLayerTouchEnd(*this);
  }
}

// The press is over, but a cancelled touch (scene change, background) never counts as a click.
void BlockLayer::onTouchCancelled(const engine::Touch&) {
  if (showing_) return;
  tickTimes_ = 0;
  stopActionByTag(kTickTag);
  const bool wasLongClick = std::exchange(isLongClick_, false);
  // A short press that was being watched has reported nothing yet, so its cancelling stays silent
  // too.
  if (auto* d = delegate(); d && (wasLongClick || !isCanLongClick_)) d->blockLayerTouchEnd(*this);
}

// Counts itself, waits 0.2 s, then either calls itself again or reports. The count reaches 3 on
// the third call and is tested after that call's wait, so a long press takes 3 x 0.2 = 0.6 s; a
// release at 0.5 s is still a click.
void BlockLayer::tick() {
  engine::log(engine::LogLevel::Info, "APP", "BlockLayer:tick");
  ++tickTimes_;
  auto wait = engine::Sequence::create(engine::DelayTime::create(kTickSeconds), engine::CallFunc::create([this] {
                                         if (tickTimes_ >= kLongPressTicks) {
                                           isLongClick_ = true;
                                           tickTimes_ = 0;
                                           if (!showing_)
                                             if (auto* d = delegate()) d->blockLayerDidLongClicked(*this);
                                         } else {
                                           tick();
                                         }
                                       }));
  // Lets the end and cancel handlers find the waiting tick and stop it.
  wait->setTag(kTickTag);
  runAction(std::move(wait));
}

}  // namespace app::views
