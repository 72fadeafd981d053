/*
 * Finds the loading background's widgets by name, then draws a percent on them either at once or
 * as a steady creep. setProgress stores a target and a speed, tick advances towards it every
 * frame, and updateProgress does the drawing for both. Widgets are held by weak references, so one
 * that is missing or gone is skipped.
 */
#include "src/app/views/public/LoadingBackgroundMediator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/actions/TransformActions.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "src/app/utils/AppMiddleManager.h"

namespace app::views {

LoadingBackgroundMediator::LoadingBackgroundMediator(engine::Node* component) : mvc::Mediator(component) {
  auto* version = dynamic_cast<engine::ui::Text*>(findViewByName("Text_version"));
  auto* barBg = findViewByName("Image_progress_bg");
  barBg_ = engine::WeakRef<engine::Node>(barBg);
  percentText_ = engine::WeakRef<engine::ui::Text>(dynamic_cast<engine::ui::Text*>(findViewByName("Text_progress_point")));
  auto* fill = findViewByName("Image_progress");
  barFill_ = engine::WeakRef<engine::Node>(fill);
  percentBackdrop_ = engine::WeakRef<engine::Node>(findViewByName("point_bg"));
  auto* marker = findViewByName("Panel_point");
  marker_ = engine::WeakRef<engine::Node>(marker);

  // The fill is resized on every percent, so it must keep the size it is given.
  if (auto* w = dynamic_cast<engine::ui::Widget*>(fill)) w->ignoreContentAdaptWithSize(false);
  if (barBg) barSize_ = barBg->getContentSize();
  if (version) {
    auto& bridge = gAppMiddleMgr();
    version->setString("Ver:" + bridge.device_getVersion() + " res:" + std::to_string(bridge.getResVersion()));
  }
  if (marker) {
    markerWidth_ = marker->getContentSize().width;
    markerLayoutX_ = marker->getPositionX();
  }
  // The marker's travel is the bar less the marker's own width. A bar of 500 with a marker of 50
  // gives 4.5 per percent, so x runs from 25 at 0% to 475 at 100%.
  markerStep_ = (barSize_.width - markerWidth_) / 100;
  markerStartX_ = markerWidth_ / 2;
  if (barBg) barBg->schedule([this](float dt) { tick(dt); }, 0, kUpdateKey);
  // Must come after the sizes and marker start above, which it draws from.
  updateProgress(0);
}

LoadingBackgroundMediator::~LoadingBackgroundMediator() {
  // The update calls back into this object; it must not outlive it.
  if (auto* bg = barBg_.get()) bg->unschedule(kUpdateKey);
}

void LoadingBackgroundMediator::setProgress(float target, float seconds) {
  maxProgress_ = std::clamp(target, 0.0f, 100.0f);
  if (maxProgress_ <= currentProgress_ || seconds <= 0) {
    updateProgress(maxProgress_);
    return;
  }
  // Going from 20 to 80 in 3 seconds gives 20 percent per second.
  progressSpeed_ = (maxProgress_ - currentProgress_) / seconds;
}

void LoadingBackgroundMediator::tick(float dt) {
  // Reaching the target ends the creep; the min below keeps a long frame from overshooting it.
  if (maxProgress_ <= currentProgress_) return;
  updateProgress(std::min(currentProgress_ + progressSpeed_ * dt, maxProgress_));
}

// Leaves maxProgress_ alone, so drawing a percent below the target lets tick creep on from there.
void LoadingBackgroundMediator::updateProgress(float percent) {
  if (auto* fill = barFill_.get()) fill->setContentSize({barSize_.width * percent / 100, barSize_.height});
  // Rounded down, so 99.9 still reads 99% and 100% appears only at the end.
  if (auto* text = percentText_.get()) text->setString(std::to_string(static_cast<int>(std::floor(percent))) + "%");
  currentProgress_ = percent;
  if (auto* backdrop = percentBackdrop_.get()) backdrop->setVisible(true);
  auto* marker = marker_.get();
  if (!marker) return;
  if (percent == 0) {
    marker->setPositionX(markerStartX_);
    markerMoved_ = 0;
    return;
  }
  const float moved = markerStep_ * percent;
  // The move is relative, so only the difference from the distance already ordered is added; moves
  // that overlap still sum to the right place.
  marker->runAction(engine::MoveBy::create(kMarkerMoveSeconds, {moved - markerMoved_, 0}));
  markerMoved_ = moved;
}

// The percent itself is unchanged, so a creep still under way replaces the text on its next tick.
void LoadingBackgroundMediator::setTips(const std::string& text) {
  if (auto* t = percentText_.get()) t->setString(text);
  if (auto* backdrop = percentBackdrop_.get()) backdrop->setVisible(false);
  // The moved distance stays: the next percent moves the marker on from here.
  if (auto* marker = marker_.get()) marker->setPositionX(markerLayoutX_);
}

}  // namespace app::views
