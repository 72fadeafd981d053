#pragma once
// The logo: the splash fades in over 0.5 s and then plays the logo sound; the version request
// starts when the scene is on screen, and the end callback follows 1 s later.
#include <functional>

#include "src/launch/scenes/LaunchScene.h"

namespace launch {

class LogoScene : public LaunchScene {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kShowSeconds = 1.0f;
  static constexpr std::string_view kLayout = "ccs/launch/logo/scene_logo";

  struct Calls {
    std::function<void()> startCall;
    std::function<void()> endCall;
  };
  static std::shared_ptr<LogoScene> create(Calls calls);
  const char* getClassName() const override { return "LogoScene"; }

  // "back_music/korvu." with the platform's sound suffix, once, when the file exists.
  static void playKorvuAudioEffect();
  // Development aid: the hot-update panel and a "跳过" button that ends the logo at once.
  void addTestUI();

 protected:
  explicit LogoScene(Calls calls);
  void onEntry() override;

 private:
  std::function<void()> startCall_;
  std::function<void()> logoEndCall_;
};

}  // namespace launch
