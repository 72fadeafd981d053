/*
 * Shows loading progress as a bar width and a percent text. Creation finds the nodes, takes the
 * background's size as the full bar and schedules a per-frame tick. Setting a target either draws
 * it at once or works out a speed, and the tick then raises the shown percent until it meets the
 * target. Both draw through updateProgress, which also stores the percent they compare against.
 */
#include "src/launch/views/SceneBackgroundMediator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/configs/LaunchStringConfig.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace launch {
namespace {

// "Ver:%s Res:%s" with its two texts in turn.
std::string fillTwo(std::string_view format, const std::string& a, const std::string& b) {
  std::string out(format);
  for (const std::string* value : {&a, &b}) {
    const size_t at = out.find("%s");
    // A format with fewer placeholders simply drops the texts left over.
    if (at == std::string::npos) break;
    out.replace(at, 2, *value);
  }
  return out;
}

}  // namespace

void SceneBackgroundMediator::onCreate() {
  auto* barBg = findViewByName("Image_progress_bg");
  barBg_ = engine::WeakRef<engine::Node>(barBg);
  auto* bar = findViewByName("Image_progress");
  bar_ = engine::WeakRef<engine::Node>(bar);
  percentText_ = engine::WeakRef<engine::ui::Text>(dynamic_cast<engine::ui::Text*>(findViewByName("Text_progress_point")));
  // The bar is resized on every percent, so it must keep the size it is given.
  if (auto* w = dynamic_cast<engine::ui::Widget*>(bar)) w->ignoreContentAdaptWithSize(false);
  if (barBg) barSize_ = barBg->getContentSize();
  if (auto* version = dynamic_cast<engine::ui::Text*>(findViewByName("Text_version"))) {
    auto& bridge = gLaunchMgr().getAppMiddleManager();
    version->setString(fillTwo(StrVersionFormat, bridge.device_getVersion(), std::to_string(bridge.getResVersion())));
  }
  // Must follow the reading of the background's size, from which the bar's width is worked out.
  updateProgress(0);
  if (barBg) barBg->schedule([this](float dt) { tick(dt); }, 0, kUpdateKey);
}

SceneBackgroundMediator::~SceneBackgroundMediator() {
  // The update calls back into this object; it must not outlive it.
  if (auto* bg = barBg_.get()) bg->unschedule(kUpdateKey);
}

void SceneBackgroundMediator::updateProgress(float percent) {
  currentProgress_ = percent;
  // With a full width of 400, 25 percent gives 100.
  if (auto* bar = bar_.get()) bar->setContentSize({barSize_.width * percent / 100, barSize_.height});
  if (auto* text = percentText_.get())
    text->setString("游戏数据加载中:" + std::to_string(static_cast<int>(std::floor(percent))) + "%");
}

void SceneBackgroundMediator::setProgress(float target, float seconds) {
  target = std::clamp(target, 0.0f, 100.0f);
  maxProgress_ = target;
  if (target <= currentProgress_ || seconds <= 0) {
    updateProgress(target);
    return;
  }
  // Going from 20 to 80 in 3 seconds gives 20 percent per second.
  progressSpeed_ = (target - currentProgress_) / seconds;
}

void SceneBackgroundMediator::tick(float dt) {
  if (maxProgress_ <= currentProgress_) return;
  // The minimum stops the last step at the target: 79.9 plus 0.32 draws 80.
  updateProgress(std::min(currentProgress_ + progressSpeed_ * dt, maxProgress_));
}

}  // namespace launch
