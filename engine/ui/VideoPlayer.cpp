/*
 * Simulates playback with a stepped clock and draws a box with the file name in it. play, pause,
 * resume and stop change the state first and then report through emit, so a callback sees the new
 * state and may call back in. update advances the clock and ends the run.
 */
#include "engine/ui/VideoPlayer.h"

#include <algorithm>

#include "engine/scene/Canvas.h"

namespace engine::ui {

namespace {
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
}  // namespace

VideoPlayer::VideoPlayer() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<VideoPlayer> VideoPlayer::create() { return std::make_shared<VideoPlayer>(); }

void VideoPlayer::emit(EventType type) {
  if (!callback_) return;
  // The callback may drop the last owner or replace itself; the reference and the copy keep both
  // alive through the call.
  auto keep = shared_from_this();
  auto cb = callback_;
  cb(this, type);
}

void VideoPlayer::play() {
  if (file_.empty()) return;
  played_ = 0;
  playing_ = true;
  scheduleUpdate();
  emit(EventType::Playing);
}

void VideoPlayer::pause() {
  if (!playing_) return;
  playing_ = false;
  emit(EventType::Paused);
}

void VideoPlayer::resume() {
  // After completion played_ equals duration_, so only play(), which rewinds, starts again.
  if (playing_ || file_.empty() || played_ >= duration_) return;
  playing_ = true;
  scheduleUpdate();
  emit(EventType::Playing);
}

void VideoPlayer::stop() {
  bool was = playing_ || played_ > 0;
  playing_ = false;
  played_ = 0;
  unscheduleUpdate();
  if (was) emit(EventType::Stopped);
}

void VideoPlayer::update(float dt) {
  if (!playing_) return;
  played_ = std::min(duration_, played_ + dt);
  if (played_ < duration_) return;
  playing_ = false;
  // Unscheduled before the report, so a callback that calls play() keeps its new schedule.
  unscheduleUpdate();
  emit(EventType::Completed);
}

void VideoPlayer::draw(Canvas& canvas, const AffineTransform& world, uint8_t opacity) {
  Size cs = getContentSize();
  if (cs.width <= 0 || cs.height <= 0) return;
  Rect box(0, 0, cs.width, cs.height);
  canvas.fillRect(world, box, {20, 20, 20, mul8(230, opacity)});
  canvas.strokeRect(world, box, {120, 120, 120, opacity}, 1);
  TextStyle style;
  style.fontSize = std::clamp(cs.height * 0.05f, 12.0f, 28.0f);
  style.hAlign = TextHAlign::Center;
  style.vAlign = TextVAlign::Center;
  style.wrap = true;
  canvas.drawText(world, box, file_, style, {230, 230, 230, opacity});
}

}  // namespace engine::ui
