#pragma once
// The application object (held as the current app): it switches scenes behind a guard, knows
// the current scene's controller, counts the day's foreground play time and handles the app
// going to the background and coming back. Created once per process, after the initialisation.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/LaunchToApp.h"

namespace engine {
class EventListenerCustom;
}

namespace app {

class AudioManager;
class GameController;
class KVTime;
class TodayManager;
class UserDefaultManager;

// What the application object works on; null members: the process-wide services.
struct GameAppServices {
  KVTime* time = nullptr;
  TodayManager* today = nullptr;
  UserDefaultManager* user = nullptr;
  AudioManager* audio = nullptr;
};

class GameApp {
 public:
  // A return from the background after more than this many seconds logs in again.
  static constexpr std::int64_t kReloginAfterSeconds = 300;
  static constexpr float kForegroundMsgDelay = 0.1f;
  static constexpr std::string_view kPlayTotalTimeKey = "kPlayTotalTime";
  static constexpr std::string_view kFirstEnterGameKey = "kFirstEnterGame";
  static constexpr std::string_view kDayChangeToast = "跨天了.";

  using Services = GameAppServices;

  // Seeds the random generator, listens to the four application events and becomes the
  // current app.
  static std::unique_ptr<GameApp> create(Services services = {});
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Tells the host the res version, enters "AuthorizeScene" without a transition, starts the
  // play-time count and sends the activation statistic.
  void run();

  // False when a scene change is still in progress. An absent transition is "FADE", an absent
  // time 0.5; an empty transition or a time of 0 is none. The guard reopens after the time (at
  // the next tick for none), whatever became of the scene.
  bool enterScene(std::string_view name, nlohmann::ordered_json args = nullptr,
                  std::optional<std::string> transition = std::nullopt,
                  std::optional<float> time = std::nullopt, nlohmann::ordered_json extra = nullptr);
  bool canEnterScene() const { return enableEnterScene_; }

  // The current controller while it lives, else the running scene's.
  std::shared_ptr<GameController> getController() const;
  void setController(const std::shared_ptr<GameController>& controller);

  void relogin();
  // Once per process: counts the play time, writes pending saves, closes the connection and
  // asks the host to exit; when the host refuses, ends the director.
  void exit();
  bool hasExited() const { return exited_; }
  // After the first login of the run, a day change sends "kDidChangeDay".
  void checkIsSameDay();
  // Adds the time since the last count to today's play time; the total in seconds.
  std::int64_t updatePlayTime(std::optional<std::int64_t> time = std::nullopt);
  bool isFirstEnterGame();
  // "1" on Android and Windows, "2" elsewhere.
  const std::string& getOSPlatformType();
  static std::string platformTypeFor(std::string_view targetPlatform);

  void onEnterBackground();
  void onEnterForeground();
  void onResignActive() {}
  void onBecomeActive() {}

  std::optional<std::int64_t> enterTime() const { return enterTime_; }
  std::optional<std::int64_t> outTime() const { return outTime_; }

 private:
  explicit GameApp(Services services);
  void listen();
  std::int64_t now() const;
  KVTime& time() const;
  TodayManager& today() const;
  UserDefaultManager& user() const;
  AudioManager& audio() const;

  Services services_;
  std::weak_ptr<GameController> controller_;
  bool enableEnterScene_ = true;
  engine::TimerId guardTimer_ = engine::kInvalidTimer;
  engine::TimerId foregroundTimer_ = engine::kInvalidTimer;
  std::optional<std::int64_t> enterTime_;
  std::optional<std::int64_t> outTime_;
  std::optional<bool> firstEnter_;
  std::optional<std::string> osPlatformType_;
  bool exited_ = false;
  std::shared_ptr<engine::EventListenerCustom> listeners_[4];
};

// The current application object, or null before it is created.
GameApp* currentApp();

// The game's answers to the launcher, read from the current application object.
class GameLaunchToApp final : public LaunchToApp {
 public:
  // No scene of this game has a seat, so nothing holds the update alert back.
  bool shouldAutoShowUpdateAlert() override { return true; }
  bool shouldExit() override { return true; }
  void showToast(std::string_view text) override;
};

}  // namespace app
