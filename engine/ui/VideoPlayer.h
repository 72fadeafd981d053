#pragma once
// A video player. The desktop has no video playback: it shows a placeholder with the file
// name, and a started video reports Playing and, after its desktop duration of stepped time,
// Completed (pausing holds the clock).
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class VideoPlayer : public Widget {
 public:
  enum class EventType { Playing, Paused, Stopped, Completed };
  using Callback = std::function<void(VideoPlayer*, EventType)>;
  static constexpr float kDefaultDesktopDuration = 3;

  VideoPlayer();
  static std::shared_ptr<VideoPlayer> create();
  const char* getClassName() const override { return "VideoPlayer"; }

  void setFileName(const std::string& file) { file_ = file; }
  const std::string& getFileName() const { return file_; }
  void setURL(const std::string& url) { file_ = url; }
  void setFullScreenEnabled(bool on) { fullScreen_ = on; }
  bool isFullScreenEnabled() const { return fullScreen_; }
  void setKeepAspectRatioEnabled(bool on) { keepAspect_ = on; }
  // How long a video "plays" here.
  void setDesktopDuration(float seconds) { duration_ = seconds; }
  float getDesktopDuration() const { return duration_; }
  void addEventListener(Callback cb) { callback_ = std::move(cb); }

  // Nothing happens without a file name.
  void play();
  void pause();
  void resume();
  void stop();
  bool isPlaying() const { return playing_; }
  float getPlayedTime() const { return played_; }

  void update(float dt) override;
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 private:
  void emit(EventType type);

  std::string file_;
  Callback callback_;
  float duration_ = kDefaultDesktopDuration;
  float played_ = 0;
  bool playing_ = false;
  bool fullScreen_ = false;
  bool keepAspect_ = false;
};

}  // namespace engine::ui
